// corvane-flash: unattended image loader and OS download work from a shell.
#include "CliOptions.h"
#include "Commands.h"

#include <programinfo/early_answers.h>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv)
{
    // Usage stays with the command parser, which also knows "help".
    if (AnswerVersionOrHelp(argc, argv, "corvane-flash", nullptr))
        return 0;
    const std::vector<std::string> arguments(argv + 1, argv + argc);
    std::string error;
    const auto options = ParseCliOptions(arguments, error);
    if (!options) {
        std::fprintf(stderr, "corvane-flash: %s\n\n%s", error.c_str(), CliUsage());
        return 2;
    }
    if (options->command == CliCommand::Help) {
        std::fputs(CliUsage(), stdout);
        return 0;
    }

    ProgressDisplay display(stdout, options->language, ::isatty(STDOUT_FILENO) != 0);
    switch (options->command) {
    case CliCommand::ImageToPlc:
        return RunImageToPlc(*options, display);
    case CliCommand::ImageToCard:
        return RunImageToCard(*options, display);
    case CliCommand::Compress:
        return RunCompress(*options, display);
    case CliCommand::Inspect:
        return IsOsFilePath(options->operands[0]) ? RunOsInspect(*options, display)
                                                  : RunInspect(*options, display);
    case CliCommand::OsToDevice:
        return RunOsToDevice(*options, display);
    case CliCommand::OsToCard:
        return RunOsToCard(*options, display);
    case CliCommand::ListPorts:
        return RunListPorts(*options, display);
    case CliCommand::Help:
        break;
    }
    return 0;
}
