// The templates of the page (105) and of the counter dialog ("COUNTER") in German, English and
// French, the old-project strings, the edge and controller pictures and the interrupt icon.
#include <targetpages/rq702/rq702_page.h>

#include <platform/ui.h>

#include "rq702_page_embedded.h"

namespace {

constexpr LANGID German = 0x0407;
constexpr LANGID English = 0x0409;
constexpr LANGID French = 0x040C;

constexpr DWORD Label = WS_VISIBLE | SS_LEFT;
constexpr DWORD Group = WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD Button = WS_VISIBLE | WS_TABSTOP;
constexpr DWORD CheckBox = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD DropDown = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD Edit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD NumberEdit = Edit | ES_NUMBER;
constexpr DWORD Radio = WS_VISIBLE | WS_TABSTOP | BS_AUTORADIOBUTTON;
// Hidden placeholders where the page draws its pictures.
constexpr DWORD Frame = SS_BLACKFRAME;

struct PageTexts {
    const char* settings;
    const char* startBehaviour;
    const char* update;
    const char* interrupts;
    const char* routingGroup;
    const char* enable;
    const char* nodeId;
    const char* glideNetGroup;
    const char* note;
};

constexpr PageTexts EnglishPage{ "Settings", "Start Behaviour", "Update Operating System",
    "Interrupt Sources", "RS232/TCP--->CAN Routingsettings", "Enable", "Node-Id (1..127)",
    "glide-NET-Settings", "All options only available with operating system version >= V1.04.00!" };
constexpr PageTexts GermanPage{ "Einstellungen", "Startverhalten", "Aktualisieren des Betriebssystems",
    "Interruptquellen", "RS232/TCP--->CAN Routingeinstellungen", "Aktivieren", "Knotennummer (1..127)",
    "glide-NET-Einstellungen", "Alle Optionen sind nur verfügbar ab Betriebssystemversion >= V1.04.00!" };

DialogTemplate BuildPage(const PageTexts& t)
{
    DialogTemplate page{ WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 300, 224, "", "MS Sans Serif", 8, {} };
    auto& items = page.items;
    items.push_back({ WC_BUTTONA, t.settings, IDC_STATIC, Group, 0, 7, 4, 140, 36 });
    items.push_back({ WC_STATICA, t.startBehaviour, IDC_STATIC, Label, 0, 14, 20, 60, 8 });
    items.push_back({ WC_COMBOBOXA, "", 1001, DropDown, 0, 78, 18, 62, 60 });
    items.push_back({ WC_BUTTONA, t.update, IDC_STATIC, Group, 0, 153, 4, 140, 36 });
    items.push_back({ WC_BUTTONA, "Start..", 1006, Button, 0, 160, 18, 50, 14 });

    items.push_back({ WC_BUTTONA, t.interrupts, IDC_STATIC, Group, 0, 7, 44, 286, 70 });
    struct Row {
        const char* input;
        int icon, rising, risingList, falling, fallingList;
        short y;
    };
    for (const Row row : { Row{ "I0.4", 1015, 1044, 1008, 1045, 1043, 56 },
             Row{ "I0.5", 1014, 1046, 1007, 1047, 1041, 80 } }) {
        items.push_back({ WC_STATICA, "", row.icon, Frame, 0, 12, row.y, 20, 20 });
        items.push_back(
            { WC_STATICA, row.input, IDC_STATIC, Label, 0, 36, static_cast<short>(row.y + 6), 20, 8 });
        items.push_back({ WC_STATICA, "", row.rising, Frame, 0, 58, static_cast<short>(row.y + 2), 15, 14 });
        items.push_back(
            { WC_COMBOBOXA, "", row.risingList, DropDown, 0, 76, static_cast<short>(row.y + 4), 92, 100 });
        items.push_back(
            { WC_STATICA, "", row.falling, Frame, 0, 174, static_cast<short>(row.y + 2), 15, 14 });
        items.push_back(
            { WC_COMBOBOXA, "", row.fallingList, DropDown, 0, 192, static_cast<short>(row.y + 4), 94, 100 });
    }
    items.push_back({ WC_BUTTONA, "Configure Counter/Encoder", 1000, Button, 0, 7, 118, 120, 14 });

    items.push_back({ WC_BUTTONA, t.routingGroup, IDC_STATIC, Group, 0, 7, 136, 140, 62 });
    items.push_back({ WC_BUTTONA, t.enable, 1054, CheckBox, 0, 14, 148, 48, 10 });
    items.push_back({ WC_STATICA, t.nodeId, 1056, Label, 0, 14, 164, 74, 8 });
    items.push_back({ WC_EDITA, "", 1039, NumberEdit, 0, 92, 162, 30, 12 });
    items.push_back({ WC_STATICA, "CAN/glide-NET- Baudrate", 1055, Label, 0, 14, 180, 74, 16 });
    items.push_back({ WC_COMBOBOXA, "", 1038, DropDown, 0, 92, 178, 50, 80 });

    items.push_back({ WC_BUTTONA, t.glideNetGroup, IDC_STATIC, Group, 0, 153, 136, 140, 62 });
    items.push_back({ WC_BUTTONA, t.enable, 1057, CheckBox, 0, 160, 148, 48, 10 });
    items.push_back({ WC_STATICA, "glide-NET-ID", 1061, Label, 0, 160, 164, 50, 8 });
    items.push_back({ WC_EDITA, "", 1060, NumberEdit, 0, 160, 176, 30, 12 });
    items.push_back({ WC_BUTTONA, "Remote Run", 1058, CheckBox, 0, 220, 164, 56, 10 });
    items.push_back({ WC_BUTTONA, "Send I/O", 1059, CheckBox, 0, 220, 178, 48, 10 });

    items.push_back({ WC_STATICA, t.note, IDC_STATIC, Label, 0, 7, 204, 286, 16 });
    return page;
}

struct CounterTexts {
    const char* caption;
    const char* apply;
    const char* cancel;
};

DialogTemplate BuildCounter(const CounterTexts& t)
{
    DialogTemplate dialog{ WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT, 0, 0, 0, 262, 190,
        t.caption, "MS Sans Serif", 8, {} };
    auto& items = dialog.items;
    items.push_back({ WC_BUTTONA, "Digital Inputs", 1002, Radio | WS_GROUP, 0, 10, 10, 64, 10 });
    items.push_back({ WC_BUTTONA, "Inc-Encoder", 1003, Radio, 0, 10, 24, 56, 10 });
    items.push_back({ WC_BUTTONA, "1x 32Bit Up/Down-Counter", 1004, Radio, 0, 10, 38, 110, 10 });
    items.push_back({ WC_BUTTONA, "2x 16Bit Up/Down-Counter", 1005, Radio, 0, 10, 52, 110, 10 });
    items.push_back({ WC_STATICA, "", 1037, Frame, 0, 10, 70, 100, 70 });

    // Encoder.
    items.push_back({ WC_BUTTONA, "Inc-Encoder", 1011, Group, 0, 125, 7, 130, 150 });
    items.push_back({ WC_STATICA, "Reference Value:", 1030, Label, 0, 132, 20, 100, 8 });
    items.push_back({ WC_EDITA, "", 1029, NumberEdit, 0, 132, 30, 60, 12 });
    items.push_back({ WC_BUTTONA, "Reference Marks", 1031, Group, 0, 132, 48, 116, 40 });
    items.push_back({ WC_BUTTONA, "Single", 1033, Radio | WS_GROUP, 0, 140, 60, 48, 10 });
    items.push_back({ WC_BUTTONA, "Permanent", 1034, Radio, 0, 140, 72, 48, 10 });
    items.push_back({ WC_BUTTONA, "Reference Mode", 1032, Group, 0, 132, 94, 116, 40 });
    items.push_back({ WC_BUTTONA, "Software", 1035, Radio | WS_GROUP, 0, 140, 106, 48, 10 });
    items.push_back({ WC_BUTTONA, "Hardware", 1036, Radio, 0, 140, 118, 48, 10 });

    // One 32-bit counter.
    items.push_back({ WC_BUTTONA, "32Bit Up/Down-Counter", 1012, Group, 0, 125, 7, 130, 150 });
    items.push_back({ WC_STATICA, "Setpoint Value:", 1026, Label, 0, 132, 20, 100, 8 });
    items.push_back({ WC_EDITA, "", 1028, NumberEdit, 0, 132, 30, 60, 12 });
    items.push_back({ WC_STATICA, "Interrupt Source", 1027, Label, 0, 132, 52, 100, 8 });
    items.push_back({ WC_STATICA, "", 1025, Frame, 0, 132, 62, 20, 20 });
    items.push_back({ WC_COMBOBOXA, "", 1024, DropDown, 0, 156, 66, 94, 100 });

    // Two 16-bit counters.
    items.push_back({ WC_BUTTONA, "16Bit Up/Down-Counter", 1013, Group, 0, 125, 7, 130, 150 });
    items.push_back({ WC_STATICA, "Interrupt Source Counter1", 1018, Label, 0, 132, 20, 110, 8 });
    items.push_back({ WC_STATICA, "", 1016, Frame, 0, 132, 30, 20, 20 });
    items.push_back({ WC_COMBOBOXA, "", 1009, DropDown, 0, 156, 34, 94, 100 });
    items.push_back({ WC_STATICA, "Setpoint Value:", 1022, Label, 0, 132, 56, 56, 8 });
    items.push_back({ WC_EDITA, "", 1020, NumberEdit, 0, 190, 54, 40, 12 });
    items.push_back({ WC_STATICA, "Interrupt Source Counter2", 1019, Label, 0, 132, 78, 110, 8 });
    items.push_back({ WC_STATICA, "", 1017, Frame, 0, 132, 88, 20, 20 });
    items.push_back({ WC_COMBOBOXA, "", 1010, DropDown, 0, 156, 92, 94, 100 });
    items.push_back({ WC_STATICA, "Setpoint Value:", 1023, Label, 0, 132, 114, 56, 8 });
    items.push_back({ WC_EDITA, "", 1021, NumberEdit, 0, 190, 112, 40, 12 });

    items.push_back(
        { WC_BUTTONA, t.apply, IDOK, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 140, 166, 52, 14 });
    items.push_back({ WC_BUTTONA, t.cancel, IDCANCEL, Button, 0, 200, 166, 52, 14 });
    return dialog;
}

constexpr CounterTexts EnglishCounter{ "Configure Inputs/Counter/Encoder", "Apply", "Cancel" };
constexpr CounterTexts GermanCounter{ "Eingänge/Zähler/Inkrementalgeber konfigurieren", "Apply", "Cancel" };

// The old-project messages; the French resources carry the English texts.
std::vector<StringResource> EnglishStrings()
{
    return { { OldProjectStringId,
                 "The project was created with an old version!\n\rPlease select "
                 "\"Extras->Standardconfiguration\"\r\nto create a new configuration!" },
        { NoGlideNetStringId,
            "The project was created with a version that not supports glide-NET!\n\rTo use this option "
            "please "
            "select \"Extras->Standardconfiguration\"\r\nto create a new configuration!" } };
}

std::vector<StringResource> GermanStrings()
{
    return { { OldProjectStringId,
                 "Das Projekt wurde mit einer älteren Version erstellt!\n\rBitte erstellen Sie die "
                 "Steuerungskonfiguration\r\nmit \"Extras->Standardkonfiguration\" neu!" },
        { NoGlideNetStringId,
            "Das Projekt wurde mit einer Version erstellt, die glide-NET nicht unterstützt!\n\rUm diese "
            "Option zu "
            "nutzen erstellen Sie bitte die Steuerungskonfiguration\r\nmit \"Extras->Standardkonfiguration\" "
            "neu!" } };
}

// Built once for the life of the module: the registered resources point into them.
struct Templates {
    DialogTemplate englishPage = BuildPage(EnglishPage);
    DialogTemplate germanPage = BuildPage(GermanPage);
    DialogTemplate englishCounter = BuildCounter(EnglishCounter);
    DialogTemplate germanCounter = BuildCounter(GermanCounter);
};

const Templates& TheTemplates()
{
    static const Templates templates;
    return templates;
}

} // namespace

ModuleResources Rq702Resources()
{
    const Templates& t = TheTemplates();
    ModuleResources resources;
    resources.dialogs = { { Rq702PageDialogId, German, &t.germanPage },
        { Rq702PageDialogId, English, &t.englishPage }, { Rq702PageDialogId, French, &t.englishPage },
        { CounterDialogName, German, &t.germanCounter }, { CounterDialogName, English, &t.englishCounter },
        { CounterDialogName, French, &t.englishCounter } };
    resources.stringTables
        = { { German, GermanStrings() }, { English, EnglishStrings() }, { French, EnglishStrings() } };
    resources.bitmaps = { { ControllerBitmapId, 0, embedded_controller_svg, 150, 105 },
        { RisingEdgeBitmapId, 0, embedded_rising_edge_svg, 22, 22 },
        { FallingEdgeBitmapId, 0, embedded_falling_edge_svg, 22, 22 } };
    resources.icons = { { InterruptIconId, 0, embedded_lightning_svg } };
    return resources;
}
