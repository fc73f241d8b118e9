// The PC's side of the serial OS transfer, played over the platform serial API with the
// download program's settings, time-outs and acceptance rules, for end-to-end tests.
#pragma once

#include <platform/types.h>

#include <string>
#include <vector>

enum class PcOutcome {
    Success, // "OS successful transfered!"
    Timeout, // no identification or acknowledgement in time
    WrongAcknowledge, // identification or acknowledgement does not match
    FlashTimeout, // no flash reply in time
    FlashFailed, // unexpected flash reply, or silence inside the wait loop
    PortFailed,
};

const char* OutcomeName(PcOutcome outcome);

struct PcRun {
    PcOutcome outcome = PcOutcome::PortFailed;
    unsigned recordsAcknowledged = 0;
    std::vector<BYTE> flashBytes; // every byte read in the flash phase
    std::string detail;
};

// Record bytes as the PC sends them: count, address, type, data (none for the end record) and
// the plain 8-bit sum. Lines are expected well formed; this is a fixture reader.
std::vector<std::vector<BYTE>> PcRecordsFromHexText(const std::string& text);

// identification: what the file's target type expects; typed: a file of ZT-PLC, CPU383 or LM5R.
PcRun RunPcTransfer(
    const std::string& port, BYTE identification, bool typed, const std::vector<std::vector<BYTE>>& records);
