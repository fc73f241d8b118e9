// The three LM5R pages in a real property sheet, driven as a user would: the first page brings
// the other two into the sheet; each reads its entries, refuses bad values when it is left, and
// writes back on apply; the "Communication" page shows and corrects the gateway server's
// settings on a private registry with a stand-in gateway process.
#include "gateway_fixture.h"
#include "page_harness.h"

#include <targetpages/canlink/participant_dialog.h>
#include <targetpages/lm5r/lm5r_pages.h>

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace {

// Runs once during static initialization, before any test, so that the LM5R dialog resources are
// registered for this module when a sheet loads them; the bool only gives the lambda somewhere to
// run.
const bool registered = [] {
    RegisterModuleResources(CORVANE_THIS_MODULE(), Lm5rResources());
    return true;
}();

// Seven entries, indexed as the host table is: 0 start behaviour, 1 cycle time, 2 serial rate, 3
// the CAN list's text, 4 the node id, then 5 and 6. ExpectUnchanged's default end of 7 matches
// this size.
const std::vector<std::string> StoredValues{ "WARMSTART", "100", "19200", "125KBaud", "5", "1", "0" };
// The target's name appears in the Communication page's status texts, so the expected texts below
// end in "LM5R-342".
const char* const Lm5r342 = "<target><name>LM5R-342</name></target>";

// Returns the tab texts in tab order. Each text is read into a 128-byte buffer, so a longer title
// would come back cut short.
std::vector<std::string> TabTitles(HWND sheet)
{
    HWND tabs = PropSheet_GetTabControl(sheet);
    std::vector<std::string> titles;
    const auto count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[128] = {};
        TCITEMA item;
        item.mask = TCIF_TEXT;
        item.pszText = text;
        item.cchTextMax = sizeof text;
        SendMessageA(tabs, TCM_GETITEMA, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(&item));
        titles.emplace_back(text);
    }
    return titles;
}

// Clicks the tab and returns the page shown then (the old one when it refused to be left).
HWND ShowTab(HWND sheet, int index)
{
    // The current page is read after the click instead of being taken from the index, so a page
    // that refuses to be left is returned unchanged, and callers can compare the result with the
    // page they started on.
    UserChooseTab(PropSheet_GetTabControl(sheet), index);
    return PropSheet_GetCurrentPageHwnd(sheet);
}

// Visible on the screen: the control and every window around it shown.
bool Visible(HWND page, int id)
{
    return IsWindowVisible(GetDlgItem(page, id)) != FALSE;
}
int Items(HWND page, int id)
{
    return static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCOUNT, 0, 0));
}

// Every test runs on the UI thread with a private registry from GatewayFixture. One ScriptedUser
// answers dialogs and records message boxes across the whole test, including across loop
// iterations.
class Lm5rPages : public GatewayFixture {
protected:
    // The locale is saved before UseLanguage changes it, so TearDown can restore it for the next
    // test.
    void SetUp() override
    {
        GatewayFixture::SetUp();
        EnsureUiThread();
        locale = GetThreadLocale();
        UseLanguage(LANG_ENGLISH);
    }
    void TearDown() override
    {
        // Queued UI messages left by the closed sheet are handled before the locale and the
        // gateway fixture are undone.
        ProcessPendingEvents();
        SetThreadLocale(locale);
        GatewayFixture::TearDown();
    }
    // Returns the sheet's result: 1 in these tests after OK, 0 after Cancel.
    INT_PTR Run(TestHostTable& host, const std::function<void(HWND sheet, HWND page)>& act)
    {
        return RunPageInSheet(user, Lm5rPageDescription(), host, act);
    }
    // Entries [from, to) hold what was stored.
    static void ExpectUnchanged(const TestHostTable& host, DWORD from, DWORD to = 7)
    {
        // Compares against StoredValues, so it only applies to tables built from it. For example,
        // ExpectUnchanged(host, 2) checks entries 2 to 6, and (host, 0, 3) checks 0 to 2.
        for (DWORD i = from; i < to; ++i)
            EXPECT_EQ(host[i], StoredValues[i]) << "entry " << i;
    }

    ScriptedUser user;
    LCID locale = 0;
};

TEST_F(Lm5rPages, TheFirstPageBringsTheOtherTwoWithTitlesOfTheLanguage)
{
    struct Case {
        WORD language;
        std::vector<std::string> titles;
        const char* adjust;
        const char* configureCaption;
    };
    // French translates only the first and third titles. Italian has no translated texts and shows
    // the English ones.
    const Case cases[] = {
        { LANG_ENGLISH, { "Common Parameters", "CAN/glide-NET", "Communication" }, "Adjust settings",
            "Configure glide-NET" },
        { LANG_GERMAN, { "Allgemeine Parameter", "CAN/glide-NET", "Kommunikation" }, "Einstellungen anpassen",
            "glide-NET konfigurieren" },
        { LANG_FRENCH, { "Autres paramètres", "CAN/glide-NET", "Communication" }, "Adjust settings",
            "Configure glide-NET" },
        { LANG_ITALIAN, { "Common Parameters", "CAN/glide-NET", "Communication" }, "Adjust settings",
            "Configure glide-NET" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.titles[0]);
        // Set before the table and sheet are built, so the pages load their texts in this
        // language.
        UseLanguage(c.language);
        TestHostTable host(StoredValues, Lm5r342);
        Run(host, [&](HWND sheet, HWND) {
            EXPECT_EQ(TabTitles(sheet), c.titles);
            HWND communication = ShowTab(sheet, 2);
            EXPECT_EQ(ControlText(communication, Lm5rAdjustGatewayButton), c.adjust);
            HWND can = ShowTab(sheet, 1);
            // The text is set directly, without user input, so that the Configure button opens its
            // dialog.
            SetDlgItemTextA(can, 1060, "1");
            // Queued before the click, because the click opens the dialog modally and the scripted
            // answer runs inside it. The answer checks the caption, then ends the dialog as
            // cancelled.
            user.AnswerNextDialog(DialogAnswer::RunAndAct(
                [&](HWND dialog) {
                    char caption[64] = {};
                    GetWindowTextA(dialog, caption, sizeof caption);
                    EXPECT_STREQ(caption, c.configureCaption);
                },
                ParticipantDialogCancelled));
            UserClick(GetDlgItem(can, Lm5rConfigureGlideNetButton));
            UserClick(GetDlgItem(sheet, IDCANCEL));
        });
        // The user outlives each iteration, so its dialog record is emptied for the next language.
        user.dialogRequests.clear();
    }
}

TEST_F(Lm5rPages, TheFirstPageShowsAndWritesStartBehaviourAndCycleTime)
{
    TestHostTable host(StoredValues, Lm5r342);
    EXPECT_EQ(Run(host,
                  [&](HWND sheet, HWND page) {
                      // Item 1 of the three is the stored "WARMSTART".
                      EXPECT_EQ(Selection(page, Lm5rStartBehaviourList), 1);
                      EXPECT_EQ(Items(page, Lm5rStartBehaviourList), 3);
                      EXPECT_EQ(ControlText(page, Lm5rCycleTimeEdit), "100");
                      // Item 2 is written back as "COLDSTART".
                      UserChooseComboItem(GetDlgItem(page, Lm5rStartBehaviourList), 2);
                      UserType(GetDlgItem(page, Lm5rCycleTimeEdit), "0250");
                      UserClick(GetDlgItem(sheet, IDOK));
                  }),
        1);
    EXPECT_TRUE(user.messageBoxes.empty());
    EXPECT_EQ(host[Lm5rStartBehaviourEntry], "COLDSTART");
    EXPECT_EQ(host[Lm5rCycleTimeEntry], "0250") << "the edit's text as it stands";
    // Only the first page was touched, so entries 2 to 6 keep what was stored.
    ExpectUnchanged(host, 2);
}

TEST_F(Lm5rPages, AStartBehaviourThatIsNoWholeListTextIsStoredEmpty)
{
    // "WARM" is only a prefix of an item and "" matches none, so neither selects anything.
    // "coldstart" matches item 2 despite its case and is written back in the list's own spelling.
    for (const char* stored : { "WARM", "", "coldstart" }) {
        SCOPED_TRACE(stored);
        TestHostTable host({ stored, "100", "19200", "125KBaud", "5", "1", "0" }, Lm5r342);
        Run(host, [&](HWND sheet, HWND page) {
            EXPECT_EQ(Selection(page, Lm5rStartBehaviourList), std::string(stored) == "coldstart" ? 2 : -1);
            UserClick(GetDlgItem(sheet, IDOK));
        });
        EXPECT_EQ(host[0], std::string(stored) == "coldstart" ? "COLDSTART" : "");
    }
}

TEST_F(Lm5rPages, ACycleTimeOutOfRangeKeepsThePage)
{
    struct Case {
        WORD language;
        const char* typed;
        const char* refusal; // null: accepted
    };
    // The accepted range is 20 to 1000 inclusive. Spanish has no text of its own and shows the
    // English refusal. An empty edit is refused like an out-of-range number.
    const Case cases[] = {
        { LANG_ENGLISH, "19", "Permissible values for the cycle time in milliseconds are 20...1000!" },
        { LANG_ENGLISH, "1001", "Permissible values for the cycle time in milliseconds are 20...1000!" },
        { LANG_ENGLISH, "", "Permissible values for the cycle time in milliseconds are 20...1000!" },
        { LANG_GERMAN, "0", "Die Zykluszeit muss im Bereich von 20...1000 Millisekunden liegen!" },
        { LANG_FRENCH, "5000", "Valeurs admises pour le temps de cycle en millisecondes: 20 à 1000!" },
        { LANG_SPANISH, "10", "Permissible values for the cycle time in milliseconds are 20...1000!" },
        { LANG_ENGLISH, "4294967396",
            "Permissible values for the cycle time in milliseconds are 20...1000!" },
        { LANG_ENGLISH, "20", nullptr },
        { LANG_GERMAN, "1000", nullptr },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.typed + "\" in language " + std::to_string(c.language));
        UseLanguage(c.language);
        // A fresh ScriptedUser per case, so the count of two boxes below covers this case only.
        ScriptedUser scripted;
        TestHostTable host(StoredValues, Lm5r342);
        const INT_PTR result
            = RunPageInSheet(scripted, Lm5rPageDescription(), host, [&](HWND sheet, HWND page) {
                  HWND edit = GetDlgItem(page, Lm5rCycleTimeEdit);
                  UserType(edit, c.typed);
                  // A refused value keeps the current page, so the tab click returns the same
                  // page.
                  EXPECT_EQ(ShowTab(sheet, 1) == page, c.refusal != nullptr) << "leaving by the tab";
                  if (c.refusal == nullptr) {
                      UserClick(GetDlgItem(sheet, IDOK));
                      return;
                  }
                  // After a refusal, focus goes back to the edit with its whole text selected,
                  // ready to be retyped.
                  EXPECT_EQ(GetFocus(), edit);
                  EXPECT_TRUE(WholeTextSelected(edit));
                  // A second attempt to leave, this time by OK, is refused with a second box.
                  UserClick(GetDlgItem(sheet, IDOK));
                  EXPECT_TRUE(IsWindowVisible(sheet)) << "OK is refused too";
                  UserClick(GetDlgItem(sheet, IDCANCEL));
              });
        if (c.refusal == nullptr) {
            EXPECT_EQ(result, 1);
            EXPECT_TRUE(scripted.messageBoxes.empty());
            EXPECT_EQ(host[Lm5rCycleTimeEntry], c.typed);
            continue;
        }
        // The sheet can only be closed by Cancel here, which gives 0 and leaves every entry as
        // stored.
        EXPECT_EQ(result, 0);
        ASSERT_EQ(scripted.messageBoxes.size(), 2u) << "one box per attempt to leave";
        EXPECT_EQ(scripted.messageBoxes[0].text, c.refusal);
        EXPECT_EQ(scripted.messageBoxes[0].caption, "CORVANE");
        EXPECT_EQ(scripted.messageBoxes[0].icon, MB_ICONWARNING);
        ExpectUnchanged(host, 0);
    }
}

TEST_F(Lm5rPages, TheCanPageIsTheLm5rVariantOfTheGroup)
{
    TestHostTable host(StoredValues, Lm5r342);
    EXPECT_EQ(Run(host,
                  [&](HWND sheet, HWND) {
                      HWND can = ShowTab(sheet, 1);
                      // Control 1039 shows entry 4 and list 1038 shows entry 3.
                      EXPECT_EQ(ControlText(can, 1039), "5");
                      EXPECT_EQ(ControlText(can, 1038), "125KBaud");
                      EXPECT_EQ(Items(can, 1038), 7);
                      EXPECT_TRUE(Visible(can, 1039)) << "no routing check box: the node id is always shown";
                      EXPECT_FALSE(Visible(can, 1060));
                      EXPECT_FALSE(Visible(can, Lm5rConfigureGlideNetButton));
                      // After this click, control 1060 and the Configure button are shown. The
                      // list keeps its seven items.
                      UserClick(GetDlgItem(can, 1057));
                      EXPECT_TRUE(Visible(can, 1060));
                      EXPECT_TRUE(Visible(can, Lm5rConfigureGlideNetButton)) << "glide-NET ID 1";
                      EXPECT_EQ(Items(can, 1038), 7) << "the LM5R list never changes";
                      UserClick(GetDlgItem(can, 1058));
                      // Item 0 is written to entry 3 as "10KBaud".
                      UserChooseComboItem(GetDlgItem(can, 1038), 0);
                      UserType(GetDlgItem(can, 1039), "128");
                      // The tab switch is refused and the page stays, as it does again for 1060
                      // below. Each refusal adds one message box, giving the two checked after the
                      // run.
                      EXPECT_EQ(ShowTab(sheet, 2), can) << "node id 128 is refused";
                      UserType(GetDlgItem(can, 1039), "127");
                      UserType(GetDlgItem(can, 1060), "9");
                      EXPECT_EQ(ShowTab(sheet, 0), can) << "glide-NET ID 9 is refused";
                      UserType(GetDlgItem(can, 1060), "8");
                      UserClick(GetDlgItem(sheet, IDOK));
                  }),
        1);
    ASSERT_EQ(user.messageBoxes.size(), 2u);
    EXPECT_EQ(user.messageBoxes[0].text, "Permissible values for the node-ID are 1...127!");
    EXPECT_EQ(user.messageBoxes[1].text, "Permissible values for the node-ID are 1...8!");
    EXPECT_EQ(user.messageBoxes[1].caption, "CORVANE");
    // Entry 6 stays "0" because the participant dialog was never opened.
    EXPECT_EQ(host[3], "10KBaud");
    EXPECT_EQ(host[4], "127");
    EXPECT_EQ(host[5], "3221225480");
    EXPECT_EQ(host[6], "0");
    ExpectUnchanged(host, 0, 3);
}

// Entry 6 is written as soon as the participant dialog applies, outside the sheet's own apply.
// Entry 5 keeps its stored text because Cancel skips the page's apply.
TEST_F(Lm5rPages, TheParticipantDialogWritesEntry6AtOnceEvenWhenTheSheetIsCancelled)
{
    TestHostTable host({ "WARMSTART", "100", "19200", "125KBaud", "5", "2147483649", "0" }, Lm5r342);
    EXPECT_EQ(Run(host,
                  [&](HWND sheet, HWND) {
                      HWND can = ShowTab(sheet, 1);
                      user.AnswerNextDialog(DialogAnswer::RunAndAct(
                          [&](HWND dialog) {
                              HWND row = GetDlgItem(dialog, FirstParticipantList);
                              // Searching from -1 covers the whole list from its first item.
                              const auto three = static_cast<int>(SendMessageA(row, CB_FINDSTRINGEXACT,
                                  static_cast<WPARAM>(-1), reinterpret_cast<LPARAM>("3")));
                              ASSERT_TRUE(UserChooseComboItem(row, three));
                              ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDOK)));
                          },
                          ParticipantDialogCancelled));
                      ASSERT_TRUE(UserClick(GetDlgItem(can, Lm5rConfigureGlideNetButton)));
                      EXPECT_EQ(host[6], "3") << "written by the dialog's Apply";
                      UserClick(GetDlgItem(sheet, IDCANCEL));
                  }),
        0);
    ASSERT_EQ(user.dialogRequests.size(), 1u);
    EXPECT_EQ(user.dialogRequests[0].templateName, ParticipantDialogName);
    EXPECT_EQ(host[6], "3");
    EXPECT_EQ(host[5], "2147483649");
}

TEST_F(Lm5rPages, TheCommunicationPageShowsWhatTheGatewayValuesAllow)
{
    struct Case {
        const char* name;
        WORD language;
        std::optional<DWORD> buffer, block;
        const char* status;
        bool buttonEnabled;
    };
    const char* const refusesEnglish
        = "With the current settings the CoDeSys gateway server cannot make a TCP/IP "
          "communication to the LM5R-342!";
    const char* const allowsEnglish
        = "The current settings of the CoDeSys gateway server allow a TCP/IP communication to the LM5R-342.";
    // Only a buffer size and a block size of 4096 each give the "allows" text with the Adjust
    // button disabled. A different or missing value gives the refusal with the button enabled. The
    // German refusal ends in a space, as its resource text does.
    const Case cases[] = {
        { "both 4096", LANG_ENGLISH, 4096, 4096, allowsEnglish, false },
        { "block size 8192", LANG_ENGLISH, 4096, 8192, refusesEnglish, true },
        { "no values", LANG_ENGLISH, std::nullopt, std::nullopt, refusesEnglish, true },
        { "French resources hold the English texts", LANG_FRENCH, 8192, 4096, refusesEnglish, true },
        { "German, allowed", LANG_GERMAN, 4096, 4096,
            "Die aktuellen Einstellungen des CoDeSys Gatewayservers ermöglichen eine TCP/IP-Kommunikation "
            "zur "
            "LM5R-342.",
            false },
        { "German, refused", LANG_GERMAN, std::nullopt, 4096,
            "Mit den aktuellen Einstellungen des CoDeSys Gatewayservers kann keine TCP/IP-Kommunikation zur "
            "LM5R-342 aufgebaut werden! ",
            true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rebuilds the fixture for each case, so each one starts from a fresh private registry
        // holding only the values set below, and from the saved locale. The user is not reset, so
        // any message box in one case also fails the later ones.
        TearDown();
        SetUp();
        UseLanguage(c.language);
        if (c.buffer)
            SetGatewayDword(GatewayBufferSizeValue, *c.buffer);
        if (c.block)
            SetGatewayDword(GatewayBlockSizeValue, *c.block);
        TestHostTable host(StoredValues, Lm5r342);
        Run(host, [&](HWND sheet, HWND) {
            HWND page = ShowTab(sheet, 2);
            EXPECT_EQ(ControlText(page, Lm5rGatewayStatusText), c.status);
            EXPECT_EQ(ControlEnabled(page, Lm5rAdjustGatewayButton), c.buttonEnabled);
            // The serial list has five items, and the stored "19200" is shown whatever the gateway
            // values are.
            EXPECT_EQ(Items(page, Lm5rSerialBaudList), 5);
            EXPECT_EQ(ControlText(page, Lm5rSerialBaudList), "19200");
            UserClick(GetDlgItem(sheet, IDCANCEL));
        });
        EXPECT_TRUE(user.messageBoxes.empty());
    }
}

TEST_F(Lm5rPages, TheSerialRateIsWrittenOnApplyAndAnUnknownOneAsEmpty)
{
    struct Case {
        const char* stored;
        int choose; // -1: no choice
        const char* written;
    };
    // Item 4 is "57600" and item 0 is "4800". A stored text that is no item ("1", "115200") shows
    // no selection and is written as empty unless the user chooses one. An empty stored text with
    // item 0 chosen is written as "4800".
    for (const Case c : { Case{ "19200", 4, "57600" }, Case{ "19200", -1, "19200" }, Case{ "1", -1, "" },
             Case{ "115200", -1, "" }, Case{ "", 0, "4800" } }) {
        SCOPED_TRACE(std::string(c.stored) + " " + std::to_string(c.choose));
        TestHostTable host({ "WARMSTART", "100", c.stored, "125KBaud", "5", "1", "0" }, Lm5r342);
        EXPECT_EQ(Run(host,
                      [&](HWND sheet, HWND) {
                          HWND page = ShowTab(sheet, 2);
                          if (c.choose >= 0)
                              UserChooseComboItem(GetDlgItem(page, Lm5rSerialBaudList), c.choose);
                          UserClick(GetDlgItem(sheet, IDOK));
                      }),
            1);
        EXPECT_EQ(host[Lm5rSerialBaudEntry], c.written);
    }
}

TEST_F(Lm5rPages, AdjustingEndsTheGatewayWritesTheValuesAndSaysSo)
{
    SetGatewayDword(GatewayBufferSizeValue, 4096);
    SetGatewayDword(GatewayBlockSizeValue, 8192);
    // Started before the sheet, so the Adjust click finds this process running and ends it.
    const PROCESS_INFORMATION gateway = StartStandIn("gateway.EXE");
    TestHostTable host(StoredValues, Lm5r342);
    Run(host, [&](HWND sheet, HWND) {
        HWND page = ShowTab(sheet, 2);
        // The click writes the registry at once: the status turns to "allows" and the button is
        // disabled without any apply.
        ASSERT_TRUE(UserClick(GetDlgItem(page, Lm5rAdjustGatewayButton)));
        EXPECT_EQ(ControlText(page, Lm5rGatewayStatusText),
            "The current settings of the CoDeSys gateway server allow a TCP/IP communication to the "
            "LM5R-342.");
        EXPECT_FALSE(ControlEnabled(page, Lm5rAdjustGatewayButton));
        UserClick(GetDlgItem(sheet, IDCANCEL));
    });
    ASSERT_EQ(user.messageBoxes.size(), 1u);
    EXPECT_EQ(user.messageBoxes[0].text, "The settings have been successfully changed!");
    EXPECT_EQ(user.messageBoxes[0].caption, "LM5R");
    EXPECT_EQ(user.messageBoxes[0].icon, 0u);
    EXPECT_EQ(user.messageBoxes[0].buttons, MB_OK);
    DWORD code = 0;
    // Waits up to 5000 ms for the process to end and reads its exit code.
    EXPECT_TRUE(Ended(gateway, 5000, &code));
    EXPECT_EQ(code, 0xFFFFFFFFu);
    EXPECT_EQ(ReadGatewayValue(GatewayBufferSizeValue), 4096u);
    // The block size is set to 4096; the buffer size was already 4096.
    EXPECT_EQ(ReadGatewayValue(GatewayBlockSizeValue), 4096u);
    ExpectUnchanged(host, 0); // the registry is no parameter
}

TEST_F(Lm5rPages, AdjustingRefusedByTheRegistryChangesNothingAndKeepsTheButton)
{
    SetGatewayDword(GatewayBlockSizeValue, 8192);
    // Registry writes now fail, so the click must leave the status, the button and the running
    // process as they were.
    MakeMachineHiveReadOnly();
    const PROCESS_INFORMATION gateway = StartStandIn("Gateway.exe");
    TestHostTable host(StoredValues, Lm5r342);
    Run(host, [&](HWND sheet, HWND) {
        HWND page = ShowTab(sheet, 2);
        ASSERT_TRUE(UserClick(GetDlgItem(page, Lm5rAdjustGatewayButton)));
        EXPECT_EQ(ControlText(page, Lm5rGatewayStatusText),
            "With the current settings the CoDeSys gateway server cannot make a TCP/IP communication to the "
            "LM5R-342!");
        EXPECT_TRUE(ControlEnabled(page, Lm5rAdjustGatewayButton));
        UserClick(GetDlgItem(sheet, IDCANCEL));
    });
    EXPECT_TRUE(user.messageBoxes.empty());
    // A 200 ms wait is enough to see that the process was not ended.
    EXPECT_FALSE(Ended(gateway, 200)) << "the gateway server keeps running";
    EXPECT_EQ(ReadGatewayValue(GatewayBlockSizeValue), 8192u);
}

TEST_F(Lm5rPages, AShortTableIsNeverReadOrWrittenPastItsCount)
{
    // The table reports only two entries, so entries 2 to 6 are neither shown nor written. The CAN
    // controls and the serial list start empty, and what is typed or chosen in them is dropped on
    // OK.
    TestHostTable host(StoredValues, Lm5r342, 2);
    EXPECT_EQ(Run(host,
                  [&](HWND sheet, HWND) {
                      HWND can = ShowTab(sheet, 1);
                      EXPECT_EQ(ControlText(can, 1039), "");
                      EXPECT_EQ(Selection(can, 1038), -1);
                      UserType(GetDlgItem(can, 1039), "9");
                      HWND communication = ShowTab(sheet, 2);
                      EXPECT_EQ(Selection(communication, Lm5rSerialBaudList), -1);
                      UserChooseComboItem(GetDlgItem(communication, Lm5rSerialBaudList), 1);
                      UserClick(GetDlgItem(sheet, IDOK));
                  }),
        1);
    // Entries 0 and 1 are written back with the values they were shown with, so all seven still
    // match.
    ExpectUnchanged(host, 0);
}

} // namespace

namespace {

// Handles nothing: TRUE on WM_INITDIALOG lets the system set the default focus, and FALSE leaves
// every other message to default handling.
INT_PTR QuietProcedure(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

// Builds the first page as a plain dialog under an ordinary window, outside any property sheet.
// The page cannot add the other two pages there, but it still loads its entries and writes them on
// apply.
TEST_F(Lm5rPages, AParentThatIsNoSheetRefusesTheFurtherPagesAndThePageStillWorks)
{
    static const DialogTemplate window{ WS_POPUP | WS_CAPTION, 0, 0, 0, 270, 180, "No sheet", "MS Sans Serif",
        8, {} };
    HWND owner = CreateDialogIndirectParamA(CORVANE_THIS_MODULE(), &window, nullptr, QuietProcedure, 0);
    ASSERT_NE(owner, nullptr);
    TestHostTable host(StoredValues, Lm5r342);
    PROPSHEETPAGEA description;
    // PSP_DLGINDIRECT means pResource holds the template itself, which is passed straight to
    // CreateDialogIndirectParamA below.
    description.dwSize = PROPSHEETPAGEA_V2_SIZE;
    description.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    // The page reaches the table through lParam. The whole description goes to the page as the
    // WM_INITDIALOG parameter, as a property sheet would pass it.
    description.lParam = reinterpret_cast<LPARAM>(&host.record);
    FillPropertySheetPage(&description, Lm5rPageDescription());
    HWND page = CreateDialogIndirectParamA(CORVANE_THIS_MODULE(), description.pResource, owner,
        description.pfnDlgProc, reinterpret_cast<LPARAM>(&description));
    ASSERT_NE(page, nullptr);
    EXPECT_EQ(ControlText(page, Lm5rCycleTimeEdit), "100");
    SetDlgItemTextA(page, Lm5rCycleTimeEdit, "300");
    // No sheet exists to send PSN_APPLY, so the notification is built and sent by hand, with the
    // owner as sender and an id of 0.
    NMHDR apply{ owner, 0, PSN_APPLY };
    SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&apply));
    EXPECT_EQ(host[Lm5rCycleTimeEntry], "300");
    // Destroying the owner destroys the page with it.
    DestroyWindow(owner);
}

} // namespace
