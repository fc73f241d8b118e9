/*
 * Holds the table of target families and the pure record checks the simulator relies on.
 * RecordLength tells when a record is complete, and CheckRecord chooses its answer.
 * NegativeAcknowledge picks a byte that cannot be taken for either the received or the computed
 * sum. Nothing here keeps state between calls.
 */
#include <smallboot/BootProtocol.h>

#include <platform/base.h>

#include <array>
#include <cstdio>

namespace smallboot {

namespace {

// The first entry is the untyped family; the two LM5R entries share one identification.
constexpr std::array kFamilies{
    TargetFamily{ "None", 0x99, false },
    TargetFamily{ "ZT-PLC", 0x88, true },
    TargetFamily{ "CPU383", 0x77, true },
    TargetFamily{ "LM5R-341", 0x55, true },
    TargetFamily{ "LM5R-342", 0x55, true },
};

std::string Hex(BYTE value)
{
    char text[8];
    std::snprintf(text, sizeof text, "0x%02X", value);
    return text;
}

// Data bytes each address record must carry.
std::optional<std::size_t> RequiredDataBytes(BYTE type)
{
    switch (type) {
    case kEndOfFile:
        return 0;
    case kExtendedSegmentAddress:
    case kExtendedLinearAddress:
        return 2;
    case kStartSegmentAddress:
    case kStartLinearAddress:
        return 4;
    default:
        return std::nullopt;
    }
}

} // namespace

std::span<const TargetFamily> TargetFamilies()
{
    return kFamilies;
}

const TargetFamily* FindTargetFamily(std::string_view name)
{
    // The alias is checked before the table; an unknown name gives nullptr.
    if (EqualsNoCase(name, "RQ-CPU601"))
        return &kFamilies[0];
    for (const TargetFamily& family : kFamilies)
        if (EqualsNoCase(name, family.name))
            return &family;
    return nullptr;
}

BYTE ForeignIdentification(const TargetFamily& family)
{
    // Returns the first family whose identification differs; the complement is used only if every
    // family shares it.
    for (const TargetFamily& other : kFamilies)
        if (other.identification != family.identification)
            return other.identification;
    return static_cast<BYTE>(~family.identification);
}

std::size_t RecordLength(std::span<const BYTE, kRecordHeaderBytes> header)
{
    // An end record's count is ignored: 00 00 00 01 with any count still gives 5 bytes.
    const std::size_t data = header[3] == kEndOfFile ? 0 : header[0];
    return kRecordHeaderBytes + data + 1;
}

BYTE RecordSum(std::span<const BYTE> recordWithoutSum)
{
    // Summed in unsigned and then truncated, so only the low 8 bits of the total remain.
    unsigned sum = 0;
    for (BYTE byte : recordWithoutSum)
        sum += byte;
    return static_cast<BYTE>(sum);
}

BYTE NegativeAcknowledge(BYTE receivedSum, BYTE computedSum)
{
    const BYTE answer = static_cast<BYTE>(~receivedSum);
    // The complement differs from the received sum in every bit. If it happens to equal the
    // computed sum, flipping its low bit keeps it off both: received 0x0F and computed 0xF0 give
    // 0xF1.
    return answer != computedSum ? answer : static_cast<BYTE>(answer ^ 0x01);
}

RecordVerdict CheckRecord(std::span<const BYTE> record)
{
    RecordVerdict verdict;
    // Too short to hold a header and a sum; NegativeAcknowledge(0, 0) yields 0xFF.
    if (record.size() < kRecordHeaderBytes + 1) {
        verdict.problem = "record of " + std::to_string(record.size()) + " bytes is too short";
        verdict.answer = NegativeAcknowledge(0, 0);
        return verdict;
    }
    const BYTE count = record[0];
    const BYTE type = record[3];
    const BYTE received = record.back();
    const BYTE computed = RecordSum(record.first(record.size() - 1));
    verdict.answer = NegativeAcknowledge(received, computed);

    // The checks run in order, and only the first failure becomes the reported problem.
    if (record.size() != RecordLength(record.first<kRecordHeaderBytes>()))
        verdict.problem = "record length does not match its count";
    else if (received != computed)
        verdict.problem = "sum " + Hex(received) + " but the bytes add up to " + Hex(computed);
    else if (type == kData && count > kMaxDataBytes)
        verdict.problem = "data record of " + std::to_string(count) + " bytes exceeds the loader's "
            + std::to_string(kMaxDataBytes);
    else if (type != kData && !RequiredDataBytes(type))
        verdict.problem = "unknown record type " + Hex(type);
    else if (type != kData && count != *RequiredDataBytes(type))
        verdict.problem = "record type " + Hex(type) + " with " + std::to_string(count) + " data bytes";

    if (verdict.problem.empty()) {
        verdict.accepted = true;
        // An accepted record is answered with its own received sum.
        verdict.answer = received;
    }
    return verdict;
}

} // namespace smallboot
