// image-to-plc: the image job's "Download to PLC" without a window. The port is tried first, a
// .nbk the boot loader would reject is refused, Ctrl-C ends the job's current step.
#include "Commands.h"
#include "ImageConsole.h"
#include "ImageJob.h"
#include "InterruptWatch.h"

#include <gateway/parameter_dialog.h>
#include <platform/base.h>
#include <platform/serial.h>

namespace {

// 0 when the port opens now; else why not. Nothing is read or compressed for a port that
// cannot be used.
DWORD PortOpenError(const std::string& port)
{
    // Share mode 0 asks for exclusive access, so a port held elsewhere fails here with its error
    // code. The handle is closed at once, because only that code matters.
    HANDLE handle = CreateFileA(port.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_EXISTING,
        FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE)
        return GetLastError();
    CloseHandle(handle);
    return 0;
}

std::string LeftUndone(InterruptedStep step)
{
    // Turns the step where the job was interrupted into what was left undone. Reading, card upload
    // and no step all fall to the generic "before the download" text.
    switch (step) {
    case InterruptedStep::Check:
        return "interrupted during the hardware check: the gateway channel is closed; "
               "nothing was sent to the controller";
    case InterruptedStep::WaitingForBootLoader:
        return "interrupted while waiting for the boot loader: nothing was sent; "
               "the controller keeps its image";
    case InterruptedStep::Download:
        return "interrupted during the download: the image was not flashed; "
               "the controller keeps its image and waits for a new download";
    case InterruptedStep::Reading:
    case InterruptedStep::CardUpload:
    case InterruptedStep::Nothing:
        break;
    }
    return "interrupted before the download: nothing was sent to the controller";
}

int Interrupted(const CImageJob& job, ProgressDisplay& display)
{
    display.Error(LeftUndone(job.Interrupted()));
    return kExitInterrupted;
}

// A .nbk is sent as it is: one whose stream does not match its header would be rejected by the
// boot loader after the whole transfer, or worse, flashed.
bool RefuseBadStream(const CImageFile& image, const CliOptions& options, ProgressDisplay& display)
{
    // Only compressed image paths are checked; other images pass unchanged.
    if (!IsCompressedImagePath(image.Path()))
        return false;
    const NbkStreamCheck check = CheckNbkStream(image);
    if (check.Good())
        return false;
    // A checksum mismatch is named first; otherwise the stream failed to inflate to the stated
    // size.
    const std::string fault = !check.checksumMatches ? "its checksum does not match the stream"
                                                     : "its stream does not inflate to the stated size";
    // With --force the fault is only a note and the caller goes on. Without it, true makes the
    // caller return kExitRefused.
    if (options.force) {
        display.Note(image.Path() + ": " + fault + "; sent anyway (--force)");
        return false;
    }
    display.Error(image.Path() + ": " + fault + "; nothing was sent (use --force to send it anyway)");
    return true;
}

} // namespace

// Runs these steps in order: the port must open, an optional gateway address must parse, the image
// is loaded, a bad .nbk is refused, a gateway run does the hardware check, then the download. An
// interrupt is tested after each step that can be cut short. The exit code tells how far the run
// came.
int RunImageToPlc(const CliOptions& options, ProgressDisplay& display)
{
    if (const DWORD error = PortOpenError(options.port)) {
        display.Error("port " + options.port + ": " + SerialErrorHint(error, options.port));
        return kExitFailed;
    }
    GatewayParameters gateway{};
    if (!options.gateway.empty()) {
        std::string error;
        if (!gateway::ParseGatewayAddress(options.gateway, gateway, error)) {
            display.Error("\"" + options.gateway + "\" is not a valid gateway HOST:PORT: " + error);
            return kExitUsage;
        }
    }

    ImageConsole console(display, DS_IDLE);
    CImageJob job(options.jumpAddress, console);
    // The watch lasts until the function returns, so an interrupt in any later step calls
    // job.Interrupt().
    InterruptWatch watch([&job] { job.Interrupt(); });
    if (!job.Load(options.operands[0], Compression::Here))
        return InterruptWatch::Interrupted() ? Interrupted(job, display) : kExitFailed;
    if (RefuseBadStream(*job.Image(), options, display))
        return kExitRefused;

    if (!options.gateway.empty()) {
        const CheckOutcome check = job.RunCheck(gateway);
        // The device name is taken only when the check actually ran.
        if (check.start == CheckStart::Running)
            display.Record().device = job.Check().Device().GetName();
        // An interrupt is tested before the check's verdict, so it is reported as an interruption,
        // not as a failed check.
        if (InterruptWatch::Interrupted())
            return Interrupted(job, display);
        if (!check.proceed) {
            display.Error("hardware check: the image is not downloaded (check result "
                + std::to_string(check.exitCode) + ")");
            return kExitFailed;
        }
    }
    // Catches an interrupt that arrived between the steps, before the download starts.
    if (InterruptWatch::Interrupted())
        return Interrupted(job, display);

    if (job.RunDownload(options.port, options.connectTimeoutSeconds)) {
        const DownloadFigures figures = job.Figures();
        display.Summary(figures.bytes, figures.seconds);
        return kExitDone;
    }
    if (InterruptWatch::Interrupted())
        return Interrupted(job, display);
    // Reasons in order: an expired connect wait, then a port error code other than 0 and
    // 0xFFFFFFFF (with the serial hint), then a plain failure.
    if (job.ConnectExpired()) {
        display.Error("the boot loader did not answer within " + std::to_string(options.connectTimeoutSeconds)
            + " s on " + options.port + "; restart the controller while the tool waits");
    } else if (job.PortError() != 0 && job.PortError() != 0xFFFFFFFFu) {
        display.Error("port " + options.port + ": " + SerialErrorHint(job.PortError(), options.port));
    } else {
        display.Error("the download to " + options.port + " failed");
    }
    return kExitFailed;
}
