// The samples as a user meets them in the build output: every plug-in opens over its sample
// parameter file (which names it) with its target XML found one folder above, without a single
// message box, and
// every sample OS file reads as the target type it was made for.
#include <testsupport/ChildProcess.h>

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

// Holds what one child run left: its exit code, and every output line joined with "\n". exitCode
// stays -1 when the program could not be started, so the exit-code checks fail as well.
struct Output {
    int exitCode = -1;
    std::string text;
};

class Samples : public testing::Test {
protected:
    // mkdtemp replaces the trailing XXXXXX in place, which is why it gets the string's own
    // writable buffer. Each test gets a fresh folder under the system temp directory.
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "corvane-samples-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        m_folder = pattern;
    }
    void TearDown() override
    {
        // remove_all with an error_code does not throw, so a folder that cannot be removed does
        // not fail a test that passed.
        std::error_code ignored;
        fs::remove_all(m_folder, ignored);
    }

    Output Run(const std::string& program, const std::vector<std::string>& args)
    {
        Output output;
        testsupport::ChildProcess process;
        std::string error;
        // The first variable points at the test's folder, so whatever the child keeps there is
        // removed in TearDown. The second sets the same language value for every run.
        const std::vector<std::string> environment{ "CORVANE_REGISTRY_DIR=" + m_folder.string(),
            "CORVANE_LANGUAGE=9" };
        if (!process.Start(
                testsupport::ProgramInBinDir(program, CORVANE_BUILD_BIN_DIR), args, environment, error)) {
            ADD_FAILURE() << error;
            return output;
        }
        // Output is collected line by line, with 30 s allowed for each read. Once reading stops,
        // the child gets another 30 s to exit, or the test records a failure.
        for (std::string line; process.ReadLine(line, 30s);)
            output.text += line + "\n";
        if (!process.WaitForExit(output.exitCode, 30s))
            ADD_FAILURE() << program << " still runs";
        return output;
    }

    // A copy, so that nothing the page writes reaches the sample.
    std::string CopyOf(const fs::path& sample)
    {
        const fs::path copy = m_folder / sample.filename();
        // overwrite_existing lets the same sample be copied again within one test.
        fs::copy_file(sample, copy, fs::copy_options::overwrite_existing);
        return copy.string();
    }

    fs::path m_folder;
};

// Splits the comma-separated compile-time list of plug-in names, so "a,b" gives {"a", "b"}. An
// empty list gives no names, which the first test refuses.
std::vector<std::string> PluginNames()
{
    std::vector<std::string> names;
    std::stringstream list(CORVANE_PLUGIN_NAMES);
    for (std::string name; std::getline(list, name, ',');)
        names.push_back(name);
    return names;
}

TEST_F(Samples, EveryPluginOpensOverItsParameterFileWithoutAMessageBox)
{
    const std::vector<std::string> plugins = PluginNames();
    ASSERT_FALSE(plugins.empty());
    for (const std::string& plugin : plugins) {
        SCOPED_TRACE(plugin);
        const fs::path params = fs::path(CORVANE_SAMPLES_DIR) / "params" / (plugin + ".txt");
        ASSERT_TRUE(fs::exists(params));
        // No plug-in given: the file names its own. No actions: the host opens the sheet, shows
        // every page and cancels.
        const Output output = Run("corvane-host", { "--params", CopyOf(params), "--headless" });
        EXPECT_EQ(output.exitCode, 0) << output.text;
        EXPECT_EQ(output.text.find("message box:"), std::string::npos) << output.text;
        // The output must show the path of the plug-in's shared object in the build's bin folder.
        // That shows the parameter file alone picked the plug-in.
        EXPECT_NE(
            output.text.find(std::string(CORVANE_BUILD_BIN_DIR) + "/" + plugin + ".so"), std::string::npos)
            << output.text;
        // "sheet: cancelled" shows the run went all the way through to the cancel.
        EXPECT_NE(output.text.find("sheet: cancelled"), std::string::npos) << output.text;
    }
}

TEST_F(Samples, OsFilesReadAsTheTargetTypeTheyWereMadeFor)
{
    // Each row gives a sample OS file, the target type it must read as, and whether it carries
    // information.
    struct Row {
        const char* file;
        const char* targetType;
        const char* information;
    };
    for (const Row& row : {
             Row{ "rq601_os.hex", "None", "present" },
             Row{ "zt-plc_os.hex", "ZT-PLC", "present" },
             Row{ "cpu383_os.hex", "CPU383", "present" },
             Row{ "lm5r-341_os.hex", "LM5R-341", "present" },
             Row{ "lm5r-342_os.hex", "LM5R-342", "present" },
             Row{ "no-info_os.hex", "None", "none" },
         }) {
        SCOPED_TRACE(row.file);
        const fs::path file = fs::path(CORVANE_SAMPLES_DIR) / "os" / row.file;
        const Output output = Run("corvane-flash", { "inspect", file.string() });
        EXPECT_EQ(output.exitCode, 0) << output.text;
        // The trailing space ends the type, so a name such as "None" or "LM5R-341" cannot pass as
        // the start of a longer one. The padded labels must match the inspect output space for
        // space.
        EXPECT_NE(
            output.text.find(std::string("target type:       ") + row.targetType + " "), std::string::npos)
            << output.text;
        EXPECT_NE(output.text.find(std::string("information:       ") + row.information), std::string::npos)
            << output.text;
        EXPECT_NE(output.text.find("check:             no findings"), std::string::npos) << output.text;
    }
}

TEST_F(Samples, TheCompressedImageHoldsTheRawOne)
{
    const Output output
        = Run("corvane-flash", { "inspect", (fs::path(CORVANE_SAMPLES_DIR) / "rq702_demo.nbk").string() });
    EXPECT_EQ(output.exitCode, 0) << output.text;
    const auto rawSize = fs::file_size(fs::path(CORVANE_SAMPLES_DIR) / "rq702_demo.nb0");
    // The compressed image must report an uncompressed size equal to the raw sample's byte count.
    // The closing "\n" keeps, for example, 1234 from matching inside 12345.
    EXPECT_NE(output.text.find("uncompressed size: " + std::to_string(rawSize) + "\n"), std::string::npos)
        << output.text;
    EXPECT_NE(output.text.find("matches the stream"), std::string::npos) << output.text;
}

} // namespace
