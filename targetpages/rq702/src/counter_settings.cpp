/*
 * Converts between the counter dialog's CounterSettings and the words the project stores: the
 * configuration word (entry 5), the two counter words (entries 6 and 7) and the counter event
 * entries 3 and 4. StartCounterSettings builds the settings from the stored values, ModeOf and
 * ConfigForMode read and change the mode in the configuration word's low two bits,
 * ChooseCounterEvent and AcceptCounterValue take the user's choices, and ApplyCounterSettings
 * turns the settings back into words and entry texts. No windows are touched here.
 */
#include <targetpages/rq702/counter_settings.h>

#include <cctype>

namespace {

constexpr WORD MaxSetpoint16 = 65535;
constexpr DWORD MaxSetpoint32 = 4294967295u;

// A stored counter event: 0 becomes the constant alone, written back at once.
struct CounterEventStart {
    std::int64_t word = 0;
    WORD event = 0;
    int listIndex = 0;
    // Holds a value only when the stored entry held 0 and must be written back as the constant
    // alone.
    std::optional<DWORD> rewrite;
};

// For example, a stored 0 for counter 1 gives word 262144, event 0, list index 0 and the rewrite
// 262144; a stored 262149 gives event 5 if the list holds it, and the entry is kept as it was.
CounterEventStart ReadCounterEvent(std::int64_t stored, DWORD constant, const EventTable& events)
{
    const StoredEvent read = ReadStoredEvent(stored, events);
    if (read.writeConstant)
        return { constant, 0, 0, constant };
    return { stored, read.number, read.listIndex, std::nullopt };
}

} // namespace

// For example, a configuration word of 0x0013 gives 3, the 16-bit counters mode.
CounterMode ModeOf(WORD config)
{
    return static_cast<CounterMode>(config & 3);
}

// Every mode keeps the bits in 0x33c; the 32-bit counter also keeps bit 6, and the 16-bit counters
// keep bits 6 and 7. For example, 0x03ff becomes 0x033d for the encoder and 0x037e for the 32-bit
// counter.
WORD ConfigForMode(WORD config, CounterMode mode)
{
    switch (mode) {
    case CounterMode::DigitalInputs:
        return static_cast<WORD>(config & 0x33c);
    case CounterMode::Encoder:
        return static_cast<WORD>((config & 0x33c) | 1);
    case CounterMode::Counter32:
        return static_cast<WORD>((config & 0x37c) | 2);
    case CounterMode::Counters16:
        return static_cast<WORD>((config & 0x3fc) | 3);
    }
    return config;
}

CounterStart StartCounterSettings(WORD pageConfig, WORD pageWord6, WORD pageWord7, std::int64_t entry3,
    std::int64_t entry4, const EventTable& events)
{
    CounterStart start;
    CounterSettings& s = start.settings;
    s.config = pageConfig;
    s.setpoint1 = pageWord6;
    s.setpoint2 = pageWord7;
    // The two counter words form one 32-bit value, the second as the high half: words 16 and 2
    // give 2 * 65536 + 16 = 131088, taken as both the 32-bit setpoint and the reference value.
    s.setpoint32 = s.referenceValue = static_cast<DWORD>(pageWord7) * 65536u + pageWord6;
    // The two encoder flags are read in every mode, so they show the stored bits when the user
    // switches to the encoder.
    s.referencingPermanent = (pageConfig & EncoderPermanentBit) != 0;
    s.softwareReference = (pageConfig & EncoderSoftwareBit) != 0;

    // Each mode keeps only the values it uses from the stored words and gives the rest their
    // defaults (the largest setpoint, reference 0). Only the counter modes read the event entries,
    // the 32-bit counter through entry 3 alone.
    switch (ModeOf(pageConfig)) {
    case CounterMode::DigitalInputs:
        s.setpoint1 = s.setpoint2 = MaxSetpoint16;
        s.setpoint32 = MaxSetpoint32;
        s.referenceValue = 0;
        break;
    case CounterMode::Encoder:
        s.setpoint1 = s.setpoint2 = MaxSetpoint16;
        s.setpoint32 = MaxSetpoint32;
        break;
    case CounterMode::Counter32: {
        const CounterEventStart counter = ReadCounterEvent(entry3, Counter1EventConstant, events);
        s.counter32EventWord = counter.word;
        s.counterEvent1 = counter.event;
        start.counter32List = counter.listIndex;
        start.entry3Rewrite = counter.rewrite;
        s.setpoint1 = s.setpoint2 = MaxSetpoint16;
        s.referenceValue = 0;
        break;
    }
    case CounterMode::Counters16: {
        const CounterEventStart first = ReadCounterEvent(entry3, Counter1EventConstant, events);
        const CounterEventStart second = ReadCounterEvent(entry4, Counter2EventConstant, events);
        s.counter1EventWord = first.word;
        s.counterEvent1 = first.event;
        start.counter1List = first.listIndex;
        start.entry3Rewrite = first.rewrite;
        s.counter2EventWord = second.word;
        s.counterEvent2 = second.event;
        start.counter2List = second.listIndex;
        start.entry4Rewrite = second.rewrite;
        s.setpoint32 = MaxSetpoint32;
        s.referenceValue = 0;
        break;
    }
    }
    return start;
}

// Sets or clears the counter's bit in the configuration word and stores the entry value as the
// event number plus the counter's constant, e.g. event 5 on counter 2 gives 524288 + 5 = 524293.
// The result is true only when both 16-bit counters hold the same non-zero event.
bool ChooseCounterEvent(CounterSettings& settings, CounterEventList list, WORD number)
{
    switch (list) {
    case CounterEventList::Counter1:
        settings.config = WithEventBit(settings.config, Counter1EventBit, number != 0);
        settings.counterEvent1 = number;
        settings.counter1EventWord = static_cast<std::int64_t>(number) + Counter1EventConstant;
        break;
    case CounterEventList::Counter2:
        settings.config = WithEventBit(settings.config, Counter2EventBit, number != 0);
        settings.counterEvent2 = number;
        settings.counter2EventWord = static_cast<std::int64_t>(number) + Counter2EventConstant;
        break;
    case CounterEventList::Counter32:
        // The 32-bit counter raises counter 1's event; it has no partner to conflict with.
        settings.config = WithEventBit(settings.config, Counter1EventBit, number != 0);
        settings.counterEvent1 = number;
        settings.counter32EventWord = static_cast<std::int64_t>(number) + Counter1EventConstant;
        return false;
    }
    return settings.counterEvent1 != 0 && settings.counterEvent1 == settings.counterEvent2;
}

// Skips leading spaces and tabs, takes one optional sign, then reads digits until the first
// non-digit; text without digits reads as 0. A negative value is made by two's complement, so "-1"
// reads as -1 in either width and falls below every range. The 16-bit fields are cut to 32 bits
// first.
std::int64_t ReadCounterValue(CounterValueField field, std::string_view text)
{
    std::size_t at = 0;
    while (at < text.size() && (text[at] == ' ' || text[at] == '\t'))
        ++at;
    bool negative = false;
    if (at < text.size() && (text[at] == '-' || text[at] == '+'))
        negative = text[at++] == '-';
    // Wrapping as the field's width does; the digits beyond 20 cannot matter to any range.
    std::uint64_t value = 0;
    for (; at < text.size() && std::isdigit(static_cast<unsigned char>(text[at])) != 0; ++at)
        value = value * 10 + static_cast<std::uint64_t>(text[at] - '0');
    if (negative)
        value = ~value + 1;
    if (field == CounterValueField::Setpoint1 || field == CounterValueField::Setpoint2)
        return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
    return static_cast<std::int64_t>(value);
}

// A value out of range leaves the settings unchanged; the setpoints start at 1 and the reference
// value at 0, so text that reads as 0 is accepted only for the reference.
bool AcceptCounterValue(CounterSettings& settings, CounterValueField field, std::int64_t value)
{
    switch (field) {
    case CounterValueField::Setpoint1:
    case CounterValueField::Setpoint2:
        if (value < 1 || value > MaxSetpoint16)
            return false;
        (field == CounterValueField::Setpoint1 ? settings.setpoint1 : settings.setpoint2)
            = static_cast<WORD>(value);
        return true;
    case CounterValueField::Setpoint32:
        if (value < 1 || value > MaxSetpoint32)
            return false;
        settings.setpoint32 = static_cast<DWORD>(value);
        return true;
    case CounterValueField::ReferenceValue:
        if (value < 0 || value > MaxSetpoint32)
            return false;
        settings.referenceValue = static_cast<DWORD>(value);
        return true;
    }
    return false;
}

// The messages are static, so the returned reference stays valid after the call.
const PageText& CounterValueRangeMessage(CounterValueField field)
{
    static const PageText setpoint16{ "Fehler: Wert muß zwischen 1 und 65535 liegen!", nullptr,
        "Please select a value between 1 and 65535!" };
    static const PageText setpoint32{ "Fehler: Wert muß zwischen 1 und 4.294.967.295 liegen!", nullptr,
        "Please select a value between 1 and 4.294.967.295!" };
    static const PageText reference{ "Fehler: Wert muß zwischen 0 und 4.294.967.295 liegen!", nullptr,
        "Please select a value between 0 and 4.294.967.295!" };
    switch (field) {
    case CounterValueField::Setpoint32:
        return setpoint32;
    case CounterValueField::ReferenceValue:
        return reference;
    default:
        return setpoint16;
    }
}

// Starts from the entries "0" and both counter words 0, so a mode that does not use a value writes
// it as zero. Every mode clears the bits in 0x000c, which the encoder sets again from its two
// flags. A 32-bit value is split back into the two words: the reference 131088 gives 16 and 2.
CounterApplied ApplyCounterSettings(const CounterSettings& s)
{
    CounterApplied applied{ s.config, 0, 0, "0", "0" };
    switch (ModeOf(s.config)) {
    case CounterMode::Encoder:
        applied.config
            = static_cast<WORD>((s.config & 0xff33) | (s.referencingPermanent ? EncoderPermanentBit : 0)
                | (s.softwareReference ? EncoderSoftwareBit : 0));
        applied.setpoint1 = static_cast<WORD>(s.referenceValue & 0xFFFF);
        applied.setpoint2 = static_cast<WORD>(s.referenceValue >> 16);
        break;
    case CounterMode::Counter32:
        applied.config = static_cast<WORD>(s.config & 0xff73);
        applied.setpoint1 = static_cast<WORD>(s.setpoint32 & 0xFFFF);
        applied.setpoint2 = static_cast<WORD>(s.setpoint32 >> 16);
        applied.entry3 = std::to_string(s.counter32EventWord);
        break;
    case CounterMode::Counters16:
        applied.config = static_cast<WORD>(s.config & 0xfff3);
        applied.setpoint1 = s.setpoint1;
        applied.setpoint2 = s.setpoint2;
        applied.entry3 = std::to_string(s.counter1EventWord);
        applied.entry4 = std::to_string(s.counter2EventWord);
        break;
    case CounterMode::DigitalInputs:
        applied.config = static_cast<WORD>(s.config & 0xff33);
        break;
    }
    return applied;
}
