// The decisions of the hardware check: image age from its file name, the verdict from the
// identification byte, and the order of the gateway steps.
#include "CheckDecision.h"

#include <gtest/gtest.h>

namespace {

HwIdent IdentWithByte20(BYTE value)
{
    HwIdent ident{};
    ident[20] = value;
    return ident;
}

} // namespace

TEST(CheckImageAge, VersionFromFileName)
{
    struct Case {
        const char* path;
        bool older;
    };
    const Case cases[] = {
        { "/images/btsrq702_v10400.nbk", false },
        { "/images/btsrq702_v10300.nbk", true },
        { "/images/btsrq702_v20000.nb0", false },
        { "/images/BTSRQ702_V10400.NBK", false }, // case does not matter
        { "C:\\Images\\btsrq702_v10401.nbk", false }, // a Windows path from a project
        { "/images/bts.x1.nbk", true }, // a point left in the name
        { "/images/btsrq702.nbk", true }, // no "v": no leading number
        { "/images/v10400", false }, // no extension at all
        { "/images.v2/btsrq702_v10400.nbk", false }, // a point in the folder does not count
        { "/images/btsrq702_v4294967396.nbk", true }, // wraps like the 32-bit reader, to 100
        { "/images/btsrq702_v-1.nbk", false }, // -1 compares as a large unsigned number
        { "/images/vdp38_v10400.nbk", true }, // the first "v" decides, not the last
        { "", true },
    };
    for (const Case& c : cases)
        EXPECT_EQ(ImageOlderThanV10400(c.path), c.older) << c.path;
}

TEST(CheckVerdictTest, IdentificationDecidesWhenEverythingWasRead)
{
    struct Case {
        const char* what;
        BYTE byte20;
        bool older;
        DWORD code;
        std::vector<UINT> messages;
    };
    const Case cases[] = {
        { "new image, new device", 0x01, false, CHECK_IMAGE_FITS, { 139, 143 } },
        { "old image, new device", 0x01, true, CHECK_OLD_IMAGE_NEW_DEVICE, { 139, 141 } },
        { "old image, old device", 0x00, true, CHECK_IMAGE_FITS, { 139, 143 } },
        { "old image, mark 2", 0x02, true, CHECK_IMAGE_FITS, { 139, 143 } },
        { "old image, mark 3", 0x03, true, CHECK_IMAGE_FITS, { 139, 143 } },
        { "old image, mark 1 with other bits", 0x3D, true, CHECK_OLD_IMAGE_NEW_DEVICE, { 139, 141 } },
        { "wrong device, new image", 0x40, false, CHECK_WRONG_DEVICE, { 139, 140 } },
        { "wrong device, old image", 0x81, true, CHECK_WRONG_DEVICE, { 139, 140 } },
    };
    for (const Case& c : cases) {
        const CheckVerdict v = EvaluateCheck(CHECK_ERROR_NONE, IdentWithByte20(c.byte20), c.older);
        EXPECT_EQ(v.exitCode, c.code) << c.what;
        EXPECT_EQ(v.messages, c.messages) << c.what;
    }
}

TEST(CheckVerdictTest, ErrorsDecideBeforeTheIdentification)
{
    const HwIdent wrong = IdentWithByte20(0x40);
    struct Case {
        DWORD error;
        DWORD code;
        std::vector<UINT> messages;
    };
    const Case cases[] = {
        { CHECK_ERROR_LOGIN, CHECK_NOT_STARTED, {} },
        { CHECK_ERROR_FILE_INFO, CHECK_IMAGE_FITS, { 139, 143 } }, // no identification file: every image fits
        { CHECK_ERROR_READ, CHECK_READ_FAILED, { 119 } },
        { CHECK_ERROR_LOGOUT, CHECK_LOGOUT_FAILED, { 119 } },
        { 77, CHECK_NOT_STARTED, {} },
    };
    for (const Case& c : cases) {
        const CheckVerdict v = EvaluateCheck(c.error, wrong, true);
        EXPECT_EQ(v.exitCode, c.code) << "error " << c.error;
        EXPECT_EQ(v.messages, c.messages) << "error " << c.error;
    }
}

TEST(CheckVerdictTest, OnlyFitAndUnreachableLetTheDownloadGoOn)
{
    for (DWORD code = 0; code <= 6; ++code)
        EXPECT_EQ(CheckLetsDownloadProceed(code), code == 0 || code == 5) << code;
    EXPECT_FALSE(CheckLetsDownloadProceed(STILL_ACTIVE));
}

TEST(CheckRules, StepsFollowInTheirFixedOrder)
{
    CheckProgress p;
    p.checkRunning = true;
    EXPECT_EQ(NextCheckAction(p), CheckAction::Wait) << "login not answered yet";

    p.loggedIn = true;
    EXPECT_EQ(NextCheckAction(p), CheckAction::IssueFileInfo);
    p.infoSent = true;
    EXPECT_EQ(NextCheckAction(p), CheckAction::Wait);
    p.infoReplied = p.infoOk = true;
    EXPECT_EQ(NextCheckAction(p), CheckAction::IssueReadFile);
    p.readSent = true;
    EXPECT_EQ(NextCheckAction(p), CheckAction::Wait);
    p.readReplied = true;
    EXPECT_EQ(NextCheckAction(p), CheckAction::IssueLogout);
    p.logoutSent = true;
    p.checkRunning = false; // issuing the logout ends the check
    EXPECT_EQ(NextCheckAction(p), CheckAction::Evaluate) << "the logout's answer is not waited for";
    p = CheckProgress{}; // the logout's answer disconnects and clears every flag
    EXPECT_EQ(NextCheckAction(p), CheckAction::Evaluate);
    p.connectionLost = true; // lost before the verdict: not evaluated, the controller is unreachable
    EXPECT_EQ(NextCheckAction(p), CheckAction::Wait);
}

TEST(CheckRules, FailedInformationSkipsTheReadAndLogsOut)
{
    CheckProgress p;
    p.checkRunning = p.loggedIn = p.infoSent = p.infoReplied = true;
    p.infoOk = false;
    EXPECT_EQ(NextCheckAction(p), CheckAction::IssueLogout);
    p.logoutSent = true;
    p.checkRunning = false;
    EXPECT_EQ(NextCheckAction(p), CheckAction::Evaluate);
}

TEST(CheckRules, RefusedLoginOrLostConnectionNeverEvaluates)
{
    CheckProgress refused;
    refused.checkRunning = true; // a failed login leaves the check running
    EXPECT_EQ(NextCheckAction(refused), CheckAction::Wait);

    CheckProgress lost;
    lost.connectionLost = true;
    EXPECT_EQ(NextCheckAction(lost), CheckAction::Wait);
}
