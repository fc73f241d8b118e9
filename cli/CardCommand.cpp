// image-to-card: the image job's "Download to MMC" without a window.
#include "Commands.h"
#include "ImageConsole.h"
#include "ImageJob.h"
#include "InterruptWatch.h"

#include <chrono>
#include <sys/stat.h>

int RunImageToCard(const CliOptions& options, ProgressDisplay& display)
{
    // A HOST without a port gets DefaultFtpPort(). A host that cannot be split is a usage error,
    // found before the image file is looked at.
    const auto server = SplitHostPort(options.host, DefaultFtpPort());
    if (!server) {
        display.Error("\"" + options.host + "\" is not a valid HOST[:PORT]");
        return kExitUsage;
    }
    const std::string& image = options.operands[0];
    struct stat status { };
    // Only a regular file passes. The size from this stat is the byte count that the summary
    // reports.
    if (::stat(image.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
        display.Error("cannot read image file " + image);
        return kExitFailed;
    }

    CardUploadRequest request;
    request.host = server->host;
    request.port = server->port;
    request.localPath = image;
    request.cardPath = options.cardDirectory;

    // The upload starts where the dialog's does: with an image ready.
    ImageConsole console(display, DS_READY);
    CImageJob job(0, console);
    // For as long as the watch lives, which is the whole upload, Ctrl-C or SIGTERM calls
    // job.Interrupt().
    InterruptWatch watch([&job] { job.Interrupt(); });
    const auto started = std::chrono::steady_clock::now();
    if (job.UploadToCard(request)) {
        const std::chrono::duration<double> seconds = std::chrono::steady_clock::now() - started;
        display.Summary(static_cast<std::uint64_t>(status.st_size), seconds.count());
        return kExitDone;
    }
    // A failure that was not an interruption gives kExitFailed with no message added here.
    if (!InterruptWatch::Interrupted())
        return kExitFailed;
    display.Error("interrupted during the upload to the memory card: "
                  "the image is not on the card (its part there was removed)");
    return kExitInterrupted;
}
