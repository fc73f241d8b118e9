// The upload's decisions against a scripted FTP client: which commands go out in which order,
// and what the dialog is told.
#include "CardUpload.h"
#include "CardUploadLog.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <set>

namespace {

// Steers a ScriptedClient: the upper fields choose which steps fail, and the lower ones record
// what the upload did. It outlives every client, because the upload may destroy a client and
// create another.
struct Script {
    bool connectFails = false;
    bool connectErrorHasText = true;
    bool pwdFails = false;
    std::string currentDirectory = "/";
    std::set<std::string> existingDirectories; // CWD succeeds for these
    std::set<std::string> refusedDirectories; // MKD fails for these
    bool storeRefused = false;
    // The failure comes after the first block has been appended to stored, so some data has
    // already gone out.
    bool writeFailsAfterFirstBlock = false;
    bool writeErrorHasText = true;
    // Buffer size ScriptedClient offers to NextBlock on each pass. The progress tables check that
    // progress does not depend on it.
    std::size_t transportCapacity = 65536;

    // Each call is recorded in FTP wording, so whole command sequences can be compared.
    std::vector<std::string> commands;
    std::string stored;
    // Counted by the constructor and destructor to check when the upload drops its client and
    // makes a new one.
    int clientsCreated = 0;
    int clientsDestroyed = 0;
};

class ScriptedClient final : public CardFtpClient {
public:
    explicit ScriptedClient(Script& script)
        : m_script(script)
    {
        ++m_script.clientsCreated;
    }
    ~ScriptedClient() override { ++m_script.clientsDestroyed; }

    bool Connect(const std::string& host, unsigned port, FtpError& error) override
    {
        m_script.commands.push_back("CONNECT " + host + ":" + std::to_string(port));
        // The error's first member follows connectErrorHasText. Without text, the upload shows the
        // exception box (id 0) instead of a log line.
        if (m_script.connectFails) {
            error = { m_script.connectErrorHasText, m_script.connectErrorHasText ? "refused" : "" };
            return false;
        }
        return true;
    }
    bool CurrentDirectory(std::string& directory) override
    {
        m_script.commands.push_back("PWD");
        directory = m_script.currentDirectory;
        // The directory is filled in even when the call reports failure.
        return !m_script.pwdFails;
    }
    bool ChangeDirectory(const std::string& directory) override
    {
        m_script.commands.push_back("CWD " + directory);
        // CWD succeeds only for exact entries, so each doubled-slash spelling is a separate
        // directory.
        return m_script.existingDirectories.contains(directory);
    }
    bool CreateDirectory(const std::string& directory) override
    {
        m_script.commands.push_back("MKD " + directory);
        if (m_script.refusedDirectories.contains(directory))
            return false;
        // A created directory becomes one CWD can enter, as on a real server.
        m_script.existingDirectories.insert(directory);
        return true;
    }
    bool RemoveFile(const std::string& path) override
    {
        m_script.commands.push_back("DELE " + path);
        // DELE always fails here, as for a file that does not exist yet, and the upload still goes
        // on to STOR.
        return false;
    }
    FtpStoreResult Store(const std::string& path, FtpDataSource& source) override
    {
        m_script.commands.push_back("STOR " + path);
        if (m_script.storeRefused)
            return { FtpStoreOutcome::NotOpened, { true, "553" } };
        std::vector<char> buffer(m_script.transportCapacity);
        for (;;) {
            // Pulls blocks until the source gives 0 bytes for the end. An empty optional means the
            // local read failed.
            const auto got = source.NextBlock(buffer.data(), buffer.size());
            if (!got)
                return { FtpStoreOutcome::SourceFailed, { true, "read" } };
            // A default-built result is what the upload treats as a successful store.
            if (*got == 0)
                return {};
            m_script.stored.append(buffer.data(), *got);
            if (m_script.writeFailsAfterFirstBlock)
                return { FtpStoreOutcome::WriteFailed, { m_script.writeErrorHasText, "" } };
        }
    }

private:
    Script& m_script;
};

// Records what the dialog would see, with the log lines of its state transitions.
class RecordingObserver final : public CardUploadObserver {
public:
    // Adds the ids that CardTransitionMessages gives for the old and new state, then records the
    // state itself.
    void SetState(DownloadState state) override
    {
        for (UINT id : CardTransitionMessages(m_state, state))
            logs.push_back(id);
        m_state = state;
        states.push_back(state);
    }
    void LogMessage(UINT id) override { logs.push_back(id); }
    void ShowException() override { logs.push_back(0); }
    void SetProgress(int percent) override { progress.push_back(percent); }
    // The hook lets a test inspect the recorded states and sent commands at the moment the window
    // is asked to repaint.
    void ShowRunning() override
    {
        if (onRunning)
            onRunning();
    }

    std::function<void()> onRunning;
    std::vector<DownloadState> states;
    std::vector<UINT> logs; // 0 stands for the "Exception!" box
    std::vector<int> progress;

private:
    DownloadState m_state = DS_READY;
};

class CardUploadTest : public testing::Test {
protected:
    void SetUp() override
    {
        // One folder per process and test name, so parallel runs and different tests never share
        // the local image file.
        m_dir = std::filesystem::temp_directory_path()
            / ("card-upload-" + std::to_string(::getpid()) + "-"
                + testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::create_directories(m_dir);
        request.host = "192.168.119.200";
        request.port = 21;
        request.localPath = (m_dir / "NK.nbk").string();
        // Each test starts from 25000 bytes of local content.
        WriteLocal(std::string(25000, 'x'));
    }
    void TearDown() override { std::filesystem::remove_all(m_dir); }

    void WriteLocal(const std::string& content)
    {
        std::ofstream(request.localPath, std::ios::binary) << content;
        localContent = content;
    }

    bool Run() { return upload.Run(request, observer); }

    Script script;
    // Every client the upload creates gets the same Script, so counters and commands span
    // reconnects.
    CCardUpload upload{ [this] { return std::make_unique<ScriptedClient>(script); } };
    CardUploadRequest request;
    RecordingObserver observer;
    std::string localContent;

private:
    std::filesystem::path m_dir;
};

// The remote path the default request resolves to.
const std::string kDefaultRemote = "/disk_mmc/VARNHOLT/RQ-CPU702/NK.nbk";

TEST_F(CardUploadTest, CurrentDirectoryEqualIgnoringCaseChangesNothing)
{
    // The current directory differs from the target only in letter case, so no CWD or MKD is sent
    // and the upload goes straight to DELE and STOR.
    script.currentDirectory = "/DISK_MMC/varnholt/rq-cpu702/";
    ASSERT_TRUE(Run());
    EXPECT_EQ(script.commands,
        (std::vector<std::string>{
            "CONNECT 192.168.119.200:21", "PWD", "DELE " + kDefaultRemote, "STOR " + kDefaultRemote }));
    EXPECT_EQ(script.stored, localContent);
    // Success passes through running and done, then returns to ready.
    EXPECT_EQ(observer.states, (std::vector<DownloadState>{ DS_CARD_RUNNING, DS_CARD_DONE, DS_READY }));
    EXPECT_EQ(observer.logs, (std::vector<UINT>{ 125, 126, 118 }));
}

TEST_F(CardUploadTest, MissingDirectoryIsCreatedAlongTheChain)
{
    request.cardPath = "//disk_mmc//VARNHOLT//VDP38//";
    // Only these two spellings exist. The trace shows that doubled slashes are kept: each prefix
    // ending at a slash gets its own CWD, a refused one is followed by MKD of the same text, and
    // the chain ends by entering the full path.
    script.existingDirectories = { "//disk_mmc/", "//disk_mmc//" };
    ASSERT_TRUE(Run());
    const std::vector<std::string> expected{
        "CONNECT 192.168.119.200:21",
        "PWD",
        "CWD //disk_mmc//VARNHOLT//VDP38//",
        "CWD //disk_mmc/",
        "CWD //disk_mmc//",
        "CWD //disk_mmc//VARNHOLT/",
        "MKD //disk_mmc//VARNHOLT/",
        "CWD //disk_mmc//VARNHOLT//",
        "MKD //disk_mmc//VARNHOLT//",
        "CWD //disk_mmc//VARNHOLT//VDP38/",
        "MKD //disk_mmc//VARNHOLT//VDP38/",
        "CWD //disk_mmc//VARNHOLT//VDP38//",
        "MKD //disk_mmc//VARNHOLT//VDP38//",
        "CWD //disk_mmc//VARNHOLT//VDP38//",
        "DELE //disk_mmc//VARNHOLT//VDP38//NK.nbk",
        "STOR //disk_mmc//VARNHOLT//VDP38//NK.nbk",
    };
    EXPECT_EQ(script.commands, expected);
}

// The upload blocks the dialog's thread: the window must be told to show the running state
// after that state is in and before the first network step, or the user sees the old buttons
// until the upload ends.
TEST_F(CardUploadTest, RunningStateIsShownBeforeTheServerIsContacted)
{
    struct Seen {
        std::vector<DownloadState> states;
        std::size_t commands;
    };
    std::vector<Seen> seen;
    // Takes a snapshot of the recorded states and of the number of commands sent at the moment
    // ShowRunning is called.
    observer.onRunning = [&] { seen.push_back({ observer.states, script.commands.size() }); };
    script.connectFails = true;
    EXPECT_FALSE(Run());
    // Exactly one call, made after DS_CARD_RUNNING is set and before CONNECT is recorded.
    ASSERT_EQ(seen.size(), 1u);
    EXPECT_EQ(seen[0].states, (std::vector<DownloadState>{ DS_CARD_RUNNING }));
    EXPECT_EQ(seen[0].commands, 0u);
}

TEST_F(CardUploadTest, RefusedDirectoryIsServerError)
{
    // The first MKD is refused, and the upload stops there without trying deeper levels.
    script.refusedDirectories = { "/disk_mmc/VARNHOLT/" };
    EXPECT_FALSE(Run());
    EXPECT_EQ(script.commands.back(), "MKD /disk_mmc/VARNHOLT/");
    EXPECT_EQ(observer.logs, (std::vector<UINT>{ 125, 135, 127 }));
    EXPECT_EQ(observer.states.back(), DS_READY);
}

// One failure row: arrange prepares the script, logs lists the expected ids, and connectionKept
// says whether the client survives the failed Run.
struct FailureCase {
    const char* name;
    void (*arrange)(Script&);
    std::vector<UINT> logs; // 0: the "Exception!" box
    bool connectionKept;
};

class CardUploadFailure : public CardUploadTest, public testing::WithParamInterface<FailureCase> { };

TEST_P(CardUploadFailure, ReportsAndReturnsToReady)
{
    GetParam().arrange(script);
    EXPECT_FALSE(Run());
    EXPECT_EQ(observer.logs, GetParam().logs);
    EXPECT_EQ(observer.states, (std::vector<DownloadState>{ DS_CARD_RUNNING, DS_READY }));
    EXPECT_EQ(upload.HasConnection(), GetParam().connectionKept);
}

// A connect failure drops the client, while failures after connecting keep it. A write failure
// adds 134 before 135, and a failure without text puts the exception box (0) where the connect or
// write text would be.
INSTANTIATE_TEST_SUITE_P(Table, CardUploadFailure,
    testing::Values(
        FailureCase{ "ServerAbsent", [](Script& s) { s.connectFails = true; }, { 125, 134, 127 }, false },
        FailureCase{ "ConnectErrorWithoutText",
            [](Script& s) {
                s.connectFails = true;
                s.connectErrorHasText = false;
            },
            { 125, 0, 127 }, false },
        FailureCase{ "DirectoryUnreadable", [](Script& s) { s.pwdFails = true; }, { 125, 135, 127 }, true },
        FailureCase{ "FileRefused", [](Script& s) { s.storeRefused = true; }, { 125, 135, 127 }, true },
        FailureCase{ "WriteFails", [](Script& s) { s.writeFailsAfterFirstBlock = true; },
            { 125, 134, 135, 127 }, true },
        FailureCase{ "WriteFailsWithoutText",
            [](Script& s) {
                s.writeFailsAfterFirstBlock = true;
                s.writeErrorHasText = false;
            },
            { 125, 0, 135, 127 }, true }),
    [](const testing::TestParamInfo<FailureCase>& row) { return std::string(row.param.name); });

TEST_F(CardUploadTest, WriteFailureResetsProgress)
{
    // After a failed write the bar is set back to 0, even though one block had already been sent.
    script.writeFailsAfterFirstBlock = true;
    EXPECT_FALSE(Run());
    ASSERT_FALSE(observer.progress.empty());
    EXPECT_EQ(observer.progress.back(), 0);
}

TEST_F(CardUploadTest, MissingLocalFileIsServerErrorWithoutStore)
{
    // A local file that cannot be opened is reported like a controller error (135), and no STOR
    // may be sent.
    request.localPath += ".missing";
    EXPECT_FALSE(Run());
    EXPECT_EQ(observer.logs, (std::vector<UINT>{ 125, 135, 127 }));
    for (const std::string& command : script.commands)
        EXPECT_NE(command.rfind("STOR", 0), 0u) << command;
}

TEST_F(CardUploadTest, NoClientIsServerError)
{
    // A factory that returns no client is reported as a controller error rather than a crash.
    CCardUpload broken([] { return std::unique_ptr<CardFtpClient>(); });
    EXPECT_FALSE(broken.Run(request, observer));
    EXPECT_EQ(observer.logs, (std::vector<UINT>{ 125, 135, 127 }));
}

struct ProgressCase {
    const char* name;
    std::size_t fileSize;
    std::size_t transportCapacity;
    std::vector<int> progress;
};

class CardUploadProgress : public CardUploadTest, public testing::WithParamInterface<ProgressCase> { };

TEST_P(CardUploadProgress, AdvancesOncePerBlockPass)
{
    // Content follows a changing byte pattern, so a dropped or repeated block would alter stored.
    std::string content(GetParam().fileSize, '\0');
    for (std::size_t i = 0; i < content.size(); ++i)
        content[i] = static_cast<char>(i * 131 + 7);
    WriteLocal(content);
    script.transportCapacity = GetParam().transportCapacity;
    ASSERT_TRUE(Run());
    EXPECT_EQ(script.stored, content);
    EXPECT_EQ(observer.progress, GetParam().progress);
}

// The rows show that the steps do not depend on the transport buffer: 20000 bytes give 0, 33, 66,
// 100 with either 65536 or 4096. An empty file and 9999 bytes give only 0 and 100.
INSTANTIATE_TEST_SUITE_P(Table, CardUploadProgress,
    testing::Values(ProgressCase{ "ExactlyTwoBlocks", 20000, 65536, { 0, 33, 66, 100 } },
        ProgressCase{ "TwoAndAHalfBlocks", 25000, 65536, { 0, 33, 66, 100 } },
        ProgressCase{ "Empty", 0, 65536, { 0, 100 } },
        ProgressCase{ "SmallTransportBuffer", 20000, 4096, { 0, 33, 66, 100 } },
        ProgressCase{ "OneByteShort", 9999, 65536, { 0, 100 } }),
    [](const testing::TestParamInfo<ProgressCase>& row) { return std::string(row.param.name); });

TEST_F(CardUploadTest, ConnectionStaysUntilNextUploadOrClose)
{
    // The current directory already matches, so each Run goes straight to DELE and STOR.
    script.currentDirectory = "/disk_mmc/VARNHOLT/RQ-CPU702/";
    ASSERT_TRUE(Run());
    EXPECT_TRUE(upload.HasConnection());
    EXPECT_EQ(script.clientsDestroyed, 0);
    // The second Run destroys the first client before making a new one, and Close then destroys
    // the second.
    ASSERT_TRUE(Run());
    EXPECT_EQ(script.clientsCreated, 2);
    EXPECT_EQ(script.clientsDestroyed, 1);
    upload.Close();
    EXPECT_EQ(script.clientsDestroyed, 2);
}

} // namespace
