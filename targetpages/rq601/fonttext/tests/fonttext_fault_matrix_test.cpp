// Every step of the font and text download meets every kind of gateway fault, against a real
// gateway-sim process and a real page: each cell states the message box the user sees and
// whether the files reached the card, ends within a deadline with the host's window usable and
// no progress window, leaves no channel or socket open, and a clean download runs after it.
#include "font_text_page_fixture.h"

#include <testsupport/FaultMatrix.h>

#include <ostream>

namespace {

using testsupport::FaultKind;

// The channel's wait for a packet's answer (5000 ms) at a tenth.
constexpr double kMatrixTimeScale = 0.1;

struct Ending {
    std::vector<std::string> messages;
    UINT icon; // of the message box, when there is one
    bool stored; // the font and the text database are on the card
};

const Ending kStored{ {}, 0, true };
const Ending kNotConnected{ { "Fehler!\nPLC is possily not connected! " }, MB_ICONHAND, false };
// A status that is not 0 with error code 0, which the controller's table does not list.
const Ending kMmcError{ { "MMC-Error!" }, MB_ICONWARNING, false };
// The files are on the card; only the last answer failed to come or was wrong.
const Ending kStoredNotConnected{ kNotConnected.messages, MB_ICONHAND, true };
const Ending kStoredMmcError{ kMmcError.messages, MB_ICONWARNING, true };

struct Cell {
    const char* step; // the row's name
    const char* simStep; // the step as gateway-sim names it, with the packet's number
    FaultKind kind;
    Ending ending;
};

// A failing cell names itself by its step and fault.
void PrintTo(const Cell& cell, std::ostream* out)
{
    *out << testsupport::CellName(cell.step, cell.kind);
}

std::vector<Cell> Cells()
{
    // One font of two data packets, then the text database of one.
    return {
        { "Login", "login", FaultKind::Silence, kNotConnected },
        { "Login", "login", FaultKind::WrongAnswer, kNotConnected },
        { "Login", "login", FaultKind::TwoAtOnce, kNotConnected },
        { "Login", "login", FaultKind::Dropped, kNotConnected },
        { "Login", "login", FaultKind::SlowInside, kStored },
        { "Login", "login", FaultKind::SlowOutside, kNotConnected },
        { "FontHeader", "0x5a@1", FaultKind::Silence, kNotConnected },
        { "FontHeader", "0x5a@1", FaultKind::WrongAnswer, kMmcError },
        { "FontHeader", "0x5a@1", FaultKind::TwoAtOnce, kNotConnected },
        { "FontHeader", "0x5a@1", FaultKind::Dropped, kNotConnected },
        { "FontHeader", "0x5a@1", FaultKind::SlowInside, kStored },
        { "FontHeader", "0x5a@1", FaultKind::SlowOutside, kNotConnected },
        { "FontData", "0x5a@2", FaultKind::Silence, kNotConnected },
        { "FontData", "0x5a@2", FaultKind::WrongAnswer, kMmcError },
        { "FontData", "0x5a@2", FaultKind::TwoAtOnce, kNotConnected },
        { "FontData", "0x5a@2", FaultKind::Dropped, kNotConnected },
        { "FontData", "0x5a@2", FaultKind::SlowInside, kStored },
        { "FontData", "0x5a@2", FaultKind::SlowOutside, kNotConnected },
        { "TextHeader", "0x5b@1", FaultKind::Silence, kNotConnected },
        { "TextHeader", "0x5b@1", FaultKind::WrongAnswer, kMmcError },
        { "TextHeader", "0x5b@1", FaultKind::TwoAtOnce, kNotConnected },
        { "TextHeader", "0x5b@1", FaultKind::Dropped, kNotConnected },
        { "TextHeader", "0x5b@1", FaultKind::SlowInside, kStored },
        { "TextHeader", "0x5b@1", FaultKind::SlowOutside, kNotConnected },
        // A controller that takes the last packet keeps the text database before it answers: the
        // user is told what the answer said, or that it never came.
        { "TextData", "0x5b@2", FaultKind::Silence, kNotConnected },
        { "TextData", "0x5b@2", FaultKind::WrongAnswer, kStoredMmcError },
        { "TextData", "0x5b@2", FaultKind::TwoAtOnce, kStored },
        { "TextData", "0x5b@2", FaultKind::Dropped, kNotConnected },
        { "TextData", "0x5b@2", FaultKind::SlowInside, kStored },
        { "TextData", "0x5b@2", FaultKind::SlowOutside, kStoredNotConnected },
        { "Logout", "logout", FaultKind::Silence, kStoredNotConnected },
        { "Logout", "logout", FaultKind::WrongAnswer, kStored }, // its result is not looked at
        { "Logout", "logout", FaultKind::TwoAtOnce, kStored },
        { "Logout", "logout", FaultKind::Dropped, kStoredNotConnected },
        { "Logout", "logout", FaultKind::SlowInside, kStored },
        { "Logout", "logout", FaultKind::SlowOutside, kStoredNotConnected },
    };
}

// gateway-sim's step fault for a cell: the fault, then the packet's number.
std::string SimStepFault(const Cell& cell)
{
    const std::string step = cell.simStep;
    const std::size_t at = step.find('@');
    const std::string fault
        = GatewaySimStepFault(step.substr(0, at), cell.kind, FontTextDownload::kReplyTimeoutMs);
    return at == std::string::npos ? fault : fault + step.substr(at);
}

class FontTextFaultMatrix : public FontTextPageFixture<::testing::TestWithParam<Cell>> {
protected:
    FontTextFaultMatrix() { timeScale = kMatrixTimeScale; }

    // One download from the button to the page's idle state; fails instead of waiting past the
    // deadline: one wait of the channel per packet at most.
    Ending Download()
    {
        std::filesystem::remove_all(card.Path() + "/" + Device);
        user.messageBoxes.clear();
        EXPECT_TRUE(RunDownload({}, testsupport::CellDeadline(8 * FontTextDownload::kReplyTimeoutMs)))
            << "the download hung";
        EXPECT_TRUE(IsWindowEnabled(host)) << "the host's window stays disabled";
        EXPECT_EQ(visualisation.Download().ProgressWindowHandle(), nullptr);
        const bool stored
            = ReadAll(CardFile("fonts/Big.xft")) == font && ReadAll(CardFile("Panel.xtd")) == text;
        return { Messages(), user.messageBoxes.empty() ? 0u : user.messageBoxes.front().icon, stored };
    }

    const std::vector<std::uint8_t> font = FontBytes(1500);
    const std::vector<std::uint8_t> text = TextDatabaseBytes(100);
};

TEST_P(FontTextFaultMatrix, EndsAsStatedAndRunsAgain)
{
    const Cell& cell = GetParam();
    HostTable table(
        { files.Write("Big.xft", font), "Default", "Default", "Default", files.Write("Panel.xtd", text) });
    ASSERT_TRUE(StartGateway({ "--step-fault", SimStepFault(cell) })) << gateway->Problem();
    ConfirmGatewayDialog();
    Open(table); // the page finds the gateway when it opens
    const std::set<std::string> before = testsupport::OpenChannels();

    const Ending faulted = Download();
    EXPECT_EQ(faulted.messages, cell.ending.messages);
    EXPECT_EQ(faulted.icon, cell.ending.icon);
    EXPECT_EQ(faulted.stored, cell.ending.stored);

    // The fault met its step once; the same gateway now takes a clean download.
    const Ending clean = Download();
    EXPECT_EQ(clean.messages, std::vector<std::string>{});
    EXPECT_TRUE(clean.stored);
    EXPECT_EQ(testsupport::ChannelsLeftOpen(before), std::vector<std::string>{});
}

INSTANTIATE_TEST_SUITE_P(GatewayFaults, FontTextFaultMatrix, ::testing::ValuesIn(Cells()),
    [](const ::testing::TestParamInfo<Cell>& row) {
        return testsupport::CellName(row.param.step, row.param.kind);
    });

} // namespace
