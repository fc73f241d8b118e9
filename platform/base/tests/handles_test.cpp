/*
 * Tests events and the handle table through the public calls. A manual event stays signalled, an
 * auto-reset event is consumed by one wait, and a wait wakes when another thread calls SetEvent.
 * Closed, null, INVALID_HANDLE_VALUE and foreign pointers are rejected without being dereferenced.
 */
#include <platform/base.h>
#include <platform/handles.h>

#include <gtest/gtest.h>

#include <thread>

TEST(Events, ManualResetStaysSignalledUntilReset)
{
    HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_NE(e, nullptr);
    // A 0 ms wait polls: it returns at once with the event's current state.
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    SetEvent(e);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0); // a manual event is not consumed
    ResetEvent(e);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    EXPECT_TRUE(CloseHandle(e));
}

TEST(Events, AutoResetIsConsumedByOneWait)
{
    HANDLE e = CreateEventA(nullptr, FALSE, TRUE, nullptr);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_OBJECT_0);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_TIMEOUT);
    CloseHandle(e);
}

TEST(Events, WaitWakesWhenAnotherThreadSignals)
{
    HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    std::thread setter([e] {
        Sleep(20);
        SetEvent(e);
    });
    EXPECT_EQ(WaitForSingleObject(e, INFINITE), WAIT_OBJECT_0);
    setter.join();
    CloseHandle(e);
}

TEST(Handles, ClosedAndForgedHandlesAreInvalid)
{
    HANDLE e = CreateEventA(nullptr, TRUE, FALSE, nullptr);
    ASSERT_TRUE(CloseHandle(e));
    EXPECT_FALSE(CloseHandle(e));
    EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    EXPECT_EQ(WaitForSingleObject(e, 0), WAIT_FAILED);
    EXPECT_FALSE(SetEvent(e));
    EXPECT_FALSE(CloseHandle(INVALID_HANDLE_VALUE));
    EXPECT_FALSE(CloseHandle(nullptr));
    int notAnObject = 0;
    // A real address that was never registered fails the table look-up, so it is never cast or
    // used.
    EXPECT_FALSE(SetEvent(&notAnObject));
}
