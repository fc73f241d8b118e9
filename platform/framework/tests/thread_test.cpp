// Worker threads: suspended start, priority, the kept thread object with its exit code, and the
// self-deleting default.
#include <platform/framework/thread.h>
#include <platform/process.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct Gate {
    HANDLE started = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::atomic<int> runs{ 0 };
    ~Gate()
    {
        CloseHandle(started);
        CloseHandle(release);
    }
};

UINT WaitForRelease(void* parameter)
{
    auto* gate = static_cast<Gate*>(parameter);
    ++gate->runs;
    SetEvent(gate->started);
    WaitForSingleObject(gate->release, INFINITE);
    return 0x80004005u;
}

} // namespace

TEST(WorkerThread, KeptObjectReportsStillActiveThenTheProcedureResult)
{
    Gate gate;
    CWinThread* thread
        = AfxBeginThread(&WaitForRelease, &gate, THREAD_PRIORITY_ABOVE_NORMAL, 0, CREATE_SUSPENDED);
    ASSERT_NE(thread, nullptr);
    ASSERT_NE(thread->m_hThread, nullptr);
    EXPECT_TRUE(thread->m_bAutoDelete);
    thread->m_bAutoDelete = FALSE;
    EXPECT_EQ(thread->GetThreadPriority(), THREAD_PRIORITY_ABOVE_NORMAL);

    // Suspended: the procedure has not run.
    EXPECT_EQ(WaitForSingleObject(gate.started, 50), WAIT_TIMEOUT);
    EXPECT_EQ(gate.runs.load(), 0);
    DWORD code = 0;
    ASSERT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);

    thread->ResumeThread();
    ASSERT_EQ(WaitForSingleObject(gate.started, 5000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(code, 259u);

    SetEvent(gate.release);
    ASSERT_EQ(WaitForSingleObject(thread->m_hThread, 5000), WAIT_OBJECT_0);
    ASSERT_TRUE(GetExitCodeThread(thread->m_hThread, &code));
    EXPECT_EQ(code, 0x80004005u);
    EXPECT_EQ(gate.runs.load(), 1);
    delete thread;
}

TEST(WorkerThread, NotSuspendedRunsAtOnceAndDeletesItself)
{
    Gate gate;
    SetEvent(gate.release);
    // The object is gone when the thread ends (the leak checker of the sanitizer build would
    // report it otherwise); only the procedure's effect is observed.
    CWinThread* thread = AfxBeginThread(&WaitForRelease, &gate);
    ASSERT_NE(thread, nullptr);
    ASSERT_EQ(WaitForSingleObject(gate.started, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(gate.runs.load(), 1);
}

TEST(WorkerThread, NullProcedureIsRefused)
{
    EXPECT_EQ(AfxBeginThread(nullptr, nullptr), nullptr);
}
