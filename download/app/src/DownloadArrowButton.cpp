/*
 * Paints an owner-drawn button in four steps: a grey face, then a two-line edge that looks raised
 * or, while pressed, sunken, then a small filled downward triangle in the middle, and finally a
 * frame inset by three pixels when the button has focus. Each pen and brush is created, selected,
 * then deselected and deleted within the same call, so nothing is kept from one paint to the next.
 */
#include "DownloadArrowButton.h"

namespace {

void Line(HDC dc, int x1, int y1, int x2, int y2, COLORREF colour)
{
    HPEN pen = ::CreatePen(PS_SOLID, 1, colour);
    HGDIOBJ previous = ::SelectObject(dc, pen);
    ::MoveToEx(dc, x1, y1, nullptr);
    ::LineTo(dc, x2, y2);
    ::SelectObject(dc, previous);
    ::DeleteObject(pen);
}

// A raised (or, pressed, sunken) two-line edge around the rectangle.
void DrawEdge(HDC dc, const RECT& r, bool pressed)
{
    const COLORREF light = pressed ? RGB(64, 64, 64) : RGB(255, 255, 255);
    const COLORREF dark = pressed ? RGB(255, 255, 255) : RGB(64, 64, 64);
    const COLORREF shade = RGB(160, 160, 160);
    Line(dc, r.left, r.bottom - 1, r.left, r.top, light);
    Line(dc, r.left, r.top, r.right - 1, r.top, light);
    Line(dc, r.right - 1, r.top, r.right - 1, r.bottom - 1, dark);
    // LineTo leaves out its end point, so this line runs to left - 1 to include the bottom-left
    // corner pixel; swapping light and dark when pressed turns the raised edge into a sunken one.
    Line(dc, r.right - 1, r.bottom - 1, r.left - 1, r.bottom - 1, dark);
    if (!pressed) {
        Line(dc, r.right - 2, r.top + 1, r.right - 2, r.bottom - 2, shade);
        Line(dc, r.right - 2, r.bottom - 2, r.left, r.bottom - 2, shade);
    }
}

} // namespace

void CArrowButton::DrawItem(DRAWITEMSTRUCT* drawItem)
{
    HDC dc = drawItem->hDC;
    const RECT r = drawItem->rcItem;
    const bool pressed = (drawItem->itemState & ODS_SELECTED) != 0;
    const bool disabled = (drawItem->itemState & ODS_DISABLED) != 0;

    HBRUSH face = ::CreateSolidBrush(RGB(212, 208, 200));
    ::FillRect(dc, &r, face);
    ::DeleteObject(face);
    DrawEdge(dc, r, pressed);

    // The arrow: a small downward triangle in the middle, shifted by one pixel while pressed.
    const int shift = pressed ? 1 : 0;
    const int width = r.right - r.left;
    const int height = r.bottom - r.top;
    // Example: a 16 by 16 item at the origin gives half 3, cx 8 and cy 8 - 1 = 7, so the triangle
    // is (5,7), (11,7), (8,10); while pressed every point moves one pixel right and down.
    const int half = width >= 10 ? 3 : 2;
    const int cx = r.left + width / 2 + shift;
    const int cy = r.top + height / 2 - half / 2 + shift;
    const COLORREF arrow = disabled ? RGB(160, 160, 160) : RGB(0, 0, 0);
    HBRUSH brush = ::CreateSolidBrush(arrow);
    HPEN pen = ::CreatePen(PS_SOLID, 1, arrow);
    HGDIOBJ oldBrush = ::SelectObject(dc, brush);
    HGDIOBJ oldPen = ::SelectObject(dc, pen);
    const POINT points[3] = { { cx - half, cy }, { cx + half, cy }, { cx, cy + half } };
    ::Polygon(dc, points, 3);
    ::SelectObject(dc, oldBrush);
    ::SelectObject(dc, oldPen);
    ::DeleteObject(brush);
    ::DeleteObject(pen);

    if ((drawItem->itemState & ODS_FOCUS) != 0) {
        RECT focus{ r.left + 3, r.top + 3, r.right - 3, r.bottom - 3 };
        HBRUSH dotted = ::CreateSolidBrush(RGB(0, 0, 0));
        ::FrameRect(dc, &focus, dotted);
        ::DeleteObject(dotted);
    }
}
