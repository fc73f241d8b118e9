// Work that a test runs on a thread of its own, so that the test can act meanwhile (press Abort,
// pull a cable) and fails instead of hanging when the work does not end in time.
#pragma once

#include <chrono>
#include <functional>
#include <future>

namespace testsupport {

// Waits up to limit for done. When the work is late, calls unstick (an abort, say) and waits up
// to limit again, so that the test can go on; false in both cases. When even that does not end
// it, the test program stops with a message: a thread that is still running cannot be left
// behind.
bool EndsWithin(
    std::future<void>& done, std::chrono::milliseconds limit, const std::function<void()>& unstick);

} // namespace testsupport
