// Every step of the memory-card upload meets every kind of FTP fault, against the real test
// server: each cell states the log lines the dialog gets and whether the file arrived, ends
// within a deadline, leaves no channel open once the upload object lets go of its connection,
// and a clean upload runs after it against the same server.
#include "CardUpload.h"
#include "CardUploadRecorder.h"

#include <FtpTestServer.h>
#include <platform/base.h>
#include <testsupport/FaultMatrix.h>
#include <testsupport/TempFolder.h>

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <iterator>
#include <optional>
#include <ostream>

namespace fs = std::filesystem;

namespace {

using testsupport::FaultKind;

// The client's wait for a reply (60 s) comes to one second, the shortest that curl counts.
constexpr double kTimeScale = 1.0 / 60;
const char* const kCardFile = "disk_mmc/VARNHOLT/RQ-CPU702/NK.nbk";

struct Ending {
    std::vector<UINT> logs;
    std::optional<bool> stored; // none: whatever arrived before the client gave up stays
};

const Ending kStored{ { 125, 126, 118 }, true };
const Ending kConnectFailed{ { 125, 134, 127 }, false };
const Ending kServerError{ { 125, 135, 127 }, false };
// The server may have taken every byte before the client gave up on the store.
const Ending kWriteFailed{ { 125, 134, 135, 127 }, std::nullopt };

// The client's two waits: the connection phase (greeting, login and curl's own first PWD) and
// every later reply.
const long kConnectWaitMs = FtpClientOptions{}.connectTimeoutMs;
const long kReplyWaitMs = FtpClientOptions{}.responseTimeoutMs;

struct Cell {
    const char* step; // the row's name
    const char* serverStep; // the step as the server names it, with its arrival
    long waitMs; // how long the client waits for this step's answer
    FaultKind kind;
    Ending ending;
    // A second ending just as sound, where the client's reading of a doubled reply decides
    // between them: whether the stray copy arrives in the same read as the first.
    std::optional<Ending> orElse = std::nullopt;
};

// A failing cell names itself by its step and fault.
void PrintTo(const Cell& cell, std::ostream* out)
{
    *out << testsupport::CellName(cell.step, cell.kind);
}

std::vector<Cell> Cells()
{
    const long connect = kConnectWaitMs;
    const long reply = kReplyWaitMs;
    return {
        { "Greeting", "CONNECT", connect, FaultKind::Silence, kConnectFailed },
        { "Greeting", "CONNECT", connect, FaultKind::WrongAnswer, kConnectFailed },
        // The second greeting answers the next command: every later answer is one behind.
        { "Greeting", "CONNECT", connect, FaultKind::TwoAtOnce, kServerError },
        { "Greeting", "CONNECT", connect, FaultKind::Dropped, kConnectFailed },
        { "Greeting", "CONNECT", connect, FaultKind::SlowInside, kStored },
        { "Greeting", "CONNECT", connect, FaultKind::SlowOutside, kConnectFailed },
        { "User", "USER", connect, FaultKind::Silence, kConnectFailed },
        { "User", "USER", connect, FaultKind::WrongAnswer, kConnectFailed },
        { "User", "USER", connect, FaultKind::TwoAtOnce, kConnectFailed },
        { "User", "USER", connect, FaultKind::Dropped, kConnectFailed },
        { "User", "USER", connect, FaultKind::SlowInside, kStored },
        { "User", "USER", connect, FaultKind::SlowOutside, kConnectFailed },
        { "Password", "PASS", connect, FaultKind::Silence, kConnectFailed },
        { "Password", "PASS", connect, FaultKind::WrongAnswer, kConnectFailed },
        // Both copies arrive in one read: the client takes the answer and drops the rest.
        { "Password", "PASS", connect, FaultKind::TwoAtOnce, kStored },
        { "Password", "PASS", connect, FaultKind::Dropped, kConnectFailed },
        { "Password", "PASS", connect, FaultKind::SlowInside, kStored },
        { "Password", "PASS", connect, FaultKind::SlowOutside, kConnectFailed },
        { "CurrentDirectory", "PWD@2", reply, FaultKind::Silence, kServerError },
        { "CurrentDirectory", "PWD@2", reply, FaultKind::WrongAnswer, kServerError },
        { "CurrentDirectory", "PWD@2", reply, FaultKind::TwoAtOnce, kServerError },
        { "CurrentDirectory", "PWD@2", reply, FaultKind::Dropped, kServerError },
        { "CurrentDirectory", "PWD@2", reply, FaultKind::SlowInside, kStored },
        { "CurrentDirectory", "PWD@2", reply, FaultKind::SlowOutside, kServerError },
        // A failed change to the card directory leads to creating it; the client connects
        // again for that when the connection went.
        { "ChangeDirectory", "CWD", reply, FaultKind::Silence, kStored },
        { "ChangeDirectory", "CWD", reply, FaultKind::WrongAnswer, kStored },
        { "ChangeDirectory", "CWD", reply, FaultKind::TwoAtOnce, kServerError },
        { "ChangeDirectory", "CWD", reply, FaultKind::Dropped, kStored },
        { "ChangeDirectory", "CWD", reply, FaultKind::SlowInside, kStored },
        { "ChangeDirectory", "CWD", reply, FaultKind::SlowOutside, kStored },
        { "MakeDirectory", "MKD", reply, FaultKind::Silence, kServerError },
        { "MakeDirectory", "MKD", reply, FaultKind::WrongAnswer, kServerError },
        { "MakeDirectory", "MKD", reply, FaultKind::TwoAtOnce, kServerError },
        { "MakeDirectory", "MKD", reply, FaultKind::Dropped, kServerError },
        { "MakeDirectory", "MKD", reply, FaultKind::SlowInside, kStored },
        { "MakeDirectory", "MKD", reply, FaultKind::SlowOutside, kServerError },
        // A failed delete is ignored; the store that follows connects again when it must.
        { "Delete", "DELE", reply, FaultKind::Silence, kStored },
        { "Delete", "DELE", reply, FaultKind::WrongAnswer, kStored },
        // The stray copy is either read along with the first or taken as the next command's answer.
        { "Delete", "DELE", reply, FaultKind::TwoAtOnce, kStored, kServerError },
        { "Delete", "DELE", reply, FaultKind::Dropped, kStored },
        { "Delete", "DELE", reply, FaultKind::SlowInside, kStored },
        { "Delete", "DELE", reply, FaultKind::SlowOutside, kStored },
        { "Store", "STOR", reply, FaultKind::Silence, kServerError },
        { "Store", "STOR", reply, FaultKind::WrongAnswer, kServerError },
        { "Store", "STOR", reply, FaultKind::TwoAtOnce, kWriteFailed },
        { "Store", "STOR", reply, FaultKind::Dropped, kServerError },
        { "Store", "STOR", reply, FaultKind::SlowInside, kStored },
        { "Store", "STOR", reply, FaultKind::SlowOutside, kServerError },
        // The connection is let go after the upload: the file is there whatever QUIT meets.
        { "Quit", "QUIT", reply, FaultKind::Silence, kStored },
        { "Quit", "QUIT", reply, FaultKind::WrongAnswer, kStored },
        { "Quit", "QUIT", reply, FaultKind::TwoAtOnce, kStored },
        { "Quit", "QUIT", reply, FaultKind::Dropped, kStored },
        { "Quit", "QUIT", reply, FaultKind::SlowInside, kStored },
        { "Quit", "QUIT", reply, FaultKind::SlowOutside, kStored },
    };
}

// The server's "--fault" value of a cell: the kind goes between the step and its arrival.
std::string ServerFault(const Cell& cell)
{
    std::string step = cell.serverStep;
    const std::size_t at = step.find('@');
    const std::string arrival = at == std::string::npos ? "" : step.substr(at);
    const std::string name = step.substr(0, at) + ":";
    switch (cell.kind) {
    case FaultKind::Silence:
        return name + "mute" + arrival;
    case FaultKind::WrongAnswer:
        return name + "wrong" + arrival;
    case FaultKind::TwoAtOnce:
        return name + "double" + arrival;
    case FaultKind::Dropped:
        return name + "drop" + arrival;
    case FaultKind::SlowInside:
    case FaultKind::SlowOutside:
        // The server counts real milliseconds.
        return name + "slow="
            + std::to_string(ScaledMilliseconds(
                testsupport::SlowAnswerDelayMs(cell.kind, static_cast<unsigned>(cell.waitMs))))
            + arrival;
    }
    return step;
}

std::string ReadFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

class CardFtpFaultMatrix : public ::testing::TestWithParam<Cell> {
protected:
    static void SetUpTestSuite() { SetTimeScale(kTimeScale); }
    static void TearDownTestSuite() { SetTimeScale(1.0); }

    // One upload and the end of its connection; fails instead of waiting past the deadline.
    Ending Upload(CCardUpload& upload)
    {
        const fs::path stored = server.Root() / kCardFile;
        fs::remove(stored);
        CardUploadRecorder observer;
        // Each step waits once at most: connect, login, directory, delete, store, quit.
        const auto deadline = testsupport::CellDeadline(static_cast<unsigned>(12 * kReplyWaitMs));
        auto done = std::async(std::launch::async, [&] {
            upload.Run(request, observer);
            upload.Close();
        });
        if (done.wait_until(deadline) != std::future_status::ready) {
            // The upload blocks its thread: nothing can end it from here, so the program goes.
            ADD_FAILURE() << "the upload hung";
            std::fprintf(stderr, "the upload hung at %s\n", GetParam().step);
            std::_Exit(1);
        }
        return { observer.logs, ReadFile(stored) == content };
    }

    FtpTestServer server;
    testsupport::TempFolder local{ "card-ftp-fault-matrix" };
    CardUploadRequest request;
    const std::string content = std::string(25000, 'n');
};

TEST_P(CardFtpFaultMatrix, EndsAsStatedAndRunsAgain)
{
    const std::string missing = FtpTestServer::Unavailable();
    if (!missing.empty())
        GTEST_SKIP() << missing;
    const Cell& cell = GetParam();
    const std::set<std::string> before = testsupport::OpenChannels();
    std::string error;
    ASSERT_TRUE(server.Start(error, "elradfmwMT", { ServerFault(cell) })) << error;
    fs::create_directory(server.Root() / "disk_mmc");
    request.host = "127.0.0.1";
    request.port = server.Port();
    request.localPath = local.Write("NK.nbk", content);
    {
        CCardUpload upload;
        const Ending faulted = Upload(upload);
        const Ending& expected
            = cell.orElse && faulted.logs == cell.orElse->logs ? *cell.orElse : cell.ending;
        EXPECT_EQ(faulted.logs, expected.logs) << ReadFile(server.LogPath());
        if (expected.stored) {
            EXPECT_EQ(faulted.stored, expected.stored);
        }

        // The fault met its step once; the same server now takes a clean upload.
        const Ending clean = Upload(upload);
        EXPECT_EQ(clean.logs, kStored.logs) << ReadFile(server.LogPath());
        EXPECT_EQ(clean.stored, true);
    }
    server.Stop();
    EXPECT_EQ(testsupport::ChannelsLeftOpen(before), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(FtpFaults, CardFtpFaultMatrix, ::testing::ValuesIn(Cells()),
    [](const ::testing::TestParamInfo<Cell>& row) {
        return testsupport::CellName(row.param.step, row.param.kind);
    });

} // namespace
