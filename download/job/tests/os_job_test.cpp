// The OS job against the real simulators: the boot loader of the smaller controllers on a
// pseudo-terminal and the gateway service. A recording observer stands for the window or the
// terminal; it answers the job's questions as told.
#include "OsJob.h"

#include "DownloadResourceIds.h"
#include "OsTransferTexts.h"
#include "gateway_sim_process.h"
#include "os_fixture.h"

#include <testsupport/ChildProcess.h>
#include <testsupport/SimulatorReport.h>

#include <platform/base.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <sstream>
#include <thread>

namespace {

namespace fs = std::filesystem;

// The 2 s opening wait takes 100 ms, the 15 s acknowledgement wait 750 ms.
constexpr double kTimeScale = 0.05;

// Returns an empty string both for an empty file and for one that was never created, because
// inserting a buffer that yields no characters leaves the output empty; the abort test relies on
// that to tell that nothing was stored.
std::string ReadText(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// Records every state name, status id and box text the job reports and answers each question with
// `answer`; the callbacks take the lock because an abort thread can run alongside the job, while
// the tests read the public members without it, only after the job has returned.
class RecordingJobObserver : public OsJobObserver {
public:
    void OnState(OsJobState state) override
    {
        std::lock_guard guard(m_lock);
        states.push_back(OsJobStateName(state));
        // Atomic because the abort thread of the card-session test polls it without the lock.
        if (state == OsJobState::Session)
            inSession = true;
    }
    void OnMessage(const OsJobMessage& message) override
    {
        std::lock_guard guard(m_lock);
        if (message.kind == OsJobMessageKind::Status)
            statusIds.push_back(message.id);
        if (message.kind == OsJobMessageKind::Box)
            boxes.push_back(message.text);
    }
    void OnProgress(const OsJobProgress& progress) override
    {
        std::lock_guard guard(m_lock);
        lastProgress = progress;
        // Runs on the job's thread with the observer's lock held, so the hook must not call back
        // into this observer.
        if (onProgress)
            onProgress(progress);
    }
    int Ask(const OsJobAsk& ask) override
    {
        std::lock_guard guard(m_lock);
        questions.push_back(ask.question);
        // Keeps only the fault of the latest damaged-file question, so each loop pass in the
        // damaged-file test sees its own.
        if (ask.question == OsJobQuestion::SendDamagedFile && ask.findings != nullptr)
            askedFault = ask.findings->FirstFault().fault;
        // In these tests 0 declines: Accept then returns false, and a gateway device choice counts
        // as cancelled.
        return answer;
    }
    bool SawStatus(unsigned id) const
    {
        return std::find(statusIds.begin(), statusIds.end(), id) != statusIds.end();
    }

    std::vector<std::string> states;
    std::vector<unsigned> statusIds;
    std::vector<std::string> boxes;
    std::vector<OsJobQuestion> questions;
    HexFault askedFault = HexFault::None;
    OsJobProgress lastProgress;
    std::function<void(const OsJobProgress&)> onProgress;
    int answer = 0;
    std::atomic<bool> inSession{ false };

private:
    std::mutex m_lock;
};

class OsJobTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        m_smallboot = testsupport::ProgramInBinDir("smallboot-sim", CORVANE_BUILD_BIN_DIR);
        if (!testsupport::IsExecutable(m_smallboot))
            GTEST_SKIP() << m_smallboot << " is not built (target smallboot-sim)";
        // The job's own waits and the simulators started as children must run at the same scale,
        // so the scale is set here and also passed down through the environment, overwriting any
        // value already there.
        SetTimeScale(kTimeScale);
        ::setenv("CORVANE_TIME_SCALE", std::to_string(kTimeScale).c_str(), 1);
    }
    void TearDown() override
    {
        // Restores full time so that a later test or one that changed the scale itself does not
        // inherit it.
        m_boot.Stop();
        SetTimeScale(1.0);
        ::unsetenv("CORVANE_TIME_SCALE");
    }
    std::string Write(const std::string& name, const std::string& text)
    {
        std::string path = m_files.PathOf(name);
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    std::string StartBootLoader(std::vector<std::string> args)
    {
        // Each boot loader stores what it flashed in its own file, which the tests compare with
        // the data lines they wrote.
        args.insert(args.end(), { "--store", Stored() });
        std::string port, error;
        // EXPECT rather than ASSERT because this helper returns a value; on failure the returned
        // port is empty and the test fails further on.
        EXPECT_TRUE(testsupport::StartSimulator(
            m_boot, m_smallboot, args, kTimeScale, m_files.PathOf("report.txt"), port, error))
            << error;
        return port;
    }
    std::string Stored() const { return m_files.PathOf("flashed.hex"); }
    // Through the gateway; a card file goes into a folder of its own.
    OsJobTarget GatewayTarget(const GatewaySimProcess& gateway) const
    {
        OsJobTarget target;
        target.gateway = gateway.Parameters();
        target.useGateway = true;
        target.cardFolder = CardFolder().string();
        // The folder is created here so that a card-file failure in these tests comes from the
        // gateway run, not from a missing folder.
        fs::create_directories(CardFolder());
        return target;
    }
    fs::path CardFolder() const { return m_files.PathOf("osx"); }

    std::string m_smallboot;
    testsupport::ChildProcess m_boot;
    OsFixture m_files;
    RecordingJobObserver m_observer;
    // Declared after m_observer because the job is given it by reference, so the observer must be
    // constructed first and destroyed last.
    COsJob m_job{ m_observer, [](UINT id) { return DownloadText(id, LANG_ENGLISH); }, LANG_ENGLISH };
};

TEST_F(OsJobTest, AMissingFileFailsWithTheProgramsStatusText)
{
    EXPECT_FALSE(m_job.Load(m_files.PathOf("gone.hex")));
    // Either status text is accepted for a file that does not exist.
    EXPECT_TRUE(m_observer.SawStatus(IDS_FILE_DOES_NOT_EXIST) || m_observer.SawStatus(IDS_CANNOT_OPEN_FILE));
    EXPECT_EQ(m_observer.states, (std::vector<std::string>{ "loading", "failed" }));
}

TEST_F(OsJobTest, ADamagedFileIsSentOnlyWhenTheOwnerSaysSo)
{
    std::vector<std::string> lines = WithInfo("CPU383", 4);
    lines.pop_back(); // cut short: no end record
    const std::string path = Write("cut.hex", JoinCrLf(lines));
    // Each pass reloads the file and clears the questions, so exactly one damaged-file question is
    // expected per pass.
    for (const int answer : { 0, 1 }) {
        SCOPED_TRACE(answer);
        m_observer.answer = answer;
        m_observer.questions.clear();
        ASSERT_TRUE(m_job.Load(path));
        // Accept succeeds only when the owner answers non-zero.
        EXPECT_EQ(m_job.Accept(), answer != 0);
        EXPECT_EQ(m_observer.questions, std::vector<OsJobQuestion>{ OsJobQuestion::SendDamagedFile });
        EXPECT_EQ(m_observer.askedFault, HexFault::MissingEndRecord);
    }
    m_observer.questions.clear();
    // The same content with its end record kept must pass without any question.
    ASSERT_TRUE(m_job.Load(Write("whole.hex", JoinCrLf(WithInfo("CPU383", 4)))));
    EXPECT_TRUE(m_job.Accept());
    EXPECT_TRUE(m_observer.questions.empty()) << "a clean file is not asked about";
}

TEST_F(OsJobTest, ToDeviceOnAPortFlashesTheRecordsAndTellsEveryState)
{
    const std::string port = StartBootLoader({ "--target-type", "CPU383" });
    ASSERT_TRUE(m_job.Load(Write("os.hex", JoinCrLf(WithInfo("CPU383", 12)))));
    ASSERT_TRUE(m_job.Accept());
    OsJobTarget target;
    target.port = port;
    EXPECT_EQ(m_job.RunToDevice(target), OsJobState::Done) << testing::PrintToString(m_observer.boxes);
    EXPECT_EQ(m_observer.states, (std::vector<std::string>{ "loading", "loaded", "transfer", "done" }));
    EXPECT_EQ(ReadText(Stored()), JoinCrLf(DataLines(12)));
    // 14 = 1 address record + 12 data + 1 end record; the information records are not counted
    // because sending starts at the data start.
    EXPECT_EQ(m_job.Outcome().recordsSent, 14u) << "the address record, 12 data records, the end record";
    EXPECT_EQ(m_job.Outcome().device, "CPU383") << "the boot loader identified as the file's family";
    EXPECT_GT(m_job.Outcome().bytes, 12u * 16);
    EXPECT_GT(m_job.Outcome().seconds, 0.0);
    // The final progress report must reach its total.
    EXPECT_EQ(m_observer.lastProgress.done, m_observer.lastProgress.total);
}

TEST_F(OsJobTest, JobsOnTwoPortsRunAtOnce)
{
    // corvane-flash runs one job per --port on threads of one process: nothing may be shared.
    testsupport::ChildProcess secondBoot;
    const std::string secondStored = m_files.PathOf("second.hex");
    std::string secondPort, error;
    // The second boot loader gets its own store and report files so the two flashed results can be
    // compared separately.
    ASSERT_TRUE(testsupport::StartSimulator(secondBoot, m_smallboot,
        { "--target-type", "CPU383", "--store", secondStored }, kTimeScale,
        m_files.PathOf("second-report.txt"), secondPort, error))
        << error;
    const std::string firstPort = StartBootLoader({ "--target-type", "CPU383" });
    const std::string path = Write("os.hex", JoinCrLf(WithInfo("CPU383", 40)));

    RecordingJobObserver secondObserver;
    COsJob second(
        secondObserver, [](UINT id) { return DownloadText(id, LANG_ENGLISH); }, LANG_ENGLISH);
    ASSERT_TRUE(m_job.Load(path));
    ASSERT_TRUE(second.Load(path));
    OsJobTarget firstTarget, secondTarget;
    firstTarget.port = firstPort;
    secondTarget.port = secondPort;
    OsJobState secondState = OsJobState::Idle;
    // secondState is written on the other thread and read only after the join.
    std::thread other([&] { secondState = second.RunToDevice(secondTarget); });
    const OsJobState firstState = m_job.RunToDevice(firstTarget);
    other.join();
    // Stopped here because TearDown stops only m_boot.
    secondBoot.Stop();
    EXPECT_EQ(firstState, OsJobState::Done);
    EXPECT_EQ(secondState, OsJobState::Done);
    EXPECT_EQ(ReadText(Stored()), JoinCrLf(DataLines(40)));
    EXPECT_EQ(ReadText(secondStored), JoinCrLf(DataLines(40)));
}

TEST_F(OsJobTest, AbortDuringTheTransferEndsItWithThePortClosed)
{
    const std::string port = StartBootLoader({ "--baud-rate-limit" });
    // 3000 records keep the transfer going well past the twentieth progress step where the abort
    // is started.
    ASSERT_TRUE(m_job.Load(Write("big.hex", JoinCrLf(DataLines(3000)))));
    std::thread aborter;
    m_observer.onProgress = [this, &aborter](const OsJobProgress& progress) {
        // The joinable check starts one abort thread only, however often 20 is reported; Abort
        // runs on a separate thread, not inside the progress callback.
        if (progress.done == 20 && !aborter.joinable())
            aborter = std::thread([this] { m_job.Abort(); });
    };
    OsJobTarget target;
    target.port = port;
    EXPECT_EQ(m_job.RunToDevice(target), OsJobState::Aborted);
    // The thread must be joined before it goes out of scope, or std::thread terminates the
    // process.
    aborter.join();
    EXPECT_EQ(m_job.Outcome().failedIn, OsJobState::Transfer);
    EXPECT_EQ(m_job.Outcome().transfer, OsTransferResult::Aborted);
    EXPECT_TRUE(ReadText(Stored()).empty()) << "nothing was flashed";
    // The port was closed: the transfer's last status is the closed port's.
    ASSERT_FALSE(m_observer.statusIds.empty());
    // The last status being the closed port's shows the port was closed after the abort.
    EXPECT_EQ(m_observer.statusIds.back(), TransferString::PortNotInitialized);
}

TEST_F(OsJobTest, ToCardWritesTheCardFileSendsItAndRemovesIt)
{
    const fs::path cardDir = m_files.PathOf("card");
    GatewaySimProcess gateway({ "--device", "RQ-CPU601,flags=4,port=COM2", "--card-dir", cardDir.string() });
    ASSERT_TRUE(gateway.Running()) << gateway.Problem();
    ASSERT_TRUE(m_job.Load(Write("rq601.hex", JoinCrLf(WithInfo("RQ-CPU601", 20)))));
    ASSERT_TRUE(m_job.CardTransferOffered());
    const OsJobTarget target = GatewayTarget(gateway);
    const fs::path folder = CardFolder();
    EXPECT_EQ(m_job.RunToCard(target), OsJobState::Done) << testing::PrintToString(m_observer.boxes);
    EXPECT_EQ(
        m_observer.states, (std::vector<std::string>{ "loading", "loaded", "card-file", "session", "done" }));
    // The card file is removed after the transfer, so the folder must end up empty.
    EXPECT_TRUE(fs::is_empty(folder)) << "the card file is removed after the transfer";
    EXPECT_EQ(m_job.Outcome().device, "RQ-CPU601");
    EXPECT_GT(m_job.Outcome().bytes, 0u);
}

TEST_F(OsJobTest, TheGatewayDeviceIsAskedForWhenTheConnectedOneHasNoPort)
{
    // The first device, PANEL, has no port, so the job must ask which gateway device to use.
    GatewaySimProcess gateway({ "--device", "PANEL,flags=4", "--device", "RQ-CPU601,port=COM2" });
    ASSERT_TRUE(gateway.Running()) << gateway.Problem();
    ASSERT_TRUE(m_job.Load(Write("os.hex", JoinCrLf(WithInfo("CPU383", 2)))));
    m_observer.answer = 0; // the user cancels the choice
    EXPECT_EQ(m_job.RunToDevice(GatewayTarget(gateway)), OsJobState::Failed);
    EXPECT_EQ(m_observer.questions, std::vector<OsJobQuestion>{ OsJobQuestion::ChooseGatewayDevice });
    EXPECT_EQ(m_job.Outcome().failedIn, OsJobState::Session);
    EXPECT_EQ(m_job.Outcome().session.result, SessionResult::DeviceChoiceCancelled);
    // The run fails in the session state, so no transfer happens.
    EXPECT_FALSE(m_job.Outcome().transferRan) << "no transfer without a port";
}

TEST_F(OsJobTest, AbortDuringTheCardSessionRemovesTheCardFile)
{
    // Slower time, so that the abort surely falls into the slow device information.
    SetTimeScale(0.5);
    ::setenv("CORVANE_TIME_SCALE", "0.5", 1);
    const fs::path cardDir = m_files.PathOf("card");
    GatewaySimProcess gateway({ "--device", "RQ-CPU601,flags=4,port=COM2", "--card-dir", cardDir.string(),
        "--fault", "info:slow=2900" });
    ASSERT_TRUE(gateway.Running()) << gateway.Problem();
    ASSERT_TRUE(m_job.Load(Write("rq601.hex", JoinCrLf(WithInfo("RQ-CPU601", 20)))));
    const OsJobTarget target = GatewayTarget(gateway);
    const fs::path folder = CardFolder();
    std::thread aborter([this] {
        // The card file exists while the session runs; the abort comes once the session is under way.
        while (!m_observer.inSession)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        m_job.Abort();
    });
    EXPECT_EQ(m_job.RunToCard(target), OsJobState::Aborted);
    aborter.join();
    EXPECT_EQ(m_job.Outcome().failedIn, OsJobState::Session);
    EXPECT_EQ(m_job.Outcome().session.result, SessionResult::Aborted);
    EXPECT_TRUE(fs::is_empty(folder)) << "the card file is removed";
    // No folder named after the device in the gateway's card directory means the gateway stored
    // nothing.
    EXPECT_FALSE(fs::exists(cardDir / "RQ-CPU601")) << "nothing was stored";
}

TEST_F(OsJobTest, ACardFileThatCannotBeWrittenGetsTheProgramsMessage)
{
    ASSERT_TRUE(m_job.Load(Write("rq601.hex", JoinCrLf(WithInfo("RQ-CPU601", 2)))));
    OsJobTarget target;
    target.useGateway = true;
    // The folder is never created, so writing the card file fails before any gateway is contacted.
    target.cardFolder = m_files.PathOf("no/such/folder");
    EXPECT_EQ(m_job.RunToCard(target), OsJobState::Failed);
    EXPECT_EQ(m_job.Outcome().failedIn, OsJobState::CardFile);
    ASSERT_EQ(m_observer.boxes.size(), 1u);
    // Only the start of the box and the text after the quoted path are checked, because the path
    // in between varies.
    EXPECT_EQ(m_observer.boxes[0].rfind("Datei: '", 0), 0u);
    EXPECT_NE(m_observer.boxes[0].find("'\r\nkonnte nicht erzeugt werden!"), std::string::npos);
}

} // namespace
