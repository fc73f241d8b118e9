#include "CardUpload.h"
#include "CardUploadLog.h"
#include "Commands.h"

#include <sys/stat.h>

namespace {

// Follows the dialog's states so that the same log lines appear as in the program.
class CardConsoleObserver final : public CardUploadObserver {
public:
    explicit CardConsoleObserver(ProgressDisplay& display)
        : m_display(display)
    {
    }

    void SetState(DownloadState state) override
    {
        for (UINT id : CardTransitionMessages(m_state, state))
            m_display.Log(id);
        if (state == DS_CARD_DONE)
            m_display.Progress(100);
        m_state = state;
    }
    void LogMessage(UINT id) override { m_display.Log(id); }
    void ShowException() override { m_display.Note("Exception!"); }
    void SetProgress(int percent) override { m_display.Progress(percent); }

private:
    ProgressDisplay& m_display;
    DownloadState m_state = DS_READY;
};

} // namespace

int RunImageToCard(const CliOptions& options, ProgressDisplay& display)
{
    const auto server = SplitHostPort(options.host, DefaultFtpPort());
    if (!server) {
        display.Error("\"" + options.host + "\" is not a valid HOST[:PORT]");
        return 2;
    }
    const std::string& image = options.operands[0];
    struct stat status { };
    if (::stat(image.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        display.Error("cannot read image file " + image);
        return 1;
    }

    CardUploadRequest request;
    request.host = server->host;
    request.port = server->port;
    request.localPath = image;
    request.cardPath = options.cardDirectory;

    CardConsoleObserver observer(display);
    CCardUpload upload;
    return upload.Run(request, observer) ? 0 : 1;
}
