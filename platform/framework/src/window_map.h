// Which C++ object stands for which window: bound objects (Attach, SubclassWindow, dialogs)
// and the temporary objects FromHandle makes for the others. Safe from any thread.
#pragma once

#include <platform/framework/wnd.h>

namespace framework {

void BindWindow(HWND hwnd, CWnd* object);
void UnbindWindow(HWND hwnd, const CWnd* object);
CWnd* BoundWindow(HWND hwnd);
// The bound object, else a temporary owned by the map (kept until its window is gone).
CWnd* WindowObject(HWND hwnd);

} // namespace framework
