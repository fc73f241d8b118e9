#include "Resources.h"

#include <platform/ui/styles.h>

#include "flashnotice_app_embedded.h"

#include <mutex>
#include <set>

namespace {

// Per-language texts and positions of the notice (dialog units).
struct NoticeLayout {
    LPCSTR storingText;
    LPCSTR powerText;
    short animateX, animateY, animateCx, animateCy;
    short storingX, storingY, storingCx, storingCy;
    short powerX, powerY, powerCx, powerCy;
};

DialogTemplate NoticeDialog(const NoticeLayout& l)
{
    DialogTemplate d;
    // No caption and no system menu; WS_VISIBLE keeps the dialog where the template puts it
    // (the top left corner) instead of centring it.
    d.style = WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT;
    d.exStyle = WS_EX_APPWINDOW;
    d.x = 0;
    d.y = 0;
    d.cx = 247;
    d.cy = 102;
    d.caption = "";
    d.items = {
        {ANIMATE_CLASSA, "", IDC_ANIMATE, WS_VISIBLE | WS_TABSTOP | ACS_AUTOPLAY, 0, l.animateX, l.animateY,
         l.animateCx, l.animateCy},
        {WC_STATICA, l.storingText, IDC_STORING_TEXT, WS_VISIBLE | SS_LEFT, 0, l.storingX, l.storingY, l.storingCx,
         l.storingCy},
        {WC_STATICA, l.powerText, IDC_POWER_TEXT, WS_VISIBLE | SS_LEFT, 0, l.powerX, l.powerY, l.powerCx, l.powerCy},
    };
    return d;
}

const DialogTemplate kGermanNotice =
    NoticeDialog({"Betriebssystem wird gespeichert!", "Spannung bitte nicht abschalten!", 7, 21, 64, 60, 90, 13, 150,
                  32, 90, 49, 150, 46});
const DialogTemplate kEnglishNotice =
    NoticeDialog({"Flashing Operating System!", "Do not switch off power supply!", 7, 20, 78, 60, 98, 13, 142, 35,
                  98, 52, 142, 43});

AnimationResource Clip(UINT id, const EmbeddedFile& file, const ClipLayout& layout)
{
    return {static_cast<int>(id), 0, file, layout.frameCount, layout.frameWidth, layout.frameHeight, layout.frameMs};
}

ModuleResources FlashNoticeResources()
{
    ModuleResources r;
    r.dialogs = {
        {static_cast<int>(IDD_FLASHNOTICE_DIALOG), kLanguageGerman, &kGermanNotice},
        {static_cast<int>(IDD_FLASHNOTICE_DIALOG), kLanguageEnglish, &kEnglishNotice},
    };
    r.icons = {{static_cast<int>(IDR_MAINFRAME), 0, embedded_program_icon_svg}};
    r.animations = {
        Clip(IDR_CLIP_TURNING_SIGN, embedded_turning_sign_svg, kTurningSignClip),
        Clip(IDR_CLIP_CHINESE, embedded_chinese_clip_svg, kChineseClip),
    };
    return r;
}

}  // namespace

const DialogTemplate* FlashNoticeDialogTemplate(LANGID language)
{
    if (language == kLanguageGerman)
        return &kGermanNotice;
    if (language == kLanguageEnglish)
        return &kEnglishNotice;
    return nullptr;
}

void RegisterFlashNoticeResources(HINSTANCE module)
{
    // Registering adds to what a module has, so a second call must not add the same twice.
    static std::mutex lock;
    static std::set<HINSTANCE> registered;
    std::lock_guard guard(lock);
    if (!registered.insert(module).second)
        return;
    RegisterModuleResources(module, FlashNoticeResources());
}
