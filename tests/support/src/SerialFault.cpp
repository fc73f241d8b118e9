// The simulators' spelling of the fault-matrix kinds.
#include <testsupport/SerialFault.h>

namespace testsupport {

// Both slow kinds share one spelling and differ only in slowMs, e.g. "block:2", SlowInside, 500
// gives "block:2:slow:500"; the other kinds take no milliseconds.
std::string SerialFaultArgument(const std::string& simStep, FaultKind kind, unsigned slowMs)
{
    switch (kind) {
    case FaultKind::Silence:
        return simStep + ":silence";
    case FaultKind::WrongAnswer:
        return simStep + ":wrong";
    case FaultKind::TwoAtOnce:
        return simStep + ":double";
    case FaultKind::Dropped:
        return simStep + ":drop";
    case FaultKind::SlowInside:
    case FaultKind::SlowOutside:
        break;
    }
    // Also reached by any value outside the named kinds, which then gets the slow spelling.
    return simStep + ":slow:" + std::to_string(slowMs);
}

} // namespace testsupport
