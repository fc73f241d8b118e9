// os-to-device: "Transfer OS to Device" of the Download program without its window. With --port
// the OS goes straight to a boot loader that already waits; with --gateway the controller
// session prepares the controller first and names the port.
#include "Commands.h"
#include "InterruptWatch.h"
#include "OsJobConsole.h"

#include "DownloadResourceIds.h"

int RunOsToDevice(const CliOptions& options, ProgressDisplay& display)
{
    ConsoleJobObserver observer(display, options);
    COsJob job = MakeOsJob(observer, options);
    const InterruptWatch watch([&job] { job.Abort(); });
    if (!LoadForCommand(job, options, display))
        return kExitFailed;
    OsJobTarget target;
    target.port = options.port;
    if (!AcceptForCommand(job, display))
        return FinishOsCommand(job, options, false, observer, display);
    if (!options.gateway.empty()) {
        if (!PrepareGateway(options, false, target, display))
            return kExitFailed;
        display.Note(DownloadText(IDS_DOWNLOAD_OS, options.language));
    }
    job.RunToDevice(target);
    return FinishOsCommand(job, options, false, observer, display);
}
