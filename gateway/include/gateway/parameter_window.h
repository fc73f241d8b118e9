// The gateway parameter dialog as a real window of the window layer: its template, its controls
// and how it runs.
#pragma once

#include <gateway/parameter_dialog.h>

namespace gateway {

// The dialog's template is a named resource of the module that links this library, so that it
// never takes one of the program's own numbered dialogs.
inline constexpr char kParameterDialogTemplate[] = "GCLIENT_PARAMETERS";
// The name under which the dialog goes through the window layer's modal seam.
inline constexpr char kParameterDialogModalName[] = "GClientParameterDialog";

// Controls of the dialog.
inline constexpr int IDC_GATEWAY_ADDRESS = 3101; // edit: "host:port" of the gateway service
inline constexpr int IDC_GATEWAY_REFRESH = 3102; // button: reads the device table again
inline constexpr int IDC_GATEWAY_DEVICES = 3103; // list view: name, connection, parameters
inline constexpr int IDC_GATEWAY_STATUS = 3104; // static: what the last reading found

// Registers the dialog's template (once) and returns the module it is registered under.
HINSTANCE ParameterDialogModule();

// Runs the dialog window itself, without the seam's named answer: the template goes through
// DialogBoxParamA, so a modal user may still answer it or run it for real. On OK (1) the
// record holds the choice; 0 on cancel or when the dialog cannot be shown.
int RunParameterDialog(HWND owner, GParameterDialogRecord* record);

} // namespace gateway
