// os-to-device: "Transfer OS to Device" of the Download program without its window. With --port
// the OS goes straight to a boot loader that already waits; with --gateway the controller
// session prepares the controller first and names the port.
#include "Commands.h"
#include "OsFileLoad.h"
#include "OsGatewaySession.h"
#include "OsSerialTransfer.h"
#include "OsTexts.h"

#include "DownloadResourceIds.h"

int RunOsToDevice(const CliOptions& options, ProgressDisplay& display)
{
    LoadedOsFile file;
    if (!LoadOsFile(options.operands[0], options.language, file, display))
        return 1;
    PrintFileInformation(file, display);
    if (!AcceptForSending(file, options.force, display))
        return 1;

    std::string port = options.port;
    if (!options.gateway.empty()) {
        display.Note(DownloadText(IDS_DOWNLOAD_OS, options.language));
        GatewaySessionSetup setup;
        setup.mode = SessionMode::Device;
        setup.gateway = options.gateway;
        setup.device = options.device;
        setup.targetTypeText = file.targetTypeText;
        setup.language = options.language;
        ConsoleSessionObserver observer(display, options.device, false);
        if (!RunGatewaySession(setup, observer, display))
            return 1;
        port = observer.HandOverPort();
    }
    return RunSerialTransfer(file, port, options.language, display) ? 0 : 1;
}
