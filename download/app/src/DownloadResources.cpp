/*
 * Hands the download program's resources to the resource layer: the set built from the resource
 * script, with its icon list set to five embedded SVG images, is registered once per module
 * handle, and dialog templates are looked up in the same script by id and language.
 */
#include "DownloadResources.h"

#include "DownloadStrings.h"

#include "download_app_embedded.h"

#include <mutex>
#include <set>

namespace {

ModuleResources DownloadModuleResources()
{
    ModuleResources r = DownloadResourceScript().Resources();
    r.icons = {
        { static_cast<int>(IDR_MAINFRAME), 0, embedded_program_icon_svg },
        { static_cast<int>(IDI_STATE_PENDING), 0, embedded_pending_svg },
        { static_cast<int>(IDI_STATE_DONE), 0, embedded_done_svg },
        { static_cast<int>(IDI_STATE_FAILED), 0, embedded_failed_svg },
        { static_cast<int>(IDI_STATE_FLASHING), 0, embedded_flashing_svg },
    };
    return r;
}

} // namespace

const DialogTemplate* DownloadDialogTemplate(int dialogId, LANGID language)
{
    return DownloadResourceScript().Dialog(dialogId, language);
}

void RegisterDownloadResources(HINSTANCE module)
{
    // Registering adds to what a module has, so a second call must not add the same twice.
    static std::mutex lock;
    static std::set<HINSTANCE> registered;
    std::lock_guard guard(lock);
    // insert reports false for a handle already registered, which then returns at once.
    if (!registered.insert(module).second)
        return;
    RegisterModuleResources(module, DownloadModuleResources());
}
