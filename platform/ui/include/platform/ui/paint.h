// Device contexts and drawing objects. A window's device context draws on the window:
// inside WM_PAINT / WM_ERASEBKGND / WM_CTLCOLOR* and WM_DRAWITEM straight onto what is being
// painted, elsewhere (GetDC) onto a layer over the window that stays until drawn over.
// A memory context (CreateCompatibleDC) draws onto the bitmap selected into it.
#pragma once

#include <platform/ui/types.h>

struct PAINTSTRUCT {
    HDC hdc = nullptr;
    BOOL fErase = FALSE;
    RECT rcPaint;
};

// Inside WM_PAINT: the context of the paint in progress. Outside it: a window context as GetDC.
HDC BeginPaint(HWND hwnd, PAINTSTRUCT* paint);
BOOL EndPaint(HWND hwnd, const PAINTSTRUCT* paint);
HDC GetDC(HWND hwnd);
int ReleaseDC(HWND hwnd, HDC dc);
HDC CreateCompatibleDC(HDC dc);
BOOL DeleteDC(HDC dc);

// Marks the window (or a rectangle of it; null: all) for repainting. Queued as a paint for
// the window; UpdateWindow or a paint pump carries it out at once.
BOOL InvalidateRect(HWND hwnd, const RECT* rect, BOOL erase);
BOOL UpdateWindow(HWND hwnd);
BOOL RedrawWindow(HWND hwnd, const RECT* rect, HRGN region, UINT flags);
inline constexpr UINT RDW_INVALIDATE = 0x0001;
inline constexpr UINT RDW_ERASE = 0x0004;
inline constexpr UINT RDW_UPDATENOW = 0x0100;
inline constexpr UINT RDW_ALLCHILDREN = 0x0080;

// ---- Objects ------------------------------------------------------------------------------
inline constexpr int WHITE_BRUSH = 0;
inline constexpr int LTGRAY_BRUSH = 1;
inline constexpr int GRAY_BRUSH = 2;
inline constexpr int BLACK_BRUSH = 4;
inline constexpr int NULL_BRUSH = 5;
inline constexpr int WHITE_PEN = 6;
inline constexpr int BLACK_PEN = 7;
inline constexpr int DEFAULT_GUI_FONT = 17;
// Stock objects are shared; DeleteObject on them does nothing.
HGDIOBJ GetStockObject(int which);
HBRUSH CreateSolidBrush(COLORREF colour);
inline constexpr int PS_SOLID = 0;
HPEN CreatePen(int style, int width, COLORREF colour);
HBITMAP CreateCompatibleBitmap(HDC dc, int width, int height);

inline constexpr int FW_NORMAL = 400;
inline constexpr int FW_BOLD = 700;
inline constexpr BYTE ANSI_CHARSET = 0;
inline constexpr BYTE DEFAULT_CHARSET = 1;
// Fonts: a face name such as "Times New Roman" maps to a close Linux font. A negative height
// is the character height in pixels, a positive one the cell height.
HFONT CreateFontA(int height, int width, int escapement, int orientation, int weight, DWORD italic,
    DWORD underline, DWORD strikeOut, DWORD charSet, DWORD outPrecision, DWORD clipPrecision, DWORD quality,
    DWORD pitchAndFamily, LPCSTR faceName);
struct LOGFONTA {
    LONG lfHeight = 0;
    LONG lfWidth = 0;
    LONG lfEscapement = 0;
    LONG lfOrientation = 0;
    LONG lfWeight = 0;
    BYTE lfItalic = 0;
    BYTE lfUnderline = 0;
    BYTE lfStrikeOut = 0;
    BYTE lfCharSet = 0;
    BYTE lfOutPrecision = 0;
    BYTE lfClipPrecision = 0;
    BYTE lfQuality = 0;
    BYTE lfPitchAndFamily = 0;
    char lfFaceName[32] = {};
};
HFONT CreateFontIndirectA(const LOGFONTA* font);

struct BITMAP {
    LONG bmType = 0;
    LONG bmWidth = 0;
    LONG bmHeight = 0;
    LONG bmWidthBytes = 0;
    WORD bmPlanes = 1;
    WORD bmBitsPixel = 32;
    void* bmBits = nullptr;
};
// For a bitmap: fills a BITMAP (size and depth) and returns its size; for a font: a LOGFONTA.
int GetObjectA(HGDIOBJ object, int size, void* buffer);
#define GetObject GetObjectA
// Returns the previously selected object of the same kind, null on failure.
HGDIOBJ SelectObject(HDC dc, HGDIOBJ object);
// FALSE for an object that is still selected into a context, or an unknown one.
BOOL DeleteObject(HGDIOBJ object);
BOOL DestroyIcon(HICON icon);
// Pixel size of an icon handle.
SIZE IconSize(HICON icon);

// ---- Drawing ------------------------------------------------------------------------------
inline constexpr DWORD SRCCOPY = 0x00CC0020;
BOOL BitBlt(HDC dest, int x, int y, int width, int height, HDC source, int sourceX, int sourceY, DWORD rop);
// Draws the icon at its large size (32 x 32 unless it was made smaller).
BOOL DrawIcon(HDC dc, int x, int y, HICON icon);
inline constexpr UINT DI_NORMAL = 0x0003;
BOOL DrawIconEx(
    HDC dc, int x, int y, HICON icon, int width, int height, UINT step, HBRUSH flicker, UINT flags);
int FillRect(HDC dc, const RECT* rect, HBRUSH brush);
int FrameRect(HDC dc, const RECT* rect, HBRUSH brush);
BOOL Rectangle(HDC dc, int left, int top, int right, int bottom);
BOOL MoveToEx(HDC dc, int x, int y, POINT* previous);
BOOL LineTo(HDC dc, int x, int y);
BOOL Polygon(HDC dc, const POINT* points, int count);

inline constexpr int TRANSPARENT = 1;
inline constexpr int OPAQUE = 2;
// Each returns the previous setting.
COLORREF SetTextColor(HDC dc, COLORREF colour);
COLORREF SetBkColor(HDC dc, COLORREF colour);
int SetBkMode(HDC dc, int mode);
COLORREF GetTextColor(HDC dc);
COLORREF GetBkColor(HDC dc);

inline constexpr UINT DT_LEFT = 0x0000;
inline constexpr UINT DT_TOP = 0x0000;
inline constexpr UINT DT_CENTER = 0x0001;
inline constexpr UINT DT_RIGHT = 0x0002;
inline constexpr UINT DT_VCENTER = 0x0004;
inline constexpr UINT DT_BOTTOM = 0x0008;
inline constexpr UINT DT_WORDBREAK = 0x0010;
inline constexpr UINT DT_SINGLELINE = 0x0020;
inline constexpr UINT DT_NOCLIP = 0x0100;
inline constexpr UINT DT_CALCRECT = 0x0400;
inline constexpr UINT DT_NOPREFIX = 0x0800;
inline constexpr UINT DT_END_ELLIPSIS = 0x8000;
// `count` -1: up to the terminator. Returns the text height.
int DrawTextA(HDC dc, LPCSTR text, int count, RECT* rect, UINT format);
BOOL TextOutA(HDC dc, int x, int y, LPCSTR text, int count);
BOOL GetTextExtentPoint32A(HDC dc, LPCSTR text, int count, SIZE* size);
struct TEXTMETRICA {
    LONG tmHeight = 0;
    LONG tmAscent = 0;
    LONG tmDescent = 0;
    LONG tmAveCharWidth = 0;
    LONG tmMaxCharWidth = 0;
};
BOOL GetTextMetricsA(HDC dc, TEXTMETRICA* metrics);

// Clipping to a rectangle: a region made with CreateRectRgn and selected with SelectClipRgn
// (null region: no clipping).
HRGN CreateRectRgn(int left, int top, int right, int bottom);
int SelectClipRgn(HDC dc, HRGN region);
inline constexpr int NULLREGION = 1;
inline constexpr int SIMPLEREGION = 2;
inline constexpr int ERROR_REGION = 0;
int SaveDC(HDC dc);
BOOL RestoreDC(HDC dc, int saved);

// Screen metrics a program may ask for.
inline constexpr int LOGPIXELSX = 88;
inline constexpr int LOGPIXELSY = 90;
int GetDeviceCaps(HDC dc, int index);
inline constexpr int SM_CXSCREEN = 0;
inline constexpr int SM_CYSCREEN = 1;
inline constexpr int SM_CXICON = 11;
inline constexpr int SM_CYICON = 12;
inline constexpr int SM_CXSMICON = 49;
inline constexpr int SM_CYSMICON = 50;
int GetSystemMetrics(int index);
inline constexpr int COLOR_BTNFACE = 15;
inline constexpr int COLOR_WINDOW = 5;
inline constexpr int COLOR_WINDOWTEXT = 8;
DWORD GetSysColor(int index);
HBRUSH GetSysColorBrush(int index);

// Pixel helpers, for tests and reviews of what was drawn.
COLORREF GetPixel(HDC dc, int x, int y);
