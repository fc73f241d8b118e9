// Carrying out a step's answer, or the fault a test asked for at that step, the same way in
// every boot loader simulator. Each simulator keeps its steps and what they answer as data, and
// its own way to send (answer delay, lasting silence) behind StepAnswerLine.
#pragma once

#include <simcommon/StepFaults.h>

#include <platform/types.h>

#include <cstdint>
#include <optional>
#include <string_view>

// The simulator's side of the line, as the step answers use it.
class StepAnswerLine {
public:
    // One answer, as the loader sends its answers.
    virtual void Send(BYTE byte) = 0;
    // The same answer twice in one write.
    virtual void SendTwice(BYTE byte) = 0;
    // Waits platform milliseconds (ends early when the simulator is told to stop).
    virtual void Wait(DWORD platformMs) = 0;
    // Takes the line away, as an unplugged adapter does.
    virtual void Drop() = 0;

protected:
    // The simulator is the line; nothing owns it through this view.
    ~StepAnswerLine() = default;
};

// What one step answers.
struct StepAnswer {
    std::optional<BYTE> right; // nullopt: the step has no answer
    BYTE wrong; // what a wrong answer sends
    BYTE unansweredTwice; // what a doubled answer sends when the step has no answer of its own
};

// The step faults of one run and what they have done so far.
class StepAnswers {
public:
    explicit StepAnswers(StepFaults faults)
        : m_faults(std::move(faults))
    {
    }

    // The fault asked for at the occurrence-th time of step, once.
    std::optional<StepFault> Take(std::string_view step, std::uint32_t occurrence)
    {
        return m_faults.Take(step, occurrence);
    }
    // Sends answer.right, or shows fault: silence mutes the loader, wrong sends answer.wrong,
    // double sends the answer twice, drop takes the line away after the fault's MS, slow holds
    // the answer until MS after the step began (heldMs ago).
    void Answer(StepAnswerLine& line, const std::optional<StepFault>& fault, const StepAnswer& answer,
        std::uint64_t heldMs = 0);

    // A silence fault has come: the loader sends nothing more.
    bool Muted() const { return m_muted; }
    // A drop fault has come: the line is gone.
    bool Dropped() const { return m_dropped; }

private:
    StepFaults m_faults; // still to come
    bool m_muted = false;
    bool m_dropped = false;
};
