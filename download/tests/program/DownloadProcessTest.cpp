// The real Download program as a process, offscreen: scripted runs that open OS files with and
// without information, an empty and a damaged file, in English and German; the recent-file list
// carried from one run to the next; and the dialog rendered to PNG by the program's own command.
#include "DownloadFixtures.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <unistd.h>

using namespace dltest;

namespace {

// Empty when CORVANE_BIN_DIR is unset, which leaves ProgramPath as "/Download".
std::string BinDir()
{
    const char* bin = std::getenv("CORVANE_BIN_DIR");
    return bin != nullptr ? bin : "";
}
std::string ProgramPath()
{
    return BinDir() + "/Download";
}
// SetUp skips instead of failing when this check finds no executable file.
bool ProgramBuilt()
{
    return ::access(ProgramPath().c_str(), X_OK) == 0;
}

// One "report" of the program: each line "key: value".
using Report = std::map<std::string, std::string>;

class DownloadProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!ProgramBuilt())
            GTEST_SKIP() << ProgramPath() << " not built; build the Download target";
    }

    // Runs the program with the script and the argument; the reports it printed, in order.
    std::vector<Report> Run(const std::vector<std::string>& steps, const std::string& argument = "")
    {
        // Each step becomes one line of the script file the program reads from
        // CORVANE_DOWNLOAD_SCRIPT.
        const std::string script = m_dir.Write("script.txt", [&] {
            std::string text;
            for (const std::string& step : steps)
                text += step + "\n";
            return text;
        }());
        // The registry folder belongs to the fixture, so a second Run in the same test sees what
        // the first stored, such as the recent-file list; stderr is discarded and only stdout is
        // parsed.
        const std::string command = "CORVANE_DOWNLOAD_SCRIPT='" + script + "' CORVANE_REGISTRY_DIR='"
            + m_registry.Path().string() + "' QT_QPA_PLATFORM=offscreen '" + ProgramPath() + "' " + argument
            + " 2>/dev/null";
        FILE* pipe = ::popen(command.c_str(), "r");
        std::vector<Report> reports;
        // If the process cannot be started no reports come back and m_exitCode keeps its last
        // value.
        if (pipe == nullptr)
            return reports;
        char line[4096];
        while (std::fgets(line, sizeof line, pipe) != nullptr) {
            std::string text(line);
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            // Only lines of the form key: value count; anything else the program prints is
            // skipped.
            const std::size_t colon = text.find(": ");
            if (colon == std::string::npos)
                continue;
            const std::string key = text.substr(0, colon);
            // Each status line opens a new report, so lines before the first status belong to no
            // report and are dropped.
            if (key == "status")
                reports.emplace_back();
            if (reports.empty())
                continue;
            // A key repeated within one report is joined with a bar, so two message-box lines read
            // as "first|second".
            std::string& value = reports.back()[key];
            value += value.empty() ? text.substr(colon + 2) : "|" + text.substr(colon + 2);
        }
        // pclose waits for the program to end; its exit code is kept for the tests to check.
        m_exitCode = WEXITSTATUS(::pclose(pipe));
        return reports;
    }

    TempFolder m_dir;
    TempFolder m_registry;
    // Stays -1 until a Run has closed its pipe.
    int m_exitCode = -1;
};

TEST_F(DownloadProcess, OpensFilesWithAndWithoutInformationAndSaysWhatIsWrongWithBadOnes)
{
    const std::string withInfo = m_dir.Write("lm5r.hex", HexFile(InfoLines("LM5R-341", "V4.00", 1, 1), 20));
    const std::string plain = m_dir.Write("plain.h86", HexFile({ ":020000040000FA" }, 20));
    const std::string empty = m_dir.Write("empty.hex", "");
    // The literal is 19 characters plus its terminating zero, so all 20 bytes are written, a zero
    // included; none of it is Intel HEX.
    const std::string damaged = m_dir.Write("damaged.hex",
        std::string("\x7f"
                    "ELF\x01\x02 binary junk\n",
            20));
    const std::vector<Report> reports
        = Run({ "report", "open " + withInfo, "report", "open " + plain, "report", "open " + empty, "report",
            "open " + damaged, "report", "open " + withInfo, "report", "escape" });
    // One report per report step: six in the script.
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(m_exitCode, 0);

    // Before any file is open both transfer commands are off.
    EXPECT_EQ(reports[0].at("status"), "COM-Port not initialized");
    EXPECT_EQ(reports[0].at("enabled"), "exit=1 os-file=1 arrow=1 to-device=0 to-card=0");
    EXPECT_EQ(reports[0].at("pane1"), "No File selected");

    EXPECT_EQ(reports[1].at("file-info"),
        "Targettype:\\r\\n    LM5R-341\\r\\n\\r\\nOS-Version in file:\\r\\n    V4.00\\r\\n\\r\\n"
        "Part: 1 of: 1\\r\\n\\r\\n");
    EXPECT_EQ(reports[1].at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=1");
    EXPECT_EQ(reports[1].at("pane1"), withInfo);
    EXPECT_EQ(reports[1].count("message-box"), 0u);

    EXPECT_EQ(reports[2].at("file-info"), "This file contains\\r\\nno information\\r\\nabout the device!");
    // A file without device information enables the device transfer only.
    EXPECT_EQ(reports[2].at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=0");

    EXPECT_EQ(reports[3].at("status"), "Empty file!");
    // An empty file leaves both transfers off.
    EXPECT_EQ(reports[3].at("enabled"), "exit=1 os-file=1 arrow=1 to-device=0 to-card=0");

    // Not Intel HEX at all: a warning names the first bad line; the dialog goes on working.
    ASSERT_EQ(reports[4].count("message-box"), 1u);
    EXPECT_EQ(reports[4].at("message-box").rfind("warning: The file is not a valid Intel HEX file", 0), 0u)
        << reports[4].at("message-box");
    EXPECT_NE(reports[4].at("message-box").find("line 1"), std::string::npos);

    // Opening the good file again after the damaged one restores the state of report 1.
    EXPECT_EQ(reports[5].at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=1");
    EXPECT_EQ(reports[5].at("status"), "COM-Port not initialized");
}

TEST_F(DownloadProcess, GermanTextsAndTheRecentFileListAcrossRuns)
{
    const std::string first = m_dir.Write("first.hex", HexFile(InfoLines("ZT-PLC", "Z1", 2, 3), 4));
    const std::string second = m_dir.Write("second.hex", HexFile(InfoLines("CPU383", "C1", 1, 1), 4));
    // Opening both files records them in the registry folder for the next run.
    Run({ "open " + first, "open " + second }, "GERMAN");

    // The next run offers both, newest first; entry 1 is the older file.
    std::filesystem::remove(second);
    // recent 1 loads the older file; recent 0 then asks for the newer one, which was removed
    // above.
    const std::vector<Report> reports = Run({ "recent 1", "report", "recent 0", "report" }, "GERMAN");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].at("file-info").rfind("Zieltyp:\\r\\n    ZT-PLC", 0), 0u)
        << reports[0].at("file-info");
    EXPECT_NE(reports[0].at("file-info").find("Teil: 2 von: 3"), std::string::npos);
    EXPECT_EQ(reports[0].at("status"), "COM-Port nicht initialisiert");
    EXPECT_EQ(reports[0].at("pane0"), "Abgekoppelt");
    EXPECT_EQ(reports[0].at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=0");
    // The newer file is gone: said so, and the loaded one stays.
    EXPECT_EQ(reports[1].at("status"), "Die Datei existiert nicht!");
    EXPECT_EQ(reports[1].at("pane1"), first);
}

// Until the gateway session is wired in, both transfer commands say so and change nothing.
TEST_F(DownloadProcess, TransferCommandsWithoutAGatewaySessionLeaveTheDialogUsable)
{
    const std::string os = m_dir.Write("cpu.hex", HexFile(InfoLines("CPU383", "C1", 1, 1), 4));
    // Each click is followed by a report, so the result of both commands is seen.
    const std::vector<Report> reports
        = Run({ "open " + os, "click 1009", "report", "click 1025", "report", "escape" });
    ASSERT_EQ(reports.size(), 2u);
    for (const Report& report : reports) {
        EXPECT_EQ(report.at("status"), "Gateway session not available in this build!");
        EXPECT_EQ(report.at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=1");
    }
    // Neither command wrote a card file into the test's folder.
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "rqcpu601.osx"));
    EXPECT_EQ(m_exitCode, 0);
}

TEST_F(DownloadProcess, RendersItsDialogInEveryLanguage)
{
    // Each value goes to --lang and gets its own PNG and its own copy.
    for (const char* language : { "9", "7", "12" }) {
        const std::string png = (m_dir.Path() / (std::string("download-") + language + ".png")).string();
        const std::string command = "QT_QPA_PLATFORM=offscreen '" + ProgramPath()
            + "' --render-dialog 102 --lang " + language + " --out '" + png + "' >/dev/null 2>&1";
        // A nonzero exit status of the render command fails that language at once.
        ASSERT_EQ(std::system(command.c_str()), 0) << language;
        QImage image(QString::fromStdString(png));
        ASSERT_FALSE(image.isNull()) << language;
        // Lower bounds on the size that an empty or tiny image would miss.
        EXPECT_GT(image.width(), 500) << language;
        EXPECT_GT(image.height(), 300) << language;
        // A copy is kept in DOWNLOAD_PICTURE_DIR under the language's name, overwriting the one
        // from an earlier run.
        std::filesystem::create_directories(DOWNLOAD_PICTURE_DIR);
        std::filesystem::copy_file(png, std::string(DOWNLOAD_PICTURE_DIR "/rendered-") + language + ".png",
            std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace
