// The dialog templates of ImageLoader in English and German, in dialog units.
#include "Resources.h"

#include <platform/ui/styles.h>

namespace {

// Base style of every item that is not a button or group box; each item adds its own class styles
// to it.
constexpr DWORD kChild = WS_VISIBLE;
constexpr DWORD kButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr DWORD kGroup = WS_VISIBLE | BS_GROUPBOX;

// Group boxes take IDC_STATIC, so code cannot address them by id.
DialogItemTemplate Group(LPCSTR text, short x, short y, short cx, short cy)
{
    return {WC_BUTTONA, text, IDC_STATIC, kGroup, 0, x, y, cx, cy};
}
// A style that is passed in replaces SS_LEFT rather than adding to it, which is why the about box
// passes SS_LEFT again.
DialogItemTemplate Label(LPCSTR text, short x, short y, short cx, short cy, DWORD style = SS_LEFT)
{
    return {WC_STATICA, text, IDC_STATIC, kChild | style, 0, x, y, cx, cy};
}
// extra is ORed onto the push-button style; because BS_PUSHBUTTON is zero, BS_DEFPUSHBUTTON turns
// the button into the default button.
DialogItemTemplate Button(LPCSTR text, int id, short x, short y, short cx, short cy, DWORD extra = 0)
{
    return {WC_BUTTONA, text, id, kButton | extra, 0, x, y, cx, cy};
}

// Captions of the download dialog; the positions below differ slightly between languages.
struct DownloadTexts {
    // The fields are filled by position in kEnglishTexts and kGermanTexts, so their order must
    // match the order of those initialisers.
    LPCSTR serialGroup, portLabel, addressGroup, change, progressGroup, logGroup, systemGroup, open, toMmc, toPlc,
        abort, close;
};

// Horizontal layout of the right-hand column and the wide groups.
struct DownloadLayout {
    // The widths are chosen so that the right edges line up. In English the address, progress and
    // system groups end at 198+190, 7+381 and 279+109, which are all 388. That leaves 7 units
    // before the dialog's edge at 395.
    short dialogWidth;
    short addressGroupWidth;
    short progressGroupWidth;
    // The bar starts at x 19, so a width of 359 ends it at 378, ten units inside the progress
    // group's right edge.
    short progressWidth;
    short systemGroupWidth;
    // Left edge shared by all five right-column buttons, each 90 units wide.
    short buttonX;
};

// Only the captions and the widths taken from l differ between languages; the height and all other
// positions are fixed. The item order is the dialog's tab and creation order.
DialogTemplate DownloadDialog(const DownloadTexts& t, const DownloadLayout& l)
{
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | WS_VISIBLE;
    // WS_EX_APPWINDOW gives the dialog its own taskbar button even when it has no owner.
    d.exStyle = WS_EX_APPWINDOW;
    d.cx = l.dialogWidth;
    d.cy = 295;
    // OnInitDialog replaces this caption with the text from DownloadDialogTitle.
    d.caption = "Windows CE.NET Image Download Tool";
    // Items end at y 273, the bottom of the log and system groups, so the last 22 units above the
    // height of 295 hold no item. CreateStatusBar places its bar along the bottom of the client
    // area.
    d.items = {
        Group(t.serialGroup, 7, 7, 186, 50),
        Label(t.portLabel, 19, 20, 32, 8),
        {WC_COMBOBOXA, "", IDC_PORT, kChild | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST, 0, 19, 34, 49, 66},
        Label("115,2 kBaud", 75, 34, 42, 8),
        Group(t.addressGroup, 198, 7, l.addressGroupWidth, 50),
        {WC_EDITA, "", IDC_ADDRESS, kChild | WS_TABSTOP | WS_BORDER | ES_AUTOHSCROLL, 0, 214, 33, 71, 12},
        Button(t.change, IDC_CHANGE_ADDRESS, 286, 33, 33, 13),
        Group(t.progressGroup, 7, 62, l.progressGroupWidth, 43),
        {WC_STATICA, "0 %", IDC_PERCENT, kChild | SS_CENTER, 0, 169, 69, 23, 10},
        {PROGRESS_CLASSA, "", IDC_PROGRESS, kChild | WS_BORDER, 0, 19, 82, l.progressWidth, 14},
        Group(t.logGroup, 7, 108, 261, 165),
        {WC_LISTBOXA, "", IDC_LOG, kChild | WS_TABSTOP | WS_BORDER | WS_VSCROLL | LBS_NOINTEGRALHEIGHT, 0, 19, 120,
         237, 143},
        Group(t.systemGroup, 279, 108, l.systemGroupWidth, 165),
        Button(t.open, IDC_OPEN, l.buttonX, 122, 90, 21),
        Button(t.toMmc, IDC_DOWNLOAD_MMC, l.buttonX, 147, 90, 21),
        Button(t.toPlc, IDC_DOWNLOAD_PLC, l.buttonX, 186, 90, 21),
        Button(t.abort, IDC_ABORT, l.buttonX, 212, 90, 21),
        Button(t.close, IDC_CLOSE, l.buttonX, 245, 90, 21),
    };
    return d;
}

// Takes no texts, so both languages show the same English about box.
DialogTemplate AboutDialog()
{
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.cx = 235;
    d.cy = 55;
    d.caption = "About Download Tool";
    d.items = {
        {WC_STATICA, "#128", IDC_STATIC, kChild | SS_ICON, 0, 11, 17, 20, 20},
        Label("Download Tool Version 4.0", 40, 10, 119, 8, SS_LEFT | SS_NOPREFIX),
        Label("Copyright (C) 2004 Quadrel", 40, 25, 119, 8),
        Button("OK", IDOK, 178, 7, 50, 14, BS_DEFPUSHBUTTON | WS_GROUP),
    };
    return d;
}

DialogTemplate AddressDialog(LPCSTR caption, LPCSTR apply, LPCSTR cancel)
{
    DialogTemplate d;
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    d.cx = 186;
    d.cy = 82;
    d.caption = caption;
    // IDOK and IDCANCEL are the ids that CIPAddressDlg's procedure reacts to.
    d.items = {
        {WC_IPADDRESSA, "", IDC_IPADDRESS, kChild | WS_TABSTOP, 0, 49, 29, 87, 14},
        Button(apply, IDOK, 129, 61, 50, 14, BS_DEFPUSHBUTTON),
        Button(cancel, IDCANCEL, 7, 61, 50, 14),
    };
    return d;
}

// A picture with its texts and an OK button below it. The picture's pixel size is fixed, so
// the template only places it; 280 x 105 units hold 420 x 170 pixels in the dialog font.
DialogTemplate NoteDialog(LPCSTR caption, int pictureId)
{
    DialogTemplate d;
    // Only the note dialogs use DS_CENTER, so only they open centred.
    d.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT | DS_CENTER;
    d.cx = 294;
    d.cy = 135;
    d.caption = caption;
    // Any pictureId other than IDB_CARD_NOTE gets the important-note picture name.
    d.items = {
        {WC_STATICA, pictureId == IDB_CARD_NOTE ? "#137" : "#139", IDC_NOTE_PICTURE, kChild | SS_BITMAP, 0, 7, 7,
         280, 105},
        Button("OK", IDOK, 122, 116, 50, 14, BS_DEFPUSHBUTTON),
    };
    return d;
}

const DownloadTexts kEnglishTexts{"Serial communication parameter for download to PLC",
                                  "Serial port",
                                  "IP-address for download to MMC",
                                  "Change..",
                                  "Download progress",
                                  "Output logging",
                                  "Operating system",
                                  "Open",
                                  "Download to MMC",
                                  "Download to PLC",
                                  "Abort download",
                                  "Close"};
const DownloadTexts kGermanTexts{"COM-Einstellungen für Übertragen auf SPS",
                                 "Anschluss",
                                 "IP-Adresse für Übertragen auf MMC",
                                 "Ändern..",
                                 "Transfer",
                                 "Protokoll",
                                 "Betriebssystem",
                                 "Öffnen",
                                 "Übertragen auf MMC",
                                 "Übertragen auf SPS",
                                 "Übertragung abbrechen",
                                 "Schließen"};

struct LanguageTemplates {
    DialogTemplate download;
    DialogTemplate about;
    DialogTemplate address;
    DialogTemplate cardNote;
    DialogTemplate importantNote;
};

// Built once on the first call as a function-local static, so the pointers that
// ImageLoaderDialogTemplate returns stay valid for the rest of the program.
const LanguageTemplates& English()
{
    // The braces give the DownloadLayout fields in order: dialog width, address group width,
    // progress group width, progress bar width, system group width and button x.
    static const LanguageTemplates templates{
        DownloadDialog(kEnglishTexts, {395, 190, 381, 359, 109, 288}),
        AboutDialog(),
        AddressDialog("Change IP-Address", "Apply", "Cancel"),
        NoteDialog("Download to MMC", IDB_CARD_NOTE),
        NoteDialog("Important note", IDB_IMPORTANT_NOTE),
    };
    return templates;
}

const LanguageTemplates& German()
{
    static const LanguageTemplates templates{
        DownloadDialog(kGermanTexts, {390, 185, 376, 354, 104, 286}),
        AboutDialog(),
        AddressDialog("IP-Adresse einstellen", "Übernehmen", "Abbrechen"),
        NoteDialog("Übertragen auf MMC", IDB_CARD_NOTE),
        NoteDialog("Wichtiger Hinweis", IDB_IMPORTANT_NOTE),
    };
    return templates;
}

}  // namespace

// Every language but German falls back to the English set, and an unknown dialog id yields
// nullptr.
const DialogTemplate* ImageLoaderDialogTemplate(int dialogId, LANGID language)
{
    const LanguageTemplates& t = language == kLanguageGerman ? German() : English();
    switch (dialogId) {
    case IDD_DOWNLOAD_DIALOG:
        return &t.download;
    case IDD_ABOUTBOX:
        return &t.about;
    case IDD_IPADDRESS:
        return &t.address;
    case IDD_CARD_NOTE:
        return &t.cardNote;
    case IDD_IMPORTANT_NOTE:
        return &t.importantNote;
    default:
        return nullptr;
    }
}
