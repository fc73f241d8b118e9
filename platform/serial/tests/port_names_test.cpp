// Port names to devices: defaults, the per-user ports file and the environment overrides.
#include <platform/serial.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <unistd.h>
#include <vector>

namespace {

// The fixture gives each test its own config folder and clears the port variables, then puts the
// environment back afterwards, so a test sees neither the user's real ports file nor another
// test's overrides.
class PortNames : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The folder name joins the process id and the test name, so concurrent processes and
        // successive tests get separate folders; pid 4242 running
        // PortsFileLiesUnderTheUserConfigFolder uses
        // "corvane-ports-4242-PortsFileLiesUnderTheUserConfigFolder" under the temp folder.
        m_dir = std::filesystem::temp_directory_path()
            / ("corvane-ports-" + std::to_string(::getpid()) + "-"
                + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir / "corvane");
        // Each variable is recorded before it is changed, so TearDown can restore the exact
        // earlier state, including "not set".
        Save("XDG_CONFIG_HOME");
        ::setenv("XDG_CONFIG_HOME", m_dir.c_str(), 1);
        for (int i = 1; i <= 4; ++i) {
            const std::string name = "CORVANE_COM" + std::to_string(i);
            Save(name);
            ::unsetenv(name.c_str());
        }
    }

    void TearDown() override
    {
        // Restores each saved variable; one that was absent is unset rather than set to an empty
        // string.
        for (const auto& [name, value] : m_saved) {
            if (value)
                ::setenv(name.c_str(), value->c_str(), 1);
            else
                ::unsetenv(name.c_str());
        }
        std::filesystem::remove_all(m_dir);
    }

    // The temporary stream is flushed and closed at the end of the statement, so the file is
    // complete before the next lookup reads it; it replaces any earlier contents.
    void WritePortsFile(const std::string& text) { std::ofstream(m_dir / "corvane" / "ports") << text; }

    std::filesystem::path m_dir;

private:
    // Stores nullopt for an unset variable, so unset and set-but-empty stay distinct.
    void Save(const std::string& name)
    {
        const char* value = std::getenv(name.c_str());
        m_saved.emplace_back(name, value ? std::optional<std::string>(value) : std::nullopt);
    }

    std::vector<std::pair<std::string, std::optional<std::string>>> m_saved;
};

// One row of a table test: `what` labels a failure, `name` goes to SerialDevicePath, and an empty
// `expected` means the name is not accepted.
struct NameCase {
    const char* what;
    const char* name;
    const char* expected;
};

TEST_F(PortNames, WithoutSettingsComPortsAreTheOnBoardDevices)
{
    const NameCase cases[] = {
        { "first port", "COM1", "/dev/ttyS0" },
        { "last port", "COM4", "/dev/ttyS3" },
        { "any case", "com2", "/dev/ttyS1" },
        { "device namespace prefix", "\\\\.\\COM3", "/dev/ttyS2" },
        { "device path as it is", "/dev/pts/7", "/dev/pts/7" },
        { "placeholder before a device was found", "COMx", "" },
        { "no number zero", "COM0", "" },
        { "no leading zero", "COM03", "" },
        { "not a port", "LPT1", "" },
        { "relative path", "dev/ttyS0", "" },
        { "empty", "", "" },
    };
    // Streaming `what` names the failing row without stopping the loop.
    for (const auto& c : cases)
        EXPECT_EQ(SerialDevicePath(c.name), c.expected) << c.what;
}

TEST_F(PortNames, PortsFileChoosesDevicesAndEnvironmentOverridesIt)
{
    // The file mixes a comment, a blank line, padding with CRLF, a relative path, a duplicate key
    // and a line without '=', so only the valid lines may take effect.
    WritePortsFile("# my adapters\n"
                   "\n"
                   "  com3 = /dev/ttyUSB0  \r\n"
                   "COM4=relative/path\n"
                   "COM1=/dev/ttyACM0\n"
                   "COM1=/dev/ttyACM1\n"
                   "garbage line without equals\n");
    ::setenv("CORVANE_COM2", "/dev/pts/42", 1);

    // COM4's relative path is dropped, and the port falls back to its default /dev/ttyS3 rather
    // than becoming unmapped.
    const NameCase cases[] = {
        { "configured, spaces and case ignored", "COM3", "/dev/ttyUSB0" },
        { "last line wins", "COM1", "/dev/ttyACM1" },
        { "environment variable", "COM2", "/dev/pts/42" },
        { "relative device ignored, default kept", "COM4", "/dev/ttyS3" },
    };
    for (const auto& c : cases)
        EXPECT_EQ(SerialDevicePath(c.name), c.expected) << c.what;

    ::setenv("CORVANE_COM3", "/dev/ttyUSB9", 1);
    // Set after the first lookups, so it shows the variable is read on each call and wins over a
    // file entry for the same port.
    EXPECT_EQ(SerialDevicePath("COM3"), "/dev/ttyUSB9") << "environment beats the ports file";
}

TEST_F(PortNames, PortsFileLiesUnderTheUserConfigFolder)
{
    // With XDG_CONFIG_HOME pointed at m_dir, the file is <XDG_CONFIG_HOME>/corvane/ports.
    EXPECT_EQ(SerialPortsFile(), (m_dir / "corvane" / "ports").string());
}

TEST_F(PortNames, HintForAMissingDeviceSaysWhereToSetIt)
{
    ::setenv("CORVANE_COM3", "/dev/no-such-adapter", 1);
    const std::string text = SerialErrorHint(ERROR_FILE_NOT_FOUND, "com3");
    // rfind from position 0 tests a prefix: it yields 0 only when the text starts with the system
    // message.
    EXPECT_EQ(text.rfind("The system cannot find the file specified.", 0), 0u) << text;
    EXPECT_NE(text.find("/dev/no-such-adapter"), std::string::npos) << text;
    EXPECT_NE(text.find("CORVANE_COM3"), std::string::npos) << text;
    EXPECT_NE(text.find(SerialPortsFile()), std::string::npos) << text;

    // A name that maps to no device gets a different hint from a device that could not be found.
    EXPECT_NE(SerialErrorHint(ERROR_FILE_NOT_FOUND, "COMx").find("not a port name"), std::string::npos);
}

TEST_F(PortNames, HintForAccessDeniedSaysHowToGetAccess)
{
    // A device that this user cannot open (it does not even exist, so also root cannot).
    const std::string text = SerialErrorHint(ERROR_ACCESS_DENIED, "/dev/corvane-test-no-access");
    EXPECT_EQ(text.rfind("Access is denied.", 0), 0u) << text;
    EXPECT_NE(text.find("sudo usermod -aG dialout $USER"), std::string::npos) << text;
    EXPECT_NE(text.find("log in again"), std::string::npos) << text;
}

} // namespace
