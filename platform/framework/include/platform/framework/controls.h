// Thin wrappers over the common controls: each call sends the control's own message, so they
// may be used from worker threads too (the send waits for the user-interface thread).
// Bind one to a dialog control with DDX_Control or SubclassDlgItem.
#pragma once

#include <platform/framework/wnd.h>

#include <string>

class CButton : public CWnd {
public:
    int GetCheck() const;
    void SetCheck(int check);
    UINT GetState() const;
    HICON SetIcon(HICON icon);
    HBITMAP SetBitmap(HBITMAP bitmap);
    UINT GetButtonStyle() const;
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    // Owner-drawn buttons draw themselves here.
    virtual void DrawItem(DRAWITEMSTRUCT* drawItem);

protected:
    BOOL OnChildDrawItem(DRAWITEMSTRUCT* drawItem) override;
};

class CEdit : public CWnd {
public:
    void SetSel(int start, int end, BOOL noScroll = FALSE);
    void GetSel(int& start, int& end) const;
    void ReplaceSel(LPCSTR text);
    void LimitText(int chars = 0);
    BOOL SetReadOnly(BOOL readOnly = TRUE);
    int GetLineCount() const;
};

class CStatic : public CWnd {
public:
    HICON SetIcon(HICON icon);
    HICON GetIcon() const;
    HBITMAP SetBitmap(HBITMAP bitmap);
};

class CComboBox : public CWnd {
public:
    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    // The entry's text; empty for an index outside the list.
    void GetLBText(int index, std::string& text) const;
    int GetLBTextLen(int index) const;
    int FindString(int startAfter, LPCSTR text) const;
    int FindStringExact(int startAfter, LPCSTR text) const;
    int SelectString(int startAfter, LPCSTR text);
    DWORD_PTR GetItemData(int index) const;
    int SetItemData(int index, DWORD_PTR data);
};

class CListBox : public CWnd {
public:
    int AddString(LPCSTR text);
    int InsertString(int index, LPCSTR text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    void GetText(int index, std::string& text) const;
    int GetTextLen(int index) const;
    int GetTopIndex() const;
    int SetTopIndex(int index);
    int FindStringExact(int startAfter, LPCSTR text) const;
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
    COLORREF SetBarColor(COLORREF colour);
    COLORREF SetBkColor(COLORREF colour);
};

class CStatusBarCtrl : public CWnd {
public:
    // The bar places itself along the bottom edge of its parent.
    BOOL Create(DWORD style, const RECT& rect, CWnd* parent, UINT id);
    BOOL SetText(LPCSTR text, int part, int type = 0);
    std::string GetText(int part) const;
    // `rightEdges` holds `parts` right edges in client pixels; -1 extends to the end.
    BOOL SetParts(int parts, const int* rightEdges);
    COLORREF SetBkColor(COLORREF colour);
    void SetTipText(int part, LPCSTR text);
};

class CIPAddressCtrl : public CWnd {
public:
    void SetAddress(BYTE field0, BYTE field1, BYTE field2, BYTE field3);
    void SetAddress(DWORD address);
    // Returns the number of fields that are filled in.
    int GetAddress(BYTE& field0, BYTE& field1, BYTE& field2, BYTE& field3) const;
    int GetAddress(DWORD& address) const;
    void ClearAddress();
    BOOL IsBlank() const;
};

class CAnimateCtrl : public CWnd {
public:
    // An animation resource of the dialog's module (the control's module).
    BOOL Open(UINT resourceId);
    BOOL Open(LPCSTR resourceName);
    BOOL Play(UINT from, UINT to, UINT repeat);
    BOOL Stop();
    BOOL Close();
    BOOL IsPlaying() const;
};

class CListCtrl : public CWnd {
public:
    int InsertColumn(int index, LPCSTR heading, int format = LVCFMT_LEFT, int width = -1, int subItem = -1);
    int InsertItem(int index, LPCSTR text, int image = -1);
    BOOL SetItemText(int item, int subItem, LPCSTR text);
    std::string GetItemText(int item, int subItem) const;
    BOOL DeleteItem(int item);
    BOOL DeleteAllItems();
    int GetItemCount() const;
    HIMAGELIST SetImageList(HIMAGELIST list, int kind);
    int GetNextItem(int start, int flags) const;
    BOOL SetItemState(int item, UINT state, UINT mask);
    UINT GetItemState(int item, UINT mask) const;
    DWORD SetExtendedStyle(DWORD style);
    int GetSelectionMark() const;
    BOOL EnsureVisible(int item, BOOL partialOk);
    int GetColumnWidth(int column) const;
    BOOL SetColumnWidth(int column, int width);
};
