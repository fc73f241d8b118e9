// Faults injected into the controller services on request.
#include "service_handlers.h"

namespace gatewaysim {

std::optional<std::uint32_t> ApplyFaults(Controller& controller, FaultService service, unsigned block)
{
    std::optional<std::uint32_t> error;
    for (const ServiceFault& fault : controller.config->faults) {
        // Block 0 matches every block. Every matching fault applies: Drop and Slow add up, and of
        // several Error faults the last one wins.
        if (fault.service != service || (fault.block != 0 && fault.block != block))
            continue;
        switch (fault.kind) {
        case FaultKind::Drop:
            controller.dropConnection = true;
            break;
        case FaultKind::Slow:
            // Accumulates across calls until the server resets it after a reply.
            controller.replyDelayMs += fault.value;
            break;
        case FaultKind::Error:
            error = fault.value;
            break;
        }
    }
    return error;
}

} // namespace gatewaysim
