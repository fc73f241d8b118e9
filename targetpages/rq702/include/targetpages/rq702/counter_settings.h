// The inputs/counter/encoder settings of the RQ-CPU702's fast inputs I0.0 to I0.3 as the
// "COUNTER" dialog edits them: the mode and its values, how they start from the page's words and
// entries, the range of each field, and what Apply stores. Plain data, no windows.
#pragma once

#include <targetpages/rq702/input_events.h>

#include <targetpages/event_list_page.h>
#include <targetpages/page_language.h>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Bits 0-1 of the input configuration word.
enum class CounterMode { DigitalInputs = 0, Encoder = 1, Counter32 = 2, Counters16 = 3 };
CounterMode ModeOf(WORD config);
// The configuration word when the user chooses the mode: the mode bits, and the counter event
// bits the mode cannot use cleared.
WORD ConfigForMode(WORD config, CounterMode mode);

inline constexpr WORD EncoderPermanentBit = 0x0004;
inline constexpr WORD EncoderSoftwareBit = 0x0008;
inline constexpr WORD Counter1EventBit = 0x0040;
inline constexpr WORD Counter2EventBit = 0x0080;

// The dialog's working state.
struct CounterSettings {
    WORD config = 0;
    WORD setpoint1 = 0;
    WORD setpoint2 = 0;
    DWORD setpoint32 = 0;
    DWORD referenceValue = 0;
    std::int64_t counter1EventWord = 0; // event + 262144, for entry 3 in mode 3
    std::int64_t counter2EventWord = 0; // event + 524288, for entry 4 in mode 3
    std::int64_t counter32EventWord = 0; // event + 262144, for entry 3 in mode 2
    WORD counterEvent1 = 0; // the chosen events, for the conflict test
    WORD counterEvent2 = 0;
    bool referencingPermanent = false;
    bool softwareReference = false;
};

// What the dialog shows when it opens.
struct CounterStart {
    CounterSettings settings;
    int counter1List = 0; // list indexes: 1009, 1010, 1024
    int counter2List = 0;
    int counter32List = 0;
    // Entries 3 and 4 that hold 0 in the counter modes get the counter's constant at once.
    std::optional<DWORD> entry3Rewrite;
    std::optional<DWORD> entry4Rewrite;
};
CounterStart StartCounterSettings(WORD pageConfig, WORD pageWord6, WORD pageWord7, std::int64_t entry3,
    std::int64_t entry4, const EventTable& events);

// The three event lists of the dialog.
enum class CounterEventList { Counter1, Counter2, Counter32 };
// The user chose `number` (0 for "none"); true when the two 16-bit counters now share an event.
bool ChooseCounterEvent(CounterSettings& settings, CounterEventList list, WORD number);
// The counter dialog's own conflict warning: German only for a German user (unlike the page's).
inline constexpr PageText CounterConflictMessage{ "Einige Interrupt-Quellen sind mehrfach belegt!", nullptr,
    "Some sources of interrupt are several times occupied!" };

// The four value edits: 1020, 1021 (16-bit setpoints), 1028 (32-bit setpoint), 1029 (reference).
enum class CounterValueField { Setpoint1, Setpoint2, Setpoint32, ReferenceValue };
// The text as the dialog reads it: 16-bit fields as a 32-bit number, 32-bit fields as a 64-bit
// one (blanks, sign, digits up to the first other character; no digits read as 0).
std::int64_t ReadCounterValue(CounterValueField field, std::string_view text);
// Stores the value when it lies in the field's range; false (nothing stored) otherwise.
bool AcceptCounterValue(CounterSettings& settings, CounterValueField field, std::int64_t value);
const PageText& CounterValueRangeMessage(CounterValueField field);

// What Apply stores: the page's word and entries 5 to 7, entries 3 and 4.
struct CounterApplied {
    WORD config = 0;
    WORD setpoint1 = 0;
    WORD setpoint2 = 0;
    std::string entry3;
    std::string entry4;
};
CounterApplied ApplyCounterSettings(const CounterSettings& settings);
