/*
 * Turns the fault taken for a step, if any, into what the line sends. Silence and drop faults are
 * recorded in m_muted and m_dropped for the simulator to check.
 */
#include <simcommon/StepAnswers.h>

void StepAnswers::Answer(StepAnswerLine& line, const std::optional<StepFault>& fault,
    const StepAnswer& answer, std::uint64_t heldMs)
{
    if (!fault) {
        if (answer.right)
            line.Send(*answer.right);
        return;
    }
    switch (fault->kind) {
    case FaultKind::Silence:
        m_muted = true;
        return;
    case FaultKind::Wrong:
        line.Send(answer.wrong);
        return;
    case FaultKind::Double:
        line.SendTwice(answer.right.value_or(answer.unansweredTwice));
        return;
    case FaultKind::Drop:
        line.Wait(fault->ms);
        m_dropped = true;
        line.Drop();
        return;
    case FaultKind::Slow:
        // For example, ms 2500 with 1000 already held waits 1500 more; when heldMs is at least ms,
        // the answer goes at once.
        if (fault->ms > heldMs)
            line.Wait(static_cast<DWORD>(fault->ms - heldMs));
        if (answer.right)
            line.Send(*answer.right);
        return;
    }
}
