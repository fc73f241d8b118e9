// Runs the Download application in-process with a scripted user acting in its dialog, and
// recording stand-ins for the gateway session and the serial transfer that log every call the
// dialog makes and act on the dialog the way the real ones report back.
#pragma once

#include "DownloadDlg.h"
#include "DownloadFixtures.h"

#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <functional>
#include <string>
#include <vector>

namespace dltest {

struct RecordingBackends {
    bool lookupSucceeds = true;
    bool connectSucceeds = true;
    // What the serial transfer does when the session hands over (default: nothing).
    std::function<void(DownloadDialogAccess&)> onRunTransfer;
    bool portOpen = false;

    std::vector<std::string> calls; // "Lookup(0)", "ConnectDevicePath", "Close", "RunTransfer", ...
    COsDownloadDlg* dialog = nullptr;

    DownloadBackends Make();
};

struct DownloadRun {
    int exitCode = -1;
    INT_PTR dialogResult = 0;
    std::string commandLine;
    std::vector<std::string> unexpected;
};

// Runs COsDownloadApp with the arguments after the program name; `act` gets the dialog window
// and object once initialised. A dialog left open is closed afterwards as Escape would.
DownloadRun RunDownload(const std::vector<std::string>& arguments, ScriptedUser& user,
    RecordingBackends& backends, const std::function<void(HWND, COsDownloadDlg&)>& act);

std::string PaneText(HWND dialog, int pane);
// A template rectangle (dialog units) in the dialog's client pixels, and a control's rectangle.
RECT TemplateRect(HWND dialog, short x, short y, short cx, short cy);
RECT ControlRect(HWND dialog, int id);
// Lets the modal loop run its idle passes.
void Settle();

} // namespace dltest
