/*
 * Builds the program's resource set from the embedded resource script, replaces its icons and
 * animations with embedded pictures, and registers the set once per module. Clip copies a
 * ClipLayout into an animation entry. FlashNoticeDialogTemplate reads the notice dialog for a
 * language straight from the same script.
 */
#include "Resources.h"

#include <platform/ui/resource_script.h>

#include "flashnotice_app_embedded.h"
#include "flashnotice_resource_symbols.h"

#include <mutex>
#include <set>

namespace {

const ResourceScript& Script()
{
    return EmbeddedResourceScript(embedded_flashnotice_rc, "flashnotice.rc", flashnotice_resource_symbols);
}

AnimationResource Clip(UINT id, const EmbeddedFile& file, const ClipLayout& layout)
{
    return { static_cast<int>(id), 0, file, layout.frameCount, layout.frameWidth, layout.frameHeight,
        layout.frameMs };
}

ModuleResources FlashNoticeResources()
{
    ModuleResources r = Script().Resources();
    // Assigning replaces any icons the script listed, leaving only the embedded program icon under
    // IDR_MAINFRAME.
    r.icons = { { static_cast<int>(IDR_MAINFRAME), 0, embedded_program_icon_svg } };
    r.animations = {
        Clip(IDR_CLIP_TURNING_SIGN, embedded_turning_sign_svg, kTurningSignClip),
        Clip(IDR_CLIP_CHINESE, embedded_chinese_clip_svg, kChineseClip),
    };
    return r;
}

} // namespace

const DialogTemplate* FlashNoticeDialogTemplate(LANGID language)
{
    return Script().Dialog(static_cast<int>(IDD_FLASHNOTICE_DIALOG), language);
}

void RegisterFlashNoticeResources(HINSTANCE module)
{
    // Registering adds to what a module has, so a second call must not add the same twice.
    static std::mutex lock;
    // Keyed by module handle, so the program and a test executable each register their own copy;
    // the mutex serialises concurrent first calls.
    static std::set<HINSTANCE> registered;
    std::lock_guard guard(lock);
    // insert reports false when this module is already present, so a repeated call returns before
    // adding anything twice.
    if (!registered.insert(module).second)
        return;
    RegisterModuleResources(module, FlashNoticeResources());
}
