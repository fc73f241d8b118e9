/*
 * Draws a bitmap into the page's background at a frame control's position. A memory DC holds the
 * bitmap only for the duration of the copy.
 */
#include <targetpages/page_picture.h>

#include <platform/ui/dialog.h>
#include <platform/ui/paint.h>
#include <platform/ui/window.h>

bool DrawBitmapAtFrame(HWND page, HDC dc, int frameId, HBITMAP bitmap)
{
    HWND frame = GetDlgItem(page, frameId);
    if (frame == nullptr || bitmap == nullptr || dc == nullptr)
        return false;
    RECT frameRect;
    GetWindowRect(frame, &frameRect);
    POINT topLeft{ frameRect.left, frameRect.top };
    // The frame's rectangle is in screen coordinates, but the DC draws in the page's client
    // coordinates.
    ScreenToClient(page, &topLeft);
    BITMAP size;
    // The bitmap's own width and height give the copy's size; if the size cannot be read, nothing
    // is drawn.
    if (GetObject(bitmap, sizeof size, &size) == 0)
        return false;
    HDC memory = CreateCompatibleDC(dc);
    HGDIOBJ previous = SelectObject(memory, bitmap);
    BitBlt(dc, topLeft.x, topLeft.y, size.bmWidth, size.bmHeight, memory, 0, 0, SRCCOPY);
    // The previous object goes back into the memory DC before it is deleted, so the bitmap is left
    // selected in no DC and its owner can still free it.
    SelectObject(memory, previous);
    DeleteDC(memory);
    return true;
}
