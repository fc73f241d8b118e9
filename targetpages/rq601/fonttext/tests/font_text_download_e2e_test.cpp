// The font and text download on a real RQ601Lumen page (real windows, offscreen), its file
// dialogs and the gateway's parameter dialog answered by a scripted user, sending to a real
// gateway-sim process: files chosen and checked, a whole download with its progress window,
// refusals of the controller, a lost connection, a page closed in the middle, and the cases
// where nothing may be sent. Waits run on the platform's time scale.
#include "font_text_page_fixture.h"

namespace {

// Adds nothing to the page fixture; the tests use its page, scripted user, files, card folder and
// gateway helpers.
class FontTextDownloadTest : public FontTextPageFixture<::testing::Test> { };

// ---- Choosing files ------------------------------------------------------------------------

TEST_F(FontTextDownloadTest, AChosenFontIsCheckedAndKeptInItsEntryAtOnce)
{
    const std::string good = files.Write("Big.xft", FontBytes(3000));
    const std::string bad = files.Write("Bad.xft", [] {
        auto bytes = FontBytes(3000);
        // Changing byte 35 alone makes CheckFontFile report wrong content, so the refusal below
        // comes from the content check and not from the name or length.
        bytes[35] = '3';
        return bytes;
    }());
    HostTable table(NoFiles);
    Open(table);
    // A font row must be selected for the change button to act on.
    ASSERT_TRUE(UserClickListViewRow(GetDlgItem(page, FontList), 2));
    EXPECT_TRUE(ControlEnabled(page, ChangeFontButton));

    user.ChooseFile(bad);
    UserClick(GetDlgItem(page, ChangeFontButton));
    ASSERT_EQ(user.fileRequests.size(), 1u);
    // The file dialog offers only .xft files, the extension CheckFontFile insists on.
    EXPECT_EQ(user.fileRequests[0].title, "Select a Corvane-Fontfile!");
    ASSERT_EQ(user.fileRequests[0].filters.size(), 1u);
    EXPECT_EQ(user.fileRequests[0].filters[0].name, "Font-Files (*.xft)");
    EXPECT_EQ(user.fileRequests[0].filters[0].patterns, "*.xft");
    ASSERT_EQ(user.messageBoxes.size(), 1u);
    EXPECT_EQ(user.messageBoxes[0].text, "The selected file is not a  Corvane-Fontfile! ");
    EXPECT_EQ(user.messageBoxes[0].caption, "CORVANE");
    EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONWARNING);
    EXPECT_EQ(table[4], "Default") << "a refused file changes nothing";
    // With only placeholders in the table, there is still nothing to send.
    EXPECT_FALSE(ControlEnabled(page, DownloadFilesButton));

    user.ChooseFile(good);
    UserClick(GetDlgItem(page, ChangeFontButton));
    // There is still one message box, because the good file raised no warning.
    EXPECT_EQ(user.messageBoxes.size(), 1u);
    EXPECT_EQ(table[4], good) << "row 2 is entry 4";
    EXPECT_EQ(RowText(page, 2), good);
    EXPECT_TRUE(ControlEnabled(page, DeleteFontButton));
    EXPECT_TRUE(ControlEnabled(page, DownloadFilesButton));
    // The download keeps the bare file name, indexed by row.
    EXPECT_EQ(visualisation.Download().Files().names[2], "Big.xft");

    // Cancelling the dialog keeps the choice; deleting it leaves nothing to download.
    user.CancelFileDialog();
    UserClick(GetDlgItem(page, ChangeFontButton));
    EXPECT_EQ(table[4], good);
    // The delete goes through FontTextVisualisation::Command, which reads the marked row 2 before
    // the group clears it and then recomputes the download button.
    UserClick(GetDlgItem(page, DeleteFontButton));
    EXPECT_EQ(table[4], "Default");
    EXPECT_FALSE(ControlEnabled(page, DownloadFilesButton));
}

TEST_F(FontTextDownloadTest, AChosenTextDatabaseIsCheckedInTheUsersLanguage)
{
    const std::string good = files.Write("Panel.xtd", TextDatabaseBytes(700));
    auto damaged = TextDatabaseBytes(700);
    // Byte 698 of 700 lies in the last four, so the first and last four bytes no longer match.
    damaged[698] ^= 0xFF;
    const std::string bad = files.Write("Damaged.xtd", damaged);
    const struct {
        WORD language;
        const char* title;
        const char* refusal;
    } cases[] = {
        // The title's buffer holds 38 characters: the German one loses its last two.
        { 7, "Bitte wählen Sie einen Corvane-Text au", "Die Datei ist kein Corvane-Text!" },
        { 9, "Select a Corvane-Textfile!", "The selected file is not a  Corvane-Textfile! " },
        { 12, "Select a Corvane-Textfile!", "The selected file is not a  Corvane-Textfile!" },
    };
    for (const auto& c : cases) {
        // Each language gets a fresh table and page, which are closed at the end of the pass.
        HostTable table(NoFiles);
        Open(table, c.language);
        user.messageBoxes.clear();
        user.fileRequests.clear();
        user.ChooseFile(bad);
        UserClick(GetDlgItem(page, ChooseTextDatabaseButton));
        ASSERT_EQ(user.fileRequests.size(), 1u);
        EXPECT_EQ(user.fileRequests[0].title, c.title);
        EXPECT_EQ(user.fileRequests[0].filters.at(0).name, "Text-Database (*.xtd)");
        EXPECT_EQ(Messages(), std::vector<std::string>{ c.refusal });
        // None is the placeholder of the text database entry, as Default is of a font entry.
        EXPECT_EQ(table[7], "None");

        user.ChooseFile(good);
        UserClick(GetDlgItem(page, ChooseTextDatabaseButton));
        EXPECT_EQ(table[7], good);
        EXPECT_EQ(ControlText(page, TextDatabaseField), good);
        EXPECT_TRUE(ControlEnabled(page, RemoveTextDatabaseButton));
        EXPECT_TRUE(ControlEnabled(page, DownloadFilesButton));
        // Removing goes through the RemoveTextDatabaseButton branch of Command, which turns the
        // download button off again.
        UserClick(GetDlgItem(page, RemoveTextDatabaseButton));
        EXPECT_EQ(table[7], "None");
        EXPECT_FALSE(ControlEnabled(page, DownloadFilesButton));
        Close();
    }
}

// ---- Downloading ---------------------------------------------------------------------------

TEST_F(FontTextDownloadTest, FontsAndTheTextDatabaseReachTheCardInSlotOrderWithProgress)
{
    // The first data packet's reply waits, so that the first file's progress shows.
    ASSERT_TRUE(StartGateway({ "--fault", "font:slow=500@2" })) << gateway->Problem();
    ConfirmGatewayDialog();
    const auto font2 = FontBytes(3000);
    const auto font4 = FontBytes(1024);
    const auto text = TextDatabaseBytes(1025);
    // The five entries are host entries 3 to 7, with fonts in 3 to 6 and the text database in 7.
    // That is why the progress files are table[4], table[6] and table[7].
    HostTable table({ "Default", files.Write("Two.xft", font2), "Default", files.Write("Four.xft", font4),
        files.Write("Panel.xtd", text) });
    Open(table);
    ASSERT_TRUE(ControlEnabled(page, DownloadFilesButton));
    // FONTTEXT_PICTURES names a folder for a picture of the progress window, for review.
    const char* pictures = std::getenv("FONTTEXT_PICTURES");
    // With no folder set, pictured starts true and no picture is attempted.
    bool pictured = pictures == nullptr;
    // The callback looks at the progress window while the download runs and saves one picture at
    // the first packet's text.
    ASSERT_TRUE(RunDownload([&] {
        const HWND progress = visualisation.Download().ProgressWindowHandle();
        if (!pictured && progress != nullptr
            && ControlText(progress, ProgressBytesText) == "1034 Bytes of 3000 transferred")
            pictured = SaveWindowPicture(progress, std::string(pictures) + "/progress.png");
    }));

    // No message box at all means every file was accepted.
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(parameterDialogs, 1);
    EXPECT_EQ(ReadAll(CardFile("fonts/Two.xft")), font2);
    EXPECT_EQ(ReadAll(CardFile("fonts/Four.xft")), font4);
    EXPECT_EQ(ReadAll(CardFile("Panel.xtd")), text);
    EXPECT_EQ(progressFiles, (std::set<std::string>{ table[4], table[6], table[7] }));
    EXPECT_EQ(progressTexts.count("1034 Bytes of 3000 transferred"), 1u) << "the first packet of Two.xft";
    EXPECT_TRUE(hostDisabledSeen) << "the host's window waits while the files go out";
    EXPECT_TRUE(IsWindowEnabled(host)) << "and is usable again afterwards";
    EXPECT_EQ(visualisation.Download().ProgressWindowHandle(), nullptr);

    // A second download runs the same way on the same page.
    std::filesystem::remove_all(card.Path() + "/" + Device);
    ASSERT_TRUE(RunDownload());
    EXPECT_EQ(ReadAll(CardFile("Panel.xtd")), text);
    // Each download asks for the gateway through its dialog again.
    EXPECT_EQ(parameterDialogs, 2);
}

TEST_F(FontTextDownloadTest, OnlyATextDatabaseIsSentAsTheTextCommand)
{
    // The recording gateway logs each request as hex, which is read back below.
    ASSERT_TRUE(StartGateway({ "--record", card.Path() + "/requests.txt" })) << gateway->Problem();
    ConfirmGatewayDialog();
    const auto text = TextDatabaseBytes(10);
    // Only the last entry, the text database slot, holds a file.
    HostTable table({ "Default", "Default", "Default", "Default", files.Write("Only.xtd", text) });
    Open(table);
    ASSERT_TRUE(RunDownload());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(ReadAll(CardFile("Only.xtd")), text);
    // No font slot was sent, so the card has no fonts folder.
    EXPECT_FALSE(std::filesystem::exists(CardFile("fonts")));
    // Header and one last data packet (flag 0, block 2, 10 bytes, four trailing bytes).
    std::ifstream record(card.Path() + "/requests.txt");
    std::vector<std::string> lines;
    for (std::string line; std::getline(record, line);)
        lines.push_back(line);
    // The session opens, logs in, sends the header and the only data packet, then logs out.
    EXPECT_EQ(lines,
        (std::vector<std::string>{ "open Lumen", "symbol login", "request 5b0101000a0008004f6e6c792e78746400",
            "request 5b0002000a00585444311c235854443100000000", "symbol logout" }));
}

// The sessions a gateway-sim noted in its --sessions file, once each opened one is closed again
// (the simulator notes a closed connection a moment after the page closed it).
std::vector<std::string> SettledSessions(const std::string& path)
{
    std::vector<std::string> lines;
    // Polls up to 200 times, 25 ms apart, and returns the last lines read even if they never
    // settle, so an unclosed session shows as unequal counts.
    for (int attempt = 0; attempt < 200; ++attempt) {
        lines.clear();
        std::ifstream in(path);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line);
        // Settled means as many closed sessions as opened ones.
        if (std::count(lines.begin(), lines.end(), "session opened")
            == std::count(lines.begin(), lines.end(), "session closed"))
            break;
        std::this_thread::sleep_for(std::chrono::milliseconds(25));
    }
    return lines;
}

TEST_F(FontTextDownloadTest, TheGatewayChosenInTheDialogGetsTheFilesAndEverySessionIsClosed)
{
    // The page's parameters name the gateway it shows first; the user picks another one.
    ASSERT_TRUE(StartGateway({ "--sessions", card.Path() + "/shown-sessions.txt" })) << gateway->Problem();
    TestFolder chosenCard;
    GatewaySimProcess chosen({ "--device", Device, "--card-dir", chosenCard.Path(), "--halted", "--sessions",
        chosenCard.Path() + "/chosen-sessions.txt" });
    ASSERT_TRUE(chosen.Running()) << chosen.Problem();
    // The answer loads the chosen simulator's device table and accepts the dialog with that
    // simulator's parameters instead of the page's.
    user.AnswerNamed(gateway::kParameterDialogModalName, [&](const NamedModalRequest& request) -> INT_PTR {
        ++parameterDialogs;
        auto* record = static_cast<GParameterDialogRecord*>(request.data);
        DeviceTable table;
        std::string error;
        // A device table that cannot be loaded answers 0, as a cancelled dialog would.
        if (!gateway::LoadDeviceTable(chosen.Parameters(), table, error))
            return 0;
        return gateway::AcceptParameterDialog(*record, chosen.Parameters(), table, 0) ? 1 : 0;
    });
    const auto text = TextDatabaseBytes(10);
    HostTable table({ "Default", "Default", "Default", "Default", files.Write("Chosen.xtd", text) });
    Open(table);
    ASSERT_TRUE(RunDownload());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(ReadAll(chosenCard.Path() + "/" + Device + "/Chosen.xtd"), text)
        << "the chosen gateway got the file";
    EXPECT_FALSE(std::filesystem::exists(CardFile("Chosen.xtd"))) << "the gateway shown first got nothing";
    // The shown gateway served the page's first connection only; every session either saw
    // (the dialog's look at the chosen one's device table among them) is closed again.
    for (const std::string& sessions :
        { card.Path() + "/shown-sessions.txt", chosenCard.Path() + "/chosen-sessions.txt" }) {
        SCOPED_TRACE(sessions);
        const std::vector<std::string> lines = SettledSessions(sessions);
        const auto opened = std::count(lines.begin(), lines.end(), "session opened");
        // At least one session per simulator proves each was reached before the counts are
        // compared.
        EXPECT_GE(opened, 1);
        EXPECT_EQ(std::count(lines.begin(), lines.end(), "session closed"), opened);
    }
}

// Each recorded request as its first six bytes in hex and its length in bytes.
std::vector<std::pair<std::string, std::size_t>> RecordedRequests(const std::string& path)
{
    std::ifstream record(path);
    std::vector<std::pair<std::string, std::size_t>> requests;
    for (std::string line; std::getline(record, line);)
        if (line.rfind("request ", 0) == 0)
            requests.emplace_back(line.substr(8, 12), (line.size() - 8) / 2);
    return requests;
}

TEST_F(FontTextDownloadTest, BlocksFollowTheFileSizeAndFilesFollowOneAnother)
{
    ASSERT_TRUE(StartGateway({ "--record", card.Path() + "/requests.txt" })) << gateway->Problem();
    ConfirmGatewayDialog();
    const auto exact = FontBytes(1024);
    const auto oneMore = FontBytes(1025);
    HostTable table({ files.Write("A.xft", exact), files.Write("B.xft", oneMore), "Default",
        files.Write("C.xft", {}), "None" });
    Open(table);
    ASSERT_TRUE(RunDownload());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    // By the layouts of BuildHeaderPacket and BuildDataPacket, each key is command, flag, block
    // and a 16-bit size or count, little-endian. The header is block 1, and data blocks count on
    // from 2.
    const std::vector<std::pair<std::string, std::size_t>> expected = {
        { "5a0101000004", 9 + 5 }, // A.xft: header, size 1024
        { "5a0002000004", 10 + 1024 }, // its only data packet, the last
        { "5a0101000104", 9 + 5 }, // B.xft: size 1025
        { "5a0102000004", 10 + 1024 }, // more follows
        { "5a0003000100", 10 + 1 }, // the last byte
        { "5a0101000000", 9 + 5 }, // C.xft: empty, its header alone
    };
    EXPECT_EQ(RecordedRequests(card.Path() + "/requests.txt"), expected);
    EXPECT_EQ(ReadAll(CardFile("fonts/A.xft")), exact);
    EXPECT_EQ(ReadAll(CardFile("fonts/B.xft")), oneMore);
    // An empty font still gets a file on the card from its header alone.
    EXPECT_TRUE(std::filesystem::exists(CardFile("fonts/C.xft")));
}

TEST_F(FontTextDownloadTest, ARefusedPacketShowsTheControllersReasonAndLogsOut)
{
    struct Case {
        std::vector<std::string> options;
        bool halted;
        WORD language;
        std::string message;
    };
    const std::vector<Case> cases = {
        { {}, false, 9, "Files can only loaded when PLC is in HALT!\nPlease stop PLC and try it again!" },
        { {}, false, 7,
            "Die Dateien können nur im HALT der Steuerung transferiert werden!\nBitte halten Sie die "
            "Steuerung an "
            "und versuchen es erneut!" },
        { { "--fault", "font:error=1045@3" }, true, 9, "Can't write Font-file!" },
        { { "--fault", "font:error=1030@2" }, true, 9, "MMC-Error!" },
        { { "--no-card" }, true, 9, "No MMC detected!" },
    };
    for (const Case& c : cases) {
        // Each case starts its own gateway with its own options and halt state.
        ASSERT_TRUE(StartGateway(c.options, c.halted)) << gateway->Problem();
        ConfirmGatewayDialog();
        HostTable table({ files.Write("Big.xft", FontBytes(3000)), "Default", "Default", "Default",
            files.Write("Panel.xtd", TextDatabaseBytes(100)) });
        Open(table, c.language);
        user.messageBoxes.clear();
        ASSERT_TRUE(RunDownload()) << c.message;
        // Exactly one message appears, because the refusal ends the download without a second
        // report.
        ASSERT_EQ(Messages(), std::vector<std::string>{ c.message });
        EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONWARNING);
        EXPECT_EQ(user.messageBoxes[0].caption, "CORVANE");
        EXPECT_FALSE(std::filesystem::exists(CardFile("fonts/Big.xft")));
        EXPECT_FALSE(std::filesystem::exists(CardFile("Panel.xtd"))) << "nothing after a refusal";
        EXPECT_TRUE(IsWindowEnabled(host));
        EXPECT_EQ(visualisation.Download().ProgressWindowHandle(), nullptr);
        Close();
        // Clears the card between cases so the existence checks see only this pass.
        std::filesystem::remove_all(card.Path() + "/" + Device);
    }
}

TEST_F(FontTextDownloadTest, ALostConnectionIsReportedAndTheNextDownloadWorks)
{
    ASSERT_TRUE(StartGateway({ "--fault", "font:drop@2" })) << gateway->Problem();
    ConfirmGatewayDialog();
    const auto font = FontBytes(2500);
    HostTable table({ files.Write("Big.xft", font), "Default", "Default", "Default", "None" });
    Open(table);
    ASSERT_TRUE(RunDownload());
    ASSERT_EQ(Messages(), std::vector<std::string>{ "Fehler!\nPLC is possily not connected! " });
    // A lost connection is reported with a hand icon, unlike a refusal's warning.
    EXPECT_EQ(user.messageBoxes[0].icon, MB_ICONHAND);
    EXPECT_TRUE(IsWindowEnabled(host));
    EXPECT_EQ(visualisation.Download().ProgressWindowHandle(), nullptr);

    // The same page, a healthy gateway where the page found the last one.
    const std::string port = std::to_string(gateway->Port());
    ASSERT_TRUE(StartGateway({ "--port", port })) << gateway->Problem();
    ConfirmGatewayDialog();
    user.messageBoxes.clear();
    ASSERT_TRUE(RunDownload());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_EQ(ReadAll(CardFile("fonts/Big.xft")), font);
}

TEST_F(FontTextDownloadTest, AGatewayKilledInTheMiddleIsALostConnection)
{
    ASSERT_TRUE(StartGateway({ "--fault", "font:slow=2000@3" })) << gateway->Problem();
    ConfirmGatewayDialog();
    HostTable table({ files.Write("Big.xft", FontBytes(4000)), "Default", "Default", "Default", "None" });
    Open(table);
    bool killed = false;
    ASSERT_TRUE(RunDownload([&] {
        // The kill comes at the first sight of the progress window, while the slowed reply is
        // still outstanding.
        if (!killed && visualisation.Download().ProgressWindowHandle() != nullptr) {
            gateway->Kill();
            killed = true;
        }
    }));
    EXPECT_TRUE(killed);
    ASSERT_EQ(Messages(), std::vector<std::string>{ "Fehler!\nPLC is possily not connected! " });
    EXPECT_TRUE(IsWindowEnabled(host));
}

TEST_F(FontTextDownloadTest, ClosingThePageInTheMiddleAbortsAndLateRepliesAreIgnored)
{
    ASSERT_TRUE(StartGateway({ "--fault", "font:slow=1500@2" })) << gateway->Problem();
    ConfirmGatewayDialog();
    HostTable table({ files.Write("Big.xft", FontBytes(4000)), "Default", "Default", "Default", "None" });
    Open(table);
    UserClick(GetDlgItem(page, DownloadFilesButton));
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    // Waits at most 30 seconds for the download to reach its progress window before closing the
    // page.
    while (visualisation.Download().ProgressWindowHandle() == nullptr
        && std::chrono::steady_clock::now() < limit)
        ProcessPendingEvents(5);
    ASSERT_NE(visualisation.Download().ProgressWindowHandle(), nullptr);
    Close();
    // Closing must end the download at once, not after its pending reply.
    EXPECT_FALSE(visualisation.Download().Busy());
    // The slow reply would have come by now; nothing may act on it.
    ProcessPendingEvents(1000);
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_FALSE(std::filesystem::exists(CardFile("fonts/Big.xft")));

    // A new page downloads again.
    ASSERT_TRUE(StartGateway()) << gateway->Problem();
    ConfirmGatewayDialog();
    // The same table opens on a new page.
    Open(table);
    ASSERT_TRUE(RunDownload());
    EXPECT_EQ(Messages(), std::vector<std::string>{});
    EXPECT_TRUE(std::filesystem::exists(CardFile("fonts/Big.xft")));
}

TEST_F(FontTextDownloadTest, NothingIsSentWhenTheDownloadCannotStart)
{
    // This gateway refuses logins. Cases that fail earlier never reach it, and the last case
    // replaces it.
    ASSERT_TRUE(StartGateway({ "--refuse-login" })) << gateway->Problem();
    const std::string large = files.Write("Large.xft", FontBytes(6000));
    const std::string small = files.Write("Small.xft", FontBytes(200));
    struct Case {
        const char* what;
        std::array<std::string, 5> entries;
        std::function<void()> prepare;
        std::vector<std::string> messages;
        int dialogs;
        WORD language = 9;
    };
    const std::vector<Case> cases = {
        { "three large fonts", { large, large, large, small, "None" }, [] {},
            { "Error: Only max. 2 large fonts loadable!" }, 0 },
        { "a file beyond 16 bits",
            { small, "Default", "Default", "Default", files.Write("Huge.xtd", TextDatabaseBytes(70000)) },
            [] {},
            { "The file is larger than 65535 bytes and cannot be loaded:\n" + files.Path() + "/Huge.xtd" },
            0 },
        { "the user cancels the gateway dialog", { large, large, small, small, "None" },
            [this] {
                user.AnswerNamed(
                    gateway::kParameterDialogModalName, [this](const NamedModalRequest&) -> INT_PTR {
                        ++parameterDialogs;
                        return 0;
                    });
            },
            {}, 1 },
        { "the controller refuses the login", { small, "Default", "Default", "Default", "None" },
            [this] { ConfirmGatewayDialog(); }, { "Fehler!\nPLC is possily not connected! " }, 1 },
        // The German text is one character longer than its buffer: its last blank is cut.
        { "the controller refuses a German user's login", { small, "Default", "Default", "Default", "None" },
            [this] { ConfirmGatewayDialog(); },
            { "Fehler!\nDie Steuerung ist möglicherweise nicht mit dem PC verbunden!" }, 1, 7 },
        { "no gateway there", { small, "Default", "Default", "Default", "None" },
            [] { setenv("CORVANE_GATEWAY", "127.0.0.1:1", 1); }, { "Error: open gateway" }, 0 },
        { "a file gone since it was chosen",
            { files.Path() + "/gone.xft", "Default", "Default", "Default", "None" },
            [this] {
                StartGateway();
                ConfirmGatewayDialog();
            },
            { "File could not be opened!" }, 1 },
    };
    for (const Case& c : cases) {
        // Points the page at the current gateway, undoing the previous case's address.
        setenv("CORVANE_GATEWAY", std::to_string(gateway->Port()).c_str(), 1);
        c.prepare();
        // Counts only this case's dialogs.
        parameterDialogs = 0;
        HostTable table(c.entries);
        Open(table, c.language);
        user.messageBoxes.clear();
        ASSERT_TRUE(RunDownload()) << c.what;
        EXPECT_EQ(Messages(), c.messages) << c.what;
        EXPECT_EQ(parameterDialogs, c.dialogs) << c.what;
        // Whatever the cause, the card's device folder was never created.
        EXPECT_FALSE(std::filesystem::exists(card.Path() + "/" + Device)) << c.what;
        EXPECT_TRUE(IsWindowEnabled(host)) << c.what;
        Close();
    }
}

} // namespace
