/*
 * Gives work under test two chances to end: it waits up to limit, calls unstick, then waits up to
 * limit again, and ends the process with status 1 if the work still runs.
 */
#include <testsupport/Deadline.h>

#include <cstdio>
#include <cstdlib>

namespace testsupport {

bool EndsWithin(
    std::future<void>& done, std::chrono::milliseconds limit, const std::function<void()>& unstick)
{
    if (done.wait_for(limit) == std::future_status::ready) {
        // get rethrows any exception the work ended with.
        done.get();
        return true;
    }
    if (unstick)
        unstick();
    if (done.wait_for(limit) != std::future_status::ready) {
        std::fprintf(stderr, "the work under test did not end within %lld ms, nor after it was stopped\n",
            static_cast<long long>(limit.count()));
        std::fflush(stderr);
        std::_Exit(1);
    }
    done.get();
    return false;
}

} // namespace testsupport
