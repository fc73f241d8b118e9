// The fault a simulator is told to show at one step of a fault-matrix cell, as its fault option
// (rq700-sim's and smallboot-sim's "--fault", gateway-sim's "--step-fault") takes it. The simulators name
// their steps alike and spell the kinds each their own way.
#pragma once

#include <testsupport/FaultMatrix.h>

#include <string>

namespace testsupport {

// What follows the step name for each kind; a slow answer's milliseconds come after `slow`.
struct FaultSpelling {
    const char* silence;
    const char* wrongAnswer;
    const char* twoAtOnce;
    const char* dropped;
    const char* slow;
};

// The serial boot loaders (rq700-sim, smallboot-sim): "STEP[:N]:KIND[:MS]".
inline constexpr FaultSpelling kSerialSimFaults{ ":silence", ":wrong", ":double", ":drop", ":slow:" };
// The gateway (gateway-sim): "STEP:KIND", "STEP:slow=MS".
inline constexpr FaultSpelling kGatewaySimFaults{ ":mute", ":wrong", ":double", ":drop", ":slow=" };

// The option value for kind at simStep (the simulator's step name, with the occurrence where
// it counts them, e.g. "block:2"). slowMs is when a slow answer comes; the other kinds ignore it.
std::string SimulatorFaultArgument(
    const std::string& simStep, FaultKind kind, unsigned slowMs, const FaultSpelling& spelling);

} // namespace testsupport
