// The texts the controller session shows: its entries of the program's string table in
// English, German and French, and the one fixed message-box text. Not for the texts of the
// dialog or of the serial transfer.
#pragma once

#include <platform/types.h>

#include <string>

enum SessionStringId : UINT {
    IDS_SESSION_LOGIN_FAILED = 121,
    IDS_SESSION_LOGIN = 122,
    IDS_SESSION_STOP_DEVICE = 124,
    IDS_SESSION_RESET_ORIGIN = 125,
    IDS_SESSION_RS232_ONLY = 126,
    IDS_SESSION_LOAD_INFOS = 127,
    IDS_SESSION_DEVICE = 128,
    IDS_SESSION_CURRENT_OS = 129,
    IDS_SESSION_WRONG_DEVICE = 134,
    IDS_SESSION_CARD_DOWNLOAD = 136,
    IDS_SESSION_FILE_TRANSFER_FAILED = 139,
    IDS_SESSION_CARD_DONE = 140,
    IDS_SESSION_CARD_FAILED = 141,
};

// Shown in a message box when no channel to the controller can be opened; the same in every
// language.
inline constexpr char kOpenChannelError[] = "Error: open channel";

// The text of id in language (LANG_GERMAN, LANG_FRENCH; anything else English). Empty for an
// id that is not the session's.
std::string SessionText(UINT id, WORD language);

// The device-information box once the information is complete: device, then OS version.
std::string DeviceInfoBoxText(const std::string& deviceName, const std::string& osVersion, WORD language);
