// The counter dialog's rules without windows: start per mode, mode layouts, event choices, value
// ranges and what Apply stores.
#include <targetpages/rq702/counter_settings.h>

#include <gtest/gtest.h>

namespace {

EventTable ThreeEvents()
{
    EventTable table(14);
    table.Take({ { 1000, "Start" }, { 1001, "Stop" }, { 1002, "Timer" } });
    return table;
}

// StartCounterSettings takes the configuration word, words 6 and 7, entries 3 and 4 and the event
// table. The cases below show what each mode fills in from the same words 6 = 3 and 7 = 7. List
// indices count from 1 in table order, so index 0 means none.
TEST(CounterStart, EachModeStartsFromItsOwnValues)
{
    const EventTable events = ThreeEvents();
    // Words 6 = 3 and 7 = 7: the 32-bit value 7 * 65536 + 3.
    const DWORD stored32 = 7u * 65536u + 3u;

    // In the mode of 0x0030, words 6 and 7 are ignored: all three setpoints start at their maximum
    // and neither empty event entry is rewritten.
    const CounterStart digital = StartCounterSettings(0x0030, 3, 7, 0, 0, events);
    EXPECT_EQ(digital.settings.setpoint1, 65535);
    EXPECT_EQ(digital.settings.setpoint2, 65535);
    EXPECT_EQ(digital.settings.setpoint32, 4294967295u);
    EXPECT_EQ(digital.settings.referenceValue, 0u);
    EXPECT_FALSE(digital.entry3Rewrite);
    EXPECT_FALSE(digital.entry4Rewrite);

    // In the mode of 0x000D, the two words give the reference value, while the 32-bit setpoint
    // still starts at its maximum. 0x000D has bits 2 and 3 set, and both referencing flags come
    // out true.
    const CounterStart encoder = StartCounterSettings(0x000D, 3, 7, 0, 0, events);
    EXPECT_EQ(encoder.settings.referenceValue, stored32);
    EXPECT_EQ(encoder.settings.setpoint32, 4294967295u);
    EXPECT_TRUE(encoder.settings.referencingPermanent);
    EXPECT_TRUE(encoder.settings.softwareReference);

    // In the mode of 0x0042, the two words become the 32-bit setpoint instead. Event 1001 is the
    // second table entry, so its list shows index 2 and the stored word is kept as read.
    const CounterStart counter32 = StartCounterSettings(0x0042, 3, 7, 262144 + 1001, 0, events);
    EXPECT_EQ(counter32.settings.setpoint32, stored32);
    EXPECT_EQ(counter32.settings.referenceValue, 0u);
    EXPECT_EQ(counter32.counter32List, 2);
    EXPECT_EQ(counter32.settings.counter32EventWord, 262144 + 1001);
    EXPECT_FALSE(counter32.entry3Rewrite);

    // In the mode of 0x0003, words 6 and 7 are the two 16-bit setpoints. The empty entry 3 gets a
    // rewrite to counter 1's constant 262144 alone. Entry 4 already names event 1002, which is the
    // third entry, so it is not rewritten.
    const CounterStart counters16 = StartCounterSettings(0x0003, 3, 7, 0, 524288 + 1002, events);
    EXPECT_EQ(counters16.settings.setpoint1, 3);
    EXPECT_EQ(counters16.settings.setpoint2, 7);
    EXPECT_EQ(counters16.entry3Rewrite, std::optional<DWORD>(262144));
    EXPECT_FALSE(counters16.entry4Rewrite);
    EXPECT_EQ(counters16.counter1List, 0);
    EXPECT_EQ(counters16.counter2List, 3);
    EXPECT_EQ(counters16.settings.counter2EventWord, 524288 + 1002);
}

// Event 1200 is not in the table, so the list shows none (0) and the event number reads 0. The
// stored word is neither changed nor rewritten, because the entry is not empty.
TEST(CounterStart, AnEventTheListLacksShowsNoneButKeepsItsWord)
{
    const CounterStart start = StartCounterSettings(0x0002, 0, 0, 262144 + 1200, 0, ThreeEvents());
    EXPECT_EQ(start.counter32List, 0);
    EXPECT_EQ(start.settings.counterEvent1, 0);
    EXPECT_EQ(start.settings.counter32EventWord, 262144 + 1200);
    EXPECT_FALSE(start.entry3Rewrite);
}

// In these cases the two lowest bits of the result read 00, 01, 10 and 11 for the four modes. Bits
// outside 0x03FF, and the bits a mode does not use, are cleared. Digital inputs keep bits 2 and 3
// here; Apply clears them later.
TEST(CounterModes, LayoutsSetTheModeAndClearTheBitsItCannotUse)
{
    struct Case {
        CounterMode mode;
        WORD from;
        WORD to;
    };
    for (const Case c : { Case{ CounterMode::DigitalInputs, 0xFFFF, 0x033C },
             Case{ CounterMode::Encoder, 0x03C3, 0x0301 }, Case{ CounterMode::Counter32, 0x03C3, 0x0342 },
             Case{ CounterMode::Counters16, 0x03F0, 0x03F3 } }) {
        // The mode is streamed as an int, so a failure names the case.
        EXPECT_EQ(ConfigForMode(c.from, c.mode), c.to) << static_cast<int>(c.mode);
        // ModeOf reads back the mode that ConfigForMode wrote.
        EXPECT_EQ(ModeOf(ConfigForMode(c.from, c.mode)), c.mode);
    }
}

// ChooseCounterEvent returns true only when counters 1 and 2 end up on the same event, and it
// stores the choice even then. Choosing 0 clears the bit and leaves only the list's constant in
// the word, e.g. 524288 for counter 2.
TEST(CounterEvents, ChoicesSetBitsAndWordsAndOnlyTheTwoCountersConflict)
{
    CounterSettings s;
    s.config = 3;
    EXPECT_FALSE(ChooseCounterEvent(s, CounterEventList::Counter1, 1001));
    EXPECT_EQ(s.config, 3 | Counter1EventBit);
    EXPECT_EQ(s.counter1EventWord, 262144 + 1001);
    EXPECT_TRUE(ChooseCounterEvent(s, CounterEventList::Counter2, 1001));
    EXPECT_EQ(s.config, 3 | Counter1EventBit | Counter2EventBit);
    EXPECT_EQ(s.counter2EventWord, 524288 + 1001);
    EXPECT_FALSE(ChooseCounterEvent(s, CounterEventList::Counter2, 0));
    EXPECT_EQ(s.config, 3 | Counter1EventBit);
    EXPECT_EQ(s.counter2EventWord, 524288);

    CounterSettings one;
    one.config = 2;
    one.counterEvent2 = 1000;
    // The 32-bit counter uses counter 1's bit and constant (262144 + 1000). It is never compared
    // with counter 2's event.
    EXPECT_FALSE(ChooseCounterEvent(one, CounterEventList::Counter32, 1000)) << "no conflict test";
    EXPECT_EQ(one.counter32EventWord, 262144 + 1000);
    EXPECT_EQ(one.config, 2 | Counter1EventBit);
}

// Setpoints 1 and 2 accept 1 to 65535 and the 32-bit setpoint accepts 1 to 4294967295. The
// reference value also accepts 0. Text that is not a number, or that is negative, is refused.
TEST(CounterValues, RangesOfTheFourFields)
{
    struct Case {
        CounterValueField field;
        const char* text;
        bool accepted;
    };
    for (const Case c : {
             Case{ CounterValueField::Setpoint1, "0", false },
             Case{ CounterValueField::Setpoint1, "1", true },
             Case{ CounterValueField::Setpoint2, "65535", true },
             Case{ CounterValueField::Setpoint2, "65536", false },
             Case{ CounterValueField::Setpoint1, "abc", false },
             Case{ CounterValueField::Setpoint32, "0", false },
             Case{ CounterValueField::Setpoint32, "4294967295", true },
             Case{ CounterValueField::Setpoint32, "4294967296", false },
             Case{ CounterValueField::ReferenceValue, "0", true },
             Case{ CounterValueField::ReferenceValue, "4294967295", true },
             Case{ CounterValueField::ReferenceValue, "4294967296", false },
             Case{ CounterValueField::ReferenceValue, "9999999999", false },
             Case{ CounterValueField::ReferenceValue, "-1", false },
         }) {
        SCOPED_TRACE(c.text);
        CounterSettings s;
        // ReadCounterValue yields a 64-bit number, so texts just past 32 bits reach
        // AcceptCounterValue unchanged and can be refused by range.
        EXPECT_EQ(AcceptCounterValue(s, c.field, ReadCounterValue(c.field, c.text)), c.accepted);
    }
    CounterSettings s;
    ASSERT_TRUE(AcceptCounterValue(
        s, CounterValueField::Setpoint2, ReadCounterValue(CounterValueField::Setpoint2, "500")));
    EXPECT_EQ(s.setpoint2, 500);
    EXPECT_FALSE(AcceptCounterValue(s, CounterValueField::Setpoint2, 0));
    EXPECT_EQ(s.setpoint2, 500) << "a value out of range is not stored";
    // The messages write the upper limit with dots as thousands separators.
    EXPECT_STREQ(CounterValueRangeMessage(CounterValueField::Setpoint32).english,
        "Please select a value between 1 and 4.294.967.295!");
    EXPECT_STREQ(CounterValueRangeMessage(CounterValueField::ReferenceValue).german,
        "Fehler: Wert muß zwischen 0 und 4.294.967.295 liegen!");
}

// Apply clears the bits the mode cannot use. In the modes with a 32-bit value, it splits that
// value into setpoint1 (low word) and setpoint2 (high word). Each entry text is its constant plus
// the event as a decimal number, or "0" when the mode does not use the entry.
TEST(CounterApply, WhatEachModeStores)
{
    CounterSettings s;
    s.setpoint1 = 11;
    s.setpoint2 = 22;
    s.setpoint32 = 7u * 65536u + 3u;
    s.referenceValue = 5u * 65536u + 9u;
    s.counter1EventWord = 262144 + 1000;
    s.counter2EventWord = 524288 + 1001;
    s.counter32EventWord = 262144 + 1002;
    s.referencingPermanent = true;
    s.softwareReference = true;

    // 0x03FD & ~0x00C2 = 0x033D. The reference value 5 * 65536 + 9 is split into the low word 9
    // and the high word 5.
    s.config = 0x03FD; // encoder with every other bit set
    CounterApplied a = ApplyCounterSettings(s);
    EXPECT_EQ(a.config, 0x033D);
    EXPECT_EQ(a.setpoint1, 9);
    EXPECT_EQ(a.setpoint2, 5);
    EXPECT_EQ(a.entry3, "0");
    EXPECT_EQ(a.entry4, "0");

    // 0x03FE & ~0x008C = 0x0372. Entry 3 holds the 32-bit counter's word 262144 + 1002 = 263146.
    s.config = 0x03FE;
    a = ApplyCounterSettings(s);
    EXPECT_EQ(a.config, 0x0372);
    EXPECT_EQ(a.setpoint1, 3);
    EXPECT_EQ(a.setpoint2, 7);
    EXPECT_EQ(a.entry3, "263146");
    EXPECT_EQ(a.entry4, "0");

    // Only bits 2 and 3 are cleared: 0x03FF to 0x03F3. Entry 3 is 262144 + 1000 = 263144 and entry
    // 4 is 524288 + 1001 = 525289.
    s.config = 0x03FF;
    a = ApplyCounterSettings(s);
    EXPECT_EQ(a.config, 0x03F3);
    EXPECT_EQ(a.setpoint1, 11);
    EXPECT_EQ(a.setpoint2, 22);
    EXPECT_EQ(a.entry3, "263144");
    EXPECT_EQ(a.entry4, "525289");

    // Two 16-bit counters switched to digital inputs: bits 0-3, 6 and 7 cleared, all zero.
    s.config = ConfigForMode(0x03FF, CounterMode::DigitalInputs);
    a = ApplyCounterSettings(s);
    EXPECT_EQ(a.config, 0x0330);
    EXPECT_EQ(a.setpoint1, 0);
    EXPECT_EQ(a.setpoint2, 0);
    EXPECT_EQ(a.entry3, "0");
    EXPECT_EQ(a.entry4, "0");
}

} // namespace
