#include <targetpages/vdp38/vdp38_page.h>

#include <targetpages/canlink/participant_dialog.h>

#include <platform/ui.h>

namespace {

constexpr DWORD CheckBox = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD Label = WS_VISIBLE;
constexpr DWORD Edit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD DropDown = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD Group = WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD Button = WS_VISIBLE | WS_TABSTOP;

const DialogTemplate page{ WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 250, 188, "", "MS Sans Serif", 8,
    { { WC_BUTTONA, "Settings", IDC_STATIC, Group, 0, 7, 7, 120, 42 },
        { WC_STATICA, "Start Behaviour", IDC_STATIC, Label, 0, 14, 19, 100, 8 },
        { WC_COMBOBOXA, "", 1001, DropDown, 0, 14, 29, 100, 60 },
        { WC_BUTTONA, "Update Operating System", IDC_STATIC, Group, 0, 133, 7, 110, 42 },
        { WC_BUTTONA, "Start..", 1006, Button, 0, 163, 25, 50, 14 },
        { WC_BUTTONA, "RS232/TCP--->CAN Routingsettings", IDC_STATIC, Group, 0, 7, 55, 236, 60 },
        { WC_BUTTONA, "Enable", 1054, CheckBox, 0, 14, 68, 60, 10 },
        { WC_STATICA, "Node-Id (1..127)", 1056, Label, 0, 14, 84, 90, 8 },
        { WC_EDITA, "", 1039, Edit, 0, 110, 82, 40, 12 },
        { WC_STATICA, "CAN/glide-NET- Baudrate", 1055, Label, 0, 14, 100, 90, 8 },
        { WC_COMBOBOXA, "", 1038, DropDown, 0, 110, 98, 70, 80 },
        { WC_BUTTONA, "glide-NET-Settings", IDC_STATIC, Group, 0, 7, 121, 236, 60 },
        { WC_BUTTONA, "Enable", 1000, CheckBox, 0, 14, 134, 60, 10 },
        { WC_STATICA, "glide-NET-ID", 1002, Label, 0, 14, 150, 50, 8 },
        { WC_EDITA, "", 1003, Edit, 0, 70, 148, 30, 12 },
        { WC_BUTTONA, "Remote Run", 1004, CheckBox, 0, 130, 134, 70, 10 },
        { WC_BUTTONA, "Send I/O", 1005, CheckBox, 0, 130, 148, 70, 10 },
        { WC_BUTTONA, "Configure glide-NET", 1009, Button, 0, 130, 162, 90, 14 } } };

const DialogTemplate netconf
    = ParticipantDialogTemplate({ "Configure glide-NET", "glide-NET-ID", "Apply", "Cancel" });
const DialogTemplate netconfGerman
    = ParticipantDialogTemplate({ "glide-NET konfigurieren", "glide-NET-ID", "Apply", "Cancel" });

// German, English, French, Italian, Russian, Spanish: the plug-in's resource languages.
const LANGID PageLanguages[] = { 0x0407, 0x0409, 0x040C, 0x0410, 0x0419, 0x0C0A };

} // namespace

ModuleResources Vdp38Resources()
{
    ModuleResources resources;
    for (LANGID language : PageLanguages) {
        resources.dialogs.push_back({ Vdp38PageDialogId, language, &page });
        resources.dialogs.push_back(
            { ParticipantDialogName, language, language == 0x0407 ? &netconfGerman : &netconf });
    }
    return resources;
}
