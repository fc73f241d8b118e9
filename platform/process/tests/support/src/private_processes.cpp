/*
 * Checks that the test program runs isolated from the machine's other processes, in the mode the
 * launcher names in an environment variable, and adds started processes to a private process table
 * when that mode is in use.
 */
#include "private_processes.h"

#include <unistd.h>

#include <climits>
#include <cstdlib>
#include <filesystem>
#include <string>

namespace {

std::string LinkTarget(const char* path)
{
    char target[PATH_MAX];
    // readlink does not terminate the text, so exactly n bytes are taken; a failure (-1) or an
    // empty link gives an empty string.
    const ssize_t n = ::readlink(path, target, sizeof target);
    return n > 0 ? std::string(target, static_cast<std::size_t>(n)) : std::string();
}

std::string Variable(const char* name)
{
    const char* value = std::getenv(name);
    return value != nullptr ? value : "";
}

} // namespace

::testing::AssertionResult RunsOnPrivateProcesses()
{
    const std::string mode = Variable("CORVANE_PRIVATE_PROCESSES");
    const std::string self = std::to_string(::getpid());
    if (mode == "namespace") {
        const std::string own = LinkTarget("/proc/self/ns/pid");
        if (own.empty() || own == Variable("CORVANE_OUTER_PID_NAMESPACE"))
            return ::testing::AssertionFailure()
                << "the PID namespace is the one the launcher ran in (" << own << ")";
        // /proc/self reads as this program's pid only when the mounted /proc belongs to its
        // namespace.
        if (LinkTarget("/proc/self") != self)
            return ::testing::AssertionFailure() << "/proc belongs to another PID namespace";
        return ::testing::AssertionSuccess();
    }
    if (mode == "table") {
        const std::string table = Variable("CORVANE_PROC_ROOT");
        if (table.empty() || !std::filesystem::exists(table + "/" + self + "/stat"))
            return ::testing::AssertionFailure()
                << "the process table \"" << table << "\" does not list this program";
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
        << "this program sees every process of the machine; run it through ctest "
           "or cmake/run_with_private_processes.sh";
}

void EnterInProcessTable(pid_t pid)
{
    const std::string table = Variable("CORVANE_PROC_ROOT");
    if (table.empty())
        return;
    const std::string name = std::to_string(pid);
    std::error_code ec;
    // The entry is a link to the real /proc/<pid> folder; the error_code overload keeps a failure
    // from throwing and reports it as a non-fatal expectation instead.
    std::filesystem::create_directory_symlink("/proc/" + name, table + "/" + name, ec);
    EXPECT_FALSE(ec) << "process " << pid << " could not be entered in " << table << ": " << ec.message();
}
