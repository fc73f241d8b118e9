// os-to-card: "Transfer OS to MMC" of the Download program without its window: the memory-card
// form of a single-part OS file, sent through the gateway session's memory-card path.
#include "Commands.h"
#include "OsFileLoad.h"
#include "OsGatewaySession.h"
#include "OsTexts.h"

#include "DownloadResourceIds.h"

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

    bool Exists() const { return !m_path.empty(); }
    // The dialog's card file name for the target type, in this folder.
    std::string CardFilePath(OsTargetType type) const
    {
        const std::string besideOs = CardFilePathFor((m_path / "os.hex").string(), type);
        return (m_path / fs::path(besideOs).filename()).string();
    }

private:
    fs::path m_path;
};

// The dialog offers "Transfer OS to MMC" only for these files.
bool CardTransferOffered(const LoadedOsFile& file, ProgressDisplay& display)
{
    if (!file.info.singlePart) {
        display.Error("the memory-card path takes only OS files whose information says part 1 of 1");
        return false;
    }
    if (file.info.targetType == OsTargetType::ZtPlc) {
        display.Error("OS files for ZT-PLC cannot go onto a memory card; use os-to-device");
        return false;
    }
    return true;
}

} // namespace

int RunOsToCard(const CliOptions& options, ProgressDisplay& display)
{
    LoadedOsFile file;
    if (!LoadOsFile(options.operands[0], options.language, file, display))
        return 1;
    PrintFileInformation(file, display);
    if (!CardTransferOffered(file, display) || !AcceptForSending(file, options.force, display))
        return 1;

    CardFileFolder folder;
    if (!folder.Exists()) {
        display.Error("no temporary folder for the memory-card file: " + ErrorText(ErrorFromErrno(errno)));
        return 1;
    }
    const std::string cardFile = folder.CardFilePath(file.info.targetType);
    display.Note(DownloadText(IDS_GENERATE_CARD_FILE, options.language));
    if (!file.image.WriteOsxFile(cardFile)) {
        display.Note(TerminalText("Datei: '" + cardFile + "'\r\n" + "konnte nicht erzeugt werden!"));
        display.Error("the memory-card file " + cardFile + " cannot be written");
        return 1;
    }

    GatewaySessionSetup setup;
    setup.mode = SessionMode::MemoryCard;
    setup.gateway = options.gateway;
    setup.device = options.device;
    setup.tcpAllowed = file.info.targetType == OsTargetType::Lm5r342;
    setup.targetTypeText = file.targetTypeText;
    setup.cardFilePath = cardFile;
    setup.language = options.language;
    ConsoleSessionObserver observer(display, options.device, setup.tcpAllowed);
    if (!RunGatewaySession(setup, observer, display))
        return 1;
    display.Note("stored on the memory card as " + fs::path(cardFile).filename().string());
    return 0;
}
