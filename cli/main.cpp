// corvane-flash: unattended image loader and OS download work from a shell.
#include "CliOptions.h"
#include "CommandRun.h"
#include "Commands.h"

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace {

// Maps the parsed command to the function that runs it. For inspect, the first operand's extension
// chooses between the OS-file and the image inspection. The parser refuses inspect without a FILE,
// so operands[0] exists here.
CommandBody BodyOf(const CliOptions& options)
{
    switch (options.command) {
    case CliCommand::ImageToPlc:
        return RunImageToPlc;
    case CliCommand::ImageToCard:
        return RunImageToCard;
    case CliCommand::Compress:
        return RunCompress;
    case CliCommand::Inspect:
        return IsOsFilePath(options.operands[0]) ? RunOsInspect : RunInspect;
    case CliCommand::OsToDevice:
        return RunOsToDevice;
    case CliCommand::OsToCard:
        return RunOsToCard;
    case CliCommand::ListPorts:
        return RunListPorts;
    case CliCommand::Help:
        break;
    }
    // Help and any value outside the cases give an empty CommandBody.
    return {};
}

} // namespace

int main(int argc, char** argv)
{
    // argv[0] is left out, so the parser sees only the words after the program name.
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    // The locale only gives the default language: an explicit --language wins over it, and LC_ALL
    // is looked at before LC_MESSAGES and LANG.
    const CliParse parse = ParseCommandLine(arguments,
        LanguageFromLocale(std::getenv("LC_ALL"), std::getenv("LC_MESSAGES"), std::getenv("LANG")));
    // No options means help, version or a usage error. The parser has already written the texts
    // and chosen the exit code (0 for help and version, 2 for usage errors).
    if (!parse.options) {
        std::fputs(parse.out.c_str(), stdout);
        std::fputs(parse.err.c_str(), stderr);
        return parse.exitCode;
    }
    const CliOptions& options = *parse.options;
    DisplaySettings settings;
    settings.language = options.language;
    // Only standard output being a terminal turns on the in-place bar. Output redirected to a file
    // or pipe gets plain lines.
    settings.interactive = ::isatty(STDOUT_FILENO) != 0;
    settings.json = options.json;
    settings.verbosity = options.verbosity;
    return RunCommand(options, settings, BodyOf(options));
}
