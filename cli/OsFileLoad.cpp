/*
 * Loads an OS file and describes it for the OS commands. LoadOsFile fills the image, the dialog's
 * information text, the block's target-type text and the line check's findings, in that order. On
 * failure it prints the program's own status text, when one exists, and then an English reason.
 * AcceptForSending prints every finding as a warning and decides from BlocksSending and the force
 * flag.
 */
#include "OsFileLoad.h"

#include "OsTexts.h"

namespace {

const char* LoadFailureReason(OsFileFailure failure)
{
    switch (failure) {
    case OsFileFailure::CannotOpen:
        return "cannot be opened (missing, unreadable or not a regular file)";
    case OsFileFailure::Empty:
        return "is empty";
    case OsFileFailure::NoMemory:
        return "does not fit into memory";
    case OsFileFailure::TooLarge:
        return "is larger than an OS file can be";
    // Any other failure gets a general reason.
    default:
        return "cannot be read";
    }
}

} // namespace

bool LoadOsFile(const std::string& path, WORD language, LoadedOsFile& file, ProgressDisplay& display)
{
    if (!file.image.Load(path)) {
        const OsFileFailure failure = file.image.LastFailure();
        // An id of 0 means the program has no status text for this failure; only the English
        // reason is printed.
        if (const unsigned id = OsFileFailureMessage(failure); id != 0)
            display.Note(DownloadText(id, language));
        display.Error("the OS file \"" + path + "\" " + LoadFailureReason(failure));
        return false;
    }
    const FileInfo& info = file.image.ReadInfo();
    file.info = DescribeFileInfo(info, [language](UINT id) { return DownloadText(id, language); });
    // Empty when the file has no information block.
    file.targetTypeText = info.present ? info.block.TargetTypeText() : std::string();
    file.findings = CheckOsFile(file.image.Text(), info);
    return true;
}

void PrintFileInformation(const LoadedOsFile& file, ProgressDisplay& display)
{
    display.Note(TerminalText(file.info.text));
}

bool AcceptForSending(const LoadedOsFile& file, bool force, ProgressDisplay& display)
{
    const std::vector<std::string> findings = DescribeFindings(file.findings);
    for (const std::string& finding : findings)
        display.Note("warning: " + finding);
    // Warnings are printed even when the file is sent. Blank lines and doubtful information alone
    // do not stop sending.
    if (!file.findings.BlocksSending())
        return true;
    if (force) {
        display.Note("warning: the file is sent as it is (--force)");
        return true;
    }
    display.Error("the OS file is damaged or cut short; nothing was sent (--force sends it anyway)");
    return false;
}
