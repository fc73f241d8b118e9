/*
 * Converts a dialog control's dialog-unit rectangle into pixels using the dialog's font, or MS
 * Sans Serif 8 when none is set. E.g. x = 10 with averageWidth 6 gives (60 + 2) / 4 = 15.
 */
#include <testsupport/DialogGeometry.h>

namespace testsupport {

WindowGeometry DialogItemRect(const DialogTemplate& dialog, int id)
{
    const DialogBaseUnits units
        = DialogUnitsOfFont(dialog.fontName != nullptr ? dialog.fontName : "MS Sans Serif",
            dialog.fontPoints != 0 ? dialog.fontPoints : 8);
    // Rounded as the dialog manager rounds (multiply, then divide).
    auto scale = [](int value, int unit, int divisor) { return (value * unit + divisor / 2) / divisor; };
    for (const DialogItemTemplate& item : dialog.items)
        if (item.id == id)
            return WindowGeometry{ scale(item.x, units.averageWidth, 4), scale(item.y, units.height, 8),
                scale(item.cx, units.averageWidth, 4), scale(item.cy, units.height, 8) };
    // An id with no control gives an all-zero rectangle, which callers test by its width.
    return WindowGeometry{};
}

} // namespace testsupport
