// os-to-card: "Transfer OS to MMC" of the Download program without its window: the memory-card
// form of a single-part OS file, sent through the gateway session's memory-card path.
#include "Commands.h"
#include "InterruptWatch.h"
#include "OsJobConsole.h"

#include <platform/base.h>

#include <cstdlib>
#include <filesystem>

namespace {

namespace fs = std::filesystem;

// The card file is written into a folder of its own: its name is what the controller stores,
// and writing it beside the OS file (as the dialog does) would replace and then delete a file
// of that name that the user keeps there.
class CardFileFolder {
public:
    CardFileFolder()
    {
        std::string pattern = (fs::temp_directory_path() / "corvane-osx-XXXXXX").string();
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = pattern;
    }
    ~CardFileFolder()
    {
        std::error_code ignored;
        if (!m_path.empty())
            fs::remove_all(m_path, ignored);
    }
    CardFileFolder(const CardFileFolder&) = delete;
    CardFileFolder& operator=(const CardFileFolder&) = delete;

    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// The dialog offers "Transfer OS to MMC" only for these files.
bool CardTransferOffered(const COsJob& job, ProgressDisplay& display)
{
    if (job.CardTransferOffered())
        return true;
    if (!job.Info().singlePart)
        display.Error("the memory-card path takes only OS files whose information says part 1 of 1");
    else
        display.Error(std::string("OS files for ") + OsTargetTypeName(job.Info().targetType)
            + " cannot go onto a memory card; use os-to-device");
    return false;
}

} // namespace

int RunOsToCard(const CliOptions& options, ProgressDisplay& display)
{
    ConsoleJobObserver observer(display, options);
    COsJob job = MakeOsJob(observer, options);
    const InterruptWatch watch([&job] { job.Abort(); });
    if (!LoadForCommand(job, options, display) || !CardTransferOffered(job, display))
        return kExitFailed;
    if (!AcceptForCommand(job, display))
        return FinishOsCommand(job, options, true, observer, display);

    const CardFileFolder folder;
    if (folder.Path().empty()) {
        display.Error("no temporary folder for the memory-card file: " + ErrorText(ErrorFromErrno(errno)));
        return kExitFailed;
    }
    OsJobTarget target;
    target.cardFolder = folder.Path();
    const bool tcpAllowed = job.Info().targetType == OsTargetType::Lm5r342;
    if (!PrepareGateway(options, tcpAllowed, target, display))
        return kExitFailed;
    if (job.RunToCard(target) == OsJobState::Done)
        display.Note("stored on the memory card as "
            + fs::path(CardFilePathFor(job.FilePath(), job.Info().targetType)).filename().string());
    return FinishOsCommand(job, options, true, observer, display);
}
