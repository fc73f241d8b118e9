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
    std::string commandName; // as typed: "image-to-plc"
    WORD language = 0; // LANG_ENGLISH, LANG_GERMAN or LANG_FRENCH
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
    bool force = false; // send a file although its check found faults
    DWORD connectTimeoutSeconds = 60; // image-to-plc: how long to wait for the boot loader
    bool json = false; // one JSON object per event and a final result
    int verbosity = 1; // 0: -q, 1: normal, 2: -v
};

// What the command line asks for: a command to run, or an answer already complete (help or
// version on stdout, exit 0; a usage error with the command's usage on stderr, exit 2).
struct CliParse {
    std::optional<CliOptions> options;
    int exitCode = 0;
    std::string out;
    std::string err;
};

// defaultLanguage: the language when --language is not given (LanguageFromLocale).
CliParse ParseCommandLine(const std::vector<std::string>& arguments, WORD defaultLanguage);

// Nullopt with the first line of the usage error in `error`; help and version are errors here.
std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& arguments, std::string& error);

// German or French when the locale variables say so (LC_ALL, then LC_MESSAGES, then LANG; the
// first one set wins, as the C library decides), otherwise English. Null means unset.
WORD LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang);

// "image.nb0" -> "image.nbk"; a name without extension gets ".nbk" appended.
std::string CompressedImageName(const std::string& rawPath);

// OS files of the Download program (".hex", ".h86", any letter case); inspect reads them as such.
bool IsOsFilePath(const std::string& path);
