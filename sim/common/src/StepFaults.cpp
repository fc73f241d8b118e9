/*
 * Parses one --fault text by splitting it at colons and matching the parts in order. The first
 * part is a step from the simulator's list, then an optional occurrence number, then a kind from
 * kKinds, and a time only for slow and drop. StepFaults keeps the parsed faults in the order they
 * were added. Take removes the first one that matches both step and occurrence, so each fault is
 * handed out once.
 */
#include <simcommon/StepFaults.h>

#include <simcommon/SimArguments.h>

#include <algorithm>
#include <array>

namespace {

struct KindName {
    std::string_view name;
    FaultKind kind;
};

constexpr std::array<KindName, 5> kKinds{ {
    { "silence", FaultKind::Silence },
    { "wrong", FaultKind::Wrong },
    { "double", FaultKind::Double },
    { "drop", FaultKind::Drop },
    { "slow", FaultKind::Slow },
} };

// Splits at every colon: "block:7:slow:2500" gives {"block", "7", "slow", "2500"}. Text without a
// colon gives one part, and a trailing colon gives an empty last part.
std::vector<std::string_view> Split(std::string_view text)
{
    std::vector<std::string_view> parts;
    for (;;) {
        const std::size_t colon = text.find(':');
        parts.push_back(text.substr(0, colon));
        if (colon == std::string_view::npos)
            return parts;
        text.remove_prefix(colon + 1);
    }
}

std::optional<StepFault> Refuse(std::string& error, std::string text)
{
    error = std::move(text);
    return std::nullopt;
}

} // namespace

const char* FaultKindName(FaultKind kind)
{
    for (const KindName& entry : kKinds) {
        if (entry.kind == kind)
            return entry.name.data();
    }
    // "?" is returned for a kind that is not in kKinds.
    return "?";
}

std::optional<StepFault> ParseStepFault(
    std::string_view text, std::span<const std::string_view> steps, std::string& error)
{
    const std::vector<std::string_view> parts = Split(text);
    const std::string quoted = "\"" + std::string(text) + "\"";
    // parts[0] always exists, because Split returns at least one part.
    if (std::find(steps.begin(), steps.end(), parts[0]) == steps.end())
        return Refuse(error, "unknown step in fault " + quoted);
    StepFault fault;
    fault.step = std::string(parts[0]);
    std::size_t next = 1;
    // The second part is the occurrence only when it is a number; otherwise it is read as the
    // kind, so "block:wrong" means the first block.
    if (next < parts.size() && ParseSimNumber(parts[next], fault.occurrence)) {
        if (fault.occurrence == 0)
            return Refuse(error, "steps count from 1 in fault " + quoted);
        ++next;
    }
    if (next >= parts.size())
        return Refuse(error, "no kind in fault " + quoted);
    const auto kind = std::find_if(
        kKinds.begin(), kKinds.end(), [&](const KindName& entry) { return entry.name == parts[next]; });
    if (kind == kKinds.end())
        return Refuse(error, "unknown kind in fault " + quoted);
    fault.kind = kind->kind;
    ++next;
    const bool timed = fault.kind == FaultKind::Slow || fault.kind == FaultKind::Drop;
    if (next < parts.size()) {
        // A time is accepted only for slow or drop, and only as the last part, so
        // "flash:wrong:100" and "flash:slow:100:200" are both refused.
        if (!timed || !ParseSimNumber(parts[next], fault.ms) || next + 1 != parts.size())
            return Refuse(error, "bad time in fault " + quoted);
    } else if (fault.kind == FaultKind::Slow) {
        return Refuse(error, "slow needs its milliseconds in fault " + quoted);
    }
    return fault;
}

std::optional<StepFault> StepFaults::Take(std::string_view step, std::uint32_t occurrence)
{
    // With two faults for the same step and occurrence, the first one added is handed out first
    // and the other stays for the next Take.
    const auto found = std::find_if(m_faults.begin(), m_faults.end(),
        [&](const StepFault& fault) { return fault.step == step && fault.occurrence == occurrence; });
    if (found == m_faults.end())
        return std::nullopt;
    StepFault fault = std::move(*found);
    m_faults.erase(found);
    return fault;
}
