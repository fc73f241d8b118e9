#include <targetpages/lm5r/lm5r_pages.h>

#include <targetpages/canlink/participant_dialog.h>

#include <platform/ui.h>

#include <iterator>

namespace {

constexpr DWORD CheckBox = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr DWORD Label = WS_VISIBLE | SS_LEFT;
constexpr DWORD Edit = WS_VISIBLE | WS_BORDER | WS_TABSTOP | ES_AUTOHSCROLL;
constexpr DWORD DropDown = WS_VISIBLE | WS_TABSTOP | WS_VSCROLL | CBS_DROPDOWNLIST;
constexpr DWORD Group = WS_VISIBLE | BS_GROUPBOX;
constexpr DWORD Button = WS_VISIBLE | WS_TABSTOP;
constexpr DWORD PageStyle = WS_CHILD | DS_CONTROL | DS_SETFONT;

const DialogTemplate commonPage{ PageStyle, 0, 0, 0, 250, 150, "", "MS Sans Serif", 8,
    { { WC_STATICA, "Start Behaviour", IDC_STATIC, Label, 0, 14, 22, 110, 8 },
        { WC_COMBOBOXA, "", 1002, DropDown, 0, 130, 20, 90, 60 },
        { WC_STATICA, "Max. Cycle Time (20-1000ms)", IDC_STATIC, Label, 0, 14, 40, 110, 8 },
        { WC_EDITA, "", 1003, Edit | ES_NUMBER, 0, 130, 38, 50, 12 },
        { WC_BUTTONA, "Update Operating System", IDC_STATIC, Group, 0, 7, 66, 236, 36 },
        { WC_BUTTONA, "Start..", 1006, Button, 0, 14, 80, 50, 14 } } };

const DialogTemplate canPage{ PageStyle, 0, 0, 0, 250, 150, "", "MS Sans Serif", 8,
    { { WC_BUTTONA, "RS232--->CAN Routingsettings", IDC_STATIC, Group, 0, 7, 7, 236, 30 },
        { WC_STATICA, "Node-Id (1..127)", 1056, Label, 0, 14, 21, 80, 8 },
        { WC_EDITA, "", 1039, Edit | ES_NUMBER, 0, 100, 19, 40, 12 },
        { WC_BUTTONA, "glide-NET-Settings", IDC_STATIC, Group, 0, 7, 43, 236, 66 },
        { WC_BUTTONA, "Enable", 1057, CheckBox, 0, 14, 57, 60, 10 },
        { WC_STATICA, "glide-NET-ID", 1061, Label, 0, 14, 75, 50, 8 },
        { WC_EDITA, "", 1060, Edit, 0, 70, 73, 30, 12 },
        { WC_BUTTONA, "Remote Run", 1058, CheckBox, 0, 130, 57, 80, 10 },
        { WC_BUTTONA, "Send I/O", 1059, CheckBox, 0, 130, 73, 80, 10 },
        { WC_BUTTONA, "Configure glide-NET...", 1000, Button, 0, 130, 89, 100, 14 },
        { WC_STATICA, "CAN/glide-NET- Baudrate", 1055, Label, 0, 14, 121, 90, 8 },
        { WC_COMBOBOXA, "", 1038, DropDown, 0, 110, 119, 70, 90 } } };

// The button text is the only one of the page that the German resources translate.
DialogTemplate CommunicationPage(const char* adjustText)
{
    return { PageStyle, 0, 0, 0, 250, 150, "", "MS Sans Serif", 8,
        { { WC_BUTTONA, "RS232-Connection", IDC_STATIC, Group, 0, 7, 7, 236, 34 },
            { WC_STATICA, "Baudrate", IDC_STATIC, Label, 0, 14, 23, 40, 8 },
            { WC_COMBOBOXA, "", 1001, DropDown, 0, 60, 21, 60, 80 },
            { WC_BUTTONA, "TCP/IP-Connection, only LM5R-342", IDC_STATIC, Group, 0, 7, 47, 236, 82 },
            { WC_STATICA, "", 1019, Label, 0, 14, 61, 222, 40 },
            { WC_BUTTONA, adjustText, 1018, Button, 0, 14, 107, 100, 14 } } };
}
const DialogTemplate communicationPage = CommunicationPage("Adjust settings");
const DialogTemplate communicationPageGerman = CommunicationPage("Einstellungen anpassen");

const DialogTemplate netconf
    = ParticipantDialogTemplate({ "Configure glide-NET", "glideNET-ID", "Apply", "Cancel" });
const DialogTemplate netconfGerman
    = ParticipantDialogTemplate({ "glide-NET konfigurieren", "glideNET-ID", "Apply", "Cancel" });

constexpr LANGID German = 0x0407;
constexpr LANGID English = 0x0409;
constexpr LANGID French = 0x040C;

// Plain arrays, constant-initialised: resources may be registered from another file's static
// initialiser, before any dynamic initialisation of this file.
const StringResource germanStrings[] = {
    { Lm5rGatewayRefusesTcpIpString,
        "Mit den aktuellen Einstellungen des CoDeSys Gatewayservers kann keine TCP/IP-Kommunikation zur "
        "LM5R-342 "
        "aufgebaut werden! " },
    { Lm5rGatewayAllowsTcpIpString,
        "Die aktuellen Einstellungen des CoDeSys Gatewayservers ermöglichen eine TCP/IP-Kommunikation zur "
        "LM5R-342." },
    { Lm5rSettingsChangedString, "Die Einstellungen wurden erfolgreich geändert!" },
};
const StringResource englishStrings[] = {
    { Lm5rGatewayRefusesTcpIpString,
        "With the current settings the CoDeSys gateway server cannot make a TCP/IP communication to the "
        "LM5R-342!" },
    { Lm5rGatewayAllowsTcpIpString,
        "The current settings of the CoDeSys gateway server allow a TCP/IP communication to the LM5R-342." },
    { Lm5rSettingsChangedString, "The settings have been successfully changed!" },
};

} // namespace

ModuleResources Lm5rResources()
{
    ModuleResources resources;
    for (LANGID language : { German, English, French }) {
        const bool german = language == German;
        resources.dialogs.push_back({ Lm5rCommonPageId, language, &commonPage });
        resources.dialogs.push_back({ Lm5rCanPageId, language, &canPage });
        resources.dialogs.push_back(
            { Lm5rCommunicationPageId, language, german ? &communicationPageGerman : &communicationPage });
        resources.dialogs.push_back({ ParticipantDialogName, language, german ? &netconfGerman : &netconf });
        const auto& strings = german ? germanStrings : englishStrings;
        resources.stringTables.push_back({ language, { std::begin(strings), std::end(strings) } });
    }
    return resources;
}
