// The control wrappers: each call is the control's own message.
#include <platform/framework/controls.h>

namespace {

// Turns a null text into an empty string, so the control never receives a null pointer as its
// text.
LPARAM TextParam(LPCSTR text)
{
    return reinterpret_cast<LPARAM>(text ? text : "");
}

// Narrows the message result to int; the progress-bar answers read through it are positions, steps
// and range bounds.
int AsInt(LRESULT result)
{
    return static_cast<int>(result);
}

} // namespace

// ---- CButton ------------------------------------------------------------------------------

HICON CButton::SetIcon(HICON icon)
{
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
}

// Draws nothing by default; an owner-drawn button class overrides it to paint itself.
void CButton::DrawItem(DRAWITEMSTRUCT*) { }

// Reached through the parent's WM_DRAWITEM handling; answering TRUE tells the parent the item was
// drawn, so the parent skips its default handling.
BOOL CButton::OnChildDrawItem(DRAWITEMSTRUCT* drawItem)
{
    DrawItem(drawItem);
    return TRUE;
}

// ---- CStatic ------------------------------------------------------------------------------

HICON CStatic::SetIcon(HICON icon)
{
    return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon)));
}

// ---- CProgressCtrl ------------------------------------------------------------------------

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    // The rectangle becomes position and size: {10,20,110,40} gives x 10, y 20, width 100 and
    // height 20. The id travels in the menu slot, which a child window uses as its control id.
    HWND hwnd = ::CreateWindowExA(0, PROGRESS_CLASSA, "", style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    // Binding through SubclassWindow lets the later wrapper calls, and FromHandlePermanent, find
    // this object.
    return hwnd ? SubclassWindow(hwnd) : FALSE;
}

void CProgressCtrl::SetRange(short lower, short upper)
{
    // The 16-bit range is packed into one LPARAM, with the minimum in the low word and the maximum
    // in the high word; a negative bound keeps its bits, so -5 goes in as 0xFFFB.
    SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(lower), static_cast<WORD>(upper)));
}

void CProgressCtrl::SetRange32(int lower, int upper)
{
    // The 32-bit form carries the minimum in wParam and the maximum in lParam, so no packing is
    // needed.
    SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper);
}

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    // PBM_GETRANGE answers the minimum when wParam is TRUE and the maximum when it is FALSE, so
    // two sends fill both bounds.
    lower = AsInt(SendMessage(PBM_GETRANGE, TRUE));
    upper = AsInt(SendMessage(PBM_GETRANGE, FALSE));
}

int CProgressCtrl::SetPos(int position)
{
    // Answers the previous position; OffsetPos and StepIt answer the previous position the same
    // way.
    return AsInt(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position)));
}
int CProgressCtrl::GetPos() const
{
    return AsInt(SendMessage(PBM_GETPOS));
}
int CProgressCtrl::OffsetPos(int delta)
{
    return AsInt(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta)));
}
int CProgressCtrl::SetStep(int step)
{
    return AsInt(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step)));
}
int CProgressCtrl::StepIt()
{
    return AsInt(SendMessage(PBM_STEPIT));
}
COLORREF CProgressCtrl::SetBkColor(COLORREF colour)
{
    return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, colour));
}

// ---- CStatusBarCtrl -----------------------------------------------------------------------

BOOL CStatusBarCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    HWND hwnd = ::CreateWindowExA(0, STATUSCLASSNAMEA, "", style, rect.left, rect.top, rect.right - rect.left,
        rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    return hwnd ? SubclassWindow(hwnd) : FALSE;
}

BOOL CStatusBarCtrl::SetText(LPCSTR text, int part, int type)
{
    // The part index sits in the low byte of wParam and the drawing type in the high byte, so
    // OR-ing them combines both into one value.
    return static_cast<BOOL>(SendMessage(SB_SETTEXTA, static_cast<WPARAM>(part | type), TextParam(text)));
}

BOOL CStatusBarCtrl::SetParts(int parts, const int* rightEdges)
{
    // rightEdges holds one right edge per part, in client coordinates; an edge of -1 runs that
    // part to the bar's right border.
    return static_cast<BOOL>(
        SendMessage(SB_SETPARTS, static_cast<WPARAM>(parts), reinterpret_cast<LPARAM>(rightEdges)));
}

COLORREF CStatusBarCtrl::SetBkColor(COLORREF colour)
{
    return static_cast<COLORREF>(SendMessage(SB_SETBKCOLOR, 0, colour));
}
void CStatusBarCtrl::SetTipText(int part, LPCSTR text)
{
    SendMessage(SB_SETTIPTEXTA, static_cast<WPARAM>(part), TextParam(text));
}

// ---- CAnimateCtrl -------------------------------------------------------------------------

BOOL CAnimateCtrl::Open(UINT resourceId)
{
    // Wraps the id as a resource-name pointer, so both overloads reach the control through the
    // same message.
    return Open(MAKEINTRESOURCEA(resourceId));
}
BOOL CAnimateCtrl::Open(LPCSTR resourceName)
{
    return static_cast<BOOL>(SendMessage(ACM_OPENA, 0, reinterpret_cast<LPARAM>(resourceName)));
}

BOOL CAnimateCtrl::Stop()
{
    return static_cast<BOOL>(SendMessage(ACM_STOP));
}
BOOL CAnimateCtrl::Close()
{
    // Opening a null clip closes the current one.
    return static_cast<BOOL>(SendMessage(ACM_OPENA, 0, 0));
}
