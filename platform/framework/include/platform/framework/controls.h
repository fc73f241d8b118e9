// Thin wrappers over the common controls: each call sends the control's own message, so they
// may be used from worker threads too (the send waits for the user-interface thread).
// Bind one to a dialog control with DDX_Control or SubclassDlgItem.
#pragma once

#include <platform/framework/wnd.h>

#include <string>

class CButton : public CWnd {
public:
    HICON SetIcon(HICON icon);
    // Owner-drawn buttons draw themselves here.
    virtual void DrawItem(DRAWITEMSTRUCT* drawItem);

protected:
    BOOL OnChildDrawItem(DRAWITEMSTRUCT* drawItem) override;
};

class CStatic : public CWnd {
public:
    HICON SetIcon(HICON icon);
};

class CProgressCtrl : public CWnd {
public:
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    void SetRange(short lower, short upper);
    void SetRange32(int lower, int upper);
    void GetRange(int& lower, int& upper) const;
    int SetPos(int position);
    int GetPos() const;
    int OffsetPos(int delta);
    int SetStep(int step);
    int StepIt();
    COLORREF SetBkColor(COLORREF colour);
};

class CStatusBarCtrl : public CWnd {
public:
    // The bar places itself along the bottom edge of its parent.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL SetText(LPCSTR text, int part, int type = 0);
    // `rightEdges` holds `parts` right edges in client pixels; -1 extends to the end.
    BOOL SetParts(int parts, const int* rightEdges);
    COLORREF SetBkColor(COLORREF colour);
    void SetTipText(int part, LPCSTR text);
};

class CAnimateCtrl : public CWnd {
public:
    // An animation resource of the dialog's module (the control's module).
    BOOL Open(UINT resourceId);
    BOOL Open(LPCSTR resourceName);
    BOOL Stop();
    BOOL Close();
};
