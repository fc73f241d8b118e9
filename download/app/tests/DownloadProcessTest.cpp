// The real Download program as a process, offscreen: scripted runs that open OS files with and
// without information, an empty and a damaged file, in English and German; the recent-file list
// carried from one run to the next; both transfers without a gateway; and the dialog rendered to
// PNG by the program's own command.
#include "DownloadProgramRun.h"

#include <QImage>

#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <map>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

using namespace dltest;

namespace {

// A loopback port that nothing listens on (taken from the system, then let go).
int ClosedLoopbackPort()
{
    const int probe = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    int port = 1;
    if (probe >= 0 && ::bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0
        && ::getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0)
        port = ntohs(address.sin_port);
    if (probe >= 0)
        ::close(probe);
    return port;
}

class DownloadProcess : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (!DownloadProgramBuilt())
            GTEST_SKIP() << DownloadProgramPath() << " not built; build the Download target";
    }

    // Runs the program with the script and the argument; the reports it printed, in order.
    std::vector<Report> Run(const std::vector<std::string>& steps, const std::string& argument = "")
    {
        ProgramRun run = RunDownloadProgram(steps, m_dir, m_registry, argument);
        m_exitCode = run.exitCode;
        return run.reports;
    }

    TempFolder m_dir;
    TempFolder m_registry;
    int m_exitCode = -1;
};

TEST_F(DownloadProcess, OpensFilesWithAndWithoutInformationAndSaysWhatIsWrongWithBadOnes)
{
    const std::string withInfo = m_dir.Write("lm5r.hex", HexFile(InfoLines("LM5R-341", "V4.00", 1, 1), 20));
    const std::string plain = m_dir.Write("plain.h86", HexFile({ ":020000040000FA" }, 20));
    const std::string empty = m_dir.Write("empty.hex", "");
    const std::string damaged = m_dir.Write("damaged.hex",
        std::string("\x7f"
                    "ELF\x01\x02 binary junk\n\0",
            20));
    const std::vector<Report> reports
        = Run({ "report", "open " + withInfo, "report", "open " + plain, "report", "open " + empty, "report",
            "open " + damaged, "report", "open " + withInfo, "report", "escape" });
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(m_exitCode, 0);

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
    EXPECT_EQ(reports[2].at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=0");

    EXPECT_EQ(reports[3].at("status"), "Empty file!");
    EXPECT_EQ(reports[3].at("enabled"), "exit=1 os-file=1 arrow=1 to-device=0 to-card=0");

    // Not Intel HEX at all: a warning names the first bad line; the dialog goes on working.
    ASSERT_EQ(reports[4].count("message-box"), 1u);
    EXPECT_EQ(reports[4].at("message-box").rfind("warning: The file is not a valid Intel HEX file", 0), 0u)
        << reports[4].at("message-box");
    EXPECT_NE(reports[4].at("message-box").find("line 1"), std::string::npos);

    EXPECT_EQ(reports[5].at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=1");
    EXPECT_EQ(reports[5].at("status"), "COM-Port not initialized");
}

TEST_F(DownloadProcess, GermanTextsAndTheRecentFileListAcrossRuns)
{
    const std::string first = m_dir.Write("first.hex", HexFile(InfoLines("ZT-PLC", "Z1", 2, 3), 4));
    const std::string second = m_dir.Write("second.hex", HexFile(InfoLines("CPU383", "C1", 1, 1), 4));
    Run({ "open " + first, "open " + second }, "GERMAN");

    // The next run offers both, newest first; entry 1 is the older file.
    std::filesystem::remove(second);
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

// No gateway service answers: both commands offer the gateway's parameter dialog, which says
// why it has no device table; after the user cancels it the dialog is usable as before and no
// card file is left behind.
TEST_F(DownloadProcess, TransferCommandsWithoutAGatewayLeaveTheDialogUsable)
{
    const std::string os = m_dir.Write("cpu.hex", HexFile(InfoLines("CPU383", "C1", 1, 1), 4));
    const ProgramRun run = RunDownloadProgram(
        { "open " + os, "gateway first", "click 1009", "report", "click 1025", "report", "escape" }, m_dir,
        m_registry, "", { "CORVANE_GATEWAY=127.0.0.1:" + std::to_string(ClosedLoopbackPort()) });
    ASSERT_EQ(run.reports.size(), 2u);
    for (const Report& report : run.reports) {
        EXPECT_EQ(report.at("status"), "COM-Port not initialized");
        EXPECT_EQ(report.at("enabled"), "exit=1 os-file=1 arrow=1 to-device=1 to-card=1");
        ASSERT_EQ(report.count("gateway-dialog"), 1u);
        EXPECT_EQ(report.at("gateway-dialog").rfind("no device table: ", 0), 0u)
            << report.at("gateway-dialog");
        EXPECT_EQ(report.count("message-box"), 0u);
    }
    EXPECT_FALSE(std::filesystem::exists(m_dir.Path() / "rqcpu601.osx"));
    EXPECT_EQ(run.exitCode, 0);
}

TEST_F(DownloadProcess, RendersItsDialogInEveryLanguage)
{
    for (const char* language : { "9", "7", "12" }) {
        const std::string png = (m_dir.Path() / (std::string("download-") + language + ".png")).string();
        const std::string command = "QT_QPA_PLATFORM=offscreen '" + DownloadProgramPath()
            + "' --render-dialog 102 --lang " + language + " --out '" + png + "' >/dev/null 2>&1";
        ASSERT_EQ(std::system(command.c_str()), 0) << language;
        QImage image(QString::fromStdString(png));
        ASSERT_FALSE(image.isNull()) << language;
        EXPECT_GT(image.width(), 500) << language;
        EXPECT_GT(image.height(), 300) << language;
        std::filesystem::create_directories(DOWNLOAD_PICTURE_DIR);
        std::filesystem::copy_file(png, std::string(DOWNLOAD_PICTURE_DIR "/rendered-") + language + ".png",
            std::filesystem::copy_options::overwrite_existing);
    }
}

} // namespace
