/*
 * Checks the JSON text helpers and the progress display that uses them: JsonString's escaping and
 * its treatment of bytes that are not valid UTF-8, JsonObject's key order and number formats, and
 * ProgressDisplay's output in JSON and quiet modes. The display tests point both output streams at
 * one temporary file and read everything back with Written.
 */
#include "JsonText.h"
#include "ProgressDisplay.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

namespace {

struct EscapeCase {
    const char* name;
    std::string text;
    std::string json;
};

class JsonStringTest : public testing::TestWithParam<EscapeCase> { };

TEST_P(JsonStringTest, EscapesAsJsonReadersExpect)
{
    EXPECT_EQ(JsonString(GetParam().text), GetParam().json);
}

INSTANTIATE_TEST_SUITE_P(Texts, JsonStringTest,
    testing::Values(EscapeCase{ "Plain", "Download done.", "\"Download done.\"" },
        EscapeCase{ "QuoteAndBackslash", "a \"b\" \\c", "\"a \\\"b\\\" \\\\c\"" },
        EscapeCase{ "LineBreaks", "Datei: 'x'\r\nkonnte", "\"Datei: 'x'\\r\\nkonnte\"" },
        EscapeCase{ "ControlBytes", std::string("a\0b\x1f\x7f", 5), "\"a\\u0000b\\u001f\\u007f\"" },
        EscapeCase{ "ValidUtf8Kept", "\xc3\xa4 \xe2\x82\xac \xf0\x9f\x98\x80",
            "\"\xc3\xa4 \xe2\x82\xac \xf0\x9f\x98\x80\"" },
        EscapeCase{ "Latin1Umlaut",
            "Schlie\xdf"
            "en",
            "\"Schlie\xc3\x9f"
            "en\"" },
        EscapeCase{ "OverlongIsLatin1", "\xc0\xaf", "\"\xc3\x80\xc2\xaf\"" },
        EscapeCase{ "SurrogateIsLatin1", "\xed\xa0\x80", "\"\xc3\xad\xc2\xa0\xc2\x80\"" },
        EscapeCase{ "TruncatedAtEnd", "x\xe2\x82", "\"x\xc3\xa2\xc2\x82\"" }),
    [](const testing::TestParamInfo<EscapeCase>& info) { return info.param.name; });

TEST(JsonObjectTest, KeepsOrderAndTypes)
{
    JsonObject object;
    object.Add("command", "image-to-plc")
        .Add("bytes", std::uint64_t{ 1048576 })
        .Add("seconds", 1.5)
        .Add("ok", true)
        .AddNull("device");
    // Keys keep insertion order and a double always has three decimals, so 1.5 is written as
    // 1.500.
    EXPECT_EQ(object.Text(),
        "{\"command\":\"image-to-plc\",\"bytes\":1048576,\"seconds\":1.500,\"ok\":true,\"device\":null}");
}

// Everything a display wrote, read back from its temporary file.
std::string Written(std::FILE* file)
{
    // Flushes first so buffered output reaches the file, then rewinds to read from its start until
    // fread returns nothing.
    std::fflush(file);
    std::rewind(file);
    std::string text;
    char buffer[512];
    std::size_t count = 0;
    while ((count = std::fread(buffer, 1, sizeof buffer, file)) > 0)
        text.append(buffer, count);
    return text;
}

TEST(ProgressDisplayTest, JsonModeWritesOneObjectPerEventWithThePort)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    DisplaySettings settings;
    settings.out = out;
    settings.err = out;
    settings.json = true;
    settings.prefix = "COM2";
    ProgressDisplay display(settings);
    display.State("connecting");
    display.Progress(40);
    display.Progress(40); // unchanged: no second event
    display.Countdown("waiting for the boot loader", 15);
    display.Elapsed("flashing", 3);
    display.Elapsed("flashing", 3); // unchanged: no second event
    display.Error("gone");
    display.Summary(2048, 2.0);
    // Repeated equal progress or elapsed values produce no second event; the summary's rate is
    // 2048 / 2.0 = 1024.000 bytes per second.
    EXPECT_EQ(Written(out),
        "{\"event\":\"state\",\"port\":\"COM2\",\"state\":\"connecting\"}\n"
        "{\"event\":\"progress\",\"port\":\"COM2\",\"percent\":40}\n"
        "{\"event\":\"countdown\",\"port\":\"COM2\",\"waiting_for\":\"waiting for the boot "
        "loader\",\"seconds\":15}\n"
        "{\"event\":\"elapsed\",\"port\":\"COM2\",\"doing\":\"flashing\",\"seconds\":3}\n"
        "{\"event\":\"error\",\"port\":\"COM2\",\"text\":\"gone\"}\n"
        "{\"event\":\"summary\",\"port\":\"COM2\",\"bytes\":2048,\"seconds\":2.000,\"bytes_per_second\":1024."
        "000}\n");
    // Record keeps the summary's byte count for the caller.
    EXPECT_EQ(display.Record().bytes, 2048u);
    std::fclose(out);
}

TEST(ProgressDisplayTest, QuietKeepsErrorsAndTheSummaryAndPrefixesParallelLines)
{
    std::FILE* out = std::tmpfile();
    ASSERT_NE(out, nullptr);
    DisplaySettings settings;
    settings.out = out;
    settings.err = out;
    settings.verbosity = 0;
    settings.prefix = "/dev/ttyUSB1";
    ProgressDisplay display(settings);
    display.Note("reading");
    display.Progress(50);
    display.Countdown("waiting for the boot loader", 30);
    display.Error("no answer");
    display.Summary(10240, 4.0);
    // Verbosity 0 drops the note, progress and countdown; the error gets the tool name and port
    // prefix, and 10240 bytes in 4.0 s give 2560 B/s, shown as 2.5 KiB/s.
    EXPECT_EQ(Written(out),
        "corvane-flash: [/dev/ttyUSB1] no answer\n"
        "[/dev/ttyUSB1] sent 10240 bytes in 4.0 s (2.5 KiB/s)\n");
    std::fclose(out);
}

} // namespace
