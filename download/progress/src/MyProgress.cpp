/*
 * Implements the progress bar's behaviour: range, position and step are stored in the object, and
 * each change invalidates the window so that OnPaint draws it again. Painting turns the stored
 * range into a percentage and splits the client rectangle into a filled and a remaining part. It
 * draws both parts and the text off-screen, then copies the result in one BitBlt. With MPS_NATIVE
 * the window paints itself, and position calls are passed on to it instead. A true pump argument
 * drains pending WM_PAINT messages at once.
 */
#include "MyProgress.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <limits>

namespace {

// A window that invalidates itself while painting would otherwise keep the pump (and with it
// the blocked transfer) going for ever; what is left stays pending for the next pump.
constexpr int kMostPaintsPerPump = 1000;

// Adds in 64 bits and clamps back into int range, so stepping never wraps: INT_MAX - 5 plus 10
// stays INT_MAX.
int SaturatedSum(int value, int delta)
{
    const std::int64_t sum = static_cast<std::int64_t>(value) + delta;
    return static_cast<int>(
        std::clamp<std::int64_t>(sum, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Inverted rectangles also count as empty, so a zero-width part is skipped.
bool IsEmpty(const RECT& r)
{
    return r.right <= r.left || r.bottom <= r.top;
}

} // namespace

// ---- Attaching ---------------------------------------------------------------------------------

BOOL CMyProgress::Create(DWORD windowStyle, const RECT& rect, CWnd* parent, UINT id, DWORD ownStyle)
{
    // A second Create on an object already bound to a window fails.
    if (m_bAttached)
        return FALSE;
    m_dwStyle = ownStyle;
    // The base class subclasses after creation, so the creation message never reaches us:
    // take the client rectangle here instead.
    m_bAttached = CProgressCtrl::Create(windowStyle, rect, parent, id) && RefreshClientRectangle();
    // A window that was created but whose client rectangle could not be read is destroyed, which
    // leaves the object unbound.
    if (!m_bAttached && m_hWnd != nullptr)
        DestroyWindow();
    return m_bAttached ? TRUE : FALSE;
}

BOOL CMyProgress::Attach(UINT id, CWnd* parent)
{
    // Refuses whenever any window handle is bound, even if it is not marked attached.
    if (m_hWnd != nullptr)
        return FALSE;
    m_bAttached = SubclassDlgItem(id, parent) && RefreshClientRectangle();
    return m_bAttached ? TRUE : FALSE;
}

BOOL CMyProgress::RefreshClientRectangle()
{
    if (m_hWnd == nullptr)
        return FALSE;
    RECT r;
    if (!::GetClientRect(m_hWnd, &r))
        return FALSE;
    m_rcClient = r;
    return TRUE;
}

void CMyProgress::InvalidateIfAttached()
{
    // Before Create or Attach there is nothing to repaint, so setters only store their values.
    if (m_bAttached && m_hWnd != nullptr)
        Invalidate(TRUE);
}

// ---- Range, position, step ---------------------------------------------------------------------

void CMyProgress::SetRange(int lower, int upper)
{
    m_nLower = lower;
    m_nUpper = upper;
    // The 32-bit message: record counts above 32767 would turn negative in the 16-bit one.
    if (m_hWnd != nullptr)
        SetRange32(lower, upper);
}

void CMyProgress::GetRange(int& lower, int& upper) const
{
    lower = m_nLower;
    upper = m_nUpper;
}

int CMyProgress::SetPos(int position, BOOL pump)
{
    // The stored position is not clamped to the range; GetPercentage clamps it when painting.
    const int previous = m_nPos;
    m_nPos = position;
    // Only a native bar needs the window's own position. The custom paint reads m_nPos.
    if (IsNative() && m_hWnd != nullptr)
        CProgressCtrl::SetPos(position);
    InvalidateIfAttached();
    if (pump)
        PumpPaints();
    return previous;
}

int CMyProgress::OffsetPos(int delta, BOOL pump)
{
    // The custom bar goes through SetPos, so it invalidates and pumps the same way.
    if (!IsNative())
        return SetPos(SaturatedSum(m_nPos, delta), pump);
    // Native: the window receives the delta itself, while m_nPos gets the saturated sum.
    const int previous = m_nPos;
    m_nPos = SaturatedSum(m_nPos, delta);
    if (m_hWnd != nullptr)
        CProgressCtrl::OffsetPos(delta);
    if (pump)
        PumpPaints();
    return previous;
}

int CMyProgress::SetStep(int step)
{
    const int previous = m_nStep;
    m_nStep = step;
    // The window's step is set whatever the style, unlike the position.
    if (m_hWnd != nullptr)
        CProgressCtrl::SetStep(step);
    return previous;
}

int CMyProgress::StepIt(BOOL pump)
{
    // The custom bar reuses OffsetPos with the stored step, so a step of 10 from 95 gives 105,
    // which paints as 100 %.
    if (!IsNative())
        return OffsetPos(m_nStep, pump);
    const int previous = m_nPos;
    m_nPos = SaturatedSum(m_nPos, m_nStep);
    if (m_hWnd != nullptr)
        CProgressCtrl::StepIt();
    if (pump)
        PumpPaints();
    return previous;
}

void CMyProgress::Reset()
{
    // Pumps at once, so the bar shows its lower end before anything else runs.
    SetPos(m_nLower, TRUE);
    if (m_bAttached) {
        // The client rectangle is read again and the bar invalidated once more after the pump.
        RefreshClientRectangle();
        InvalidateIfAttached();
    }
}

double CMyProgress::GetPercentage() const
{
    // Signed and in 64 bits: a position below a range starting at 0 is 0 %, not 100 %, and
    // ranges spanning more than half the int range do not overflow.
    const std::int64_t lowest = std::min(m_nLower, m_nUpper);
    const std::int64_t highest = std::max(m_nLower, m_nUpper);
    const std::int64_t position = std::clamp<std::int64_t>(m_nPos, lowest, highest);
    // Range 0 to 200 with position 50 gives 50 / 200 * 100 = 25. Position -10 is clamped to 0 and
    // gives 0. A reversed range 100 to 0 with position 25 gives (25 - 100) / -100 * 100 = 75.
    std::int64_t span = static_cast<std::int64_t>(m_nUpper) - m_nLower;
    // An empty range would divide by zero. With a span of 1 and the position clamped to the single
    // value, the result is 0.
    if (span == 0)
        span = 1;
    return static_cast<double>(position - m_nLower) / static_cast<double>(span) * 100.0;
}

// ---- Appearance ------------------------------------------------------------------------------

void CMyProgress::SetColours(COLORREF bar, COLORREF background)
{
    m_crBar = bar;
    m_crBackground = background;
    InvalidateIfAttached();
}

void CMyProgress::SetTextFont(HFONT font, BOOL redraw)
{
    m_hTextFont = font;
    if (redraw)
        InvalidateIfAttached();
}

void CMyProgress::SetText(const std::string& text)
{
    m_strText = text;
}

std::string CMyProgress::GetText() const
{
    return m_strText;
}

void CMyProgress::SetProgressStyle(DWORD style)
{
    m_dwStyle = style;
    InvalidateIfAttached();
}

void CMyProgress::PrepareText(std::string&) { }

std::string CMyProgress::TextFor(DWORD style, double percentage, const std::string& ownText)
{
    if (style & MPS_PERCENT_TEXT) {
        // Rounds before clamping, so 99.6 shows 100 %, and out-of-range values never print below 0
        // or above 100.
        const int rounded = static_cast<int>(std::clamp(std::lround(percentage), 0L, 100L));
        char text[16];
        // %% writes a literal percent sign: 42 gives "42 %".
        std::snprintf(text, sizeof text, "%d %%", rounded);
        return text;
    }
    // Own text is used only when the percentage text is off, because the percentage branch returns
    // first.
    if (style & MPS_OWN_TEXT)
        return ownText;
    return std::string();
}

// ---- Painting --------------------------------------------------------------------------------

void CMyProgress::CalculateRectangles(double percentage, RECT& bar, RECT& remaining) const
{
    bar = m_rcClient;
    remaining = m_rcClient;
    // The share is a fraction: 37.5 % of a bar 200 pixels wide gives a length of 75.
    const double share = std::clamp(percentage, 0.0, 100.0) * 0.01;
    if (m_dwStyle & MPS_VERTICAL) {
        // Converting to LONG truncates, so 33.3 % of 10 pixels fills 3.
        const LONG length = static_cast<LONG>(share * (m_rcClient.bottom - m_rcClient.top));
        if (m_dwStyle & MPS_FROM_TOP) {
            bar.bottom = m_rcClient.top + length;
            remaining.top = bar.bottom;
        } else {
            // Without MPS_FROM_TOP a vertical bar grows up from the bottom edge.
            bar.top = m_rcClient.bottom - length;
            remaining.bottom = bar.top;
        }
        return;
    }
    const LONG length = static_cast<LONG>(share * (m_rcClient.right - m_rcClient.left));
    if (m_dwStyle & MPS_FROM_RIGHT) {
        bar.left = m_rcClient.right - length;
        remaining.right = bar.left;
    } else {
        // Without MPS_FROM_RIGHT a horizontal bar grows from the left edge; the remaining part
        // starts where the bar ends.
        bar.right = m_rcClient.left + length;
        remaining.left = bar.right;
    }
}

void CMyProgress::DrawBar(HDC dc, const RECT& rect)
{
    // A brush is created for each fill and deleted right after, so no GDI object is kept between
    // paints.
    HBRUSH brush = CreateSolidBrush(m_crBar);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void CMyProgress::DrawBackground(HDC dc, const RECT& rect)
{
    HBRUSH brush = CreateSolidBrush(m_crBackground);
    FillRect(dc, &rect, brush);
    DeleteObject(brush);
}

void CMyProgress::DrawText(HDC dc, double percentage, const RECT& remaining, const RECT& bar)
{
    // With no text style set, nothing is drawn and the DC is left unchanged.
    if (!(m_dwStyle & (MPS_PERCENT_TEXT | MPS_OWN_TEXT)))
        return;
    std::string text = TextFor(m_dwStyle, percentage, m_strText);
    PrepareText(text);
    // A font is selected only when one was set; otherwise the DC's current font draws the text.
    HGDIOBJ previousFont = m_hTextFont != nullptr ? SelectObject(dc, m_hTextFont) : nullptr;

    UINT format = DT_SINGLELINE | DT_VCENTER;
    if (m_dwStyle & MPS_TEXT_LEFT)
        format |= DT_LEFT;
    else if (m_dwStyle & MPS_TEXT_RIGHT)
        format |= DT_RIGHT;
    else
        format |= DT_CENTER;

    // A transparent background keeps the fills underneath visible through the text.
    const int previousMode = SetBkMode(dc, TRANSPARENT);
    const COLORREF previousColour = GetTextColor(dc);
    // The same text twice, each half clipped to its part in the other part's colour. An empty
    // part is skipped: an empty clip must not mean "no clipping".
    const struct {
        const RECT& clip;
        COLORREF colour;
    } halves[] = { { bar, m_crBackground }, { remaining, m_crBar } };
    for (const auto& half : halves) {
        if (IsEmpty(half.clip))
            continue;
        HRGN region = CreateRectRgn(half.clip.left, half.clip.top, half.clip.right, half.clip.bottom);
        SelectClipRgn(dc, region);
        SetTextColor(dc, half.colour);
        // Each half lays the text out over the whole client rectangle and only the clip limits it,
        // so the two halves line up exactly.
        RECT area = m_rcClient;
        DrawTextA(dc, text.c_str(), -1, &area, format);
        // The clip is cleared before the next half, and the region is deleted after it is
        // deselected.
        SelectClipRgn(dc, nullptr);
        DeleteObject(region);
    }
    // Colour, mode and font are put back, so the DC leaves as it came.
    SetTextColor(dc, previousColour);
    SetBkMode(dc, previousMode);
    if (previousFont != nullptr)
        SelectObject(dc, previousFont);
}

void CMyProgress::DrawAll(double percentage, const RECT& bar, const RECT& remaining, HDC dc)
{
    // Background first, then the bar, then the text over both.
    DrawBackground(dc, remaining);
    DrawBar(dc, bar);
    DrawText(dc, percentage, remaining, bar);
}

void CMyProgress::Paint(HDC dc)
{
    if (!m_bVisible)
        return;
    const double percentage = GetPercentage();
    RECT bar;
    RECT remaining;
    CalculateRectangles(percentage, bar, remaining);

    const int width = m_rcClient.right - m_rcClient.left;
    const int height = m_rcClient.bottom - m_rcClient.top;
    // Drawn off-screen and copied in one piece, so that one update per record does not flicker.
    HDC memory = CreateCompatibleDC(dc);
    if (memory == nullptr)
        return;
    HBITMAP bitmap = CreateCompatibleBitmap(dc, width, height);
    if (bitmap == nullptr) { // a zero-sized bar has nothing to show
        DeleteDC(memory);
        return;
    }
    // The memory DC's own bitmap is kept so that it can be selected back before the DC and the
    // bitmap are deleted.
    HGDIOBJ previousBitmap = SelectObject(memory, bitmap);
    DrawAll(percentage, bar, remaining, memory);
    BitBlt(dc, m_rcClient.left, m_rcClient.top, width, height, memory, 0, 0, SRCCOPY);
    SelectObject(memory, previousBitmap);
    DeleteDC(memory);
    DeleteObject(bitmap);
}

void CMyProgress::PumpPaints()
{
    // Paints belong to the user-interface thread's queue; another thread has none to pump.
    if (!IsUiThread())
        return;
    MSG msg;
    // At most kMostPaintsPerPump paints per call. The filter takes only WM_PAINT, so input and
    // every other message stay queued.
    for (int i = 0; i < kMostPaintsPerPump && PeekMessageA(&msg, nullptr, WM_PAINT, WM_PAINT, PM_REMOVE); ++i)
        DispatchMessageA(&msg);
}

// ---- Messages --------------------------------------------------------------------------------

int CMyProgress::OnCreate(void* createStruct)
{
    if (CProgressCtrl::OnCreate(createStruct) == -1)
        return -1;
    // Creation fails with -1 when the client rectangle cannot be read.
    return RefreshClientRectangle() ? 0 : -1;
}

BOOL CMyProgress::OnEraseBkgnd(HDC dc)
{
    if (IsNative())
        return CProgressCtrl::OnEraseBkgnd(dc);
    return TRUE; // Paint covers every pixel
}

void CMyProgress::OnPaint()
{
    if (IsNative()) {
        // A native bar is painted by the control's default handling.
        Default();
        return;
    }
    PAINTSTRUCT paint;
    HDC dc = BeginPaint(m_hWnd, &paint);
    // While hidden, the paint is validated by BeginPaint and EndPaint but nothing is drawn.
    if (dc != nullptr && m_bVisible)
        Paint(dc);
    EndPaint(m_hWnd, &paint);
}

void CMyProgress::OnSize(UINT type, int cx, int cy)
{
    CProgressCtrl::OnSize(type, cx, cy);
    // The stored rectangle follows every resize, because the parts and the off-screen bitmap are
    // sized from it.
    RefreshClientRectangle();
}

void CMyProgress::OnShowWindow(BOOL show, UINT status)
{
    CProgressCtrl::OnShowWindow(show, status);
    // Paint checks this flag and draws nothing while the bar is hidden.
    m_bVisible = show != FALSE;
}

void CMyProgress::PostNcDestroy()
{
    // The window is gone: a later Create or Attach may bind a new one.
    m_bAttached = false;
    // The flag is cleared before the base class finishes its own cleanup.
    CProgressCtrl::PostNcDestroy();
}
