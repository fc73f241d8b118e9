/*
 * Turns command-line words, a loaded file's information block, the dialog's flags and the
 * recent-file names into the values the download dialog shows and enables, without touching any
 * window. DescribeFileInfo yields the target type and single-part flag; together with the transfer
 * and busy flags, these feed EnabledCommands through CardTransferOffered.
 */
#include "DownloadRules.h"

#include "DownloadResourceIds.h"

#include <platform/base.h>

#include <array>
#include <utility>

LCID DownloadThreadLocale(std::string_view commandLine)
{
    const WORD language = LanguageFromWord(commandLine, true);
    // Neutral sublanguage and default sort order, so only the primary language reaches the locale.
    return MAKELCID(MAKELANGID(language, SUBLANG_NEUTRAL), SORT_DEFAULT);
}

std::string FlashNoticeCommandLine(std::string_view commandLine)
{
    // Only the exact word GERMAN passes a language on; "FRENCH" or a lowercase "german" starts the
    // notice without an argument.
    return commandLine == "GERMAN" ? "FlashNotice.exe GERMAN" : "FlashNotice.exe";
}

FileInfoDisplay DescribeFileInfo(const FileInfo& info, const DownloadTextLookup& text)
{
    FileInfoDisplay display;
    // A file without an information block gets only the notice text; targetType and singlePart
    // keep FileInfoDisplay's defaults.
    if (!info.present) {
        display.text = text(IDS_NO_FILE_INFO);
        return display;
    }
    const FileInfoBlock& block = info.block;
    const std::string targetLine = text(IDS_TARGET_TYPE) + block.TargetTypeText();
    display.text = targetLine + "\r\n\r\n" + text(IDS_FILE_OS_VERSION) + block.VersionText() + "\r\n\r\n"
        + text(IDS_PART) + std::to_string(block.PartNumber()) + text(IDS_PART_OF)
        + std::to_string(block.NumberOfParts()) + "\r\n\r\n";
    // The target type is parsed back out of the composed line, label included, not taken from the
    // block.
    display.targetType = TargetTypeFromText(targetLine);
    display.singlePart = block.IsSinglePart();
    return display;
}

bool CardTransferOffered(bool singlePart, OsTargetType type)
{
    // A file that is one part of several never offers the card, whatever its target.
    return singlePart && FactsOf(type).cardTransferOffered;
}

CommandStates EnabledCommands(const CommandInputs& in)
{
    CommandStates states;
    states.exit = !in.transferRunning;
    states.osFile = !in.transferRunning;
    // Exit and choosing a file stay possible while busy; only a running transfer locks them.
    states.toDevice = !in.transferRunning && in.fileLoaded && !in.busy;
    states.toCard = !in.busy && !in.transferRunning && in.fileLoaded
        && CardTransferOffered(in.singlePart, in.targetType);
    return states;
}

std::vector<RecentMenuEntry> RecentMenuEntries(const std::vector<std::string>& displayNames)
{
    std::vector<RecentMenuEntry> entries;
    std::string previous;
    for (std::size_t i = 0; i < displayNames.size(); ++i) {
        const std::string& name = displayNames[i];
        // Only a name equal to the one just before it is skipped, and ids keep the original index:
        // {"a","a","","b"} gives ids FIRST+0 and FIRST+3.
        if (!name.empty() && name != previous)
            entries.push_back({ ID_RECENT_FILE_FIRST + static_cast<UINT>(i), name });
        previous = name;
    }
    return entries;
}
