#include <targetpages/rq601/panelless_page.h>

#include <platform/ui.h>

#include "page_templates.h"
#include "rq601_page_embedded.h"

const PanelLessVariant PanelLess64Variant{ PluginVariantNamed("RQ601_64DlgInt.dll"), false };
const PanelLessVariant PanelLess128Variant{ PluginVariantNamed("RQ601_128DlgInt.dll"), true };

const PanelLessVariant& PanelLessVariantOf(const PluginVariant& plugin)
{
    return plugin.layout == PanelLess128Variant.plugin.layout ? PanelLess128Variant : PanelLess64Variant;
}

namespace {

using namespace rq601_templates;

// The texts of one language's template, and its width in dialog units.
struct PanelLessPageTexts {
    const char* settings;
    const char* baudRate;
    const char* startBehaviour;
    const char* cycleTimeGroup;
    const char* cycleTime;
    const char* updateGroup;
    const char* start;
    const char* interruptGroup;
    const char* requiresVersion;
    const char* routingGroup;
    const char* canBaudRate;
    short width;
};

constexpr short PageHeight = 210;

short Units(int value)
{
    return static_cast<short>(value);
}

// Two columns of groups; the French page is wider for its longer labels.
DialogTemplate BuildTemplate(const PanelLessPageTexts& t)
{
    DialogTemplate page{ WS_CHILD | DS_CONTROL | DS_SETFONT, 0, 0, 0, t.width, PageHeight, "",
        "MS Sans Serif", 8, {} };
    auto& items = page.items;
    const int column = (t.width - 20) / 2;
    const int left = 7;
    const int right = left + column + 6;
    const int full = t.width - 14;

    // Settings, top left.
    items.push_back({ WC_BUTTONA, t.settings, IDC_STATIC, Group, 0, Units(left), 4, Units(column), 50 });
    const int listX = left + column - 67;
    items.push_back(
        { WC_STATICA, t.baudRate, IDC_STATIC, Label, 0, Units(left + 7), 20, Units(listX - left - 9), 8 });
    items.push_back({ WC_COMBOBOXA, "", 1000, DropDown, 0, Units(listX), 18, 60, 80 });
    items.push_back({ WC_STATICA, t.startBehaviour, IDC_STATIC, Label, 0, Units(left + 7), 38,
        Units(listX - left - 9), 8 });
    items.push_back({ WC_COMBOBOXA, "", 1001, DropDown, 0, Units(listX), 36, 60, 60 });

    // Cycle time and operating-system update, top right.
    items.push_back(
        { WC_BUTTONA, t.cycleTimeGroup, IDC_STATIC, Group, 0, Units(right), 4, Units(column), 24 });
    items.push_back(
        { WC_STATICA, t.cycleTime, IDC_STATIC, Label, 0, Units(right + 7), 15, Units(column - 54), 8 });
    items.push_back({ WC_EDITA, "", 1002, NumberEdit, 0, Units(right + column - 42), 13, 35, 12 });
    items.push_back({ WC_BUTTONA, t.updateGroup, IDC_STATIC, Group, 0, Units(right), 30, Units(column), 24 });
    items.push_back({ WC_BUTTONA, t.start, 1004, Button, 0, Units(right + 7), 38, 60, 13 });

    // Interrupt sources: I0.0 and I0.1 on the left, I0.2 and I0.3 on the right, the lightning
    // drawn in the hidden frame left of each input.
    items.push_back({ WC_BUTTONA, t.interruptGroup, IDC_STATIC, Group, 0, Units(left), 58, Units(full), 84 });
    const char* const inputs[] = { "I0.0", "I0.1", "I0.2", "I0.3" };
    for (int input = 0; input < InterruptInputCount; ++input) {
        const int x = (input < 2 ? left : right) + 7;
        const int y = input % 2 == 0 ? 70 : 94;
        const auto slot = static_cast<std::size_t>(input);
        items.push_back(
            { WC_STATICA, "", PanelLessLightningFrames[slot], SS_BLACKFRAME, 0, Units(x), Units(y), 20, 20 });
        items.push_back(
            { WC_STATICA, inputs[input], IDC_STATIC, Label, 0, Units(x + 24), Units(y + 6), 18, 8 });
        items.push_back({ WC_COMBOBOXA, "", PanelLessInterruptLists[slot], DropDown, 0, Units(x + 44),
            Units(y + 4), Units(column - 58), 100 });
    }
    items.push_back(
        { WC_STATICA, t.requiresVersion, IDC_STATIC, Label, 0, Units(left + 7), 124, Units(full - 14), 8 });

    // Routing.
    items.push_back({ WC_BUTTONA, t.routingGroup, IDC_STATIC, Group, 0, Units(left), 146, Units(full), 30 });
    items.push_back({ WC_STATICA, t.canBaudRate, IDC_STATIC, Label, 0, Units(left + 7), 160, 72, 8 });
    items.push_back(
        { WC_COMBOBOXA, "", PanelLessCanBaudRateList, DropDown, 0, Units(left + 81), 158, 60, 80 });
    items.push_back({ WC_STATICA, "Node-Id (1..127)", IDC_STATIC, Label, 0, Units(right + 7), 160, 64, 8 });
    items.push_back(
        { WC_EDITA, "", PanelLessNodeIdEdit, NumberEdit | ES_CENTER, 0, Units(right + 73), 158, 30, 12 });
    return page;
}

constexpr PanelLessPageTexts EnglishTexts{ "Settings", "Baudrate", "Start Behaviour", "Maximum Cycle Time",
    "Max. Cycle Time (20-1000ms)", "Update Operating System", "Start...", "Interrupt Sources",
    "Requires Operation-System >= V2.00!", "RS232--->CAN Routingsettings", "CAN- Baudrate", 340 };
constexpr PanelLessPageTexts GermanTexts{ "Einstellungen", "Baudrate", "Startverhalten",
    "Maximale Zykluszeit", "Max. Zykluszeit (20-1000ms)", "Aktualisieren des Betriebssystems", "Start..",
    "Interruptquellen", "Erfordert Betriebssystem >= V2.00!", "RS232--->CAN Routingeinstellungen",
    "CAN- Baudrate", 340 };
// The French page keeps the English version note.
constexpr PanelLessPageTexts FrenchTexts{ "Réglages", "Débit de bauds", "Comportement au démarrage",
    "Temps de cycle maximal", "Temps de cycle (20-1000ms)", "Mise à jour système d'exploitation",
    "commencer...", "Sources d'interruption", "Requires Operation-System >= V2.00!",
    "RS232--->CAN Ajustement routeur", "CAN- Taux de bauds", 350 };

constexpr const char* GermanOldProject = "Das Projekt wurde mit Corvane V.2.2 erstellt!\n\rBitte erstellen "
                                         "Sie die Steuerungskonfiguration\r\nmit "
                                         "\"Extras->Standardkonfiguration\" neu!";
constexpr const char* EnglishOldProject
    = "The project was created with Corvane V.2.2!\n\rPlease select \"Extras->Standardconfiguration\"\r\nto "
      "create a new configuration!";

// Built once.
const LanguageTemplates& Templates()
{
    static const LanguageTemplates templates{ BuildTemplate(GermanTexts), BuildTemplate(EnglishTexts),
        BuildTemplate(FrenchTexts) };
    return templates;
}

} // namespace

ControllerPageLayout PanelLessPageLayout(const PanelLessVariant& variant)
{
    ControllerPageLayout layout;
    layout.firstInterruptEntry = 3;
    layout.interruptMaskEntry = 7;
    layout.canBaudRateEntry = 8;
    layout.nodeIdEntry = 9;
    // The older project's table ends after entry 2; one that stops between 3 and 9 lacks the
    // routing or inputs the page would write, so it is treated the same way.
    layout.currentTableEntries = PanelLessTableEntries;
    layout.interruptLists = PanelLessInterruptLists;
    layout.lightningFrames = PanelLessLightningFrames;
    layout.canBaudRateList = PanelLessCanBaudRateList;
    layout.nodeIdEdit = PanelLessNodeIdEdit;
    layout.lockedControls
        = { 1000, 1001, 1002, 1005, 1006, 1007, 1008, 1004, PanelLessCanBaudRateList, PanelLessNodeIdEdit };
    layout.eventFileName = variant.plugin.targetXmlName;
    layout.lightningIconIndex = 0; // the module's only icon, 108
    layout.oldProjectStringId = PanelLessOldProjectStringId;
    layout.initCommonControls = variant.initCommonControls;
    return layout;
}

const DialogTemplate& PanelLessPageTemplate(LANGID language)
{
    return Templates().For(language);
}

void RegisterPanelLessPageResources(HINSTANCE module, const PanelLessVariant& variant)
{
    ModuleResources resources;
    resources.dialogs = Templates().Resources(variant.plugin.dialogId);
    resources.stringTables = { { German, { { PanelLessOldProjectStringId, GermanOldProject } } },
        { English, { { PanelLessOldProjectStringId, EnglishOldProject } } },
        { French, { { PanelLessOldProjectStringId, EnglishOldProject } } } };
    resources.icons = { { PanelLessLightningIcon, 0, embedded_lightning_svg } };
    RegisterModuleResources(module, std::move(resources));
}
