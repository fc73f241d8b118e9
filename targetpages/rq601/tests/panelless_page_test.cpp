// The RQ601 plug-ins without a panel as data: what each variant reads and writes, and the page
// templates and old-project string each language gets.
#include <targetpages/rq601/panelless_page.h>

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <set>
#include <string>
#include <vector>

namespace {

// The variant is found from the installed file's name. The 64K plug-in uses dialog 101 and does
// not initialise common controls; the 128K plug-in uses dialog 105 and does.
TEST(PanelLessVariants, EachPluginFileFindsItsOwnTemplateAndEventFile)
{
    struct Row {
        const char* installedFile;
        int dialogId;
        const char* eventFile;
        bool initCommonControls;
    };
    const Row rows[] = {
        { "/opt/corvane/plugins/RQ601_64DlgInt.so", 101, "RQ-CPU601_64K.XML", false },
        { "/opt/corvane/plugins/RQ601_128DlgInt.so", 105, "RQ-CPU601_128K.XML", true },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.installedFile);
        const PluginVariant& plugin = PluginVariantOf(PageFamily::Rq601PanelLess, row.installedFile);
        EXPECT_EQ(plugin.dialogId, row.dialogId);
        const ControllerPageLayout layout = PanelLessPageLayout(PanelLessVariantOf(plugin));
        EXPECT_EQ(layout.eventFileName, row.eventFile);
        EXPECT_EQ(layout.initCommonControls, row.initCommonControls);
    }
}

// Both variants share this layout. Entries 0 to 9 make up a current table, with the four interrupt
// words at 3 to 6 and their mask at 7.
TEST(PanelLessVariants, TheLayoutUsesEntriesZeroToNineAndLocksEveryInputControl)
{
    const ControllerPageLayout layout = PanelLessPageLayout(PanelLess64Variant);
    EXPECT_EQ(layout.startBehaviourEntry, 0u);
    EXPECT_EQ(layout.cycleTimeEntry, 1u);
    EXPECT_EQ(layout.baudRateEntry, 2u);
    EXPECT_EQ(layout.firstInterruptEntry, 3u);
    EXPECT_EQ(layout.interruptMaskEntry, 7u);
    EXPECT_EQ(layout.canBaudRateEntry, 8u);
    EXPECT_EQ(layout.nodeIdEntry, 9u);
    EXPECT_EQ(layout.currentTableEntries, 10u);
    EXPECT_EQ(layout.interruptLists, (std::array<int, 4>{ 1005, 1006, 1007, 1008 }));
    EXPECT_EQ(layout.lightningFrames, (std::array<int, 4>{ 1009, 1010, 1011, 1012 }));
    EXPECT_EQ(layout.canBaudRateList, 1014);
    EXPECT_EQ(layout.nodeIdEdit, 1015);
    // A toolbox button id of 0 means the page has no such button.
    EXPECT_EQ(layout.toolboxButton, 0) << "no font editor without a panel";
    EXPECT_EQ(layout.oldProjectStringId, 1u);
    // The locked controls are compared as a set, so their order is not checked.
    const std::set<int> locked(layout.lockedControls.begin(), layout.lockedControls.end());
    EXPECT_EQ(locked, (std::set<int>{ 1000, 1001, 1002, 1004, 1005, 1006, 1007, 1008, 1014, 1015 }));
}

// Linear search by control id; returns null when the template has no such control.
const DialogItemTemplate* Item(const DialogTemplate& page, int id)
{
    for (const DialogItemTemplate& item : page.items)
        if (item.id == id)
            return &item;
    return nullptr;
}

// English and German pages are 340 wide and French 350, all 210 high. Each listed text must appear
// exactly once among the page's items.
TEST(PanelLessTemplates, EachLanguageShowsItsTextsInAPageOfItsSize)
{
    struct Row {
        LANGID language;
        short width;
        std::vector<std::string> texts;
    };
    const Row rows[] = {
        { 0x0409, 340,
            { "Settings", "Baudrate", "Start Behaviour", "Maximum Cycle Time", "Max. Cycle Time (20-1000ms)",
                "Update Operating System", "Start...", "Interrupt Sources", "I0.0", "I0.1", "I0.2", "I0.3",
                "Requires Operation-System >= V2.00!", "RS232--->CAN Routingsettings", "CAN- Baudrate",
                "Node-Id (1..127)" } },
        { 0x0407, 340,
            { "Einstellungen", "Baudrate", "Startverhalten", "Maximale Zykluszeit",
                "Max. Zykluszeit (20-1000ms)", "Aktualisieren des Betriebssystems", "Start..",
                "Interruptquellen", "I0.0", "I0.3", "Erfordert Betriebssystem >= V2.00!",
                "RS232--->CAN Routingeinstellungen", "CAN- Baudrate", "Node-Id (1..127)" } },
        { 0x040C, 350,
            { "Réglages", "Débit de bauds", "Comportement au démarrage", "Temps de cycle maximal",
                "Temps de cycle (20-1000ms)", "Mise à jour système d'exploitation", "commencer...",
                "Sources d'interruption", "I0.0", "I0.3", "Requires Operation-System >= V2.00!",
                "RS232--->CAN Ajustement routeur", "CAN- Taux de bauds", "Node-Id (1..127)" } },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        const DialogTemplate& page = PanelLessPageTemplate(row.language);
        EXPECT_EQ(page.cx, row.width);
        EXPECT_EQ(page.cy, 210);
        EXPECT_STREQ(page.fontName, "MS Sans Serif");
        EXPECT_EQ(page.fontPoints, 8);
        std::multiset<std::string> shown;
        for (const DialogItemTemplate& item : page.items) {
            shown.insert(item.text);
            // Every control lies inside the page (a drop-down list's height includes its open list).
            const int shownHeight = std::string(item.className) == WC_COMBOBOXA ? 12 : item.cy;
            EXPECT_GE(item.x, 0) << item.text;
            EXPECT_LE(item.x + item.cx, page.cx) << item.id << " " << item.text;
            EXPECT_LE(item.y + shownHeight, page.cy) << item.id << " " << item.text;
        }
        for (const std::string& text : row.texts)
            EXPECT_EQ(shown.count(text), 1u) << text;
    }
    // Italian has no template of its own and gets the English one itself, not a copy.
    EXPECT_EQ(&PanelLessPageTemplate(0x0410), &PanelLessPageTemplate(0x0409)) << "Italian reads English";
}

TEST(PanelLessTemplates, ControlsAreOfTheirKind)
{
    for (LANGID language : { 0x0407, 0x0409, 0x040C }) {
        SCOPED_TRACE(language);
        const DialogTemplate& page = PanelLessPageTemplate(language);
        // Drop-down lists without sorting keep the order they are filled in, so a list index picks
        // the same event or rate every time.
        for (int id : { 1000, 1001, 1005, 1006, 1007, 1008, 1014 }) {
            const DialogItemTemplate* item = Item(page, id);
            ASSERT_NE(item, nullptr) << id;
            EXPECT_STREQ(item->className, WC_COMBOBOXA) << id;
            EXPECT_EQ(item->style & CBS_DROPDOWNLIST, static_cast<DWORD>(CBS_DROPDOWNLIST)) << id;
            EXPECT_EQ(item->style & CBS_SORT, 0u) << id << " keeps the order it is filled in";
        }
        for (int id : { 1002, 1015 }) {
            const DialogItemTemplate* item = Item(page, id);
            ASSERT_NE(item, nullptr) << id;
            EXPECT_STREQ(item->className, WC_EDITA) << id;
            // Number-only edits let the user type digits alone into the cycle time and the node
            // id.
            EXPECT_NE(item->style & ES_NUMBER, 0u) << id;
        }
        EXPECT_NE(Item(page, 1015)->style & ES_CENTER, 0u);
        ASSERT_NE(Item(page, 1004), nullptr);
        EXPECT_STREQ(Item(page, 1004)->className, WC_BUTTONA);
        for (int id : { 1009, 1010, 1011, 1012 }) {
            const DialogItemTemplate* item = Item(page, id);
            ASSERT_NE(item, nullptr) << id;
            // The lightning frames are hidden placeholders that only mark where the lightning is
            // drawn, and each is at least 20 wide.
            EXPECT_EQ(item->style & WS_VISIBLE, 0u) << id << " is only where the lightning goes";
            EXPECT_GE(item->cx, 20);
        }
        // Ids the Lumen page uses must not exist on this page.
        for (int lumenOnly : { 1003, 1022, 1032, 1033 })
            EXPECT_EQ(Item(page, lumenOnly), nullptr) << lumenOnly;
    }
}

TEST(PanelLessResources, TheOldProjectMessageIsStringOneInEachLanguage)
{
    // Registers the resources here and unregisters them at the end.
    RegisterPanelLessPageResources(CORVANE_THIS_MODULE(), PanelLess128Variant);
    // Each row changes the thread locale, so the caller's locale is saved first and restored after
    // the rows.
    const LCID locale = GetThreadLocale();
    const std::string english = "The project was created with Corvane V.2.2!\n\rPlease select "
                                "\"Extras->Standardconfiguration\"\r\nto create a new configuration!";
    struct Row {
        WORD language;
        std::string text;
    };
    // Only German (7) has its own text; English (9), French (12) and Italian (16) all load the
    // English string.
    const Row rows[] = {
        { 7,
            "Das Projekt wurde mit Corvane V.2.2 erstellt!\n\rBitte erstellen Sie die Steuerungskonfiguration"
            "\r\nmit \"Extras->Standardkonfiguration\" neu!" },
        { 9, english },
        { 12, english },
        { 16, english },
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.language);
        SetThreadLocale(MAKELANGID(row.language, 1));
        char text[259] = {};
        // LoadStringA returns the number of characters copied, so 0 would mean string 1 was not
        // found for that locale.
        EXPECT_GT(LoadStringA(CORVANE_THIS_MODULE(), 1, text, static_cast<int>(sizeof text)), 0);
        EXPECT_EQ(std::string(text), row.text);
    }
    SetThreadLocale(locale);
    UnregisterModuleResources(CORVANE_THIS_MODULE());
}

} // namespace
