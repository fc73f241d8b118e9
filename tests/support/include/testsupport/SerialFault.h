// The fault a serial boot loader simulator (rq700-sim, smallboot-sim) is told to show at one
// step of a fault-matrix cell, as its "--fault STEP[:N]:KIND[:MS]" option takes it.
#pragma once

#include <testsupport/FaultMatrix.h>

#include <string>

namespace testsupport {

// The "--fault" value for kind at simStep (the simulator's step name with the occurrence, e.g.
// "block:2"). slowMs is when a slow answer comes and is used only for the two slow kinds.
std::string SerialFaultArgument(const std::string& simStep, FaultKind kind, unsigned slowMs);

} // namespace testsupport
