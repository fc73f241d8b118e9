// The window part switched on: the defaults of the client's two seams become the window
// layer's posted messages and the parameter window behind the modal seam.
#include <gateway/window_layer.h>

#include <gateway/parameter_window.h>

#include <platform/ui/modal.h>
#include <platform/ui/window.h>

namespace gateway {

namespace {

void PostNotification(HWND window, UINT message, WPARAM kind, LPARAM value)
{
    PostMessageA(window, message, kind, value);
}

int ShowParameterDialog(HWND window, GParameterDialogRecord* record)
{
    // A caller that shows the wait cursor while it reaches the gateway gets it back afterwards.
    const HCURSOR previous = SetCursor(LoadCursorA(nullptr, IDC_ARROW));
    const INT_PTR result = RunNamedModal(NamedModalRequest{ kParameterDialogModalName, window, record },
        [&] { return static_cast<INT_PTR>(RunParameterDialog(window, record)); });
    SetCursor(previous);
    return result == 1 ? 1 : 0;
}

} // namespace

void UseWindowLayer()
{
    SetDefaultNotifySink(PostNotification);
    SetDefaultParameterDialog(ShowParameterDialog);
}

} // namespace gateway
