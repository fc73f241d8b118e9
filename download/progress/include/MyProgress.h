// The Download dialog's progress bar: a control that paints itself as a filled part and a
// remaining part in two colours with the percentage written across both, the text inverted over
// the filled part. A position change can repaint pending windows at once (paints only), so the
// bar stays current while a blocking transfer holds the dialog's thread. Not a general-purpose
// control: the range and position live here, the window's own copy is kept only for the native style.
#pragma once

#include <platform/framework.h>

#include <string>

// Own style flags of CMyProgress (not window styles).
inline constexpr DWORD MPS_VERTICAL = 0x1;
inline constexpr DWORD MPS_FROM_RIGHT = 0x10; // horizontal bar grows from the right edge
inline constexpr DWORD MPS_FROM_TOP = 0x20; // vertical bar grows from the top edge
inline constexpr DWORD MPS_PERCENT_TEXT = 0x100;
inline constexpr DWORD MPS_OWN_TEXT = 0x200; // used only when the percentage text is off
inline constexpr DWORD MPS_TEXT_LEFT = 0x1000;
inline constexpr DWORD MPS_TEXT_RIGHT = 0x2000; // used only when text left is off; neither: centred
inline constexpr DWORD MPS_NATIVE = 0x10000; // the system paints; positions are passed on
// Bit 0x4000 has no effect; it is part of the value the dialog has always used.
inline constexpr DWORD MPS_DEFAULT = 0x4100;

class CMyProgress : public CProgressCtrl {
public:
    CMyProgress() = default;

    // Creates the bar window; only when no window is attached yet.
    virtual BOOL Create(
        DWORD windowStyle, const RECT& rect, CWnd* parent, UINT id, DWORD ownStyle = MPS_DEFAULT);
    // Takes over the dialog's existing progress-bar control by subclassing it.
    virtual BOOL Attach(UINT id, CWnd* parent);
    using CWnd::Attach;
    virtual void SetRange(int lower, int upper);
    // Returns the previous position. With `pump` the pending paints run before returning.
    virtual int SetPos(int position, BOOL pump = FALSE);
    virtual int OffsetPos(int delta, BOOL pump = FALSE);
    // Returns the previous step.
    virtual int SetStep(int step);
    virtual void SetColours(COLORREF bar, COLORREF background);
    virtual void SetTextFont(HFONT font, BOOL redraw = TRUE);
    virtual void SetText(const std::string& text);
    virtual std::string GetText() const;
    virtual int StepIt(BOOL pump = FALSE);
    // Back to the lower end, repainted at once.
    virtual void Reset();
    virtual BOOL RefreshClientRectangle();
    virtual void DrawBar(HDC dc, const RECT& rect);
    virtual void DrawBackground(HDC dc, const RECT& rect);
    virtual void DrawText(HDC dc, double percentage, const RECT& remaining, const RECT& bar);
    // Called with the text just before it is drawn; derived classes may change it.
    virtual void PrepareText(std::string& text);
    virtual void Paint(HDC dc);
    virtual void CalculateRectangles(double percentage, RECT& bar, RECT& remaining) const;
    virtual void DrawAll(double percentage, const RECT& bar, const RECT& remaining, HDC dc);
    // 0 to 100: the position clamped into the range, as a share of it.
    virtual double GetPercentage() const;

    // The stored values (the window's own copy is not kept up to date unless native).
    int GetPos() const { return m_nPos; }
    int GetStep() const { return m_nStep; }
    void GetRange(int& lower, int& upper) const;
    DWORD GetProgressStyle() const { return m_dwStyle; }
    void SetProgressStyle(DWORD style);
    bool IsAttached() const { return m_bAttached; }

    // The text drawn for a percentage under the given style ("" when the style shows none).
    static std::string TextFor(DWORD style, double percentage, const std::string& ownText);
    // Repaints every window with a pending paint and dispatches nothing else.
    static void PumpPaints();

protected:
    int OnCreate(void* createStruct) override;
    void OnPaint() override;
    BOOL OnEraseBkgnd(HDC dc) override;
    void OnSize(UINT type, int cx, int cy) override;
    void OnShowWindow(BOOL show, UINT status) override;
    void PostNcDestroy() override;

    int m_nPos = 0;
    int m_nStep = 10;
    int m_nLower = 0;
    int m_nUpper = 100;
    COLORREF m_crBar = RGB(0, 0, 128);
    COLORREF m_crBackground = RGB(255, 255, 255);
    HFONT m_hTextFont = nullptr;
    bool m_bVisible = true;
    bool m_bAttached = false;
    std::string m_strText;
    DWORD m_dwStyle = MPS_DEFAULT;
    RECT m_rcClient{};

private:
    bool IsNative() const { return (m_dwStyle & MPS_NATIVE) != 0; }
    void InvalidateIfAttached();
};
