// The four fast-input events of the RQ702 page (rising and falling edges of I0.4 and I0.5) and
// the two counter events of the counter dialog: how a stored entry turns into a list selection,
// what a choice writes back, and the conflict test. Plain data, no windows.
#pragma once

#include <targetpages/event_list_page.h>
#include <targetpages/page_language.h>

#include <array>
#include <cstdint>
#include <string>

// One input's binding: its entry, its list on the page, the constant that marks the input in the
// stored number, and its bit in the input configuration word.
struct InputEventSlot {
    DWORD entry;
    int list;
    DWORD constant;
    WORD configBit;
};

// In the order of the page's module state and of the conflict test: I0.4 rising, I0.5 rising,
// I0.4 falling, I0.5 falling.
inline constexpr int InputEventSlotCount = 4;
inline constexpr std::array<InputEventSlot, InputEventSlotCount> InputEventSlots{ {
    { 1, 1008, 65536u, 0x0010 },
    { 2, 1007, 131072u, 0x0020 },
    { 10, 1043, 1048576u, 0x0100 },
    { 11, 1041, 2097152u, 0x0200 },
} };

// The counter events that the counter dialog writes into entries 3 and 4.
inline constexpr DWORD Counter1EventConstant = 262144u;
inline constexpr DWORD Counter2EventConstant = 524288u;

// A stored event entry as the page shows it.
struct StoredEvent {
    WORD number = 0; // the event bound, 0 when none (or one the list does not hold)
    int listIndex = 0; // 0 is "none"
    // The entry holds 0 (empty, "0" or no number): the page writes the input's constant alone.
    bool writeConstant = false;
};
// Only the low 16 bits carry the event; the higher bits mark the input.
StoredEvent ReadStoredEvent(std::int64_t stored, const EventTable& events);

// The entry text for an event bound to an input: the event number plus the input's constant.
std::string EventEntryText(WORD number, DWORD constant);
// The configuration word with `bit` set when an event is bound, cleared when none is.
WORD WithEventBit(WORD config, WORD bit, bool bound);

// Two of the inputs bound to the same event. Counter events take no part.
bool InputEventsConflict(const std::array<WORD, InputEventSlotCount>& events);

// German also for a French user; English for everyone else.
inline constexpr PageText InterruptConflictMessage{ "Einige Interrupt-Quellen sind mehrfach belegt!",
    "Einige Interrupt-Quellen sind mehrfach belegt!",
    "Some sources of interrupt are several times occupied!" };
inline constexpr const char* Rq702Caption = "Varnholt Software";
