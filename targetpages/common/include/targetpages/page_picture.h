// Pictures on a target page: a bitmap drawn at the top-left of a frame control (a hidden static
// placeholder in the page's template) while the page's background is erased. Shared by the
// pages that show pictures; it belongs beside the other shared page code.
#pragma once

#include <platform/ui/types.h>

// Draws the bitmap at its own size (SRCCOPY) with its top-left at the frame control's top-left,
// in the page's client coordinates. False, drawing nothing, when the frame or bitmap is missing.
bool DrawBitmapAtFrame(HWND page, HDC dc, int frameId, HBITMAP bitmap);
