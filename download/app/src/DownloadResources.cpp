#include "DownloadResources.h"

#include "DownloadStrings.h"

#include <platform/ui/styles.h>

#include "download_app_embedded.h"

#include <mutex>
#include <set>

namespace {

constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kGroup = WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD kInfoEdit = WS_VISIBLE | WS_BORDER | ES_MULTILINE | ES_READONLY | ES_AUTOVSCROLL;
constexpr DWORD kIcon = WS_VISIBLE | SS_ICON;

// The captions of the main dialog in one language. The positions are the same in all three,
// except that the French flash line needs the width of the line above it.
struct MainDialogTexts {
    LPCSTR exit, osFile, toCard, toDevice, deviceGroup, fileGroup, downloadGroup, statusGroup, downloadText,
        flashText;
    short flashTextWidth = 207;
};

DialogItemTemplate Group(LPCSTR text, short x, short y, short cx, short cy)
{
    return { WC_BUTTONA, text, IDC_STATIC, kGroup, 0, x, y, cx, cy };
}

DialogTemplate MainDialog(const MainDialogTexts& t)
{
    DialogTemplate d;
    // WS_VISIBLE keeps the dialog at its template position (the top left corner) instead of
    // centring it; no minimize or maximize box, and a task-bar entry of its own.
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT;
    d.exStyle = WS_EX_APPWINDOW;
    d.x = 0;
    d.y = 0;
    d.cx = 375;
    d.cy = 242;
    d.caption = "Download";
    d.items = {
        { WC_BUTTONA, t.exit, IDC_EXIT, kButton | BS_DEFPUSHBUTTON, 0, 278, 8, 89, 16 },
        { WC_BUTTONA, t.osFile, IDC_OS_FILE, kButton, 0, 168, 8, 78, 16 },
        { WC_BUTTONA, ">", IDC_RECENT_ARROW, WS_VISIBLE | WS_TABSTOP | BS_OWNERDRAW, 0, 245, 8, 12, 16 },
        { WC_BUTTONA, t.toCard, IDC_TO_CARD, kButton, 0, 168, 47, 89, 16 },
        { WC_BUTTONA, t.toDevice, IDC_TO_DEVICE, kButton, 0, 278, 47, 89, 16 },
        Group(t.deviceGroup, 8, 4, 148, 64),
        { WC_EDITA, "", IDC_DEVICE_INFO, kInfoEdit, 0, 12, 15, 136, 49 },
        Group(t.fileGroup, 8, 75, 148, 73),
        { WC_EDITA, "", IDC_FILE_INFO, kInfoEdit, 0, 12, 84, 136, 58 },
        Group(t.downloadGroup, 168, 75, 199, 39),
        { PROGRESS_CLASSA, "", IDC_PROGRESS, WS_VISIBLE | WS_BORDER, 0, 178, 89, 177, 14 },
        { WC_STATICA, "", IDC_STATUS_TEXT, WS_VISIBLE | SS_CENTER, 0, 168, 134, 199, 14 },
        Group(t.statusGroup, 8, 152, 359, 71),
        { WC_STATICA, t.downloadText, IDC_DOWNLOAD_TEXT, WS_VISIBLE | SS_LEFT, 0, 12, 174, 245, 16 },
        { WC_STATICA, "#135", IDC_DOWNLOAD_ICON, kIcon, 0, 257, 172, 20, 20 },
        { WC_STATICA, t.flashText, IDC_FLASH_TEXT, WS_VISIBLE | SS_LEFT, 0, 12, 196, t.flashTextWidth, 15 },
        { WC_STATICA, "#135", IDC_FLASH_ICON, kIcon, 0, 257, 196, 20, 20 },
    };
    return d;
}

const DialogTemplate kEnglishMain
    = MainDialog({ "Exit", "OS-File...", "Transfer OS to MMC", "Transfer OS to Device", "Device-Information",
        "File-Information", "Download", "Status", "Download Operating System", "Programming Flash" });
const DialogTemplate kGermanMain = MainDialog({ "Beenden", "Betriebssystem-Datei...", "Übertragen auf MMC",
    "Übertragen auf Gerät", "Geräteinformationen", "File-Informationen", "Download", "Status",
    "Download Betriebssystem", "Programmieren des Flash-Eproms" });
const DialogTemplate kFrenchMain = MainDialog({ "Quitter", "Fichier...", "Transfert OS sur MC",
    "Transfert OS sur appareil", "Réglages", "Information fichier", "Etat", "Etat",
    "Chargement système d'exploitation", "Programmation des mémoires FLASH", 245 });

DialogTemplate AboutDialog()
{
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.cx = 217;
    d.cy = 55;
    d.caption = "About Download";
    d.items = {
        { WC_STATICA, "#128", IDC_STATIC, WS_VISIBLE | SS_ICON, 0, 11, 17, 20, 20 },
        { WC_STATICA, "Download Version 4.0", IDC_STATIC, WS_VISIBLE | SS_LEFT | SS_NOPREFIX, 0, 40, 10, 119,
            8 },
        { WC_BUTTONA, "OK", IDOK, kButton | BS_DEFPUSHBUTTON | WS_GROUP, 0, 178, 7, 32, 14 },
    };
    return d;
}
const DialogTemplate kAbout = AboutDialog();

StringTableResource StringTable(LANGID language)
{
    StringTableResource table;
    table.language = language;
    for (const DownloadStringEntry& entry : DownloadStringTable())
        if (const char* text = DownloadString(entry.id, language))
            table.strings.push_back({ entry.id, text });
    return table;
}

ModuleResources DownloadModuleResources()
{
    ModuleResources r;
    for (LANGID language : { kLanguageEnglish, kLanguageGerman, kLanguageFrench }) {
        for (int id : { IDD_ABOUTBOX, IDD_OSDOWNLOAD_DIALOG })
            r.dialogs.push_back({ id, language, DownloadDialogTemplate(id, language) });
        r.stringTables.push_back(StringTable(language));
    }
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
    if (language != kLanguageEnglish && language != kLanguageGerman && language != kLanguageFrench)
        return nullptr;
    if (dialogId == IDD_ABOUTBOX)
        return &kAbout;
    if (dialogId != IDD_OSDOWNLOAD_DIALOG)
        return nullptr;
    if (language == kLanguageGerman)
        return &kGermanMain;
    return language == kLanguageFrench ? &kFrenchMain : &kEnglishMain;
}

void RegisterDownloadResources(HINSTANCE module)
{
    // Registering adds to what a module has, so a second call must not add the same twice.
    static std::mutex lock;
    static std::set<HINSTANCE> registered;
    std::lock_guard guard(lock);
    if (!registered.insert(module).second)
        return;
    RegisterModuleResources(module, DownloadModuleResources());
}
