// What the hardware check decides from what it learnt: which gateway step comes next, whether
// the chosen image is older than V1.04.00 (from its file name), and the verdict with its log
// messages and the check thread's exit code. Pure functions; the gateway work is in
// HardwareCheck.
#pragma once

#include "CheckProtocol.h"

#include <platform/types.h>

#include <string_view>
#include <vector>

// Exit codes of the check thread, read by the dialog's check timer.
enum CheckExitCode : DWORD {
    CHECK_IMAGE_FITS = 0,
    CHECK_OLD_IMAGE_NEW_DEVICE = 1,
    CHECK_WRONG_DEVICE = 2,
    CHECK_READ_FAILED = 3,
    CHECK_LOGOUT_FAILED = 4,
    CHECK_NOT_REACHABLE = 5, // the download proceeds without a check
    CHECK_NOT_STARTED = 6, // also: login failed, check stopped or timed out
};

// Codes 0 and 5 let the serial download start; every other code returns the dialog to idle.
bool CheckLetsDownloadProceed(DWORD exitCode);

// Why a check failed, kept across the gateway steps.
enum CheckError : DWORD {
    CHECK_ERROR_NONE = 0,
    CHECK_ERROR_LOGIN = 1,
    CHECK_ERROR_FILE_INFO = 2,
    CHECK_ERROR_READ = 3,
    CHECK_ERROR_LOGOUT = 4,
};

// The flags the check thread polls.
struct CheckProgress {
    bool checkRunning = false;
    bool loggedIn = false;
    bool infoSent = false;
    bool infoReplied = false;
    bool infoOk = false;
    bool readSent = false;
    bool readReplied = false;
    bool logoutSent = false;
    bool connectionLost = false;
};

enum class CheckAction { Wait, IssueFileInfo, IssueReadFile, IssueLogout, Evaluate };

// The first rule that applies, in the check's fixed order.
CheckAction NextCheckAction(const CheckProgress& progress);

// The image counts as older than V1.04.00 unless its file name (without folder and extension,
// lower case) carries a version number of at least 10400 after its first "v". A name that
// still contains a point counts as older.
bool ImageOlderThanV10400(std::string_view imagePath);

struct CheckVerdict {
    DWORD exitCode = CHECK_NOT_STARTED;
    std::vector<UINT> messages; // log ids, in order
};

CheckVerdict EvaluateCheck(DWORD checkError, const HwIdent& ident, bool imageOlder);
