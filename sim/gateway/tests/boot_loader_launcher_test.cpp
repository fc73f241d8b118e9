// The boot loader that gateway-sim starts after "sysupdate": its command line and its start.
#include "boot_loader_launcher.h"
#include "sim_config.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include <sys/stat.h>
#include <unistd.h>

using namespace gatewaysim;

// Each row pairs a line with the words SplitCommandLine must give: runs of blanks or tabs separate
// words, a quoted part keeps its blanks without the quotes, a pair of quotes makes an empty word,
// and an empty line gives no words.
TEST(BootLoaderCommand, SplitsAtBlanksAndKeepsQuotedOnes)
{
    const struct {
        const char* line;
        std::vector<std::string> words;
    } rows[] = {
        { "smallboot-sim --target-type None", { "smallboot-sim", "--target-type", "None" } },
        { "  a \t b  ", { "a", "b" } },
        { "\"/opt/my sims/boot\" --x", { "/opt/my sims/boot", "--x" } },
        { "a \"\" b", { "a", "", "b" } },
        { "", {} },
    };
    for (const auto& row : rows)
        EXPECT_EQ(SplitCommandLine(row.line), row.words) << row.line;
}

// The same value reaches serialBootLoader from "--serial-boot-loader VALUE" and from a config-file
// line "serial-boot-loader VALUE", where everything after the key is the value, blanks included.
TEST(BootLoaderCommand, OptionIsReadFromTheCommandLineAndConfigFile)
{
    SimConfig config;
    std::string error;
    ASSERT_TRUE(ParseOptions({ "--serial-boot-loader", "smallboot-sim --target-type ZT-PLC" }, config, error))
        << error;
    EXPECT_EQ(config.serialBootLoader, "smallboot-sim --target-type ZT-PLC");

    const std::string file = testing::TempDir() + "/gwsim_boot.conf";
    std::ofstream(file) << "serial-boot-loader smallboot-sim --delay 5\n";
    SimConfig fromFile;
    ASSERT_TRUE(ParseOptions({ "--config", file }, fromFile, error)) << error;
    EXPECT_EQ(fromFile.serialBootLoader, "smallboot-sim --delay 5");
    std::remove(file.c_str());

    SimConfig missing;
    // Without its value the option makes ParseOptions fail.
    EXPECT_FALSE(ParseOptions({ "--serial-boot-loader" }, missing, error));
}

TEST(BootLoaderLauncher, NamesTheTerminalOrWhyItDidNotStart)
{
    const std::string dir = testing::TempDir() + "/gwsim_launch_" + std::to_string(getpid());
    std::filesystem::create_directories(dir);
    // A stand-in boot loader: names its terminal, then prints its arguments and ends.
    const std::string script = dir + "/fake-boot";
    // The script's first output line is the terminal name that Start reports, and it writes the
    // arguments it received to DIR/args so the test can check what the launcher added.
    std::ofstream(script) << "#!/bin/sh\necho /dev/pts/fake\necho \"$@\" > " << dir << "/args\n";
    chmod(script.c_str(), 0755);

    // The command line is split into words, and Start appends its own options after the ones given
    // here.
    BootLoaderLauncher launcher(script + " --target-type None");
    std::mutex lock;
    std::condition_variable ended;
    std::vector<std::string> endedDevices;
    // onEnded runs when the program ends, so the lock and condition variable carry that event back
    // to the test.
    launcher.onEnded = [&](const std::string& device) {
        std::lock_guard guard(lock);
        endedDevices.push_back(device);
        ended.notify_all();
    };
    std::string terminal, error;
    ASSERT_TRUE(launcher.Start("RQ-CPU601", dir + "/tty", terminal, error)) << error;
    EXPECT_EQ(terminal, "/dev/pts/fake");
    {
        std::unique_lock guard(lock);
        // The ten-second bound keeps a program that never ends, or a lost callback, from hanging
        // the test.
        ASSERT_TRUE(ended.wait_for(guard, std::chrono::seconds(10), [&] { return !endedDevices.empty(); }));
        EXPECT_EQ(endedDevices, std::vector<std::string>{ "RQ-CPU601" });
    }
    std::string args;
    std::getline(std::ifstream(dir + "/args"), args);
    EXPECT_EQ(args, "--target-type None --link " + dir + "/tty")
        << "an absolute port is linked to the terminal";

    // /bin/true prints nothing, so no terminal is named and Start must fail with a message saying
    // so.
    BootLoaderLauncher silent("/bin/true");
    EXPECT_FALSE(silent.Start("RQ-CPU601", "COM2", terminal, error));
    EXPECT_NE(error.find("did not name its terminal"), std::string::npos) << error;

    // A program that cannot be started must also fail with a message.
    BootLoaderLauncher absent(dir + "/no-such-program");
    EXPECT_FALSE(absent.Start("RQ-CPU601", "COM2", terminal, error));
    EXPECT_FALSE(error.empty());
    std::filesystem::remove_all(dir);
}
