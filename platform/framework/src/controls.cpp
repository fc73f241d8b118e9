// The control wrappers: each call is the control's own message.
#include <platform/framework/controls.h>

#include <vector>

namespace {

LPARAM TextParam(LPCSTR text) { return reinterpret_cast<LPARAM>(text ? text : ""); }

int AsInt(LRESULT result) { return static_cast<int>(result); }

}  // namespace

// ---- CButton ------------------------------------------------------------------------------

int CButton::GetCheck() const { return AsInt(SendMessage(BM_GETCHECK)); }
void CButton::SetCheck(int check) { SendMessage(BM_SETCHECK, static_cast<WPARAM>(check)); }
UINT CButton::GetState() const { return static_cast<UINT>(SendMessage(BM_GETSTATE)); }

HICON CButton::SetIcon(HICON icon)
{
    return reinterpret_cast<HICON>(SendMessage(BM_SETIMAGE, IMAGE_ICON, reinterpret_cast<LPARAM>(icon)));
}

HBITMAP CButton::SetBitmap(HBITMAP bitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(BM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

UINT CButton::GetButtonStyle() const { return static_cast<UINT>(GetStyle() & 0xFFu); }
void CButton::SetButtonStyle(UINT style, BOOL redraw) { SendMessage(BM_SETSTYLE, style, redraw); }
void CButton::DrawItem(DRAWITEMSTRUCT*) {}

BOOL CButton::OnChildDrawItem(DRAWITEMSTRUCT* drawItem)
{
    DrawItem(drawItem);
    return TRUE;
}

// ---- CEdit --------------------------------------------------------------------------------

void CEdit::SetSel(int start, int end, BOOL noScroll)
{
    SendMessage(EM_SETSEL, static_cast<WPARAM>(start), end);
    if (!noScroll)
        SendMessage(EM_SCROLLCARET);
}

void CEdit::GetSel(int& start, int& end) const
{
    DWORD first = 0;
    DWORD last = 0;
    SendMessage(EM_GETSEL, reinterpret_cast<WPARAM>(&first), reinterpret_cast<LPARAM>(&last));
    start = static_cast<int>(first);
    end = static_cast<int>(last);
}

void CEdit::ReplaceSel(LPCSTR text) { SendMessage(EM_REPLACESEL, TRUE, TextParam(text)); }
void CEdit::LimitText(int chars) { SendMessage(EM_LIMITTEXT, static_cast<WPARAM>(chars)); }
BOOL CEdit::SetReadOnly(BOOL readOnly) { return static_cast<BOOL>(SendMessage(EM_SETREADONLY, readOnly)); }
int CEdit::GetLineCount() const { return AsInt(SendMessage(EM_GETLINECOUNT)); }

// ---- CStatic ------------------------------------------------------------------------------

HICON CStatic::SetIcon(HICON icon) { return reinterpret_cast<HICON>(SendMessage(STM_SETICON, reinterpret_cast<WPARAM>(icon))); }
HICON CStatic::GetIcon() const { return reinterpret_cast<HICON>(SendMessage(STM_GETICON)); }

HBITMAP CStatic::SetBitmap(HBITMAP bitmap)
{
    return reinterpret_cast<HBITMAP>(SendMessage(STM_SETIMAGE, IMAGE_BITMAP, reinterpret_cast<LPARAM>(bitmap)));
}

// ---- CComboBox ----------------------------------------------------------------------------

int CComboBox::AddString(LPCSTR text) { return AsInt(SendMessage(CB_ADDSTRING, 0, TextParam(text))); }

int CComboBox::InsertString(int index, LPCSTR text)
{
    return AsInt(SendMessage(CB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(text)));
}

int CComboBox::DeleteString(UINT index) { return AsInt(SendMessage(CB_DELETESTRING, index)); }
void CComboBox::ResetContent() { SendMessage(CB_RESETCONTENT); }
int CComboBox::GetCount() const { return AsInt(SendMessage(CB_GETCOUNT)); }
int CComboBox::GetCurSel() const { return AsInt(SendMessage(CB_GETCURSEL)); }
int CComboBox::SetCurSel(int index) { return AsInt(SendMessage(CB_SETCURSEL, static_cast<WPARAM>(index))); }
int CComboBox::GetLBTextLen(int index) const { return AsInt(SendMessage(CB_GETLBTEXTLEN, static_cast<WPARAM>(index))); }

void CComboBox::GetLBText(int index, std::string& text) const
{
    text.clear();
    const int length = GetLBTextLen(index);
    if (length < 0)
        return;
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    text = buffer.data();
}

int CComboBox::FindString(int startAfter, LPCSTR text) const
{
    return AsInt(SendMessage(CB_FINDSTRING, static_cast<WPARAM>(startAfter), TextParam(text)));
}

int CComboBox::FindStringExact(int startAfter, LPCSTR text) const
{
    return AsInt(SendMessage(CB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), TextParam(text)));
}

int CComboBox::SelectString(int startAfter, LPCSTR text)
{
    return AsInt(SendMessage(CB_SELECTSTRING, static_cast<WPARAM>(startAfter), TextParam(text)));
}

DWORD_PTR CComboBox::GetItemData(int index) const
{
    return static_cast<DWORD_PTR>(SendMessage(CB_GETITEMDATA, static_cast<WPARAM>(index)));
}

int CComboBox::SetItemData(int index, DWORD_PTR data)
{
    return AsInt(SendMessage(CB_SETITEMDATA, static_cast<WPARAM>(index), static_cast<LPARAM>(data)));
}

// ---- CListBox -----------------------------------------------------------------------------

int CListBox::AddString(LPCSTR text) { return AsInt(SendMessage(LB_ADDSTRING, 0, TextParam(text))); }

int CListBox::InsertString(int index, LPCSTR text)
{
    return AsInt(SendMessage(LB_INSERTSTRING, static_cast<WPARAM>(index), TextParam(text)));
}

int CListBox::DeleteString(UINT index) { return AsInt(SendMessage(LB_DELETESTRING, index)); }
void CListBox::ResetContent() { SendMessage(LB_RESETCONTENT); }
int CListBox::GetCount() const { return AsInt(SendMessage(LB_GETCOUNT)); }
int CListBox::GetCurSel() const { return AsInt(SendMessage(LB_GETCURSEL)); }
int CListBox::SetCurSel(int index) { return AsInt(SendMessage(LB_SETCURSEL, static_cast<WPARAM>(index))); }
int CListBox::GetTextLen(int index) const { return AsInt(SendMessage(LB_GETTEXTLEN, static_cast<WPARAM>(index))); }

void CListBox::GetText(int index, std::string& text) const
{
    text.clear();
    const int length = GetTextLen(index);
    if (length < 0)
        return;
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(LB_GETTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(buffer.data()));
    text = buffer.data();
}

int CListBox::GetTopIndex() const { return AsInt(SendMessage(LB_GETTOPINDEX)); }
int CListBox::SetTopIndex(int index) { return AsInt(SendMessage(LB_SETTOPINDEX, static_cast<WPARAM>(index))); }

int CListBox::FindStringExact(int startAfter, LPCSTR text) const
{
    return AsInt(SendMessage(LB_FINDSTRINGEXACT, static_cast<WPARAM>(startAfter), TextParam(text)));
}

// ---- CProgressCtrl ------------------------------------------------------------------------

BOOL CProgressCtrl::Create(DWORD style, const RECT& rect, CWnd* parent, UINT id)
{
    HWND hwnd = ::CreateWindowExA(0, PROGRESS_CLASSA, "", style, rect.left, rect.top, rect.right - rect.left,
                                  rect.bottom - rect.top, parent ? parent->m_hWnd : nullptr,
                                  reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(id)), nullptr, nullptr);
    return hwnd ? SubclassWindow(hwnd) : FALSE;
}

void CProgressCtrl::SetRange(short lower, short upper) { SendMessage(PBM_SETRANGE, 0, MAKELPARAM(static_cast<WORD>(lower), static_cast<WORD>(upper))); }
void CProgressCtrl::SetRange32(int lower, int upper) { SendMessage(PBM_SETRANGE32, static_cast<WPARAM>(lower), upper); }

void CProgressCtrl::GetRange(int& lower, int& upper) const
{
    lower = AsInt(SendMessage(PBM_GETRANGE, TRUE));
    upper = AsInt(SendMessage(PBM_GETRANGE, FALSE));
}

int CProgressCtrl::SetPos(int position) { return AsInt(SendMessage(PBM_SETPOS, static_cast<WPARAM>(position))); }
int CProgressCtrl::GetPos() const { return AsInt(SendMessage(PBM_GETPOS)); }
int CProgressCtrl::OffsetPos(int delta) { return AsInt(SendMessage(PBM_DELTAPOS, static_cast<WPARAM>(delta))); }
int CProgressCtrl::SetStep(int step) { return AsInt(SendMessage(PBM_SETSTEP, static_cast<WPARAM>(step))); }
int CProgressCtrl::StepIt() { return AsInt(SendMessage(PBM_STEPIT)); }
COLORREF CProgressCtrl::SetBarColor(COLORREF colour) { return static_cast<COLORREF>(SendMessage(PBM_SETBARCOLOR, 0, colour)); }
COLORREF CProgressCtrl::SetBkColor(COLORREF colour) { return static_cast<COLORREF>(SendMessage(PBM_SETBKCOLOR, 0, colour)); }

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
    return static_cast<BOOL>(SendMessage(SB_SETTEXTA, static_cast<WPARAM>(part | type), TextParam(text)));
}

std::string CStatusBarCtrl::GetText(int part) const
{
    const int length = LOWORD(static_cast<DWORD>(SendMessage(SB_GETTEXTLENGTHA, static_cast<WPARAM>(part))));
    std::vector<char> buffer(static_cast<std::size_t>(length) + 1, '\0');
    SendMessage(SB_GETTEXTA, static_cast<WPARAM>(part), reinterpret_cast<LPARAM>(buffer.data()));
    return buffer.data();
}

BOOL CStatusBarCtrl::SetParts(int parts, const int* rightEdges)
{
    return static_cast<BOOL>(SendMessage(SB_SETPARTS, static_cast<WPARAM>(parts), reinterpret_cast<LPARAM>(rightEdges)));
}

COLORREF CStatusBarCtrl::SetBkColor(COLORREF colour) { return static_cast<COLORREF>(SendMessage(SB_SETBKCOLOR, 0, colour)); }
void CStatusBarCtrl::SetTipText(int part, LPCSTR text) { SendMessage(SB_SETTIPTEXTA, static_cast<WPARAM>(part), TextParam(text)); }

// ---- CIPAddressCtrl -----------------------------------------------------------------------

void CIPAddressCtrl::SetAddress(BYTE field0, BYTE field1, BYTE field2, BYTE field3)
{
    SetAddress(MAKEIPADDRESS(field0, field1, field2, field3));
}

void CIPAddressCtrl::SetAddress(DWORD address) { SendMessage(IPM_SETADDRESS, 0, static_cast<LPARAM>(address)); }

int CIPAddressCtrl::GetAddress(BYTE& field0, BYTE& field1, BYTE& field2, BYTE& field3) const
{
    DWORD address = 0;
    const int filled = GetAddress(address);
    field0 = FIRST_IPADDRESS(address);
    field1 = SECOND_IPADDRESS(address);
    field2 = THIRD_IPADDRESS(address);
    field3 = FOURTH_IPADDRESS(address);
    return filled;
}

int CIPAddressCtrl::GetAddress(DWORD& address) const
{
    address = 0;
    return AsInt(SendMessage(IPM_GETADDRESS, 0, reinterpret_cast<LPARAM>(&address)));
}

void CIPAddressCtrl::ClearAddress() { SendMessage(IPM_CLEARADDRESS); }
BOOL CIPAddressCtrl::IsBlank() const { return static_cast<BOOL>(SendMessage(IPM_ISBLANK)); }

// ---- CAnimateCtrl -------------------------------------------------------------------------

BOOL CAnimateCtrl::Open(UINT resourceId) { return Open(MAKEINTRESOURCEA(resourceId)); }
BOOL CAnimateCtrl::Open(LPCSTR resourceName) { return static_cast<BOOL>(SendMessage(ACM_OPENA, 0, reinterpret_cast<LPARAM>(resourceName))); }

BOOL CAnimateCtrl::Play(UINT from, UINT to, UINT repeat)
{
    return static_cast<BOOL>(SendMessage(ACM_PLAY, repeat, MAKELONG(static_cast<WORD>(from), static_cast<WORD>(to))));
}

BOOL CAnimateCtrl::Stop() { return static_cast<BOOL>(SendMessage(ACM_STOP)); }
BOOL CAnimateCtrl::Close() { return static_cast<BOOL>(SendMessage(ACM_OPENA, 0, 0)); }
BOOL CAnimateCtrl::IsPlaying() const { return static_cast<BOOL>(SendMessage(ACM_ISPLAYING)); }

// ---- CListCtrl ----------------------------------------------------------------------------

int CListCtrl::InsertColumn(int index, LPCSTR heading, int format, int width, int subItem)
{
    LVCOLUMNA column;
    column.mask = LVCF_FMT | LVCF_TEXT;
    column.fmt = format;
    column.pszText = const_cast<LPSTR>(heading ? heading : "");
    if (width >= 0) {
        column.mask |= LVCF_WIDTH;
        column.cx = width;
    }
    if (subItem >= 0) {
        column.mask |= LVCF_SUBITEM;
        column.iSubItem = subItem;
    }
    return AsInt(SendMessage(LVM_INSERTCOLUMNA, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(&column)));
}

int CListCtrl::InsertItem(int index, LPCSTR text, int image)
{
    LVITEMA item;
    item.mask = LVIF_TEXT;
    item.iItem = index;
    item.pszText = const_cast<LPSTR>(text ? text : "");
    if (image >= 0) {
        item.mask |= LVIF_IMAGE;
        item.iImage = image;
    }
    return AsInt(SendMessage(LVM_INSERTITEMA, 0, reinterpret_cast<LPARAM>(&item)));
}

BOOL CListCtrl::SetItemText(int item, int subItem, LPCSTR text)
{
    LVITEMA entry;
    entry.iSubItem = subItem;
    entry.pszText = const_cast<LPSTR>(text ? text : "");
    return static_cast<BOOL>(SendMessage(LVM_SETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry)));
}

std::string CListCtrl::GetItemText(int item, int subItem) const
{
    // Grow the buffer until the text fits: the reply counts what was copied.
    for (int size = 256; size <= (1 << 20); size *= 4) {
        std::vector<char> buffer(static_cast<std::size_t>(size), '\0');
        LVITEMA entry;
        entry.iSubItem = subItem;
        entry.pszText = buffer.data();
        entry.cchTextMax = size;
        const int copied = AsInt(SendMessage(LVM_GETITEMTEXTA, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry)));
        if (copied < size - 1)
            return std::string(buffer.data());
    }
    return std::string();
}

BOOL CListCtrl::DeleteItem(int item) { return static_cast<BOOL>(SendMessage(LVM_DELETEITEM, static_cast<WPARAM>(item))); }
BOOL CListCtrl::DeleteAllItems() { return static_cast<BOOL>(SendMessage(LVM_DELETEALLITEMS)); }
int CListCtrl::GetItemCount() const { return AsInt(SendMessage(LVM_GETITEMCOUNT)); }

HIMAGELIST CListCtrl::SetImageList(HIMAGELIST list, int kind)
{
    return reinterpret_cast<HIMAGELIST>(SendMessage(LVM_SETIMAGELIST, static_cast<WPARAM>(kind), reinterpret_cast<LPARAM>(list)));
}

int CListCtrl::GetNextItem(int start, int flags) const
{
    return AsInt(SendMessage(LVM_GETNEXTITEM, static_cast<WPARAM>(start), flags));
}

BOOL CListCtrl::SetItemState(int item, UINT state, UINT mask)
{
    LVITEMA entry;
    entry.state = state;
    entry.stateMask = mask;
    return static_cast<BOOL>(SendMessage(LVM_SETITEMSTATE, static_cast<WPARAM>(item), reinterpret_cast<LPARAM>(&entry)));
}

UINT CListCtrl::GetItemState(int item, UINT mask) const
{
    return static_cast<UINT>(SendMessage(LVM_GETITEMSTATE, static_cast<WPARAM>(item), mask));
}

DWORD CListCtrl::SetExtendedStyle(DWORD style) { return static_cast<DWORD>(SendMessage(LVM_SETEXTENDEDLISTVIEWSTYLE, 0, style)); }
int CListCtrl::GetSelectionMark() const { return AsInt(SendMessage(LVM_GETSELECTIONMARK)); }

BOOL CListCtrl::EnsureVisible(int item, BOOL partialOk)
{
    return static_cast<BOOL>(SendMessage(LVM_ENSUREVISIBLE, static_cast<WPARAM>(item), partialOk));
}

int CListCtrl::GetColumnWidth(int column) const { return AsInt(SendMessage(LVM_GETCOLUMNWIDTH, static_cast<WPARAM>(column))); }

BOOL CListCtrl::SetColumnWidth(int column, int width)
{
    return static_cast<BOOL>(SendMessage(LVM_SETCOLUMNWIDTH, static_cast<WPARAM>(column), width));
}
