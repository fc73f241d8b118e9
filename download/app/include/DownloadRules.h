// The Download dialog's decisions as plain functions of their inputs, so that they are tested
// without a window: the language and FlashNotice command line from the program's command
// line, the target type and the text shown for a file's information, which commands are
// enabled, where the memory-card file goes and which recent files the arrow menu offers.
#pragma once

#include "DownloadTargetType.h"
#include "FileInfoBlock.h"

#include <platform/types.h>

#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The whole command line, compared case-sensitively: "GERMAN" 7, "FRENCH" 12, else 9.
LCID DownloadThreadLocale(std::string_view commandLine);
// "FlashNotice.exe GERMAN" for exactly "GERMAN", else "FlashNotice.exe" (also for "FRENCH":
// the notice has no French texts).
std::string FlashNoticeCommandLine(std::string_view commandLine);

// A string-table text of the thread's language.
using DownloadTextLookup = std::function<std::string(UINT id)>;

// What the dialog shows and decides for a loaded file's information.
struct FileInfoDisplay {
    std::string text; // control 1023
    OsTargetType targetType = OsTargetType::None;
    bool singlePart = false;
};
FileInfoDisplay DescribeFileInfo(const FileInfo& info, const DownloadTextLookup& text);

// "Transfer OS to MMC" is offered for a file whose information says part 1 of 1, of a family
// that has memory cards.
bool CardTransferOffered(bool singlePart, OsTargetType type);

// Flags the enabling rules read.
struct CommandInputs {
    bool transferRunning = false;
    bool busy = false;
    bool fileLoaded = false;
    bool singlePart = false;
    OsTargetType targetType = OsTargetType::None;
};
struct CommandStates {
    bool exit = false;
    bool osFile = false; // "OS-File..." and the arrow button
    bool toDevice = false;
    bool toCard = false;
};
CommandStates EnabledCommands(const CommandInputs& in);

// One entry of the arrow button's menu.
struct RecentMenuEntry {
    UINT command = 0; // ID_RECENT_FILE_FIRST + index in the recent-file list
    std::string text;
};
// Entries for the display names of the list in order: empty names and a name equal to the
// previous one are left out.
std::vector<RecentMenuEntry> RecentMenuEntries(const std::vector<std::string>& displayNames);
