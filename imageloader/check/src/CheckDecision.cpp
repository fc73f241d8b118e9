#include "CheckDecision.h"

#include <platform/base.h>

#include <cctype>
#include <string>

namespace {

constexpr DWORD kFirstNewImageVersion = 10400;
// Bits 6-7 of the device byte are 0 on every device this image loader serves.
constexpr BYTE kForeignDeviceBits = 0xC0;
// Bits 0-1 equal to 1: a device that refuses operating systems older than V1.04.00.
constexpr BYTE kVersionMarkBits = 0x03;
constexpr BYTE kNewDeviceMark = 0x01;

enum : UINT {
    kLogInternalError = 119,
    kLogCheckSuccessful = 139,
    kLogWrongDevice = 140,
    kLogOldImage = 141,
    kLogImageFits = 143,
};

std::string_view ImageBaseName(std::string_view path)
{
    // Image paths may come in either separator style.
    const std::size_t slash = path.find_last_of("/\\");
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t point = name.find_last_of('.');
    return point == std::string_view::npos ? name : name.substr(0, point);
}

} // namespace

bool CheckLetsDownloadProceed(DWORD exitCode)
{
    return exitCode == CHECK_IMAGE_FITS || exitCode == CHECK_NOT_REACHABLE;
}

CheckAction NextCheckAction(const CheckProgress& p)
{
    if (p.loggedIn && !p.infoSent)
        return CheckAction::IssueFileInfo;
    if (p.loggedIn && p.infoSent && p.infoReplied && p.infoOk && !p.readSent)
        return CheckAction::IssueReadFile;
    if (p.loggedIn && p.infoSent && p.infoReplied && !p.infoOk && !p.logoutSent)
        return CheckAction::IssueLogout;
    if (p.loggedIn && p.infoReplied && p.readReplied && !p.logoutSent)
        return CheckAction::IssueLogout;
    // Issuing the logout ends the check: an answer that has not come by the next poll is not
    // waited for, a loss before it is an unreachable controller.
    if (!p.checkRunning && !p.connectionLost)
        return CheckAction::Evaluate;
    return CheckAction::Wait;
}

bool ImageOlderThanV10400(std::string_view imagePath)
{
    std::string name(ImageBaseName(imagePath));
    for (char& c : name)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (name.find('.') != std::string::npos)
        return true;
    const std::size_t v = name.find('v');
    const std::string_view version
        = v == std::string::npos ? std::string_view(name) : std::string_view(name).substr(v + 1);
    return ReadDecimalWrapped(version) < kFirstNewImageVersion;
}

CheckVerdict EvaluateCheck(DWORD checkError, const HwIdent& ident, bool imageOlder)
{
    const BYTE device = ident[kHwIdentDeviceByte];
    switch (checkError) {
    case CHECK_ERROR_NONE:
        if (device & kForeignDeviceBits)
            return { CHECK_WRONG_DEVICE, { kLogCheckSuccessful, kLogWrongDevice } };
        if (imageOlder && (device & kVersionMarkBits) == kNewDeviceMark)
            return { CHECK_OLD_IMAGE_NEW_DEVICE, { kLogCheckSuccessful, kLogOldImage } };
        return { CHECK_IMAGE_FITS, { kLogCheckSuccessful, kLogImageFits } };
    case CHECK_ERROR_LOGIN:
        return { CHECK_NOT_STARTED, {} };
    case CHECK_ERROR_FILE_INFO:
        // A controller without identification file accepts every image.
        return { CHECK_IMAGE_FITS, { kLogCheckSuccessful, kLogImageFits } };
    case CHECK_ERROR_READ:
        return { CHECK_READ_FAILED, { kLogInternalError } };
    case CHECK_ERROR_LOGOUT:
        return { CHECK_LOGOUT_FAILED, { kLogInternalError } };
    default:
        return { CHECK_NOT_STARTED, {} };
    }
}
