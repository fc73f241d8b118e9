// Where the controls of a dialog template lie in its window, in pixels of the display the
// calling process uses: what a real-window test clicks at. Measured with the same dialog font
// metrics the program itself lays its dialog out with.
#pragma once

#include <testsupport/RealX.h>

#include <platform/ui.h>

namespace testsupport {

// The rectangle of control `id` in the dialog's client area; width 0 when the template has none.
WindowGeometry DialogItemRect(const DialogTemplate& dialog, int id);

inline int CentreX(const WindowGeometry& g)
{
    return g.x + g.width / 2;
}
inline int CentreY(const WindowGeometry& g)
{
    return g.y + g.height / 2;
}

} // namespace testsupport
