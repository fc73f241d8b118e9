/*
 * Turns the program's command line, a loaded file's information and the dialog's flags into the
 * Download dialog's decisions without a window: the locale and FlashNotice arguments, the target
 * type and information text, command enabling, the card-file path and the recent-menu entries.
 */
#include "DownloadRules.h"

#include "DownloadResourceIds.h"

#include <platform/base.h>

#include <array>
#include <utility>

LCID DownloadThreadLocale(std::string_view commandLine)
{
    const WORD language = LanguageFromWord(commandLine, true);
    // Only the primary language comes from the command line; the sublanguage is neutral and the
    // sort order default.
    return MAKELCID(MAKELANGID(language, SUBLANG_NEUTRAL), SORT_DEFAULT);
}

std::string FlashNoticeCommandLine(std::string_view commandLine)
{
    return commandLine == "GERMAN" ? "FlashNotice.exe GERMAN" : "FlashNotice.exe";
}

OsTargetType TargetTypeFromText(std::string_view text)
{
    static constexpr std::array<std::pair<std::string_view, OsTargetType>, 4> kNames{ {
        { "ZT-PLC", OsTargetType::ZtPlc },
        { "CPU383", OsTargetType::Cpu383 },
        { "LM5R-341", OsTargetType::Lm5r341 },
        { "LM5R-342", OsTargetType::Lm5r342 },
    } };
    // A name may appear anywhere in the text, and the first match in table order wins; no match
    // gives None.
    for (const auto& [name, type] : kNames)
        if (text.find(name) != std::string_view::npos)
            return type;
    return OsTargetType::None;
}

FileInfoDisplay DescribeFileInfo(const FileInfo& info, const DownloadTextLookup& text)
{
    FileInfoDisplay display;
    // Without file information only the notice is set: the target type stays None and singlePart
    // false, so the card transfer stays off.
    if (!info.present) {
        display.text = text(IDS_NO_FILE_INFO);
        return display;
    }
    const FileInfoBlock& block = info.block;
    const std::string targetLine = text(IDS_TARGET_TYPE) + block.TargetTypeText();
    display.text = targetLine + "\r\n\r\n" + text(IDS_FILE_OS_VERSION) + block.VersionText() + "\r\n\r\n"
        + text(IDS_PART) + std::to_string(block.PartNumber()) + text(IDS_PART_OF)
        + std::to_string(block.NumberOfParts()) + "\r\n\r\n";
    // The whole line, label included, is searched.
    display.targetType = TargetTypeFromText(targetLine);
    display.singlePart = block.IsSinglePart();
    return display;
}

CommandStates EnabledCommands(const CommandInputs& in)
{
    CommandStates states;
    states.exit = !in.transferRunning;
    states.osFile = !in.transferRunning;
    states.toDevice = !in.transferRunning && in.fileLoaded && !in.busy;
    // The card transfer also needs a single-part file of a family other than ZT-PLC; a running
    // transfer disables all four commands.
    states.toCard = !in.busy && !in.transferRunning && in.fileLoaded && in.singlePart
        && in.targetType != OsTargetType::ZtPlc;
    return states;
}

std::string CardFilePathFor(const std::string& osFilePath, OsTargetType type)
{
    const std::size_t separator = osFilePath.find_last_of("/\\");
    const std::string folder
        = separator == std::string::npos ? std::string() : osFilePath.substr(0, separator + 1);
    switch (type) {
    case OsTargetType::Lm5r341:
        return folder + "lm5r_341.osx";
    case OsTargetType::Lm5r342:
        return folder + "lm5r_342.osx";
    default:
        // None, ZtPlc and Cpu383 share this name. "C:\os\a.hex" with Lm5r341 gives
        // "C:\os\lm5r_341.osx"; a path without a separator gives the bare name.
        return folder + "rqcpu601.osx";
    }
}

std::vector<RecentMenuEntry> RecentMenuEntries(const std::vector<std::string>& displayNames)
{
    std::vector<RecentMenuEntry> entries;
    std::string previous;
    for (std::size_t i = 0; i < displayNames.size(); ++i) {
        const std::string& name = displayNames[i];
        if (!name.empty() && name != previous)
            entries.push_back({ ID_RECENT_FILE_FIRST + static_cast<UINT>(i), name });
        // This is set for empty names too, so "a","","a" yields both "a" entries.
        previous = name;
    }
    return entries;
}
