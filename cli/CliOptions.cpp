/*
 * Turns corvane-flash's argument list into CliOptions with CLI11. One table of commands defines a
 * subcommand each, options shared by several commands come from OptionSet, and every description
 * is wrapped before parsing. Parsing fills Typed with raw text; ParseCommandLine then converts it
 * (language, verbosity, jump address, default output name) and applies the cross-option rules of
 * CheckCombination. Help and version end as successful results carrying text. Any failure becomes
 * a usage error that carries the message and the help of the command that was named, found even
 * when parsing stopped before that command.
 */
#include "CliOptions.h"

#include "ExitCodes.h"

#include <platform/base.h>
#include <programinfo/version.h>

#include <CLI/CLI.hpp>

#include <cctype>
#include <filesystem>
#include <set>

namespace {

// The top-level help prints this after the command list, because make_help appends make_footer
// last.
constexpr const char* kFooter
    = "Exit status: 0 done, 1 failed, 2 usage error, 3 refused by a check of the file before anything\n"
      "was sent, 130 interrupted (Ctrl-C or SIGTERM end the work at its current step: port and\n"
      "gateway connection closed, memory-card file removed).\n"
      "Language: --language, else German or French from LC_ALL, LC_MESSAGES or LANG, else English\n"
      "(the image commands have English and German texts only).";

struct CommandName {
    const char* name;
    CliCommand command;
    const char* description;
};

// The table's order is the order in which commands are defined, shown in help and listed by
// NoCommandText. ParseCommandLine maps a parsed command back to its CliCommand by matching the
// name here.
constexpr CommandName kCommands[] = {
    { "image-to-plc", CliCommand::ImageToPlc,
        "Download an image (.nb0 is compressed first) over RS-232 to the controller's boot loader; with "
        "--gateway the hardware check runs first. Several --port download to several controllers at once." },
    { "image-to-card", CliCommand::ImageToCard,
        "Upload an image file unchanged onto the controller's memory card by FTP (default directory "
        "/disk_mmc/VARNHOLT/RQ-CPU702/)." },
    { "compress", CliCommand::Compress, "Compress a raw image (.nb0) into a .nbk file." },
    { "inspect", CliCommand::Inspect,
        "Show the header of a .nbk file and check its stream, the size of a raw image and what "
        "compression makes of it, or the information of an OS file (.hex, .h86) and check its "
        "records; exit 1 on findings." },
    { "os-to-device", CliCommand::OsToDevice,
        "Send an OS file (.hex, .h86) over RS-232: with --port straight to a waiting boot loader (several "
        "--port: to several at once); with --gateway log in, stop the controller, check the file "
        "against its device information, reset it, send the update command, then send the OS over "
        "the serial port that the gateway's device entry names." },
    { "os-to-card", CliCommand::OsToCard,
        "Write the memory-card form (.osx) of a single-part OS file and send it through the gateway "
        "onto the controller's memory card." },
    { "list-ports", CliCommand::ListPorts,
        "List the serial devices (by-id names, USB ids, driver), which COM name opens each, and how to "
        "map a COM name whose device is absent." },
};

// Breaks a help text into lines of at most `width` characters at spaces; the help's formatter
// indents the lines after the first.
std::string Wrapped(const std::string& text, std::size_t width = 62)
{
    std::string wrapped;
    std::size_t lineLength = 0;
    std::size_t start = 0;
    while (start < text.size()) {
        std::size_t end = text.find(' ', start);
        if (end == std::string::npos)
            end = text.size();
        // Words end at single spaces. A word longer than width still gets a line of its own,
        // because a break happens only when lineLength > 0. Example with width 4: "ab cd" gives
        // "ab", then 2 + 1 + 2 = 5 > 4, so a newline and then "cd".
        const std::size_t wordLength = end - start;
        if (lineLength > 0 && lineLength + 1 + wordLength > width) {
            wrapped += '\n';
            lineLength = 0;
        } else if (lineLength > 0) {
            wrapped += ' ';
            ++lineLength;
        }
        wrapped.append(text, start, wordLength);
        lineLength += wordLength;
        // Stepping past the space just found means a trailing space ends the loop without adding
        // an empty word.
        start = end + 1;
    }
    return wrapped;
}

// Every description of the line's commands and options, wrapped.
void WrapDescriptions(CLI::App& app)
{
    for (CLI::Option* option : app.get_options())
        option->description(Wrapped(option->get_description()));
    // The recursion wraps options and descriptions at every level of subcommands, not just the
    // top.
    for (CLI::App* command : app.get_subcommands({})) {
        command->description(Wrapped(command->get_description()));
        WrapDescriptions(*command);
    }
}

// Help as every program of the suite answers it: the usage line first, then what it does.
class UsageFirstFormatter : public CLI::Formatter {
public:
    UsageFirstFormatter()
    {
        label("Usage", "usage");
        column_width(34);
    }

    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override
    {
        // Sub mode, the form a command takes inside another's help, keeps the expanded layout. The
        // full help is assembled with the usage line first and a blank line before the footer.
        if (mode == CLI::AppFormatMode::Sub)
            return make_expanded(app);
        return make_usage(app, std::move(name)) + make_description(app) + make_positionals(app)
            + make_groups(app, mode) + make_subcommands(app, mode) + "\n" + make_footer(app);
    }
};

bool IsHex(std::string_view digits)
{
    // The prefix is removed only when digits follow it. "0x" alone keeps its 'x', which then fails
    // the digit test.
    if (digits.size() > 2 && digits[0] == '0' && (digits[1] == 'x' || digits[1] == 'X'))
        digits.remove_prefix(2);
    // Between one and eight digits, so every accepted text fits in 32 bits. Example: "0x80001000"
    // has eight digits and passes; "123456789" has nine and fails.
    if (digits.empty() || digits.size() > 8)
        return false;
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return true;
}

// The values as typed, read into CliOptions once the line has parsed.
struct Typed {
    std::string operand;
    std::string language;
    std::string jumpAddress;
    bool quiet = false;
    bool verbose = false;
};

// The options more than one command has, each defined once.
struct OptionSet {
    // Both are references into ParseCommandLine's locals, which outlive the app that the options
    // are bound to.
    CliOptions& options;
    Typed& typed;

    void Port(CLI::App& command, const char* text) const
    {
        // Each --port takes exactly one value, and every occurrence is kept in order. So "--port
        // COM1 --port COM2" gives two ports rather than the last one alone.
        command.add_option("--port", options.ports, text)
            ->type_name("COMn|/dev/...")
            ->expected(1)
            ->allow_extra_args(false)
            ->take_all();
    }
    void Gateway(CLI::App& command, const char* text) const
    {
        command.add_option("--gateway", options.gateway, text)->type_name("HOST[:PORT]");
    }
    void Device(CLI::App& command) const
    {
        command
            .add_option("--device", options.device,
                "The gateway device to work on. A device the gateway is connected to is taken without "
                "asking when it fits, and NAME must then be that device; otherwise NAME is chosen, or "
                "without --device the first device that fits.")
            ->type_name("NAME");
    }
    void Force(CLI::App& command, const char* text) const
    {
        command.add_flag("--force", options.force, text);
    }
    void JumpAddress(CLI::App& command) const
    {
        command
            .add_option(
                "--jump-address", typed.jumpAddress, "The jump address written into the image's header.")
            ->type_name("HEX")
            ->check([](const std::string& text) {
                return IsHex(text) ? std::string()
                                   : "jump address \"" + text + "\" is not a hexadecimal number";
            });
    }
};

void DefineCommand(CLI::App& app, const CommandName& command, const OptionSet& set)
{
    CLI::App& sub = *app.add_subcommand(command.name, command.description);
    CliOptions& options = set.options;
    switch (command.command) {
    case CliCommand::ImageToPlc:
        sub.add_option("IMAGE", set.typed.operand, "The image, .nbk or .nb0.")->required();
        set.Port(sub, "The serial port of the boot loader; give it more than once for several controllers.");
        // image-to-plc cannot run without a port. For os-to-device, the rule that one of --port or
        // --gateway is needed is left to CheckCombination, since the parser here can only make
        // them exclude each other.
        sub.get_option("--port")->required();
        set.Gateway(sub, "Run the hardware check through this gateway first.");
        sub.add_option("--connect-timeout", options.connectTimeoutSeconds,
               "How long to wait for the boot loader to answer after the controller restarts.")
            ->type_name("SECONDS")
            ->check(CLI::Range(1, 86400))
            ->capture_default_str();
        set.JumpAddress(sub);
        set.Force(sub, "Send a .nbk file although its checksum does not match its stream.");
        break;
    case CliCommand::ImageToCard:
        sub.add_option("IMAGE", set.typed.operand, "The image file.")->required();
        sub.add_option("--host", options.host, "The controller's FTP server.")
            ->type_name("HOST[:PORT]")
            ->required();
        sub.add_option("--card-dir", options.cardDirectory, "The directory on the card.")->type_name("DIR");
        break;
    case CliCommand::Compress:
        sub.add_option("RAW", set.typed.operand, "The raw image (.nb0).")->required();
        sub.add_option("-o,--output", options.output, "The .nbk to write (default: same name, .nbk).")
            ->type_name("OUT.nbk");
        set.JumpAddress(sub);
        break;
    case CliCommand::Inspect:
        sub.add_option("FILE", set.typed.operand, "A .nbk, .nb0, .hex or .h86 file.")->required();
        break;
    case CliCommand::OsToDevice:
        sub.add_option("OSFILE", set.typed.operand, "The OS file (.hex, .h86).")->required();
        set.Port(sub, "The serial port of a waiting boot loader; give it more than once for several.");
        set.Gateway(sub, "Prepare the controller through this gateway first (controller session).");
        sub.get_option("--port")->excludes(sub.get_option("--gateway"));
        set.Device(sub);
        set.Force(sub, "Send a file although its check found bad lines or no end record.");
        break;
    case CliCommand::OsToCard:
        sub.add_option("OSFILE", set.typed.operand, "The OS file (.hex, .h86), single part.")->required();
        set.Gateway(sub, "The gateway of the controller session.");
        sub.get_option("--gateway")->required();
        set.Device(sub);
        set.Force(sub, "Send a file although its check found bad lines or no end record.");
        break;
    // list-ports and the help entry take no options of their own.
    case CliCommand::ListPorts:
    case CliCommand::Help:
        break;
    }
}

// The rules a parser cannot say by itself; empty when the line is sound.
std::string CheckCombination(CliOptions& options)
{
    // The rules run in order and the first one broken is the message. For example, several ports
    // with a gateway report the gateway conflict before any duplicate port is looked at.
    if (options.command == CliCommand::OsToDevice && options.ports.empty() && options.gateway.empty())
        return "os-to-device needs either --port COM1..COM4|/dev/... (straight to the boot loader) or "
               "--gateway HOST[:PORT] (controller session)";
    if (!options.device.empty() && options.gateway.empty())
        return "--device chooses the gateway device; it needs --gateway HOST[:PORT]";
    if (options.ports.size() > 1 && !options.gateway.empty())
        return "several --port cannot go with --gateway: the gateway prepares one controller";
    std::set<std::string> seen;
    for (const std::string& port : options.ports) {
        if (port.empty())
            return "--port needs a port name";
        // A port name counts as duplicate only when spelled the same. "--port COM1 --port COM1"
        // gives "the port COM1 is given twice".
        if (!seen.insert(port).second)
            return "the port " + port + " is given twice";
    }
    // The first port is also kept alone in port, so single-port code needs no vector.
    if (!options.ports.empty())
        options.port = options.ports.front();
    return {};
}

std::optional<WORD> LanguageNamed(const std::string& text)
{
    // Case is ignored, and only the full names are accepted: "German" passes, "de" does not.
    if (EqualsNoCase(text, "german"))
        return LANG_GERMAN;
    if (EqualsNoCase(text, "english"))
        return LANG_ENGLISH;
    if (EqualsNoCase(text, "french"))
        return LANG_FRENCH;
    return std::nullopt;
}

// The command named on the line, also when parsing stopped before it was reached.
CLI::App* NamedCommand(CLI::App& app, const std::vector<std::string>& arguments)
{
    // A command that was parsed wins. Otherwise the first argument equal to a command name is
    // taken, so help for the right command can be shown even when parsing stopped before reaching
    // it.
    if (const auto parsed = app.get_subcommands(); !parsed.empty())
        return parsed.front();
    for (const std::string& argument : arguments) {
        for (CLI::App* command : app.get_subcommands({})) {
            if (argument == command->get_name())
                return command;
        }
    }
    return nullptr;
}

// Why no command was found: the first word that is neither an option nor a language.
std::string NoCommandText(const std::vector<std::string>& arguments)
{
    for (std::size_t i = 0; i < arguments.size(); ++i) {
        const std::string& argument = arguments[i];
        // The word after --language or --lang is its value, not a command, so it is skipped. The
        // "--lang=german" form is one word starting with '-' and is passed over anyway.
        if (argument == "--language" || argument == "--lang") {
            ++i;
            continue;
        }
        // Example: "--lang german flsh x" skips "german" and reports unknown command "flsh",
        // followed by every name in kCommands.
        if (!argument.empty() && argument[0] != '-') {
            std::string names;
            for (const CommandName& command : kCommands)
                names += std::string(names.empty() ? "" : ", ") + command.name;
            return "unknown command \"" + argument + "\" (" + names + ")";
        }
    }
    return "no command given";
}

CliParse UsageError(CLI::App& app, const std::vector<std::string>& arguments, const std::string& message)
{
    CliParse parse;
    parse.exitCode = kExitUsage;
    CLI::App* command = NamedCommand(app, arguments);
    // The message comes first, then the help of the named command, or the top-level help when none
    // was named.
    parse.err = "corvane-flash: " + message + "\n\n"
        + (command != nullptr ? command->help("corvane-flash") : app.help());
    return parse;
}

} // namespace

CliParse ParseCommandLine(const std::vector<std::string>& arguments, WORD defaultLanguage)
{
    CliOptions options;
    Typed typed;
    CLI::App app(
        "Download images and operating systems to Corvane controllers from a shell.", "corvane-flash");
    app.formatter(std::make_shared<UsageFirstFormatter>());
    app.set_version_flag("--version", std::string("corvane-flash ") + CorvaneVersion);
    app.set_help_flag("-h,--help", "Print this help, or a command's help after the command, and exit.");
    app.require_subcommand(1, 1);
    app.fallthrough();
    app.footer(kFooter);
    app.add_option("--language,--lang", typed.language, "The texts' language: english, german or french.")
        ->type_name("LANGUAGE");
    app.add_flag("--json", options.json, "One JSON object per line for each event and a final result.");
    CLI::Option* quiet = app.add_flag(
        "-q,--quiet", typed.quiet, "Only errors, summaries and what list-ports and inspect report.");
    app.add_flag("-v,--verbose", typed.verbose, "Also the workflow's states and details.")->excludes(quiet);
    const OptionSet set{ options, typed };
    for (const CommandName& command : kCommands)
        DefineCommand(app, command, set);
    WrapDescriptions(app);

    // The vector form of CLI::App::parse takes the arguments last first. The original order is
    // still what NamedCommand and NoCommandText search.
    std::vector<std::string> reversed(arguments.rbegin(), arguments.rend());
    try {
        app.parse(reversed);
    } catch (const CLI::CallForHelp&) {
        CLI::App* command = NamedCommand(app, arguments);
        return CliParse{ std::nullopt, kExitDone,
            command != nullptr ? command->help("corvane-flash") : app.help(), {} };
    } catch (const CLI::CallForVersion&) {
        return CliParse{ std::nullopt, kExitDone, std::string("corvane-flash ") + CorvaneVersion + "\n", {} };
    } catch (const CLI::ParseError& error) {
        // With no command found on the line, the message names the unknown word instead of CLI11's
        // text about a required subcommand.
        if (NamedCommand(app, arguments) == nullptr)
            return UsageError(app, arguments, NoCommandText(arguments));
        return UsageError(app, arguments, error.what());
    }

    // After a successful parse, require_subcommand(1, 1) leaves exactly one command.
    CLI::App* command = app.get_subcommands().front();
    for (const CommandName& known : kCommands) {
        if (command->get_name() == known.name) {
            options.command = known.command;
            options.commandName = known.name;
        }
    }
    options.operands = { typed.operand };
    // The caller's default, such as one taken from the locale, applies unless --language names
    // another. An unknown name is a usage error, not a quiet fallback.
    options.language = defaultLanguage;
    if (!typed.language.empty()) {
        const auto language = LanguageNamed(typed.language);
        if (!language)
            return UsageError(
                app, arguments, "unknown language \"" + typed.language + "\" (english, german or french)");
        options.language = *language;
    }
    // Quiet gives 0, neither flag gives 1, verbose gives 2. The excludes on --verbose keeps both
    // from coming together.
    options.verbosity = typed.quiet ? 0 : (typed.verbose ? 2 : 1);
    if (!typed.jumpAddress.empty())
        options.jumpAddress = ReadHexUnsigned(typed.jumpAddress.c_str());
    if (const std::string problem = CheckCombination(options); !problem.empty())
        return UsageError(app, arguments, problem);
    // The default output is the raw path with its extension replaced. "img/os.nb0" becomes
    // "img/os.nbk", and "os" becomes "os.nbk".
    if (options.command == CliCommand::Compress && options.output.empty())
        options.output = CompressedImageName(options.operands[0]);
    return CliParse{ std::move(options), kExitDone, {}, {} };
}

std::optional<CliOptions> ParseCliOptions(const std::vector<std::string>& arguments, std::string& error)
{
    // The language here is always English. Only the message's first line is kept, dropping the
    // help that follows it. For help or version there are no options either, and error gets the
    // first line of that text.
    CliParse parse = ParseCommandLine(arguments, LANG_ENGLISH);
    if (!parse.options) {
        const std::string& text = parse.err.empty() ? parse.out : parse.err;
        error = text.substr(0, text.find('\n'));
    }
    return std::move(parse.options);
}

WORD LanguageFromLocale(const char* lcAll, const char* lcMessages, const char* lang)
{
    for (const char* value : { lcAll, lcMessages, lang }) {
        // The first variable that is set and not empty decides alone. With LC_MESSAGES="C" and
        // LANG="de_DE.UTF-8", the result is English, because LC_MESSAGES comes first.
        if (value == nullptr || value[0] == '\0')
            continue;
        const std::string_view locale = value;
        // The prefix test ignores case, so "DE_at" counts as German too.
        if (StartsWithNoCase(locale, "de"))
            return LANG_GERMAN;
        if (StartsWithNoCase(locale, "fr"))
            return LANG_FRENCH;
        return LANG_ENGLISH;
    }
    return LANG_ENGLISH;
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
    // The extension test ignores case, so "OS.HEX" counts. A path with no extension does not.
    return EqualsNoCase(extension, ".hex") || EqualsNoCase(extension, ".h86");
}
