#include <targetpages/rq601/lumen_page.h>
#include <targetpages/rq601/visualisation_group.h>

#include <platform/ui.h>

#include "page_templates.h"
#include "rq601_page_embedded.h"

#include <map>
#include <memory>
#include <mutex>

const LumenVariant Lumen128Variant{ PluginVariantNamed("RQ601LumenDlgInt.dll"),
    "Interruptquellen  Erfordert Betriebssystem >= V2.00 !",
    "Sources d'interruption  Requires OS-Version >= V2.00! ", 281 };
const LumenVariant Lumen64Variant{ PluginVariantNamed("RQ601Lumen64DlgInt.dll"),
    "Interruptquellen  Erfordert Betriebssystem >= V2.00!",
    "Sources d'interruption  Requires OS-Version >= V2.00!", 279 };

namespace {

using namespace rq601_templates;

// The texts of one language's template.
struct LumenPageTexts {
    const char* settings;
    const char* baudRate;
    const char* startBehaviour;
    const char* cycleTimeGroup;
    const char* cycleTime;
    const char* updateGroup;
    const char* start;
    const char* interruptGroup;
    const char* routingGroup;
    const char* canBaudRate;
    const char* visualisation;
    const char* characterSets;
    const char* change;
    const char* remove;
    const char* textFile;
    const char* download;
    short height;
};

DialogTemplate BuildTemplate(const LumenPageTexts& t)
{
    DialogTemplate page{ WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, 400, t.height, "", "MS Sans Serif", 8,
        {} };
    auto& items = page.items;
    // Settings, top left.
    items.push_back({ WC_BUTTONA, t.settings, IDC_STATIC, Group, 0, 7, 4, 193, 50 });
    items.push_back({ WC_STATICA, t.baudRate, IDC_STATIC, Label, 0, 14, 20, 100, 8 });
    items.push_back({ WC_COMBOBOXA, "", 1000, DropDown, 0, 116, 18, 76, 80 });
    items.push_back({ WC_STATICA, t.startBehaviour, IDC_STATIC, Label, 0, 14, 38, 100, 8 });
    items.push_back({ WC_COMBOBOXA, "", 1001, DropDown, 0, 116, 36, 76, 60 });
    // Cycle time and operating-system update, top right.
    items.push_back({ WC_BUTTONA, t.cycleTimeGroup, IDC_STATIC, Group, 0, 207, 4, 186, 24 });
    items.push_back({ WC_STATICA, t.cycleTime, IDC_STATIC, Label, 0, 214, 15, 110, 8 });
    items.push_back({ WC_EDITA, "", 1002, NumberEdit, 0, 328, 13, 40, 12 });
    items.push_back({ WC_BUTTONA, t.updateGroup, IDC_STATIC, Group, 0, 207, 30, 186, 24 });
    items.push_back({ WC_BUTTONA, t.start, 1004, Button, 0, 214, 38, 60, 13 });
    // Interrupt sources: two inputs per row, the lightning drawn in the hidden frame left of each.
    items.push_back({ WC_BUTTONA, t.interruptGroup, IDC_STATIC, Group, 0, 7, 58, 386, 56 });
    const char* const inputs[] = { "I0.0", "I0.1", "I0.2", "I0.3" };
    for (int input = 0; input < InterruptInputCount; ++input) {
        const auto x = static_cast<short>(input < 2 ? 14 : 200);
        const auto y = static_cast<short>(input % 2 == 0 ? 70 : 92);
        const auto slot = static_cast<std::size_t>(input);
        items.push_back({ WC_STATICA, "", LumenLightningFrames[slot], SS_BLACKFRAME, 0, x, y, 20, 20 });
        items.push_back({ WC_STATICA, inputs[input], IDC_STATIC, Label, 0, static_cast<short>(x + 24),
            static_cast<short>(y + 6), 20, 8 });
        items.push_back({ WC_COMBOBOXA, "", LumenInterruptLists[slot], DropDown, 0,
            static_cast<short>(x + 46), static_cast<short>(y + 4), 138, 100 });
    }
    // Routing.
    items.push_back({ WC_BUTTONA, t.routingGroup, IDC_STATIC, Group, 0, 7, 118, 386, 26 });
    items.push_back({ WC_STATICA, t.canBaudRate, IDC_STATIC, Label, 0, 14, 130, 70, 8 });
    items.push_back({ WC_COMBOBOXA, "", LumenCanBaudRateList, DropDown, 0, 86, 128, 76, 80 });
    items.push_back({ WC_STATICA, "Node-Id (1..127)", IDC_STATIC, Label, 0, 200, 130, 64, 8 });
    items.push_back({ WC_EDITA, "", LumenNodeIdEdit, NumberEdit | ES_CENTER, 0, 266, 128, 30, 12 });
    // Visualisation.
    items.push_back({ WC_BUTTONA, t.visualisation, IDC_STATIC, Group, 0, 7, 148, 386, 127 });
    items.push_back({ WC_STATICA, t.characterSets, IDC_STATIC, Label, 0, 14, 159, 120, 8 });
    items.push_back({ WC_LISTVIEWA, "", FontList,
        WS_VISIBLE | WS_BORDER | WS_TABSTOP | LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS, 0, 14, 169, 300,
        76 });
    items.push_back({ WC_BUTTONA, t.change, ChangeFontButton, Button, 0, 322, 169, 64, 14 });
    items.push_back({ WC_BUTTONA, t.remove, DeleteFontButton, Button, 0, 322, 187, 64, 14 });
    items.push_back({ WC_BUTTONA, "Toolbox...", ToolboxButton, Button, 0, 322, 231, 64, 14 });
    items.push_back({ WC_STATICA, t.textFile, IDC_STATIC, Label, 0, 14, 248, 120, 8 });
    items.push_back({ WC_EDITA, "", TextDatabaseField, WS_VISIBLE | WS_BORDER | ES_READONLY | ES_AUTOHSCROLL,
        0, 14, 258, 250, 12 });
    items.push_back({ WC_BUTTONA, "...", ChooseTextDatabaseButton, Button, 0, 268, 258, 16, 12 });
    items.push_back({ WC_BUTTONA, "", RemoveTextDatabaseButton, Button | BS_ICON, 0, 288, 257, 18, 14 });
    items.push_back({ WC_BUTTONA, t.download, DownloadFilesButton, Button, 0, 322, 257, 64, 14 });
    return page;
}

LumenPageTexts EnglishTexts()
{
    return { "Settings", "Baudrate", "Start Behaviour", "Maximum Cycle Time", "Max. Cycle Time (20-1000ms)",
        "Update Operating System", "Start..", "Interrupt Sources Requires Operation-System >= V2.00!",
        "RS232--->CAN Routingsettings", "CAN- Baudrate", "Visualisation", "Character Sets", "Change...",
        "Delete", "Textfile", "Download", 281 };
}

LumenPageTexts GermanTexts(const LumenVariant& variant)
{
    return { "Einstellungen", "Baudrate", "Startverhalten", "Maximale Zykluszeit",
        "Max. Zykluszeit (20-1000ms)", "Aktualisieren des Betriebssystems", "Start..",
        variant.germanInterruptGroup, "RS232--->CAN Routingeinstellungen", "CAN- Baudrate", "Visualisierung",
        "Zeichensätze", "Ändern...", "Löschen", "Texte", "Laden", 281 };
}

LumenPageTexts FrenchTexts(const LumenVariant& variant)
{
    return { "Réglages", "Débit de bauds", "Comportement au démarrage", "Temps de cycle maximal",
        "Temps de cycle (20-1000ms)", "Mise à jour système d'exploitation", "commencer...",
        variant.frenchInterruptGroup, "RS232--->CAN Ajustement routeur", "CAN- Taux de bauds",
        "Visualisation", "Polices de caractères", "Modifier...", "Supprimer", "Textes", "Charger",
        variant.frenchHeight };
}

// Built on demand: plug-ins register their resources from static initialisers of their own.
StringTableResource GermanStrings()
{
    return { German,
        { { 1, "Die Datei ist kein Corvane-Font! " }, { 2, "Nr.       Pfad    " },
            { 3, "Die Datei ist kein Corvane-Text!" }, { 4, "Bitte wählen Sie einen Corvane-Font aus!" },
            { 5, "Bitte wählen Sie einen Corvane-Text aus!" },
            { 6, "Fehler!\nDie Steuerung ist möglicherweise nicht mit dem PC verbunden! " },
            { 7, "Es ist keine MMC gesteckt!" }, { 8, "Die Datei kann auf der MMC nicht angelegt werden!" },
            { 9, "Die Font-Datei kann nicht geschrieben werden!" }, { 10, "Fehler beim Download der Datei!" },
            { 11, "Das Verzeichnis für die Fonts konnte nicht angelegt werden!" },
            { 12, "Falscher CPU-Typ!" }, { 13, "MMC-Fehler!" },
            { 14, "Fehler beim Schreiben auf den Flash!" }, { 15, "Fehler beim Download der Textdatei!" },
            { 16, "Die Textdatenbank ist zu gross!" },
            { 17, "Es können nur max. 2 große Fonts geladen werden!" },
            { 18,
                "Die Dateien können nur im HALT der Steuerung transferiert werden!\nBitte halten Sie die "
                "Steuerung an "
                "und versuchen es erneut!" },
            { 19,
                "Das Projekt wurde mit Corvane V.2.2 erstellt!\n\rBitte erstellen Sie die "
                "Steuerungskonfiguration\r\nmit "
                "\"Extras->Standardkonfiguration\" neu!" } } };
}

std::vector<StringResource> EnglishStringList(const char* notATextFile)
{
    return { { 1, "The selected file is not a  Corvane-Fontfile! " }, { 2, "Nr.       Path    " },
        { 3, notATextFile }, { 4, "Select a Corvane-Fontfile!" }, { 5, "Select a Corvane-Textfile!" },
        { 6, "Fehler!\nPLC is possily not connected! " }, { 7, "No MMC detected!" },
        { 8, "Can't create Font-file on MMC!" }, { 9, "Can't write Font-file!" },
        { 10, "Error while downloading font!" }, { 11, "Can't create Font-directory!" },
        { 12, "Invalid CPU-Type!" }, { 13, "MMC-Error!" }, { 14, "Error flashing Textfile!" },
        { 15, "Download of Textfile failed!" }, { 16, "Error: Textfile too large!" },
        { 17, "Error: Only max. 2 large fonts loadable!" },
        { 18, "Files can only loaded when PLC is in HALT!\nPlease stop PLC and try it again!" },
        { 19,
            "The project was created with Corvane V.2.2!\n\rPlease select "
            "\"Extras->Standardconfiguration\"\r\nto "
            "create a new configuration!" } };
}

// Each variant's three templates, built once.
const LanguageTemplates& TemplatesOf(const LumenVariant& variant)
{
    static std::mutex lock;
    static std::map<const LumenVariant*, std::unique_ptr<LanguageTemplates>> built;
    const std::lock_guard<std::mutex> guard(lock);
    std::unique_ptr<LanguageTemplates>& slot = built[&variant];
    if (!slot)
        slot = std::make_unique<LanguageTemplates>(LanguageTemplates{ BuildTemplate(GermanTexts(variant)),
            BuildTemplate(EnglishTexts()), BuildTemplate(FrenchTexts(variant)) });
    return *slot;
}

} // namespace

const LumenVariant& LumenVariantOf(const PluginVariant& plugin)
{
    return plugin.layout == Lumen64Variant.plugin.layout ? Lumen64Variant : Lumen128Variant;
}

ControllerPageLayout LumenPageLayout(const LumenVariant& variant)
{
    ControllerPageLayout layout;
    layout.firstInterruptEntry = 8;
    layout.interruptMaskEntry = 12;
    layout.canBaudRateEntry = 13;
    layout.nodeIdEntry = 14;
    layout.currentTableEntries = 15;
    layout.toolboxButton = ToolboxButton;
    layout.interruptLists = LumenInterruptLists;
    layout.lightningFrames = LumenLightningFrames;
    layout.canBaudRateList = LumenCanBaudRateList;
    layout.nodeIdEdit = LumenNodeIdEdit;
    layout.lockedControls = { 1000, 1001, 1002, 1022, 1023, 1024, 1025, 1004, FontList, ChangeFontButton,
        DeleteFontButton, TextDatabaseField, ChooseTextDatabaseButton, RemoveTextDatabaseButton,
        ToolboxButton, DownloadFilesButton, LumenCanBaudRateList, LumenNodeIdEdit };
    layout.eventFileName = variant.plugin.targetXmlName;
    // Icons count in ascending id order: 105, 107, 108, 109, 110, 112, then the lightning 113.
    layout.lightningIconIndex = 6;
    return layout;
}

const DialogTemplate& LumenPageTemplate(const LumenVariant& variant, LANGID language)
{
    return TemplatesOf(variant).For(language);
}

void RegisterLumenPageResources(HINSTANCE module, const LumenVariant& variant)
{
    ModuleResources resources;
    resources.dialogs = TemplatesOf(variant).Resources(variant.plugin.dialogId);
    // The French table is the English one but for string 3, which ends without the blank.
    resources.stringTables
        = { GermanStrings(), { English, EnglishStringList("The selected file is not a  Corvane-Textfile! ") },
              { French, EnglishStringList("The selected file is not a  Corvane-Textfile!") } };
    resources.icons = { { 105, 0, embedded_row_0_svg }, { 107, 0, embedded_row_1_svg },
        { 108, 0, embedded_row_2_svg }, { 109, 0, embedded_row_3_svg }, { 110, 0, embedded_row_4_svg },
        { RemoveIcon, 0, embedded_remove_cross_svg }, { LightningIcon, 0, embedded_lightning_svg } };
    RegisterModuleResources(module, std::move(resources));
}
