// How corvane-flash runs a command, as a real process against real boot-loader simulators:
// several ports at once, the JSON lines a production line keeps, usage and help answers, and
// the language taken from the locale.
#include "CliBootLoader.h"
#include "gateway_sim_process.h"

#include <cstdlib>
#include <memory>
#include <sstream>

namespace {

// Adds text splitting and a sha256sum call to the boot-loader fixture; the tests below use its
// StartBootLoader and boot members and run the tool through Run.
class CliRun : public CliBootLoader {
protected:
    // Splits on '\n' with getline, so a final newline gives no empty last line and a '\r' would
    // stay in the line.
    static std::vector<std::string> Lines(const std::string& text)
    {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        return lines;
    }
    // What sha256sum says of the file.
    std::string Sha256Sum(const fs::path& file)
    {
        const fs::path out = dir / "sha256";
        const std::string command = "sha256sum '" + file.string() + "' >" + out.string();
        EXPECT_EQ(std::system(command.c_str()), 0);
        // sha256sum prints the 64 hex digits first, then the file name; a failed command leaves an
        // empty string here.
        return ReadFile(out).substr(0, 64);
    }
};

TEST_F(CliRun, SeveralPortsAtOnceEachWithItsOwnResult)
{
    ASSERT_TRUE(StartBootLoader());
    SimProcess& first = boot;
    SimProcess& second = StartAnotherBootLoader();
    const fs::path raw = WriteRaw("btsrq702_v10400.nb0", 20000);
    // A path in the scratch folder that is never created, so opening this port fails.
    const std::string absent = (dir / "no-such-port").string();
    const RunResult r = Run({ "image-to-plc", raw.string(), "--port", first.Port(), "--port=" + absent,
        "--port", second.Port(), "--json" });
    EXPECT_EQ(r.exitCode, 1) << "one port failed\n" << r.out << r.err;

    std::map<std::string, std::string> results; // port -> result line
    for (const std::string& line : Lines(r.out)) {
        // With --json every stdout line must be one whole JSON object.
        ASSERT_EQ(line.front(), '{') << "not a JSON line: " << line;
        ASSERT_EQ(line.back(), '}') << "not a JSON line: " << line;
        if (line.find("\"event\":\"result\"") == std::string::npos)
            continue;
        for (const std::string& port : { first.Port(), second.Port(), absent }) {
            // The closing quote keeps one port name from matching another that merely starts with
            // it.
            if (line.find("\"port\":\"" + port + "\"") != std::string::npos)
                results[port] = line;
        }
    }
    // One result line for each of the three ports, the failing one included.
    ASSERT_EQ(results.size(), 3u) << r.out;
    // The tool's reported digest must equal what sha256sum computes for the same file.
    const std::string digest = "\"sha256\":\"" + Sha256Sum(raw) + "\"";
    for (const SimProcess* loader : { &first, &second }) {
        const std::string& line = results[loader->Port()];
        EXPECT_NE(line.find("\"result\":0"), std::string::npos) << line;
        EXPECT_NE(line.find(digest), std::string::npos) << line;
        EXPECT_NE(line.find("\"command\":\"image-to-plc\""), std::string::npos) << line;
        // The simulator's own report confirms a flash took place, independent of what the tool
        // printed.
        EXPECT_TRUE(loader->WaitForReport(
            [](const auto& report) { return ReportNumber(report, "flashes") >= 1; }, std::chrono::seconds(5)))
            << loader->Port() << " was not flashed";
    }
    EXPECT_NE(results[absent].find("\"result\":1"), std::string::npos) << results[absent];
    // Every event says which port it belongs to.
    for (const std::string& line : Lines(r.out))
        EXPECT_NE(line.find("\"port\":"), std::string::npos) << line;
}

TEST_F(CliRun, SeveralPortsWithoutJsonPrintOneResultLinePerPort)
{
    ASSERT_TRUE(StartBootLoader());
    SimProcess& loader = boot;
    const std::string absent = (dir / "gone").string();
    const RunResult r = Run({ "image-to-plc", WriteRaw("btsrq702_v10400.nb0", 5000).string(), "--port",
        loader.Port(), "--port", absent });
    EXPECT_EQ(r.exitCode, 1) << r.out << r.err;
    // Without --json the done line goes to stdout and the failure to stderr, each prefixed by its
    // port in brackets.
    EXPECT_NE(r.out.find("[" + loader.Port() + "] result: done"), std::string::npos) << r.out;
    EXPECT_NE(r.err.find("[" + absent + "] result: failed (exit 1)"), std::string::npos) << r.err;
    // The progress of each port is on lines of its own.
    EXPECT_NE(r.out.find("[" + loader.Port() + "] 100 %"), std::string::npos) << r.out;
}

TEST_F(CliRun, UsageErrorsShowTheOneCommandsUsageAndHelpExitsZero)
{
    const RunResult wrong = Run({ "os-to-device", "os.hex" });
    // Exit code 2 marks a usage error; the text covers only the command used and nothing lands on
    // stdout.
    EXPECT_EQ(wrong.exitCode, 2);
    EXPECT_NE(wrong.err.find("usage: corvane-flash os-to-device"), std::string::npos) << wrong.err;
    EXPECT_EQ(wrong.err.find("image-to-card"), std::string::npos) << wrong.err;
    EXPECT_TRUE(wrong.out.empty()) << wrong.out;

    const RunResult help = Run({ "image-to-plc", "--help" });
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("--connect-timeout"), std::string::npos) << help.out;
    // Help goes to stdout with exit 0 and explains the exit codes, among them 3.
    EXPECT_NE(help.out.find("3 refused by a check"), std::string::npos) << help.out;

    const RunResult version = Run({ "--version" });
    EXPECT_EQ(version.exitCode, 0);
    // rfind at position 0 checks that the output starts with the name.
    EXPECT_EQ(version.out.rfind("corvane-flash ", 0), 0u) << version.out;
}

TEST_F(CliRun, LanguageComesFromTheLocaleUnlessGiven)
{
    const std::string missing = (dir / "missing.nbk").string();
    const RunResult german = Run({ "--language", "german", "inspect", missing });
    const RunResult english = Run({ "--language", "english", "inspect", missing });
    // Reference texts for a missing file in each language; if both read the same, the checks below
    // could not tell them apart.
    ASSERT_NE(german.out + german.err, english.out + english.err) << "the texts must differ to tell";

    ::unsetenv("LC_ALL");
    ::unsetenv("LC_MESSAGES");
    ::setenv("LANG", "de_DE.UTF-8", 1);
    // LC_ALL and LC_MESSAGES are cleared above because they take precedence over LANG; the shell
    // started by std::system inherits this environment.
    const RunResult fromLocale = Run({ "inspect", missing });
    // An explicit --language must win over the German locale still set.
    const RunResult given = Run({ "--language=english", "inspect", missing });
    ::unsetenv("LANG");
    // The locale run must give exactly the German reference text.
    EXPECT_EQ(fromLocale.out + fromLocale.err, german.out + german.err);
    EXPECT_EQ(given.out + given.err, english.out + english.err);
}

TEST_F(CliRun, TheResultNamesTheDeviceTheGatewayCheckFound)
{
    // The check gives each gateway reply 1.5 s of platform time; a busy machine needs more than
    // the fixture's scale leaves.
    ::setenv("CORVANE_TIME_SCALE", "0.25", 1);
    // A gateway simulator offering one device, RQ-CPU702 on COM1, which the check is expected to
    // find.
    GatewaySimProcess gateway({ "--device", "RQ-CPU702,port=COM1", "--hwident-byte20", "1" });
    ASSERT_TRUE(gateway.Running()) << gateway.Problem();
    ASSERT_TRUE(StartBootLoader());
    const RunResult r = Run({ "--json", "image-to-plc", WriteRaw("btsrq702_v10400.nb0", 5000).string(),
        "--port", boot.Port(), "--gateway", "127.0.0.1:" + std::to_string(gateway.Port()) });
    EXPECT_EQ(r.exitCode, 0) << r.out << r.err;
    const std::vector<std::string> lines = Lines(r.out);
    ASSERT_FALSE(lines.empty());
    // The last stdout line is the result event, carrying the device name and gateway address.
    const std::string& result = lines.back();
    EXPECT_NE(result.find("\"event\":\"result\""), std::string::npos) << result;
    EXPECT_NE(result.find("\"device\":\"RQ-CPU702\""), std::string::npos) << result;
    EXPECT_NE(result.find("\"gateway\":\"127.0.0.1:"), std::string::npos) << result;
    // The byte count in the result must not be zero.
    EXPECT_EQ(result.find("\"bytes\":0,"), std::string::npos) << "the download's bytes: " << result;
}

} // namespace
