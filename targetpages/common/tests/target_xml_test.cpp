// Reading the system events of target XML files: range, order, declared encodings, and files
// that cannot be used.
#include <targetpages/target_xml.h>

#include <gtest/gtest.h>

#include <fstream>
#include <string>
#include <vector>

namespace {

std::string Fixture(const std::string& name)
{
    // TARGET_XML_FIXTURES is the folder of fixture files. The test of unusable files passes that
    // folder itself to see a path that is not a file refused.
    return std::string(TARGET_XML_FIXTURES) + "/" + name;
}

std::vector<WORD> Numbers(const EventListReading& reading)
{
    // Reduces a reading to its numbers alone, in order, so a whole list compares in one EXPECT_EQ;
    // Names below does the same for names.
    std::vector<WORD> numbers;
    for (const SystemEvent& event : reading.events)
        numbers.push_back(event.number);
    return numbers;
}

std::vector<std::string> Names(const EventListReading& reading)
{
    std::vector<std::string> names;
    for (const SystemEvent& event : reading.events)
        names.push_back(event.name);
    return names;
}

TEST(TargetXml, TakesDirectSystemEventsInRangeInDocumentOrder)
{
    // A capacity of 15 is more than the four events the fixture yields, so nothing here is dropped
    // for lack of room.
    const EventListReading reading = ReadEventListFile(Fixture("events-utf8.xml"), 15);
    ASSERT_EQ(reading.status, EventListStatus::Read) << reading.detail;
    // 999, 1250, "abc", a missing id, a nested event, a differently cased element and a number
    // that would wrap into the range are all left out; the first "id" of an event counts.
    EXPECT_EQ(Numbers(reading), (std::vector<WORD>{ 1000, 1001, 1003, 1249 }));
    // The third event has no name, so its name is empty and named is false; the fourth has a name.
    EXPECT_EQ(Names(reading),
        (std::vector<std::string>{ "Zyklus überschritten", "Name before id", "", "Last in range" }));
    EXPECT_FALSE(reading.events[2].named) << "an event without a name takes a table entry only";
    EXPECT_TRUE(reading.events[3].named);
}

TEST(TargetXml, ElementNamesAreComparedAsWrittenWithTheirPrefix)
{
    struct Case {
        const char* what;
        const char* xml;
        std::vector<WORD> numbers;
        std::vector<std::string> names;
    };
    // Element names are matched as written. An element counts only when its name is exactly
    // systemevent, id or name with no prefix, whether the prefix is declared or not. A default
    // namespace adds no prefix, so its elements still count.
    const Case cases[] = {
        { "plain names", "<t><systemevent><id>1000</id><name>A</name></systemevent></t>", { 1000 }, { "A" } },
        { "a prefixed event is skipped",
            "<t xmlns:p='urn:p'><p:systemevent><id>1000</id><name>A</name></p:systemevent>"
            "<systemevent><id>1001</id><name>B</name></systemevent></t>",
            { 1001 }, { "B" } },
        { "a prefixed id is no id",
            "<t xmlns:p='urn:p'><systemevent><p:id>1000</p:id><name>A</name></systemevent></t>", {}, {} },
        { "a prefixed name is no name",
            "<t xmlns:p='urn:p'><systemevent><id>1000</id><p:name>A</p:name></systemevent></t>", { 1000 },
            { "" } },
        { "the first unprefixed id counts",
            "<t xmlns:p='urn:p'><systemevent><p:id>999</p:id><id>1002</id><name>C</name></systemevent></t>",
            { 1002 }, { "C" } },
        { "a default namespace has no prefix",
            "<t xmlns='urn:d'><systemevent><id>1003</id><name>D</name></systemevent></t>", { 1003 },
            { "D" } },
        { "an undeclared prefix is part of the name",
            "<t><p:systemevent><id>1000</id><name>A</name></p:systemevent></t>", {}, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const EventListReading reading = ReadEventListText(c.xml, 15);
        // Every case must still read successfully; the cases differ only in which events and names
        // are taken.
        ASSERT_EQ(reading.status, EventListStatus::Read) << reading.detail;
        EXPECT_EQ(Numbers(reading), c.numbers);
        EXPECT_EQ(Names(reading), c.names);
    }
}

TEST(TargetXml, HonoursTheDeclaredEncoding)
{
    struct Case {
        const char* file;
        std::vector<std::string> names;
    };
    // Each fixture declares its own encoding, and the names are compared as UTF-8. Characters such
    // as ä and the euro sign must therefore come out the same whichever encoding the file used.
    const Case cases[] = {
        { "events-latin1.xml", { "Spannungsausfall: Gerät prüfen", "Démarrage à chaud" } },
        { "events-cp1252.xml", { "Stop €" } },
        { "events-utf8.xml", { "Zyklus überschritten", "Name before id", "", "Last in range" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const EventListReading reading = ReadEventListFile(Fixture(c.file), 15);
        ASSERT_EQ(reading.status, EventListStatus::Read) << reading.detail;
        EXPECT_EQ(Names(reading), c.names);
    }
}

TEST(TargetXml, UnusableFilesAreReportedWithTheirReason)
{
    struct Case {
        const char* file;
        EventListStatus status;
        const char* detailPart;
    };
    // Each reason is checked only through a part of detail: either a phrase, or the file name,
    // which shows that the detail says which file failed and, for the undeclared Latin-1 file,
    // where.
    const Case cases[] = {
        { "does-not-exist.xml", EventListStatus::LoadError, "cannot open" },
        { "malformed.xml", EventListStatus::LoadError, "malformed.xml:" },
        { "undeclared-latin1.xml", EventListStatus::LoadError, "undeclared-latin1.xml:1" },
        { "empty.xml", EventListStatus::EmptyDocument, "empty" },
        { "declaration-only.xml", EventListStatus::EmptyDocument, "declaration-only.xml" },
        { "", EventListStatus::LoadError, "not a file" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        const EventListReading reading
            = ReadEventListFile(*c.file ? Fixture(c.file) : std::string(TARGET_XML_FIXTURES), 15);
        EXPECT_EQ(reading.status, c.status);
        // Whatever the reason, a failed reading carries no events.
        EXPECT_TRUE(reading.events.empty());
        EXPECT_NE(reading.detail.find(c.detailPart), std::string::npos) << reading.detail;
    }
}

TEST(TargetXml, ARootWithoutEventsGivesAnEmptyListAndNoError)
{
    // A document whose root has no events still reads successfully, unlike empty.xml and
    // declaration-only.xml, which give EmptyDocument.
    const EventListReading reading = ReadEventListFile(Fixture("no-events.xml"), 15);
    EXPECT_EQ(reading.status, EventListStatus::Read);
    EXPECT_TRUE(reading.events.empty());
}

TEST(TargetXml, EventsBeyondTheCapacityAreLeftOut)
{
    // With capacity 14, the first 14 events are kept in document order, ending with 1013.
    // eventsLeftOut counts the 6 others, so 20 events were eligible in all.
    const EventListReading reading = ReadEventListFile(Fixture("many-events.xml"), 14);
    ASSERT_EQ(reading.status, EventListStatus::Read);
    ASSERT_EQ(reading.events.size(), 14u);
    EXPECT_EQ(reading.events.back().number, 1013);
    EXPECT_EQ(reading.eventsLeftOut, 6u);
}

TEST(TargetXml, ExternalEntitiesAreNeverFetched)
{
    const EventListReading reading = ReadEventListFile(Fixture("external-entity.xml"), 15);
    // A refusal of the whole file also passes. If the file is read, its one event's name must not
    // contain this machine's host name, which would show that /etc/hostname had been fetched.
    if (reading.status == EventListStatus::Read) {
        ASSERT_EQ(reading.events.size(), 1u);
        std::ifstream host("/etc/hostname");
        std::string hostName;
        std::getline(host, hostName);
        // Without a readable host name there is nothing to look for, so the check is skipped.
        if (!hostName.empty()) {
            EXPECT_EQ(reading.events[0].name.find(hostName), std::string::npos);
        }
    }
}

TEST(TargetXml, TextInMemoryIsReadOnlyWithinItsLength)
{
    // "GARBAGE" is 7 bytes, so the prefix below ends exactly at </t>.
    const std::string text = "<t><systemevent><id>1000</id><name>Cut</name></systemevent></t>GARBAGE";
    const EventListReading whole = ReadEventListText(text, 15);
    EXPECT_EQ(whole.status, EventListStatus::LoadError) << "text after the document element is malformed";
    const EventListReading prefix = ReadEventListText(std::string_view(text).substr(0, text.size() - 7), 15);
    ASSERT_EQ(prefix.status, EventListStatus::Read) << prefix.detail;
    EXPECT_EQ(Names(prefix), std::vector<std::string>{ "Cut" });
    // The first 30 bytes end just after the '<' that opens <name>, so the document is unfinished
    // within the view and must not be completed from the bytes beyond it.
    const EventListReading shortened = ReadEventListText(std::string_view(text).substr(0, 30), 15);
    EXPECT_EQ(shortened.status, EventListStatus::LoadError);
}

TEST(TargetXml, LongNamesAreCutWithoutSplittingACharacter)
{
    // In UTF-8 each ä takes two bytes, so the first one occupies bytes 259 and 260. As the message
    // says, that crosses the limit, so both ä are dropped and only the 258 a's remain.
    std::string name(258, 'a');
    name += "ää";
    const EventListReading reading
        = ReadEventListText("<t><systemevent><id>1000</id><name>" + name + "</name></systemevent></t>", 15);
    ASSERT_EQ(reading.events.size(), 1u);
    EXPECT_EQ(reading.events[0].name, std::string(258, 'a')) << "the first ä would cross byte 259";
}

TEST(TargetXml, EventNumbersReadAsThePagesReadThem)
{
    struct Case {
        const char* text;
        long long number;
    };
    // Leading blanks and a sign are accepted, and reading stops at the first non-digit. No digits
    // give 0, and hex is not read, since "0x3E8" stops at the x after the 0. Anything past 32 bits
    // comes out as exactly 1 << 32: "4294968296" is 1000 more than that, and it saturates instead
    // of wrapping to 1000.
    const Case cases[] = { { "1000", 1000 }, { "  1249", 1249 }, { "+1001", 1001 }, { "-1000", -1000 },
        { "1000abc", 1000 }, { "abc", 0 }, { "", 0 }, { "0x3E8", 0 }, { "4294968296", 1LL << 32 },
        { "99999999999999999999999", 1LL << 32 } };
    for (const Case& c : cases)
        EXPECT_EQ(ReadEventNumber(c.text), c.number) << c.text;
}

} // namespace
