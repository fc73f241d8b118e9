// Opening and closing ports: names, errors with their numbers, exclusive use, no leaks, and a
// close that wakes a waiting reader.
#include "pty_pair.h"

#include <platform/base.h>
#include <platform/serial.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <future>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

namespace {

TEST(OpenPort, MissingDevicesFailWithFileNotFoundAndLeaveNothingOpen)
{
    ::setenv("CORVANE_COM3", "/dev/corvane-no-such-device", 1);
    // The first and last names do not exist, COM3 maps through CORVANE_COM3 to a missing device,
    // and COMx has no number. Comparing the descriptor count before and after each attempt shows
    // that a failed open leaves nothing open.
    const char* names[] = { "/dev/corvane-no-such-device", "COM3", "COMx", "/no/such/dir/tty" };
    // Only EXPECTs run inside the loop, so the variable is unset after it even when a name fails.
    for (const char* name : names) {
        const int before = OpenDescriptorCount();
        SetLastError(0);
        EXPECT_EQ(OpenPort(name), INVALID_HANDLE_VALUE) << name;
        const DWORD error = GetLastError();
        // Either not-found code is accepted for every name, so the test does not fix which name
        // gives which.
        EXPECT_TRUE(error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND)
            << name << " gave " << error;
        EXPECT_EQ(OpenDescriptorCount(), before) << name;
    }
    ::unsetenv("CORVANE_COM3");
}

TEST(OpenPort, ComNameOpensTheConfiguredDevice)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    ::setenv("CORVANE_COM3", pty.slavePath().c_str(), 1);
    // The mapping is removed right after the open, so the opened port must not depend on the
    // variable staying set.
    HANDLE port = OpenPort("COM3");
    ::unsetenv("CORVANE_COM3");
    ASSERT_NE(port, INVALID_HANDLE_VALUE) << ErrorText(GetLastError());

    DWORD written = 0;
    // The two control bytes must arrive unchanged, which needs the raw line the open sets up.
    ASSERT_TRUE(WriteFile(port, "\x01\x02hello", 7, &written, nullptr));
    EXPECT_EQ(written, 7u);
    EXPECT_EQ(pty.Receive(7, std::chrono::seconds(2)), std::string("\x01\x02hello", 7));
    EXPECT_TRUE(CloseHandle(port));
}

TEST(OpenPort, APortIsNotShared)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    HANDLE first = OpenPort(pty.slavePath());
    ASSERT_NE(first, INVALID_HANDLE_VALUE);
    const int before = OpenDescriptorCount();
    // A second open of a device in use fails with access denied and opens no descriptor; the hint
    // for that error then names the device as in use.
    EXPECT_EQ(OpenPort(pty.slavePath()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenDescriptorCount(), before);
    EXPECT_NE(SerialErrorHint(ERROR_ACCESS_DENIED, pty.slavePath()).find("in use by another program"),
        std::string::npos);

    ASSERT_TRUE(CloseHandle(first));
    // Once the first handle is closed, the same path opens again, so the exclusive hold ends with
    // the close.
    HANDLE again = OpenPort(pty.slavePath());
    EXPECT_NE(again, INVALID_HANDLE_VALUE) << "closing gives the device free";
    CloseHandle(again);
}

TEST(OpenPort, AccessDeniedGivesFiveAndTheDialoutHint)
{
    // Root bypasses file permissions, so the locked file below would open and the test would show
    // nothing.
    if (::geteuid() == 0)
        GTEST_SKIP() << "running as root: permission checks do not apply; run the tests as a normal user to "
                        "cover this";
    const auto path
        = std::filesystem::temp_directory_path() / ("corvane-locked-tty-" + std::to_string(::getpid()));
    std::ofstream(path).put('x');
    ::chmod(path.c_str(), 0);
    // The file has mode 0 and so no permission bits, which makes the open fail on access; the hint
    // must then suggest joining the dialout group.
    const int before = OpenDescriptorCount();
    EXPECT_EQ(OpenPort(path.string()), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_ACCESS_DENIED);
    EXPECT_EQ(OpenDescriptorCount(), before);
    const std::string hint = SerialErrorHint(ERROR_ACCESS_DENIED, path.string());
    EXPECT_NE(hint.find("sudo usermod -aG dialout $USER"), std::string::npos) << hint;
    std::filesystem::remove(path);
}

TEST(OpenPort, AnOrdinaryFileIsNotAPort)
{
    const auto path
        = std::filesystem::temp_directory_path() / ("corvane-not-a-tty-" + std::to_string(::getpid()));
    std::ofstream(path) << "data";
    // A regular file opens but is no terminal; the test asks only for some error and no leaked
    // descriptor.
    const int before = OpenDescriptorCount();
    EXPECT_EQ(OpenPort(path.string()), INVALID_HANDLE_VALUE);
    EXPECT_NE(GetLastError(), ERROR_SUCCESS);
    EXPECT_EQ(OpenDescriptorCount(), before);
    std::filesystem::remove(path);
}

TEST(OpenPort, RefusesWhatItCannotDo)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const std::string& path = pty.slavePath();
    // Three refusals each give invalid parameter: a null name, the overlapped flag, and a creation
    // mode other than OPEN_EXISTING.
    EXPECT_EQ(
        CreateFileA(nullptr, GENERIC_READ, 0, nullptr, OPEN_EXISTING, 0, nullptr), INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
                  FILE_FLAG_OVERLAPPED, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
    EXPECT_EQ(CreateFileA(
                  path.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, 2 /* create always */, 0, nullptr),
        INVALID_HANDLE_VALUE);
    EXPECT_EQ(GetLastError(), ERROR_INVALID_PARAMETER);
}

TEST(OpenPort, ClosingReleasesEveryDescriptor)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    const int before = OpenDescriptorCount();
    // Three open and close rounds on one device must leave the descriptor count where it started.
    for (int i = 0; i < 3; ++i) {
        HANDLE port = OpenPort(pty.slavePath());
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
        ASSERT_TRUE(CloseHandle(port));
    }
    EXPECT_EQ(OpenDescriptorCount(), before);
}

TEST(PortHandles, EveryCallRefusesAnythingButAnOpenPort)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    HANDLE closed = OpenPort(pty.slavePath());
    ASSERT_NE(closed, INVALID_HANDLE_VALUE);
    CloseHandle(closed);
    HANDLE event = CreateEventA(nullptr, TRUE, FALSE, nullptr);

    // No call may accept any of these four: the invalid value, null, a handle already closed, and
    // a live event handle that is not a port.
    const HANDLE handles[] = { INVALID_HANDLE_VALUE, nullptr, closed, event };
    for (HANDLE h : handles) {
        COMMTIMEOUTS timeouts{};
        DCB dcb{};
        DWORD value = 0;
        COMSTAT status{};
        char buffer[4];
        // Captureless lambdas convert to plain function pointers. The void* argument is used only
        // by GetCommTimeouts.
        const std::pair<const char*, BOOL (*)(HANDLE, void*)> calls[] = {
            { "SetupComm", [](HANDLE p, void*) { return SetupComm(p, 8192, 8192); } },
            { "GetCommTimeouts",
                [](HANDLE p, void* t) { return GetCommTimeouts(p, static_cast<COMMTIMEOUTS*>(t)); } },
            { "SetCommMask", [](HANDLE p, void*) { return SetCommMask(p, EV_RXCHAR); } },
            { "EscapeCommFunction", [](HANDLE p, void*) { return EscapeCommFunction(p, SETDTR); } },
            { "PurgeComm", [](HANDLE p, void*) { return PurgeComm(p, PURGE_RXCLEAR); } },
            { "FlushFileBuffers", [](HANDLE p, void*) { return FlushFileBuffers(p); } },
            { "WaitCommInput", [](HANDLE p, void*) { return WaitCommInput(p, 0); } },
        };
        for (const auto& [name, call] : calls) {
            SetLastError(0);
            EXPECT_FALSE(call(h, &timeouts)) << name;
            EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE) << name;
        }
        SetLastError(0);
        EXPECT_FALSE(SetCommTimeouts(h, &timeouts));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_FALSE(GetCommState(h, &dcb));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0);
        EXPECT_FALSE(ClearCommError(h, &value, &status));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        SetLastError(0);
        // value starts at 99, so the check after ReadFile shows the count is zeroed even when the
        // call fails.
        value = 99;
        EXPECT_FALSE(ReadFile(h, buffer, sizeof buffer, &value, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
        EXPECT_EQ(value, 0u);
        SetLastError(0);
        EXPECT_FALSE(WriteFile(h, "x", 1, &value, nullptr));
        EXPECT_EQ(GetLastError(), ERROR_INVALID_HANDLE);
    }
    EXPECT_EQ(ErrorText(ERROR_INVALID_HANDLE), "The handle is invalid.");
    CloseHandle(event);
}

// A reader that would wait without end; the main thread closes the port under it.
TEST(ClosePort, CloseFromAnotherThreadWakesAWaitingReader)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    struct Waiter {
        const char* what;
        BOOL (*wait)(HANDLE);
    };
    const Waiter waiters[] = {
        { "ReadFile blocking for all bytes",
            [](HANDLE p) {
                char buffer[16];
                DWORD got = 0;
                return ReadFile(p, buffer, sizeof buffer, &got, nullptr);
            } },
        { "WaitCommInput without limit", [](HANDLE p) { return WaitCommInput(p, INFINITE); } },
    };
    for (const auto& w : waiters) {
        HANDLE port = OpenPort(pty.slavePath());
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
        COMMTIMEOUTS block{}; // all zero: wait until every byte has come
        ASSERT_TRUE(SetCommTimeouts(port, &block));

        // The promise carries the result and the last error out of the reader thread, where the
        // failing call set them.
        std::promise<std::pair<BOOL, DWORD>> outcome;
        auto result = outcome.get_future();
        std::thread reader([&] {
            const BOOL ok = w.wait(port);
            outcome.set_value({ ok, GetLastError() });
        });
        // 50 ms without a result shows that the reader really blocked before the close.
        EXPECT_EQ(result.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout)
            << w.what << " did not wait";
        EXPECT_TRUE(CloseHandle(port)) << w.what;
        const bool woke = result.wait_for(std::chrono::seconds(5)) == std::future_status::ready;
        EXPECT_TRUE(woke) << w.what << " still waits after the close";
        // A reader still blocked would make join hang, and destroying a joinable std::thread ends
        // the program, so the thread is detached and the test stops here.
        if (!woke) {
            reader.detach();
            return;
        }
        reader.join();
        const auto [ok, error] = result.get();
        EXPECT_FALSE(ok) << w.what;
        // A wait ended by the close fails with operation aborted rather than with invalid handle.
        EXPECT_EQ(error, ERROR_OPERATION_ABORTED) << w.what;
    }
}

} // namespace

namespace {

// The image loader's read thread polls the port while the dialog closes it from another thread.
TEST(ClosePort, ClosingUnderABusyPollingReaderIsSafe)
{
    PtyPair pty;
    ASSERT_TRUE(pty.ok());
    // Twenty rounds vary the point in the reader's loop where the close lands.
    for (int round = 0; round < 20; ++round) {
        HANDLE port = OpenPort(pty.slavePath());
        ASSERT_NE(port, INVALID_HANDLE_VALUE);
        // Interval MAXDWORD with zero totals makes ReadFile return at once with what has arrived,
        // so the reader spins without blocking.
        const COMMTIMEOUTS atOnce{ MAXDWORD, 0, 0, 0, 0 };
        ASSERT_TRUE(SetCommTimeouts(port, &atOnce));
        DWORD lastError = 0;
        std::thread reader([port, &lastError] {
            // The reader polls until one of its calls fails; that failure is its only way out.
            for (;;) {
                COMSTAT status{};
                DWORD errors = 0;
                char buffer[64];
                DWORD got = 0;
                if (!ClearCommError(port, &errors, &status)
                    || !ReadFile(port, buffer, sizeof buffer, &got, nullptr)) {
                    lastError = GetLastError();
                    return;
                }
            }
        });
        pty.Send("\x05");
        // The sent byte and the short sleep let the reader pick up data and be in mid-loop when
        // the close comes.
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        ASSERT_TRUE(CloseHandle(port));
        // join orders the reader's write of lastError before the check below.
        reader.join();
        // Either code is accepted, since the close can land between the reader's calls or during
        // one.
        EXPECT_TRUE(lastError == ERROR_INVALID_HANDLE || lastError == ERROR_OPERATION_ABORTED) << lastError;
    }
}

} // namespace
