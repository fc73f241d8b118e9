// The command line of corvane-flash: a subcommand, its operands and options. Parsing only;
// nothing here touches files or the network.
#pragma once

#include <platform/types.h>

#include <optional>
#include <string>
#include <vector>

enum class CliCommand { ImageToPlc, ImageToCard, Compress, Inspect, OsToDevice, OsToCard, ListPorts, Help };

struct CliOptions {
    CliCommand command = CliCommand::Help;
    WORD language = 0; // LANG_ENGLISH, LANG_GERMAN or LANG_FRENCH (OS commands only)
    std::vector<std::string> operands; // files, in order
    std::string host; // image-to-card: "host" or "host:port"
    std::string cardDirectory; // image-to-card: empty for the default
    std::string output; // compress: the ".nbk" to write
    DWORD jumpAddress = 0; // compress, image-to-plc: the header's jump address
    std::string port; // image-to-plc, os-to-device: "COM1".."COM4" or a device path; in a
                      // parallel run, the one port of this run
    std::vector<std::string> ports; // every --port given, in order
    std::string gateway; // image-to-plc: "host:port" of the gateway; empty: no check;
                         // os-to-device, os-to-card: the gateway of the controller session
    std::string device; // os-to-*: the gateway device to choose; empty: the first usable
    bool force = false; // os-to-*: send a file although its check found faults
    DWORD connectTimeoutSeconds = 60; // image-to-plc: how long to wait for the boot loader
    bool json = false; // one JSON object per event and a final result
    int verbosity = 1; // 0: -q, 1: normal, 2: -v
};

// Nullopt with a message in `error` for an unknown command or option, a missing value or a
// wrong number of operands.
std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& arguments, std::string& error);

// "image.nb0" -> "image.nbk"; a name without extension gets ".nbk" appended.
std::string CompressedImageName(const std::string& rawPath);

// OS files of the Download program (".hex", ".h86", any letter case); inspect reads them as such.
bool IsOsFilePath(const std::string& path);

const char* CliUsage();
