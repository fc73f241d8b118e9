// Faults that a test asks a simulator to show at one step of its protocol, given on its command
// line as "--fault STEP[:N]:KIND[:MS]". Each simulator names its steps and carries the faults
// out; this module only reads them and hands each out once. Not for the simulators' older,
// lasting faults ("silent", "wrong-ack:N", ...), which stay with their own options.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

enum class FaultKind {
    Silence, // from this step on the loader sends nothing more
    Wrong, // one answer that is not the right one
    Double, // the answer twice in one write
    Drop, // the line goes away: the pseudo-terminal is closed and its announced path removed
    Slow, // the answer is held back for MS platform milliseconds
};

struct StepFault {
    std::string step; // one of the simulator's step names
    std::uint32_t occurrence = 1; // the N-th time the step comes (blocks, records, busy bytes, ...)
    FaultKind kind = FaultKind::Silence;
    std::uint32_t ms = 0; // Slow: how long the answer is held; Drop: how long before the line goes
};

// "STEP[:N]:KIND[:MS]" with STEP one of steps, N from 1, KIND silence, wrong, double, drop or
// slow; slow needs MS, drop may have it. None with a message in error otherwise.
std::optional<StepFault> ParseStepFault(
    std::string_view text, std::span<const std::string_view> steps, std::string& error);

// The faults of one simulator run. Each happens once: Take hands it out and forgets it.
class StepFaults {
public:
    void Add(StepFault fault) { m_faults.push_back(std::move(fault)); }
    bool Empty() const { return m_faults.empty(); }
    std::optional<StepFault> Take(std::string_view step, std::uint32_t occurrence);

private:
    std::vector<StepFault> m_faults;
};

// The kind's name as the option spells it.
const char* FaultKindName(FaultKind kind);
