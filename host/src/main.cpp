// corvane-host: shows a target-page plug-in over a parameter file, as the programming system
// does, in a window or headless from a script. See host/README.md.
#include <host/headless_run.h>
#include <host/headless_script.h>
#include <host/named_plugin.h>
#include <host/page_plugin.h>
#include <host/page_session.h>
#include <host/parameter_file.h>

#include <platform/base.h>
#include <platform/ui/loop.h>
#include <platform/ui/render.h>
#include <programinfo/early_answers.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

namespace {

// Printed on --help and after each argument error; --version is answered by AnswerVersionOrHelp
// before any parsing starts.
constexpr const char* Usage
    = "usage: corvane-host [--plugin FILE.so] --params FILE [--lang N] [--caption TEXT]\n"
      "                    [--headless] [--script FILE] [--do ACTION]... [--render FILE.png]\n"
      "  --plugin FILE.so  the target-page plug-in to show (default: the one the parameter file\n"
      "                    names in a line \"# plug-in: NAME.so\", from the host's own folder)\n"
      "  --params FILE     the parameter file (target description and entry values), saved on apply\n"
      "  --lang N          the thread language: primary language number (7 German, 9 English, 12 French)\n"
      "  --caption TEXT    the sheet's caption (default \"Target Settings\")\n"
      "  --headless        no window: act from the script, print message boxes and the final table\n"
      "  --script FILE     actions, one per line (implies --headless)\n"
      "  --do ACTION       one action, after those of the script (implies --headless)\n"
      "  --render FILE     write a PNG of the sheet after the actions (implies --headless)\n"
      "  --render-dialog ID|NAME --out FILE  write a PNG of one dialog template of the plug-in\n"
      "  --version         print the version\n"
      "Actions: tab N, type ID TEXT, click ID, choose ID ENTRY, leave, apply, ok, cancel,\n"
      "         answer ok|cancel|yes|no|..., dialog RESULT, show ID, render FILE\n";

// Gathered by ParseArguments. An empty plugin is filled from the parameter file unless
// --render-dialog is given, and language stays empty unless --lang is given.
struct Options {
    std::string plugin;
    std::string params;
    std::string caption = "Target Settings";
    std::optional<long> language;
    bool headless = false;
    // Each --script file is read at parse time and kept in command-line order; --do and --render
    // actions go to actions and run after all scripts.
    std::vector<std::pair<std::string, std::vector<std::string>>> scripts; // source name, lines
    std::vector<std::string> actions;
    std::string renderDialog;
    std::string renderOut;
};

// Appends every line of the file to lines without its line break; it returns false with a message
// only when the file cannot be opened.
bool ReadLines(const std::string& path, std::vector<std::string>& lines, std::string& error)
{
    std::ifstream in(path);
    if (!in) {
        error = "cannot read the script " + path;
        return false;
    }
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return true;
}

// nullopt after printing a message; the exit code is then HostExitUsage.
std::optional<Options> ParseArguments(int argc, char** argv)
{
    Options options;
    // Every option except --help and --headless takes the next argument as its value, so a value
    // that itself begins with -- is still taken as the value.
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        if (arg == "--help" || arg == "-h") {
            std::cout << Usage;
            std::exit(HostExitOk);
        }
        if (arg == "--headless") {
            options.headless = true;
            continue;
        }
        // A last argument with nothing after it: one starting with -- is reported as needing a
        // value, anything else as unknown; e.g. a trailing "foo" gives "foo: unknown argument".
        if (i + 1 >= argc) {
            std::cerr << "corvane-host: " << arg
                      << (arg.rfind("--", 0) == 0 ? " needs a value\n" : ": unknown argument\n") << Usage;
            return std::nullopt;
        }
        const std::string value = argv[++i];
        if (arg == "--plugin") {
            options.plugin = value;
        } else if (arg == "--params") {
            options.params = value;
        } else if (arg == "--caption") {
            options.caption = value;
        } else if (arg == "--lang") {
            char* end = nullptr;
            const long language = std::strtol(value.c_str(), &end, 10);
            // Refuses empty or partly numeric text and any number outside 1 to 0x3FF; e.g. "9x"
            // stops at 'x' and fails, while "9" passes.
            if (end == value.c_str() || *end != '\0' || language <= 0 || language > 0x3FF) {
                std::cerr << "corvane-host: --lang needs a primary language number such as 7, 9 or 12\n";
                return std::nullopt;
            }
            options.language = language;
        } else if (arg == "--script") {
            std::vector<std::string> lines;
            std::string error;
            if (!ReadLines(value, lines, error)) {
                std::cerr << "corvane-host: " << error << "\n";
                return std::nullopt;
            }
            // Reading scripts here means a missing script file ends the run before the parameter
            // file or the plug-in is touched.
            options.scripts.emplace_back(value, std::move(lines));
            options.headless = true;
        } else if (arg == "--do") {
            options.actions.push_back(value);
            options.headless = true;
        } else if (arg == "--render-dialog") {
            options.renderDialog = value;
        } else if (arg == "--out") {
            options.renderOut = value;
        } else if (arg == "--render") {
            // A render is queued among the --do actions in command-line order, so it sees the
            // actions given before it.
            options.actions.push_back("render " + value);
            options.headless = true;
        } else {
            std::cerr << "corvane-host: unknown option " << arg << "\n" << Usage;
            return std::nullopt;
        }
    }
    // Rendering one dialog needs no parameter file, so the --params check and the plug-in lookup
    // below are skipped.
    if (!options.renderDialog.empty()) {
        if (options.plugin.empty() || options.renderOut.empty()) {
            std::cerr << "corvane-host: --render-dialog needs --plugin and --out\n" << Usage;
            return std::nullopt;
        }
        return options;
    }
    if (options.params.empty()) {
        std::cerr << "corvane-host: --params is required\n" << Usage;
        return std::nullopt;
    }
    // Without --plugin, the plug-in is the one named on the parameter file's "# plug-in:" line,
    // taken from the folder of the running executable.
    if (options.plugin.empty()) {
        std::string error;
        std::error_code ignored;
        const std::string hostFolder
            = std::filesystem::canonical("/proc/self/exe", ignored).parent_path().string();
        const std::optional<std::string> named = NamedPluginPath(options.params, hostFolder, error);
        if (!named) {
            std::cerr << "corvane-host: " << error << "\n";
            return std::nullopt;
        }
        options.plugin = *named;
    }
    return options;
}

} // namespace

// Renders one dialog of the plug-in's resources without its procedure (for review).
static int RenderPluginDialog(const Options& options)
{
    // As in main, the UI thread exists before the plug-in is loaded.
    EnsureUiThread();
    std::string error;
    const std::optional<LoadedPlugin> plugin = LoadPagePlugin(options.plugin, error);
    if (!plugin) {
        std::cerr << "corvane-host: " << error << "\n";
        return HostExitFailure;
    }
    RenderRequest request;
    request.module = plugin->module;
    char* end = nullptr;
    // An argument that parses wholly as a decimal number is a dialog ID; anything else, e.g.
    // "12a", is taken as a dialog name.
    const long id = std::strtol(options.renderDialog.c_str(), &end, 10);
    if (end != options.renderDialog.c_str() && *end == '\0')
        request.dialogId = static_cast<int>(id);
    else
        request.dialogName = options.renderDialog;
    // Only the primary language comes from --lang; the sublanguage is always the default one.
    if (options.language)
        request.language = MAKELANGID(static_cast<WORD>(*options.language), SUBLANG_DEFAULT);
    request.outPath = options.renderOut;
    if (!RenderDialogToPng(request, error)) {
        std::cerr << "corvane-host: " << error << "\n";
        return HostExitFailure;
    }
    std::cout << "rendered " << options.renderOut << std::endl;
    return HostExitOk;
}

int main(int argc, char** argv)
{
    if (AnswerVersionOrHelp(argc, argv, "corvane-host", Usage))
        return HostExitOk;
    const std::optional<Options> options = ParseArguments(argc, argv);
    if (!options)
        return HostExitUsage;
    if (!options->renderDialog.empty())
        return RenderPluginDialog(*options);

    std::vector<ScriptCommand> script;
    // Script files come first, in command-line order, then all --do and --render actions as one
    // source named "--do", so a parse error names the source it came from.
    std::vector<std::pair<std::string, std::vector<std::string>>> sources = options->scripts;
    if (!options->actions.empty())
        sources.emplace_back("--do", options->actions);
    // A script that fails to parse ends the run with the usage exit code, before the parameter
    // file is loaded.
    for (const auto& [name, lines] : sources) {
        std::string error;
        const auto parsed = ParseScript(lines, name, error);
        if (!parsed) {
            std::cerr << "corvane-host: " << error << "\n";
            return HostExitUsage;
        }
        script.insert(script.end(), parsed->begin(), parsed->end());
    }

    std::string error;
    std::optional<ParameterFile> file = ParameterFile::Load(options->params, error);
    if (!file) {
        std::cerr << "corvane-host: " << error << "\n";
        return HostExitFailure;
    }
    // The window system first: the plug-in registers its resources with it when it is loaded,
    // and the thread that made it is the one whose language the page reads.
    EnsureUiThread();
    // Without --lang the thread keeps the locale it already has.
    if (options->language)
        SetThreadLocale(
            MAKELCID(MAKELANGID(static_cast<WORD>(*options->language), SUBLANG_DEFAULT), SORT_DEFAULT));
    std::optional<LoadedPlugin> plugin = LoadPagePlugin(options->plugin, error);
    if (!plugin) {
        std::cerr << "corvane-host: " << error << "\n";
        return HostExitFailure;
    }

    // The session owns the loaded file and plug-in; it keeps the parameter path so that each apply
    // saves back to that same file.
    PageSession session(options->params, std::move(*file), std::move(*plugin));
    // Headless runs return RunHeadless's exit code directly; the report hook below is set only for
    // the window case.
    if (options->headless)
        return RunHeadless(session, script, options->caption, std::cout, std::cerr);

    // Each save, and each save error, is printed as it happens.
    session.report = [](const std::string& line) { std::cout << line << std::endl; };
    // A negative result, with error set, means the page or the sheet could not be made.
    const INT_PTR result = session.Run(options->caption, error);
    if (result < 0) {
        std::cerr << "corvane-host: " << error << "\n";
        return HostExitFailure;
    }
    // Result 1 means the sheet was applied; any other non-negative result is printed as cancelled.
    std::cout << (result == 1 ? "sheet: applied" : "sheet: cancelled") << std::endl;
    PrintTable(session.Table(), std::cout);
    // A sheet that was shown still fails the run if any save after an apply failed.
    return session.SavesSucceeded() ? HostExitOk : HostExitFailure;
}
