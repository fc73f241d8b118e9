// The texts the serial OS transfer shows: status lines and message boxes in English, German and
// French, under the string ids the Download program's string table uses for them. Not for the
// dialog's other texts.
#pragma once

#include <platform/types.h>

#include <string>

namespace TransferString {
inline constexpr unsigned PortNotInitialized = 102;
inline constexpr unsigned PortInitialized = 106;
inline constexpr unsigned PortInitFailed = 111;
inline constexpr unsigned Timeout = 112;
inline constexpr unsigned WrongAcknowledge = 113;
inline constexpr unsigned Running = 114;
inline constexpr unsigned ProgrammingFlash = 115;
inline constexpr unsigned FlashTimeoutNotSet = 116;
inline constexpr unsigned FlashTimeout = 117;
inline constexpr unsigned FlashFailed = 118;
inline constexpr unsigned Transferred = 119;
} // namespace TransferString

// The text of a string id in a primary language (LANG_GERMAN, LANG_FRENCH; anything else reads
// English). Empty for an id that is not one of the transfer's.
std::string OsTransferText(unsigned id, WORD primaryLanguage);

// Texts that are the same in every language.
inline constexpr const char* kOpenErrorCaption = "Download-Error";
inline constexpr const char* kSetupCommFailed = "SetupComm failed!!\n";
inline constexpr const char* kPurgeCommFailed = "PurgeComm failed!!\n";
inline constexpr const char* kSetCommTimeoutsFailed = "SetCommTimeouts failed!!\n";
