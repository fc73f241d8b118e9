#include "CliOptions.h"

#include <platform/base.h>

#include <cctype>
#include <filesystem>

namespace {

struct CommandName {
    const char* name;
    CliCommand command;
    std::size_t operands;
};

constexpr CommandName kCommands[] = {
    { "image-to-plc", CliCommand::ImageToPlc, 1 },
    { "image-to-card", CliCommand::ImageToCard, 1 },
    { "compress", CliCommand::Compress, 1 },
    { "inspect", CliCommand::Inspect, 1 },
    { "os-to-device", CliCommand::OsToDevice, 1 },
    { "os-to-card", CliCommand::OsToCard, 1 },
    { "list-ports", CliCommand::ListPorts, 0 },
};

bool IsHex(const std::string& text)
{
    std::string_view digits = text;
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    if (digits.empty() || digits.size() > 8)
        return false;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

} // namespace

std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& arguments, std::string& error)
{
    CliOptions options;
    options.language = LANG_ENGLISH;
    std::optional<CommandName> command;

    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        auto value = [&](std::string& into) {
            if (i + 1 >= arguments.size()) {
                error = "option " + argument + " needs a value";
                return false;
            }
            into = arguments[++i];
            return true;
        };
        std::string text;
        if (argument == "-h" || argument == "--help") {
            options.command = CliCommand::Help;
            return options;
        } else if (argument == "--language" || argument == "--lang") {
            if (!value(text))
                return std::nullopt;
            if (EqualsNoCase(text, "german"))
                options.language = LANG_GERMAN;
            else if (EqualsNoCase(text, "english"))
                options.language = LANG_ENGLISH;
            else if (EqualsNoCase(text, "french"))
                options.language = LANG_FRENCH;
            else {
                error = "unknown language \"" + text + "\" (english, german or french)";
                return std::nullopt;
            }
        } else if (argument == "--device") {
            if (!value(options.device))
                return std::nullopt;
        } else if (argument == "--force") {
            options.force = true;
        } else if (argument == "--host") {
            if (!value(options.host))
                return std::nullopt;
        } else if (argument == "--port") {
            if (!value(options.port))
                return std::nullopt;
            options.ports.push_back(options.port);
        } else if (argument == "--gateway") {
            if (!value(options.gateway))
                return std::nullopt;
        } else if (argument == "--connect-timeout") {
            if (!value(text))
                return std::nullopt;
            LONG seconds = 0;
            if (!ReadSignedDecimal(text, seconds) || seconds <= 0 || seconds > 86400) {
                error = "connect time-out \"" + text + "\" is not a number of seconds (1 to 86400)";
                return std::nullopt;
            }
            options.connectTimeoutSeconds = static_cast<DWORD>(seconds);
        } else if (argument == "--card-dir") {
            if (!value(options.cardDirectory))
                return std::nullopt;
        } else if (argument == "-o" || argument == "--output") {
            if (!value(options.output))
                return std::nullopt;
        } else if (argument == "--jump-address") {
            if (!value(text))
                return std::nullopt;
            if (!IsHex(text)) {
                error = "jump address \"" + text + "\" is not a hexadecimal number";
                return std::nullopt;
            }
            options.jumpAddress = ReadHexUnsigned(text.c_str());
        } else if (argument.size() > 1 && argument[0] == '-') {
            error = "unknown option " + argument;
            return std::nullopt;
        } else if (!command) {
            for (const CommandName& known : kCommands) {
                if (argument == known.name)
                    command = known;
            }
            if (!command) {
                error = "unknown command \"" + argument + "\"";
                return std::nullopt;
            }
        } else {
            options.operands.push_back(argument);
        }
    }

    if (!command) {
        error = "no command given";
        return std::nullopt;
    }
    options.command = command->command;
    if (options.operands.size() != command->operands) {
        error = std::string(command->name) + " takes " + std::to_string(command->operands) + " file";
        return std::nullopt;
    }
    if (options.command == CliCommand::ImageToCard && options.host.empty()) {
        error = "image-to-card needs --host HOST[:PORT]";
        return std::nullopt;
    }
    if (options.command == CliCommand::ImageToPlc && options.port.empty()) {
        error = "image-to-plc needs --port COM1..COM4 or a device path";
        return std::nullopt;
    }
    if (options.command == CliCommand::OsToDevice && options.port.empty() == options.gateway.empty()) {
        error = "os-to-device needs either --port COM1..COM4|/dev/... (straight to the boot loader) or "
                "--gateway HOST[:PORT] (controller session), not both";
        return std::nullopt;
    }
    if (options.command == CliCommand::OsToCard && options.gateway.empty()) {
        error = "os-to-card needs --gateway HOST[:PORT]";
        return std::nullopt;
    }
    const bool osCommand
        = options.command == CliCommand::OsToDevice || options.command == CliCommand::OsToCard;
    if (!options.device.empty() && (!osCommand || options.gateway.empty())) {
        error = "--device chooses the gateway device of os-to-device and os-to-card; it needs --gateway "
                "HOST[:PORT]";
        return std::nullopt;
    }
    if (options.command == CliCommand::Compress && options.output.empty())
        options.output = CompressedImageName(options.operands[0]);
    return options;
}

std::string CompressedImageName(const std::string& rawPath)
{
    std::filesystem::path path(rawPath);
    path.replace_extension(".nbk");
    return path.string();
}

bool IsOsFilePath(const std::string& path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    return EqualsNoCase(extension, ".hex") || EqualsNoCase(extension, ".h86");
}

const char* CliUsage()
{
    return "usage: corvane-flash [--language english|german|french] COMMAND ...\n"
           "\n"
           "commands:\n"
           "  image-to-plc IMAGE --port COM1|/dev/... [--gateway HOST:PORT] [--connect-timeout SECONDS]\n"
           "      [--jump-address HEX]\n"
           "      download an image (.nb0 is compressed first) over RS-232 to the controller's boot\n"
           "      loader; with --gateway the hardware check runs first; the boot loader must answer\n"
           "      within the time-out (default 60 s)\n"
           "  image-to-card IMAGE --host HOST[:PORT] [--card-dir DIR]\n"
           "      upload an image file unchanged onto the controller's memory card by FTP\n"
           "      (default directory /disk_mmc/VARNHOLT/RQ-CPU702/)\n"
           "  compress RAW [-o OUT.nbk] [--jump-address HEX]\n"
           "      compress a raw image (.nb0) into a .nbk file (default: same name, .nbk)\n"
           "  os-to-device OSFILE --port COM1|/dev/... [--force]\n"
           "      send an OS file (.hex, .h86) over RS-232 straight to a waiting boot loader\n"
           "  os-to-device OSFILE --gateway HOST[:PORT] [--device NAME] [--force]\n"
           "      log in through the gateway, stop the controller, read its device information,\n"
           "      check the file against it, reset it and send the update command, then send the\n"
           "      OS over the serial port that the gateway's device entry names\n"
           "  os-to-card OSFILE --gateway HOST[:PORT] [--device NAME] [--force]\n"
           "      write the memory-card form (.osx) of a single-part OS file and send it through\n"
           "      the gateway onto the controller's memory card\n"
           "      --device NAME: the gateway device to work on. A device the gateway is connected to\n"
           "      is taken without asking when it fits (names a serial port; for LM5R-342\n"
           "      memory-card files an address will do), and NAME must then be that device;\n"
           "      otherwise NAME is chosen, or without --device the first device that fits\n"
           "      --force: send a file although its check found bad lines or no end record\n"
           "      Ctrl-C ends a session or transfer at its current step and closes the connection\n"
           "  inspect FILE.nbk|FILE.nb0|OSFILE\n"
           "      show the header of a .nbk file and check its stream, the size of a raw image\n"
           "      and what compression makes of it, or the information of an OS file (.hex, .h86)\n"
           "      and check its records; exit 1 on findings\n"
           "  list-ports\n"
           "      list the serial devices (by-id names, USB ids, driver), which COM name opens each, and\n"
           "      how to map a COM name whose device is absent\n"
           "  --version\n"
           "      print the version\n"
           "\n"
           "French texts exist for the OS commands only; the image commands show English then.\n";
}
