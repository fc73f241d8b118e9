// Several processes on one hive: writers that run at once, and writers killed in mid-save.
#include "../src/hive_data.h"
#include "registry_fixture.h"

#include <platform/registry.h>

#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <random>

namespace {

// Builds "n:" followed by letters that cycle from 'a' + n % 26 until the text reaches 256 KiB; for
// n = 3 this is "3:defg...". The whole text follows from its leading number, so a copy mixed from
// two versions, or cut short, no longer equals VersionText of its own number.
std::string VersionText(unsigned n)
{
    std::string text = std::to_string(n) + ":";
    for (unsigned i = 0; text.size() < 256 * 1024; ++i)
        text += static_cast<char>('a' + (n + i) % 26);
    return text;
}

} // namespace

using RegistryProcesses = RegistryFolder;

// Two forked children write 60 DWORDs each (a1..a60 and b1..b60) into one key at the same time;
// afterwards the hive file must hold all 120 values, so no save may drop values the other process
// wrote.
TEST_F(RegistryProcesses, TwoWritingProcessesKeepEachOthersValues)
{
    constexpr int kValues = 60;
    pid_t children[2];
    for (int c = 0; c < 2; ++c) {
        children[c] = fork();
        ASSERT_GE(children[c], 0);
        // The child ends with _exit, which skips the atexit handlers and stdio flushes copied from
        // the test process; its status (1 for create, 2 for set, 0 for done) is what the parent
        // checks.
        if (children[c] == 0) {
            HKEY key = nullptr;
            if (RegCreateKeyExA(HKEY_CURRENT_USER, "Software\\Shared", 0, nullptr, 0, KEY_READ | KEY_WRITE,
                    nullptr, &key, nullptr)
                != ERROR_SUCCESS)
                _exit(1);
            for (DWORD i = 1; i <= kValues; ++i) {
                const std::string name = std::string(c == 0 ? "a" : "b") + std::to_string(i);
                if (RegSetValueExA(key, name.c_str(), 0, REG_DWORD, reinterpret_cast<const BYTE*>(&i), 4)
                    != ERROR_SUCCESS)
                    _exit(2);
            }
            _exit(0);
        }
    }
    for (const pid_t child : children) {
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
    }
    // The result is read from the hive file itself, parsed with ParseHive, not through the
    // registry calls.
    const HiveParseResult parsed = ParseHive(ReadFile(UserHivePath()));
    ASSERT_TRUE(parsed.data) << parsed.error;
    for (const char* prefix : { "a", "b" }) {
        for (int i = 1; i <= kValues; ++i)
            EXPECT_NE(parsed.data->FindValue("Software\\Shared", prefix + std::to_string(i)), nullptr)
                << prefix << i;
    }
}

TEST_F(RegistryProcesses, KilledWriterLeavesAWholeVersion)
{
    // A value that must survive every crash of later saves.
    HKEY key = nullptr;
    ASSERT_EQ(RegCreateKeyExA(
                  HKEY_CURRENT_USER, "Software\\Crash", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    const DWORD keep = 42;
    ASSERT_EQ(
        RegSetValueExA(key, "Keep", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&keep), 4), ERROR_SUCCESS);
    RegCloseKey(key);

    // A fixed seed makes every run use the same kill delays.
    std::mt19937 random(20240521);
    std::uniform_int_distribution<int> delayUs(0, 40000);
    // first is the version number the next writer starts from; highestSeen is the last version
    // found on disk, which must never drop.
    unsigned first = 1;
    unsigned highestSeen = 0;
    for (int round = 0; round < 25; ++round) {
        // The writer reports each finished save on a pipe. Most rounds wait for its first one, so a
        // slow start on a loaded machine still leaves the kill landing among saves; every fifth
        // round kills it wherever it is, start-up included.
        int reports[2];
        ASSERT_EQ(pipe(reports), 0);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        if (child == 0) {
            // The writer's stdout becomes the write end of the pipe, so each save it reports can
            // be seen on reports[0].
            dup2(reports[1], STDOUT_FILENO);
            close(reports[0]);
            close(reports[1]);
            const std::string start = std::to_string(first);
            execl(HIVE_CRASH_WRITER, HIVE_CRASH_WRITER, start.c_str(), static_cast<char*>(nullptr));
            _exit(127);
        }
        // The parent keeps only the read end; poll on it returns once the writer has reported a
        // save.
        close(reports[1]);
        // Rounds 4, 9, 14, 19 and 24 skip the wait and can kill the writer before its first save.
        if (round % 5 != 4) {
            pollfd waitForSave{ reports[0], POLLIN, 0 };
            EXPECT_EQ(poll(&waitForSave, 1, 30000), 1) << "round " << round << ": no save within 30 s";
        }
        // The kill comes 5 to 45 ms after the wait.
        usleep(static_cast<useconds_t>(5000 + delayUs(random)));
        kill(child, SIGKILL);
        close(reports[0]);
        int status = 0;
        ASSERT_EQ(waitpid(child, &status, 0), child);
        // The writer must still be running when killed; one that exits by itself fails the round.
        ASSERT_TRUE(WIFSIGNALED(status)) << "the writer stopped by itself, status " << status;

        const HiveParseResult parsed = ParseHive(ReadFile(UserHivePath()));
        ASSERT_TRUE(parsed.data) << "round " << round << ": " << parsed.error;
        const HiveValue* keepValue = parsed.data->FindValue("Software\\Crash", "Keep");
        ASSERT_NE(keepValue, nullptr) << "round " << round;
        const HiveValue* version = parsed.data->FindValue("Software\\Crash", "Version");
        if (version == nullptr)
            continue; // killed before its first save
        const std::string text(version->data.begin(), version->data.end());
        // stoul reads the leading digits and stops at ':'; the whole text must then match, e.g.
        // "7:hij..." for 7.
        const unsigned n = static_cast<unsigned>(std::stoul(text));
        EXPECT_EQ(text, VersionText(n)) << "round " << round << ": torn version";
        EXPECT_GE(n, highestSeen) << "a saved version went back";
        highestSeen = n;
        // The next writer starts above the last saved version, so versions keep rising across
        // rounds.
        first = n + 1;
    }
    EXPECT_GT(highestSeen, 0u) << "no save finished in any round";
    // No entry in the folder may have "corrupt" in its name after all the kills.
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().find("corrupt"), std::string::npos) << entry.path();

    // The next save sweeps away temporary files of killed writers.
    ASSERT_EQ(RegCreateKeyExA(
                  HKEY_CURRENT_USER, "Software\\Crash", 0, nullptr, 0, KEY_WRITE, nullptr, &key, nullptr),
        ERROR_SUCCESS);
    // Any successful save will do here; first is just a DWORD to store.
    ASSERT_EQ(
        RegSetValueExA(key, "Keep", 0, REG_DWORD, reinterpret_cast<const BYTE*>(&first), 4), ERROR_SUCCESS);
    RegCloseKey(key);
    for (const auto& entry : std::filesystem::directory_iterator(m_dir))
        EXPECT_EQ(entry.path().filename().string().find(".tmp-"), std::string::npos) << entry.path();
}
