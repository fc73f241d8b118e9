// Handle kinds, structures and helper macros of the window layer: what window procedures,
// dialog procedures and painting code are written in. Values are this platform's own.
// Not for behaviour: the calls live in window.h, dialog.h, paint.h and the other headers.
#pragma once

#include <platform/types.h>

#include <cstdint>

using INT_PTR = std::intptr_t;
using LPSTR = char*;
using LPCSTR = const char*;
using COLORREF = DWORD;
using ATOM = WORD;

struct HMENU__;
using HMENU = HMENU__*;
struct HDC__;
using HDC = HDC__*;
struct HICON__;
using HICON = HICON__*;
using HCURSOR = HICON;
struct HBITMAP__;
using HBITMAP = HBITMAP__*;
struct HBRUSH__;
using HBRUSH = HBRUSH__*;
struct HFONT__;
using HFONT = HFONT__*;
struct HPEN__;
using HPEN = HPEN__*;
struct HRGN__;
using HRGN = HRGN__*;
// Any drawing object (bitmap, brush, font, pen); each kind converts to it.
using HGDIOBJ = void*;
struct HRSRC__;
using HRSRC = HRSRC__*;
using HGLOBAL = void*;
struct HIMAGELIST__;
using HIMAGELIST = HIMAGELIST__*;

using WNDPROC = LRESULT (*)(HWND, UINT, WPARAM, LPARAM);
// Returns TRUE for a handled message; its real result goes in the DWL_MSGRESULT slot.
using DLGPROC = INT_PTR (*)(HWND, UINT, WPARAM, LPARAM);
using TIMERPROC = void (*)(HWND, UINT, UINT_PTR, DWORD);

struct POINT {
    LONG x = 0;
    LONG y = 0;
};

struct SIZE {
    LONG cx = 0;
    LONG cy = 0;
};

struct RECT {
    LONG left = 0;
    LONG top = 0;
    LONG right = 0;
    LONG bottom = 0;
};

struct SYSTEMTIME {
    WORD wYear = 0;
    WORD wMonth = 0;
    WORD wDayOfWeek = 0;
    WORD wDay = 0;
    WORD wHour = 0;
    WORD wMinute = 0;
    WORD wSecond = 0;
    WORD wMilliseconds = 0;
};

struct MSG {
    HWND hwnd = nullptr;
    UINT message = 0;
    WPARAM wParam = 0;
    LPARAM lParam = 0;
    DWORD time = 0;
    POINT pt;
};

// Header of every WM_NOTIFY; lParam points to it (or to a larger structure that starts with it).
struct NMHDR {
    HWND hwndFrom = nullptr;
    UINT_PTR idFrom = 0;
    UINT code = 0;
};

inline constexpr COLORREF RGB(BYTE r, BYTE g, BYTE b)
{
    return static_cast<COLORREF>(r) | (static_cast<COLORREF>(g) << 8) | (static_cast<COLORREF>(b) << 16);
}
inline constexpr BYTE GetRValue(COLORREF c)
{
    return static_cast<BYTE>(c & 0xFF);
}
inline constexpr BYTE GetGValue(COLORREF c)
{
    return static_cast<BYTE>((c >> 8) & 0xFF);
}
inline constexpr BYTE GetBValue(COLORREF c)
{
    return static_cast<BYTE>((c >> 16) & 0xFF);
}

// A resource or class name is either a text or a small number carried in the pointer.
#define MAKEINTRESOURCEA(id) (reinterpret_cast<LPCSTR>(static_cast<std::uintptr_t>(static_cast<WORD>(id))))
#define MAKEINTRESOURCE(id) MAKEINTRESOURCEA(id)
#define IS_INTRESOURCE(p) ((reinterpret_cast<std::uintptr_t>(p) >> 16) == 0)

inline constexpr int GET_X_LPARAM(LPARAM l)
{
    return static_cast<short>(LOWORD(static_cast<std::uintptr_t>(l)));
}
inline constexpr int GET_Y_LPARAM(LPARAM l)
{
    return static_cast<short>(HIWORD(static_cast<std::uintptr_t>(l)));
}
