/*
 * Tests the thread calls: starting suspended and resuming, exit codes, priority, and closing a
 * handle while the thread runs. Each test shares a Job with a thread running RunJob, which records
 * its id and a run count, optionally waits on the release event, and returns the code the test
 * set.
 */
#include <platform/base.h>
#include <platform/process.h>

#include <gtest/gtest.h>

#include <atomic>

namespace {

struct Job {
    HANDLE release = nullptr; // the thread waits for this before it returns
    // Atomic because the worker writes ran and id while the test thread reads them.
    std::atomic<int> ran{ 0 };
    std::atomic<DWORD> id{ 0 };
    DWORD code = 0;
};

DWORD RunJob(void* parameter)
{
    auto* job = static_cast<Job*>(parameter);
    job->id = GetCurrentThreadId();
    job->ran++;
    if (job->release != nullptr)
        WaitForSingleObject(job->release, INFINITE);
    return job->code;
}

} // namespace

TEST(Threads, SuspendedThreadRunsAfterResumeAndReturnsItsExitCode)
{
    Job job;
    job.code = 1234;
    DWORD id = 0;
    HANDLE thread = CreateThread(nullptr, 0, RunJob, &job, CREATE_SUSPENDED, &id);
    ASSERT_NE(thread, nullptr);
    EXPECT_NE(id, 0u);
    EXPECT_EQ(WaitForSingleObject(thread, 50), WAIT_TIMEOUT);
    EXPECT_EQ(job.ran.load(), 0) << "a suspended thread must not run";
    DWORD code = 0;
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, STILL_ACTIVE);

    // ResumeThread returns the previous suspend count: 1 for a thread created suspended, and 0 at
    // the end once nothing is suspended.
    EXPECT_EQ(ResumeThread(thread), 1u);
    EXPECT_EQ(WaitForSingleObject(thread, INFINITE), WAIT_OBJECT_0);
    EXPECT_EQ(job.ran.load(), 1);
    EXPECT_EQ(job.id.load(), id) << "the id given at creation is the thread's own";
    EXPECT_NE(id, GetCurrentThreadId());
    EXPECT_TRUE(GetExitCodeThread(thread, &code));
    EXPECT_EQ(code, 1234u);
    EXPECT_EQ(ResumeThread(thread), 0u);
    EXPECT_TRUE(CloseHandle(thread));
}

TEST(Threads, RunningThreadReportsStillActiveUntilItReturns)
{
    Job job;
    job.release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    job.code = 7;
    HANDLE thread = CreateThread(nullptr, 0, RunJob, &job, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(SetThreadPriority(thread, THREAD_PRIORITY_ABOVE_NORMAL));
    EXPECT_EQ(GetThreadPriority(thread), THREAD_PRIORITY_ABOVE_NORMAL);
    DWORD code = 0;
    // The thread is blocked on release, so it cannot have returned within 20 ms.
    EXPECT_EQ(WaitForSingleObject(thread, 20), WAIT_TIMEOUT);
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, STILL_ACTIVE);
    SetEvent(job.release);
    EXPECT_EQ(WaitForSingleObject(thread, 5000), WAIT_OBJECT_0);
    GetExitCodeThread(thread, &code);
    EXPECT_EQ(code, 7u);
    CloseHandle(thread);
    CloseHandle(job.release);
}

TEST(Threads, ClosingTheHandleOfARunningThreadLetsItFinish)
{
    static Job job; // outlives the test: the detached thread may still touch it briefly
    job.release = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    HANDLE done = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    // Static, like job, so the pointer handed to the thread stays valid after the test returns;
    // the lambda captures nothing, which lets it convert to the plain function pointer
    // CreateThread takes.
    struct Pair {
        Job* job;
        HANDLE done;
    } static pair;
    pair = { &job, done };
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void* p) -> DWORD {
            auto* pr = static_cast<Pair*>(p);
            RunJob(pr->job);
            SetEvent(pr->done);
            return 0;
        },
        &pair, 0, nullptr);
    ASSERT_NE(thread, nullptr);
    EXPECT_TRUE(CloseHandle(thread));
    SetEvent(job.release);
    // The done event is the only way left to wait, the thread handle being closed already.
    EXPECT_EQ(WaitForSingleObject(done, 5000), WAIT_OBJECT_0);
    EXPECT_EQ(job.ran.load(), 1);
    DWORD code = 0;
    EXPECT_FALSE(GetExitCodeThread(thread, &code)) << "the closed handle is invalid";
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
}
