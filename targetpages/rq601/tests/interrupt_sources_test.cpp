// The interrupt-input rules: what a stored entry shows, what a choice writes, when two inputs
// clash.
#include <targetpages/rq601/interrupt_sources.h>

#include <targetpages/event_list_page.h>

#include <gtest/gtest.h>

namespace {

// Builds a table of count events numbered from 1000, each named "event", so event 1000 + i sits at
// list index i + 1 behind "none" at index 0.
EventTable Consecutive(int count)
{
    EventTable table(15);
    std::vector<SystemEvent> events;
    for (int i = 0; i < count; ++i)
        events.push_back({ static_cast<WORD>(1000 + i), "event", true });
    table.Take(events);
    return table;
}

TEST(InterruptSources, StoredValuesSelectTheirEventOrNone)
{
    const EventTable events = Consecutive(4); // 1000 .. 1003
    struct Row {
        const char* name;
        int input;
        std::int64_t stored;
        WORD event;
        int listIndex;
        bool writesInputBits;
    };
    // A stored value holds the input's bit (65536 for I0.0, 131072 for I0.1, 262144 for I0.2,
    // 524288 for I0.3) plus the event in the low 16 bits. For example, 262144 + 1003 on input 2
    // selects event 1003 at index 4. Only a stored 0 asks for the bits to be written back; a bit
    // alone selects none, as do events 999 and 1004, which lie outside the file. -64536 keeps 1000
    // in its low 16 bits.
    const Row rows[] = {
        { "zero is rewritten as the input's bit", 0, 0, 0, 0, true },
        { "zero on I0.3 too", 3, 0, 0, 0, true },
        { "the first event", 0, 65536 + 1000, 1000, 1, false },
        { "only the input's bit", 1, 131072, 0, 0, false },
        { "the last event of the file", 2, 262144 + 1003, 1003, 4, false },
        { "one past the last event", 2, 262144 + 1004, 0, 0, false },
        { "below the event range", 0, 65536 + 999, 0, 0, false },
        { "a value of another input binds the same event", 3, 65536 + 1001, 1001, 2, false },
        { "a negative number counts by its low 16 bits", 0, -64536, 1000, 1, false },
        { "beyond 32 bits only the low bits count", 1, (std::int64_t{ 1 } << 40) + 1002, 1002, 3, false },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        InterruptSources sources;
        const StoredInterruptSource read = sources.ReadStored(row.input, row.stored, events);
        EXPECT_EQ(read.event, row.event);
        EXPECT_EQ(read.listIndex, row.listIndex);
        EXPECT_EQ(read.writeInputBitsOnly, row.writesInputBits);
        EXPECT_EQ(sources.SelectedEvent(row.input), row.event);
    }
}

// List indexes follow the file's order, not the event number: with only 1000 and 1010, event 1010
// stands at index 2.
TEST(InterruptSources, AStoredEventOfAGappedFileShowsUnderItsOwnName)
{
    EventTable events(15);
    events.Take({ { 1000, "First", true }, { 1010, "Tenth", true } });
    InterruptSources sources;
    EXPECT_EQ(sources.ReadStored(0, 65536 + 1010, events).listIndex, 2);
    EXPECT_EQ(sources.ReadStored(0, 65536 + 1001, events).listIndex, 0) << "1001 is not in that file";
}

TEST(InterruptSources, ChoicesWriteTheInputValueAndTheMask)
{
    InterruptSources sources;
    // ReadStoredMask seeds the mask; each choice then sets or clears just the chosen input's bit.
    sources.ReadStoredMask(0xF0F0); // bits above 3 belong to someone else and stay
    struct Step {
        int input;
        WORD event;
        const char* inputText;
        const char* maskText;
    };
    // Starting from 0xF0F0: event 1003 on input 1 writes 131072 + 1003 = 132075 and sets bit 1.
    // Event 1000 on input 2 writes 263144 and sets bit 2. None on input 2 writes the bare 262144
    // and clears bit 2 again. None on input 0 leaves bit 0 clear. Event 1001 on input 3 sets bit
    // 3.
    const Step steps[] = {
        { 1, 1003, "132075", "61682" }, // 0xF0F2
        { 2, 1000, "263144", "61686" }, // 0xF0F6
        { 2, 0, "262144", "61682" }, { 0, 0, "65536", "61682" }, { 3, 1001, "525289", "61690" }, // 0xF0FA
    };
    for (const Step& step : steps) {
        const InterruptChoice choice = sources.Choose(step.input, step.event);
        EXPECT_EQ(choice.inputEntryText, step.inputText);
        EXPECT_EQ(choice.maskEntryText, step.maskText);
        EXPECT_FALSE(choice.conflict);
    }
}

// Each choice is compared with the other inputs' current events. Event 1002 on inputs 0 and 3
// clashes; moving input 3 to 1001 clears that; then 1001 on input 1 clashes with input 3. None on
// two inputs does not clash.
TEST(InterruptSources, TheSameEventOnTwoInputsIsAConflictButNoneTwiceIsNot)
{
    InterruptSources sources;
    EXPECT_FALSE(sources.Choose(0, 0).conflict);
    EXPECT_FALSE(sources.Choose(3, 0).conflict);
    EXPECT_FALSE(sources.Choose(0, 1002).conflict);
    EXPECT_TRUE(sources.Choose(3, 1002).conflict);
    EXPECT_FALSE(sources.Choose(3, 1001).conflict);
    EXPECT_TRUE(sources.Choose(1, 1001).conflict);
}

TEST(InterruptSources, StoredMaskKeepsItsLow16Bits)
{
    InterruptSources sources;
    // Bits above 16 are dropped: 0x12345 keeps 0x2345. Choosing none on input 0 clears bit 0,
    // giving 0x2344 = 9028.
    sources.ReadStoredMask(0x12345);
    EXPECT_EQ(sources.Mask(), 0x2345);
    EXPECT_EQ(sources.Choose(0, 0).maskEntryText, "9028"); // 0x2344
}

} // namespace
