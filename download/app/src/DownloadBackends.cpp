// The one place where the program chooses its gateway session and serial transfer: both run on
// the dialog's thread, as the dialog expects.
#include "DownloadHandOver.h"
#include "DownloadSerialAdapter.h"
#include "DownloadSessionAdapter.h"

DownloadBackends DefaultDownloadBackends()
{
    return {
        [](DownloadDialogAccess& dialog) -> std::unique_ptr<DownloadGatewaySession> {
            return std::make_unique<DownloadSessionAdapter>(dialog);
        },
        [](DownloadDialogAccess& dialog) -> std::unique_ptr<DownloadSerialTransfer> {
            return std::make_unique<DownloadSerialAdapter>(dialog);
        },
    };
}
