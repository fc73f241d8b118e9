// The application's command line: marker stripping, flags, the last-argument mark, and the
// command-line text and names the application derives from its arguments.
#include <platform/framework/app.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One recorded ParseParam call: the parameter with its marker removed, whether a marker was
// removed, and whether it was the last argument.
struct Seen {
    std::string param;
    bool flag;
    bool last;
};

class RecordingInfo : public CCommandLineInfo {
public:
    // Replaces the default handling, so the tests see exactly the calls ParseCommandLine makes and
    // none of the stock file or flag logic runs.
    void ParseParam(const char* param, BOOL flag, BOOL last) override
    {
        seen.push_back({ param, flag != FALSE, last != FALSE });
    }
    std::vector<Seen> seen;
};

// argc counts every element, including the program name at index 0. No terminating null is
// appended here.
void SetArgs(CWinApp& app, std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    app.SetArguments(static_cast<int>(argv.size()), argv.data());
}

} // namespace

TEST(ParseCommandLine, StripsOneMarkerAndReportsItAsFlag)
{
    struct Row {
        const char* name;
        const char* argument;
        const char* param;
        bool flag;
    };
    // Only a single leading '-' or '/' is removed and reported as a flag. "//disk..." therefore
    // keeps its second slash, a lone "-" becomes an empty flag parameter, and a dash inside "a-b"
    // is left alone.
    const Row rows[] = {
        { "dash", "-x", "x", true },
        { "slash", "/x", "x", true },
        { "double slash keeps the second", "//disk_mmc//VARNHOLT//VDP38//", "/disk_mmc//VARNHOLT//VDP38//",
            true },
        { "plain", "x", "x", false },
        { "dash only", "-", "", true },
        { "empty", "", "", false },
        { "inner dash untouched", "a-b", "a-b", false },
    };
    for (const Row& row : rows) {
        CWinApp app("Probe");
        // Each row passes one argument after the program name, so exactly one call is expected,
        // and it is marked last.
        SetArgs(app, { "/opt/Probe", row.argument });
        RecordingInfo info;
        app.ParseCommandLine(info);
        ASSERT_EQ(info.seen.size(), 1u) << row.name;
        EXPECT_EQ(info.seen[0].param, row.param) << row.name;
        EXPECT_EQ(info.seen[0].flag, row.flag) << row.name;
        EXPECT_TRUE(info.seen[0].last) << row.name;
    }
}

TEST(ParseCommandLine, PassesEveryArgumentInOrderAndMarksOnlyTheLast)
{
    CWinApp app("Probe");
    // argv[0] is never passed on. The three later arguments arrive in order, and the "//disk"
    // marker strip leaves "/disk".
    SetArgs(app, { "Probe", "0", "ENGLISH", "//disk" });
    RecordingInfo info;
    app.ParseCommandLine(info);
    ASSERT_EQ(info.seen.size(), 3u);
    EXPECT_EQ(info.seen[0].param, "0");
    EXPECT_EQ(info.seen[1].param, "ENGLISH");
    EXPECT_EQ(info.seen[2].param, "/disk");
    EXPECT_FALSE(info.seen[0].last);
    EXPECT_FALSE(info.seen[1].last);
    EXPECT_TRUE(info.seen[2].last);
}

TEST(ParseCommandLine, NoArgumentsCallsNothing)
{
    CWinApp app("Probe");
    SetArgs(app, { "Probe" });
    RecordingInfo info;
    // With only the program name, ParseParam is not called at all, so no call is marked last
    // either.
    app.ParseCommandLine(info);
    EXPECT_TRUE(info.seen.empty());
}

TEST(CommandLineInfo, FirstPlainArgumentIsTheFileAndFlagsAreNotFiles)
{
    CWinApp app("Probe");
    SetArgs(app, { "Probe", "-nologo", "first.hex", "second.hex" });
    // Uses the stock CCommandLineInfo. "-nologo" is taken as a flag that turns the splash off. The
    // first plain argument becomes the file name with shell command FileOpen, and "second.hex"
    // does not replace it.
    CCommandLineInfo info;
    app.ParseCommandLine(info);
    EXPECT_EQ(info.m_strFileName, "first.hex");
    EXPECT_EQ(info.m_nShellCommand, CCommandLineInfo::FileOpen);
    EXPECT_FALSE(info.m_bShowSplash);
}

TEST(CommandLineText, ArgumentsAfterTheProgramJoinedAsTheProgramSeesThem)
{
    struct Row {
        const char* name;
        std::vector<std::string> args;
        const char* line;
    };
    // m_lpCmdLine is rebuilt from argv[1] onwards, with arguments joined by single spaces. An
    // empty argument, or one with a blank (tested here with a trailing one), is wrapped in double
    // quotes: "GERMAN " gives "\"GERMAN \"", and "" gives "\"\"".
    const Row rows[] = {
        { "none", { "Download" }, "" },
        { "one word", { "Download", "GERMAN" }, "GERMAN" },
        { "trailing blank is kept inside quotes", { "Download", "GERMAN " }, "\"GERMAN \"" },
        { "several", { "ImageLoader", "0", "ENGLISH", "//disk_mmc//" }, "0 ENGLISH //disk_mmc//" },
        { "empty argument", { "Download", "" }, "\"\"" },
    };
    for (const Row& row : rows) {
        CWinApp app("Probe");
        SetArgs(app, row.args);
        EXPECT_STREQ(app.m_lpCmdLine, row.line) << row.name;
    }
}

TEST(ApplicationNames, AppNameDefaultsToTheProgramBaseName)
{
    // A name given to the constructor becomes m_pszAppName, whatever argv[0] says.
    CWinApp named("ImageLoader");
    SetArgs(named, { "whatever" });
    EXPECT_STREQ(named.m_pszAppName, "ImageLoader");

    CWinApp unnamed;
    SetArgs(unnamed, { "whatever" });
    ASSERT_NE(unnamed.m_pszExeName, nullptr);
    // The test program itself is the main module here.
    EXPECT_STREQ(unnamed.m_pszAppName, unnamed.m_pszExeName);
    // m_pszExeName holds no '/', so it is a base name without its folder.
    EXPECT_EQ(std::string(unnamed.m_pszExeName).find('/'), std::string::npos);
    // After two applications have been constructed, AfxGetApp is expected to report the later one.
    EXPECT_EQ(AfxGetApp(), &unnamed);
}
