/*
 * Sets up and runs the real host on an installed plug-in. SetUp makes a fresh folder with a
 * plugins subfolder and fixes the parameter-file path. Install, then UseParameters or
 * WriteParameters, fill that folder. Run builds the headless arguments from the plugin and params
 * members and hands them to RunHost; plugin stays empty until Install sets it. ReadAll, Contains,
 * Occurrences and ProbeRecord read what a run left behind, and TearDown removes the whole folder.
 */
#include "installed_plugin.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

#include <unistd.h>

namespace fs = std::filesystem;

std::string ReadAll(const fs::path& path)
{
    // A file that cannot be opened gives no characters, so the result is an empty string rather
    // than an error.
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

bool Contains(const std::string& text, const std::string& part)
{
    return text.find(part) != std::string::npos;
}

std::size_t Occurrences(const std::string& text, const std::string& part)
{
    std::size_t count = 0;
    // Searching again from one past each hit counts overlapping matches: "aa" occurs twice in
    // "aaa". An empty part matches at every position from 0 to text.size(), so it counts size + 1.
    for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1))
        ++count;
    return count;
}

std::vector<std::string> ProbeRecord(const fs::path& path)
{
    // Polls every 10 ms for up to 1000 rounds, about ten seconds. If the file never appears, the
    // read below gives an empty text and so no fields.
    for (int i = 0; i < 1000 && !fs::exists(path); ++i)
        usleep(10000);
    std::vector<std::string> fields;
    const std::string text = ReadAll(path);
    // Splits at each NUL. "a\0b\0" gives {"a", "b"}, with no empty field after the final NUL,
    // while "a\0\0b" keeps an empty middle field. A text without a trailing NUL ends with its last
    // field.
    for (std::size_t start = 0; start < text.size();) {
        const std::size_t end = text.find('\0', start);
        fields.push_back(text.substr(start, end - start));
        start = end == std::string::npos ? text.size() : end + 1;
    }
    return fields;
}

std::vector<std::string> HeadlessArguments(
    const fs::path& plugin, const fs::path& params, const std::vector<std::string>& actions)
{
    // The fixed options come first, then one "--do" pair per action in the order given, so {"x",
    // "y"} ends with --do x --do y.
    std::vector<std::string> args
        = { "--plugin", plugin.string(), "--params", params.string(), "--headless" };
    for (const std::string& action : actions) {
        args.push_back("--do");
        args.push_back(action);
    }
    return args;
}

void InstalledPluginTest::SetUp()
{
    const ::testing::TestInfo* test = ::testing::UnitTest::GetInstance()->current_test_info();
    // mkdtemp, not the process id, keeps it apart: ids repeat across the PID namespaces tests run in.
    std::string name = std::string("corvane-") + test->test_suite_name() + "-" + test->name() + "-XXXXXX";
    // A parameterised test's name contains '/', which would make mkdtemp look for a subfolder that
    // does not exist.
    for (char& c : name)
        if (c == '/')
            c = '_'; // parameterised tests
    std::string folder = (fs::temp_directory_path() / name).string();
    // mkdtemp replaces the trailing XXXXXX in place, so folder holds the created path afterwards.
    // On failure the assertion ends SetUp before root is set.
    ASSERT_NE(mkdtemp(folder.data()), nullptr) << folder;
    root = folder;
    fs::create_directories(root / "plugins");
    params = root / "params.txt";
}

void InstalledPluginTest::TearDown()
{
    fs::remove_all(root);
}

void InstalledPluginTest::Install(
    const fs::path& builtPlugin, const fs::path& targetXml, const std::string& installedName)
{
    // The installed name can differ from the built file's name. Either way the plug-in lands in
    // root/plugins, one folder below where the target XML file is copied.
    plugin = root / "plugins" / (installedName.empty() ? builtPlugin.filename() : fs::path(installedName));
    fs::copy_file(builtPlugin, plugin, fs::copy_options::overwrite_existing);
    if (!targetXml.empty())
        fs::copy_file(targetXml, root / targetXml.filename(), fs::copy_options::overwrite_existing);
}

void InstalledPluginTest::UseParameters(const fs::path& fixture)
{
    fs::copy_file(fixture, params, fs::copy_options::overwrite_existing);
    // original is read back from disk rather than taken from the fixture, so it holds exactly the
    // bytes the host will see.
    original = ReadAll(params);
}

void InstalledPluginTest::WriteParameters(const std::string& text)
{
    std::ofstream(params, std::ios::binary) << text;
    // Binary mode keeps line endings as the test wrote them, and re-reading makes original match
    // the file byte for byte.
    original = ReadAll(params);
}

HostRun InstalledPluginTest::Run(const std::vector<std::string>& actions,
    const std::vector<std::string>& extra, const std::vector<std::string>& environment) const
{
    std::vector<std::string> args = HeadlessArguments(plugin, params, actions);
    // extra follows the script's --do pairs.
    args.insert(args.end(), extra.begin(), extra.end());
    return RunHost(args, environment);
}
