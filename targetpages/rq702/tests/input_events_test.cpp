// The input-event rules of the RQ702 page without windows: stored entries to selections, choices
// to entry texts and bits, the conflict test.
#include <targetpages/rq702/input_events.h>

#include <gtest/gtest.h>

namespace {

// Events 1000, 1001, 1002 in file order, as a consecutively numbered file gives them.
EventTable ThreeEvents()
{
    // A capacity of 14 leaves room for more than the three events taken.
    EventTable table(14);
    table.Take({ { 1000, "Start" }, { 1001, "Stop" }, { 1002, "Timer" } });
    return table;
}

// A stored event has its event number in the low 16 bits, whatever input constant lies above them.
// Its list index is its 1-based position in the table, and 0 means none. writeConstant is set for
// 0 and for 0x100000000, but not for 65536.
TEST(StoredInputEvent, ReadsTheLow16BitsAndShowsNoneForWhatTheListLacks)
{
    struct Case {
        const char* name;
        std::int64_t stored;
        WORD number;
        int index;
        bool writeConstant;
    };
    const EventTable events = ThreeEvents();
    for (const Case c : {
             // Numbers outside the listed events (999, 1003) read as none without asking for the
             // constant to be written.
             Case{ "empty entry writes the constant", 0, 0, 0, true },
             Case{ "constant alone is none", 65536, 0, 0, false },
             Case{ "first event of I0.4", 65536 + 1000, 1000, 1, false },
             Case{ "last event of I0.5 falling", 2097152 + 1002, 1002, 3, false },
             Case{ "other input's constant is ignored", 131072 + 1001, 1001, 2, false },
             Case{ "below the range", 65536 + 999, 0, 0, false },
             Case{ "above the listed events", 65536 + 1003, 0, 0, false },
             Case{ "a bare event number", 1001, 1001, 2, false },
             Case{ "low bits zero with a high bit", 0x100000000LL, 0, 0, true },
         }) {
        SCOPED_TRACE(c.name);
        const StoredEvent read = ReadStoredEvent(c.stored, events);
        EXPECT_EQ(read.number, c.number);
        EXPECT_EQ(read.listIndex, c.index);
        EXPECT_EQ(read.writeConstant, c.writeConstant);
    }
}

// The index is found by looking the number up in the table, not by subtracting the first event:
// 1005 is the second entry, and the missing 1001 shows none.
TEST(StoredInputEvent, AGappedFileShowsTheEventItNames)
{
    EventTable events(14);
    events.Take({ { 1000, "A" }, { 1005, "B" } });
    EXPECT_EQ(ReadStoredEvent(65536 + 1005, events).listIndex, 2);
    EXPECT_EQ(ReadStoredEvent(65536 + 1001, events).listIndex, 0);
}

// EventEntryText writes the constant plus the event number in decimal, and event 0 gives the
// constant alone. WithEventBit sets or clears only the slot's bit and leaves the others as they
// were.
TEST(InputEventChoice, EntryTextAndConfigurationBit)
{
    for (const InputEventSlot& slot : InputEventSlots) {
        SCOPED_TRACE(slot.entry);
        EXPECT_EQ(EventEntryText(0, slot.constant), std::to_string(slot.constant));
        EXPECT_EQ(EventEntryText(1249, slot.constant), std::to_string(slot.constant + 1249));
        const WORD others = 0x3F3;
        EXPECT_EQ(WithEventBit(others & ~slot.configBit, slot.configBit, true),
            (others & ~slot.configBit) | slot.configBit);
        EXPECT_EQ(WithEventBit(0xFFFF, slot.configBit, false), 0xFFFF & ~slot.configBit);
    }
    // The fourth slot's constant is the first one's shifted left by 5, e.g. 65536 and 2097152.
    EXPECT_EQ(InputEventSlots[0].constant << 5, InputEventSlots[3].constant);
}

// Two slots conflict when they share a non-zero event. Any number of slots on none (0) never
// conflict.
TEST(InputEventConflict, TwoInputsOnOneEventConflictNoneNeverDoes)
{
    struct Case {
        std::array<WORD, InputEventSlotCount> events;
        bool conflict;
    };
    for (const Case c : { Case{ { 0, 0, 0, 0 }, false }, Case{ { 1000, 1001, 1002, 1003 }, false },
             Case{ { 1000, 0, 0, 1000 }, true }, Case{ { 0, 1001, 1001, 0 }, true },
             Case{ { 1000, 1001, 0, 0 }, false } })
        EXPECT_EQ(InputEventsConflict(c.events), c.conflict)
            << c.events[0] << " " << c.events[1] << " " << c.events[2] << " " << c.events[3];
}

} // namespace
