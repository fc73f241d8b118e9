// The counter dialog's words as the host's table holds them, any text included, and a user who
// chooses modes and events and types values: every value taken lies in its field's range, and
// what Apply stores opens the dialog again in the same mode, with the same values and the same
// event shown in each list the mode uses.
//
// Input: the texts of entries 3 to 7, the event numbers of the target XML file, then the user's
// actions.
#include <targetpages/rq702/counter_settings.h>
#include <targetpages/rq702/rq702_page.h>

#include "value_table.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <array>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

namespace {

void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

EventTable EventsFrom(FuzzedDataProvider& input)
{
    // The file's events are distinct numbers; the page takes at most its capacity of them.
    std::set<WORD> numbers;
    const std::size_t count = input.ConsumeIntegralInRange<std::size_t>(0, Rq702EventCapacity + 2);
    std::vector<SystemEvent> events;
    for (std::size_t i = 0; i < count; ++i) {
        const auto number = input.ConsumeIntegralInRange<WORD>(FirstSystemEvent, LastSystemEvent);
        if (numbers.insert(number).second)
            events.push_back({ number, "event", true });
    }
    EventTable table(Rq702EventCapacity);
    table.Take(events);
    return table;
}

CounterStart Open(const ValueTable& table, const EventTable& events)
{
    const TargetPageHostData* host = &table.record;
    return StartCounterSettings(static_cast<WORD>(ParameterNumber(host, InputConfigEntry)),
        static_cast<WORD>(ParameterNumber(host, CounterWord1Entry)),
        static_cast<WORD>(ParameterNumber(host, CounterWord2Entry)),
        ParameterNumber64(host, Counter1EventEntry), ParameterNumber64(host, Counter2EventEntry), events);
}

bool SameValues(const CounterSettings& a, const CounterSettings& b)
{
    return a.setpoint1 == b.setpoint1 && a.setpoint2 == b.setpoint2 && a.setpoint32 == b.setpoint32
        && a.referenceValue == b.referenceValue;
}

void TypeValue(CounterSettings& settings, CounterValueField field, const std::string& text)
{
    const CounterSettings before = settings;
    const std::int64_t value = ReadCounterValue(field, text);
    if (!AcceptCounterValue(settings, field, value)) {
        Require(SameValues(settings, before));
        return;
    }
    switch (field) {
    case CounterValueField::Setpoint1:
        Require(value >= 1 && value <= 65535 && settings.setpoint1 == value);
        break;
    case CounterValueField::Setpoint2:
        Require(value >= 1 && value <= 65535 && settings.setpoint2 == value);
        break;
    case CounterValueField::Setpoint32:
        Require(value >= 1 && value <= 4294967295 && settings.setpoint32 == value);
        break;
    case CounterValueField::ReferenceValue:
        Require(value >= 0 && value <= 4294967295 && settings.referenceValue == value);
        break;
    }
    // The value as the dialog shows it reads back as itself.
    Require(ReadCounterValue(field, std::to_string(value)) == value);
}

// Apply as the dialog and the page store it: entries 3 and 4, the page's word and setpoints.
void Store(ValueTable& table, const CounterApplied& applied)
{
    const TargetPageHostData* host = &table.record;
    Require(WriteParameterText(host, Counter1EventEntry, applied.entry3));
    Require(WriteParameterText(host, Counter2EventEntry, applied.entry4));
    Require(WriteParameterNumber(host, InputConfigEntry, applied.config));
    Require(WriteParameterNumber(host, CounterWord1Entry, applied.setpoint1));
    Require(WriteParameterNumber(host, CounterWord2Entry, applied.setpoint2));
}

// The list entry each of the dialog's three event lists shows.
using ShownEvents = std::array<int, 3>;

void ReopensAsApplied(const CounterSettings& applied, const ShownEvents& shown, const CounterStart& again)
{
    const CounterSettings& s = again.settings;
    Require(ModeOf(s.config) == ModeOf(applied.config));
    switch (ModeOf(applied.config)) {
    case CounterMode::DigitalInputs:
        break;
    case CounterMode::Encoder:
        Require(s.referenceValue == applied.referenceValue);
        Require(s.referencingPermanent == applied.referencingPermanent);
        Require(s.softwareReference == applied.softwareReference);
        break;
    case CounterMode::Counter32:
        Require(s.setpoint32 == applied.setpoint32);
        Require(again.counter32List == shown[static_cast<int>(CounterEventList::Counter32)]);
        break;
    case CounterMode::Counters16:
        Require(s.setpoint1 == applied.setpoint1 && s.setpoint2 == applied.setpoint2);
        Require(again.counter1List == shown[static_cast<int>(CounterEventList::Counter1)]);
        Require(again.counter2List == shown[static_cast<int>(CounterEventList::Counter2)]);
        break;
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    std::vector<std::string> texts(8);
    for (DWORD entry = Counter1EventEntry; entry <= CounterWord2Entry; ++entry)
        texts[entry] = input.ConsumeRandomLengthString(TargetValueBufferBytes - 1);
    ValueTable table(texts);
    const EventTable events = EventsFrom(input);

    CounterStart start = Open(table, events);
    // A counter entry that holds no event gets the counter's constant alone, at once.
    if (start.entry3Rewrite)
        Require(*start.entry3Rewrite == Counter1EventConstant);
    if (start.entry4Rewrite)
        Require(*start.entry4Rewrite == Counter2EventConstant);
    CounterSettings settings = start.settings;
    ShownEvents shown = { start.counter1List, start.counter2List, start.counter32List };

    while (input.remaining_bytes() > 0) {
        switch (input.ConsumeIntegralInRange(0, 2)) {
        case 0: {
            const auto mode = static_cast<CounterMode>(input.ConsumeIntegralInRange(0, 3));
            settings.config = ConfigForMode(settings.config, mode);
            Require(ModeOf(settings.config) == mode);
            break;
        }
        case 1: {
            const int list = input.ConsumeIntegralInRange(0, 2);
            const int index = input.ConsumeIntegralInRange<int>(0, events.Count());
            ChooseCounterEvent(settings, static_cast<CounterEventList>(list), events.NumberAt(index));
            shown[static_cast<std::size_t>(list)] = index;
            break;
        }
        case 2: {
            // The edits take 5 characters for 16-bit values and 10 for 32-bit ones.
            const auto field = static_cast<CounterValueField>(input.ConsumeIntegralInRange(0, 3));
            const bool wide
                = field == CounterValueField::Setpoint32 || field == CounterValueField::ReferenceValue;
            TypeValue(settings, field, input.ConsumeRandomLengthString(wide ? 10 : 5));
            break;
        }
        }
    }

    const CounterApplied applied = ApplyCounterSettings(settings);
    Store(table, applied);
    ReopensAsApplied(settings, shown, Open(table, events));
    return 0;
}
