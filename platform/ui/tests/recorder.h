// A dialog procedure that writes down what its dialog receives, for tests to look at.
#pragma once

#include <platform/ui.h>

#include <functional>
#include <vector>

namespace recorder {

struct Seen {
    UINT message = 0;
    int id = 0; // WM_COMMAND: control id; WM_NOTIFY: idFrom
    UINT code = 0; // WM_COMMAND: notification code; WM_NOTIFY: NMHDR::code
    int item = 0; // NM_CLICK: iItem
    WPARAM wParam = 0;
    LPARAM lParam = 0;
};

inline std::vector<Seen>& Log()
{
    static std::vector<Seen> log;
    return log;
}

// Extra handling a test adds: return true when it handled the message (result in `result`).
inline std::function<bool(HWND, UINT, WPARAM, LPARAM, INT_PTR&)>& Extra()
{
    static std::function<bool(HWND, UINT, WPARAM, LPARAM, INT_PTR&)> extra;
    return extra;
}

inline INT_PTR Procedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    Seen seen{ message, 0, 0, 0, wParam, lParam };
    if (message == WM_COMMAND) {
        seen.id = LOWORD(wParam);
        seen.code = HIWORD(wParam);
    } else if (message == WM_NOTIFY) {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        seen.id = static_cast<int>(header->idFrom);
        seen.code = header->code;
        if (header->code == NM_CLICK)
            seen.item = reinterpret_cast<const NMITEMACTIVATE*>(lParam)->iItem;
    }
    Log().push_back(seen);
    INT_PTR result = 0;
    if (Extra() && Extra()(dialog, message, wParam, lParam, result))
        return result;
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

inline int Count(UINT message, int id, UINT code)
{
    int n = 0;
    for (const Seen& s : Log())
        if (s.message == message && s.id == id && s.code == code)
            ++n;
    return n;
}

inline void Reset()
{
    Log().clear();
    Extra() = nullptr;
}

} // namespace recorder
