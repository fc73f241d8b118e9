// The host's parameter table as the pages read it: any parameter file the host accepts (short
// tables, values of 254 bytes, texts where numbers belong, any target description) shown by the
// plug-in it names, in the host's own sheet, every page visited and OK pressed. No page may crash
// or leave a value without its terminator, and whatever the host saves must read back as the
// table the pages left.
//
// Input: a parameter file; its "# plug-in: NAME.so" line picks one of the ten plug-ins.
#include <host/named_plugin.h>
#include <host/page_plugin.h>
#include <host/page_session.h>
#include <host/parameter_file.h>
#include <testsupport/TempFolder.h>

#include <platform/base.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include "deliverable_plugins.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <map>
#include <string>

namespace {

void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

// Saves are flushed to disk: a folder in memory keeps that cheap where there is one. The
// registry the pages read lives there too, so that nothing outside it is touched.
const testsupport::TempFolder& Scratch()
{
    static const testsupport::TempFolder folder("page-fuzz", testsupport::InMemoryWhereAvailable());
    return folder;
}

// The ten plug-ins by file name, loaded once: the host keeps a plug-in loaded for the process.
std::map<std::string, LoadedPlugin>& Plugins()
{
    static std::map<std::string, LoadedPlugin> plugins;
    return plugins;
}

// Visits every page (each asked to let the sheet go first), then presses OK; a page that keeps
// the sheet open over a value it refuses is cancelled.
void VisitPagesAndPressOk(HWND sheet)
{
    HWND tabs = PropSheet_GetTabControl(sheet);
    const int pages = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int page = 1; page < pages; ++page)
        UserChooseTab(tabs, page);
    UserClick(GetDlgItem(sheet, IDOK));
}

void RequireSavedAsLeft(const std::string& path, const HostTable& table)
{
    std::string error;
    const std::optional<ParameterFile> saved = ParameterFile::Load(path, error);
    Require(saved.has_value());
    Require(saved->EntryCount() == table.Count());
    for (std::size_t i = 0; i < table.Count(); ++i)
        Require(saved->Value(i) == table.Value(i));
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    const std::string registry = Scratch().PathOf("registry");
    std::filesystem::create_directory(registry);
    setenv("CORVANE_REGISTRY_DIR", registry.c_str(), 1);
    // As the host: the window system first, so that each plug-in finds it when it registers its
    // resources on loading.
    EnsureUiThread();
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_DEFAULT), SORT_DEFAULT));
    for (const char* path : DeliverablePlugins) {
        std::string error;
        std::optional<LoadedPlugin> plugin = LoadPagePlugin(path, error);
        Require(plugin.has_value());
        Plugins()[std::filesystem::path(path).filename().string()] = std::move(*plugin);
    }
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string text(reinterpret_cast<const char*>(data), size);
    const auto plugin = Plugins().find(PluginNamedInParameters(text));
    if (plugin == Plugins().end())
        return -1;
    std::string error;
    std::optional<ParameterFile> file = ParameterFile::Parse(text, "fuzz", error);
    if (!file)
        return -1; // the host refuses it with a message and shows nothing

    const std::string path = Scratch().PathOf("params.txt");
    std::filesystem::remove(path);
    {
        PageSession session(path, std::move(*file), plugin->second);
        ScriptedUser user; // message boxes get their first button, other dialog boxes are cancelled
        user.AnswerNextPropertySheet(DialogAnswer::RunAndAct(VisitPagesAndPressOk, 0));
        Require(session.Run("Target Settings", error) >= 0);

        const TargetPageHostData* record = session.Table().Record();
        for (DWORD i = 0; i < record->parameterCount; ++i)
            Require(std::memchr(record->parameters[i].value, '\0', TargetValueBufferBytes) != nullptr);
        Require(session.SavesSucceeded());
        if (std::filesystem::exists(path))
            RequireSavedAsLeft(path, session.Table());
    }
    ProcessPendingEvents();
    return 0;
}
