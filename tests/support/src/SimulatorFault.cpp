/*
 * Builds a simulator's fault option by appending the spelling of a kind to the step name. E.g.
 * with kGatewaySimFaults, "boot" and Silence give "boot:mute", and a slow kind with 300 gives
 * "boot:slow=300".
 */
#include <testsupport/SimulatorFault.h>

namespace testsupport {

std::string SimulatorFaultArgument(
    const std::string& simStep, FaultKind kind, unsigned slowMs, const FaultSpelling& spelling)
{
    switch (kind) {
    case FaultKind::Silence:
        return simStep + spelling.silence;
    case FaultKind::WrongAnswer:
        return simStep + spelling.wrongAnswer;
    case FaultKind::TwoAtOnce:
        return simStep + spelling.twoAtOnce;
    case FaultKind::Dropped:
        return simStep + spelling.dropped;
    case FaultKind::SlowInside:
    case FaultKind::SlowOutside:
        break;
    }
    // Both slow kinds, and any value outside the named kinds, end up here with slowMs appended.
    return simStep + spelling.slow + std::to_string(slowMs);
}

} // namespace testsupport
