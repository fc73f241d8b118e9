// The property sheet: a modal dialog with a tab per page, the active page below the tabs and
// OK, Cancel and Apply underneath. Pages are made when first shown; leaving one asks it first
// (PSN_KILLACTIVE), confirming tells every page made so far (PSN_APPLY).
#include "propsheet_page.h"

#include <platform/base.h>

#include <QWidget>

#include <algorithm>
#include <cstdio>
#include <map>
#include <set>

namespace uidetail {
namespace {

// Per-window state of one running sheet. It lives on RunSheet's stack, and SheetProcedure reaches
// it only through the Sheets() map while it is registered. `pages` keeps tab order, so a page's
// index is also its tab index. `current` stays -1 until the first Activate succeeds.
struct Sheet {
    HWND window = nullptr;
    HWND tabs = nullptr;
    HWND apply = nullptr; // null with PSH_NOAPPLYNOW
    std::vector<HPROPSHEETPAGE> pages;
    int current = -1;
    // Set by the first ApplyAll that gets through every page, and never cleared again. RunSheet
    // therefore returns 1 even when a later Cancel or the close box ends the sheet.
    bool applied = false;
    // A button's action runs to its end before another starts (a page's message box may let
    // the user click again meanwhile).
    bool busy = false;
    // Holds the page windows that sent PSM_CHANGED with no PSM_UNCHANGED since. Apply is disabled
    // again only when this set empties, or when ApplyAll clears it after a full apply.
    std::set<HWND> changedPages;
};

// Allocated on first use and never deleted. It maps each running sheet's top-level window to its
// Sheet.
std::map<HWND, Sheet*>& Sheets()
{
    static auto* sheets = new std::map<HWND, Sheet*>;
    return *sheets;
}

// Returns null for any window that is not a registered sheet. That includes messages the sheet
// window gets during CreateDialogIndirectParamA, before RunSheet registers it; SheetProcedure then
// returns FALSE.
Sheet* SheetOf(HWND hwnd)
{
    auto it = Sheets().find(hwnd);
    return it == Sheets().end() ? nullptr : it->second;
}

struct ButtonTexts {
    const char* ok;
    const char* cancel;
    const char* apply;
};

// Picks the captions from the primary language of the thread locale. Every language other than the
// two handled cases gets the English texts.
ButtonTexts TextsForLanguage()
{
    switch (PRIMARYLANGID(LANGIDFROMLCID(GetThreadLocale()))) {
    case LANG_GERMAN:
        return { "OK", "Abbrechen",
            "\xC3\x9C"
            "bernehmen" };
    case LANG_FRENCH:
        return { "OK", "Annuler", "Appliquer" };
    default:
        return { "OK", "Cancel", "Apply" };
    }
}

// Sends one PSN_* code to a page's dialog procedure and returns its answer. A page that was never
// made, or whose window is gone, yields 0, which every caller reads as "no objection". The sheet
// window goes in hwndFrom.
LRESULT Notify(Sheet& sheet, HPROPSHEETPAGE page, UINT code, LPARAM lParam = 0)
{
    if (page->window == nullptr || !IsWindow(page->window))
        return 0;
    PSHNOTIFY notification;
    notification.hdr.hwndFrom = sheet.window;
    notification.hdr.idFrom = 0;
    notification.hdr.code = code;
    notification.lParam = lParam;
    return SendMessageA(page->window, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&notification));
}

// The template's cx/cy dialog units, converted with the base units of the template's own font.
// Gives an empty size when the template cannot be found.
QSize PageSize(const PropSheetPage& page)
{
    const DialogTemplate* tmpl = TemplateOfPage(page);
    if (tmpl == nullptr)
        return QSize();
    const DialogBaseUnits units = DialogUnitsOfFont(tmpl->fontName, tmpl->fontPoints);
    return DialogUnitsToPixels(units, 0, 0, tmpl->cx, tmpl->cy).size();
}

// Places tabs, pages and buttons for the largest page; grows the sheet when a larger page
// has been added.
void Layout(Sheet& sheet)
{
    Window* w = Find(sheet.window);
    if (w == nullptr)
        return;
    // The union of all page sizes, so every page shares one panel. For example, pages of 200x100
    // and 150x140 pixels give 200x140.
    QSize area(0, 0);
    for (HPROPSHEETPAGE page : sheet.pages)
        area = area.expandedTo(PageSize(*page));
    const QRect margin = DialogUnitsToPixels(w->units, 7, 7, 0, 0);
    const QRect button = DialogUnitsToPixels(w->units, 0, 0, 50, 14);
    const QRect gap = DialogUnitsToPixels(w->units, 4, 4, 0, 0);
    RECT row{ 0, 0, 0, 0 };
    // With FALSE the rectangle is taken as the control's window rect and shrunk to its display
    // area. Starting from zeros, row.top ends up as the distance from the control's top edge to
    // where page content starts.
    SendMessageA(sheet.tabs, TCM_ADJUSTRECT, FALSE, reinterpret_cast<LPARAM>(&row));
    // Pixels kept free between the tab control's display area and a page, on every side.
    const int inset = 4;
    const int buttonCount = sheet.apply != nullptr ? 3 : 2;
    const int buttonsWidth = buttonCount * button.width() + (buttonCount - 1) * gap.x();
    // Whichever is wider: the widest page plus both insets, or the button row. For example, a
    // 200-pixel page gives 208, while three 75-pixel buttons with 6-pixel gaps give 237, and 237
    // wins.
    const int tabsWidth = std::max(area.width() + 2 * inset, buttonsWidth);
    const int tabsHeight = row.top + area.height() + 2 * inset;
    MoveWindow(sheet.tabs, margin.x(), margin.y(), tabsWidth, tabsHeight, TRUE);
    const QPoint pageAt(margin.x() + inset, margin.y() + row.top + inset);
    for (HPROPSHEETPAGE page : sheet.pages) {
        // Pages not yet made are skipped here. Activate calls Layout again right after making one.
        if (page->window == nullptr)
            continue;
        const QSize size = PageSize(*page);
        MoveWindow(page->window, pageAt.x(), pageAt.y(), size.width(), size.height(), TRUE);
    }
    const int buttonsTop = margin.y() + tabsHeight + margin.y();
    // Starting x so that the button row ends flush with the tab control's right edge.
    int x = margin.x() + tabsWidth - buttonsWidth;
    for (int id : { IDOK, IDCANCEL, IDC_PROPSHEET_APPLY }) {
        // Buttons go left to right as OK, Cancel, Apply. Without an Apply button GetDlgItem
        // returns null and no slot is taken.
        if (HWND b = GetDlgItem(sheet.window, id)) {
            MoveWindow(b, x, buttonsTop, button.width(), button.height(), TRUE);
            x += button.width() + gap.x();
        }
    }
    if (w->widget)
        w->widget->setFixedSize(margin.x() * 2 + tabsWidth, buttonsTop + button.height() + margin.y());
}

// A page's template as a child of the sheet, whatever frame it was drawn with.
HWND CreatePageWindow(Sheet& sheet, HPROPSHEETPAGE page)
{
    const DialogTemplate* tmpl = TemplateOfPage(*page);
    if (tmpl == nullptr)
        return nullptr;
    PROPSHEETPAGEA& d = page->description;
    if ((d.dwFlags & PSP_USECALLBACK) && d.pfnCallback != nullptr
        && d.pfnCallback(nullptr, PSPCB_CREATE, &d) == 0)
        return nullptr;
    // Works on a copy, so the page's template, which may be a locked resource, is left untouched.
    // Frame, popup, visible and disabled bits are dropped; the page is made hidden at 0,0, and
    // Activate and Layout then place and show it.
    DialogTemplate asChild = *tmpl;
    asChild.style
        &= ~(WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME | DS_MODALFRAME | WS_VISIBLE | WS_DISABLED);
    asChild.style |= WS_CHILD | DS_CONTROL;
    asChild.x = 0;
    asChild.y = 0;
    // The page procedure gets the address of the page's own description, which lives as long as
    // the page does.
    return CreateDialogIndirectParamA(
        d.hInstance, &asChild, sheet.window, d.pfnDlgProc, reinterpret_cast<LPARAM>(&d));
}

// Shows page `index` (making it first if need be) and tells it so. false when it cannot be made.
bool Activate(Sheet& sheet, int index)
{
    // Callers pass tab selections and header indexes unchecked, so a bad index simply fails here.
    if (index < 0 || index >= static_cast<int>(sheet.pages.size()))
        return false;
    HPROPSHEETPAGE page = sheet.pages[static_cast<std::size_t>(index)];
    if (page->window == nullptr) {
        page->window = CreatePageWindow(sheet, page);
        // On failure, current and the tab selection are left as they were, so a caller can restore
        // the previous tab.
        if (page->window == nullptr) {
            std::fprintf(stderr, "property sheet: the page \"%s\" cannot be created\n", page->title.c_str());
            return false;
        }
        Layout(sheet);
    }
    const int previous = sheet.current;
    // Current and the tab selection are updated before PSN_SETACTIVE, so a page that asks
    // PSM_GETCURRENTPAGEHWND during the notification gets its own window.
    sheet.current = index;
    SendMessageA(sheet.tabs, TCM_SETCURSEL, static_cast<WPARAM>(index), 0);
    Notify(sheet, page, PSN_SETACTIVE);
    // A page's handler may have ended the sheet; in that case no further windows are touched.
    if (!IsWindow(sheet.window))
        return true;
    ShowWindow(page->window, SW_SHOW);
    // The new page is shown before the old one is hidden. Reselecting the same index hides
    // nothing.
    if (previous >= 0 && previous != index && previous < static_cast<int>(sheet.pages.size()))
        if (HWND old = sheet.pages[static_cast<std::size_t>(previous)]->window)
            ShowWindow(old, SW_HIDE);
    return true;
}

// Asks the current page whether it may be left; true when it agrees (or there is none).
bool LeaveCurrent(Sheet& sheet)
{
    if (sheet.current < 0)
        return true;
    // A nonzero answer to PSN_KILLACTIVE means the page refuses to be left.
    return Notify(sheet, sheet.pages[static_cast<std::size_t>(sheet.current)], PSN_KILLACTIVE) == 0;
}

// PSN_APPLY to every page made so far, in order, until one refuses.
bool ApplyAll(Sheet& sheet, bool closing)
{
    for (std::size_t i = 0; i < sheet.pages.size(); ++i) {
        // lParam is TRUE for OK and FALSE for Apply. Pages never shown answer 0 through Notify and
        // so count as accepting.
        const LRESULT result = Notify(sheet, sheet.pages[i], PSN_APPLY, closing ? TRUE : FALSE);
        // A page's handler may have closed the sheet.
        if (!IsWindow(sheet.window))
            return false;
        // With PSNRET_INVALID the refusing page becomes current; with PSNRET_INVALID_NOCHANGEPAGE
        // the current page stays. Either way, later pages are not notified.
        if (result == PSNRET_INVALID) {
            Activate(sheet, static_cast<int>(i));
            return false;
        }
        if (result == PSNRET_INVALID_NOCHANGEPAGE)
            return false;
    }
    sheet.applied = true;
    sheet.changedPages.clear();
    if (sheet.apply != nullptr)
        EnableWindow(sheet.apply, FALSE);
    return true;
}

void PressOk(Sheet& sheet)
{
    // The sheet stays open unless the current page can be left and every page accepts the apply.
    if (LeaveCurrent(sheet) && ApplyAll(sheet, true))
        EndDialog(sheet.window, IDOK);
}

void PressApply(Sheet& sheet)
{
    // Does nothing when there is no Apply button or it is disabled, so a posted Apply press with
    // no changes is a no-op.
    if (sheet.apply == nullptr || !IsWindowEnabled(sheet.apply))
        return;
    // The page was left to apply; it is the current page again afterwards.
    if (LeaveCurrent(sheet) && ApplyAll(sheet, false) && sheet.current >= 0)
        Notify(sheet, sheet.pages[static_cast<std::size_t>(sheet.current)], PSN_SETACTIVE);
}

void PressCancel(Sheet& sheet, bool closeBox)
{
    // A nonzero answer to PSN_QUERYCANCEL keeps the sheet open. After that, no page can stop the
    // cancel. PSN_RESET carries TRUE when the close box was used.
    if (sheet.current >= 0
        && Notify(sheet, sheet.pages[static_cast<std::size_t>(sheet.current)], PSN_QUERYCANCEL) != 0)
        return;
    for (std::size_t i = 0; i < sheet.pages.size(); ++i)
        Notify(sheet, sheet.pages[i], PSN_RESET, closeBox ? TRUE : FALSE);
    EndDialog(sheet.window, IDCANCEL);
}

void InsertTab(Sheet& sheet, HPROPSHEETPAGE page)
{
    std::string text = page->title;
    TCITEMA item;
    item.mask = TCIF_TEXT;
    item.pszText = text.data();
    // The index is pages.size() - 1, so the page must already be pushed onto sheet.pages, and both
    // callers push it first. The title is copied because pszText is not const.
    SendMessageA(sheet.tabs, TCM_INSERTITEMA, sheet.pages.size() - 1, reinterpret_cast<LPARAM>(&item));
}

BOOL AddPage(Sheet& sheet, HPROPSHEETPAGE page)
{
    // Rejects handles not made by CreatePropertySheetPageA, pages already held by a sheet, and
    // pages without a template. The page's window is made only when it is first shown.
    if (!IsLivePage(page) || page->inSheet || TemplateOfPage(*page) == nullptr) {
        SetLastError(ERROR_INVALID_PARAMETER);
        return FALSE;
    }
    page->inSheet = true;
    sheet.pages.push_back(page);
    InsertTab(sheet, page);
    Layout(sheet);
    return TRUE;
}

int IndexOf(const Sheet& sheet, HPROPSHEETPAGE page)
{
    auto it = std::find(sheet.pages.begin(), sheet.pages.end(), page);
    // Gives -1 when the page is not in this sheet.
    return it == sheet.pages.end() ? -1 : static_cast<int>(it - sheet.pages.begin());
}

INT_PTR Reply(HWND sheet, LONG_PTR value)
{
    // A dialog procedure hands back its result through DWL_MSGRESULT; returning TRUE marks the
    // message as handled.
    SetWindowLongPtrA(sheet, DWL_MSGRESULT, value);
    return TRUE;
}

// Runs a button's action unless another one is still running.
template <class Action> void Press(Sheet& sheet, Action action)
{
    if (sheet.busy)
        return;
    sheet.busy = true;
    action();
    sheet.busy = false;
}

INT_PTR SheetProcedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
{
    Sheet* sheet = SheetOf(hwnd);
    if (sheet == nullptr)
        return FALSE;
    switch (message) {
    case WM_COMMAND:
        switch (LOWORD(wParam)) {
        case IDOK:
            // Each button goes through Press, so a click that arrives while another action waits
            // on a page is dropped.
            Press(*sheet, [&] { PressOk(*sheet); });
            return TRUE;
        case IDCANCEL:
            Press(*sheet, [&] { PressCancel(*sheet, false); });
            return TRUE;
        case IDC_PROPSHEET_APPLY:
            Press(*sheet, [&] { PressApply(*sheet); });
            return TRUE;
        default:
            return FALSE;
        }
    case WM_CLOSE:
        // The close box counts as Cancel, except that PSN_RESET tells the pages it came from the
        // close box.
        Press(*sheet, [&] { PressCancel(*sheet, true); });
        return TRUE;
    case WM_NOTIFY: {
        const auto* header = reinterpret_cast<const NMHDR*>(lParam);
        // Only notifications from the sheet's own tab control are handled; anything else falls
        // through unhandled.
        if (header == nullptr || header->hwndFrom != sheet->tabs)
            return FALSE;
        if (header->code == TCN_SELCHANGING)
            return Reply(hwnd, sheet->busy || !LeaveCurrent(*sheet) ? TRUE : FALSE);
        if (header->code == TCN_SELCHANGE) {
            const int chosen = static_cast<int>(SendMessageA(sheet->tabs, TCM_GETCURSEL, 0, 0));
            if (!Activate(*sheet, chosen))
                SendMessageA(sheet->tabs, TCM_SETCURSEL, static_cast<WPARAM>(sheet->current), 0);
            return Reply(hwnd, 0);
        }
        return FALSE;
    }
    case PSM_ADDPAGE:
        return Reply(hwnd, AddPage(*sheet, reinterpret_cast<HPROPSHEETPAGE>(lParam)));
    case PSM_SETCURSEL: {
        // A page handle in lParam takes precedence over the index in wParam. An unknown handle
        // gives -1 and fails.
        const int index = lParam != 0 ? IndexOf(*sheet, reinterpret_cast<HPROPSHEETPAGE>(lParam))
                                      : static_cast<int>(wParam);
        if (index < 0 || index >= static_cast<int>(sheet->pages.size()))
            return Reply(hwnd, FALSE);
        // Reselecting the current page skips PSN_KILLACTIVE, but Activate still sends
        // PSN_SETACTIVE.
        if (index != sheet->current && !LeaveCurrent(*sheet))
            return Reply(hwnd, FALSE);
        return Reply(hwnd, Activate(*sheet, index) ? TRUE : FALSE);
    }
    case PSM_CHANGED:
        // wParam is the page window that changed; repeated notices from one page collapse in the
        // set.
        sheet->changedPages.insert(reinterpret_cast<HWND>(wParam));
        if (sheet->apply != nullptr)
            EnableWindow(sheet->apply, TRUE);
        return Reply(hwnd, 0);
    case PSM_UNCHANGED:
        sheet->changedPages.erase(reinterpret_cast<HWND>(wParam));
        if (sheet->apply != nullptr && sheet->changedPages.empty())
            EnableWindow(sheet->apply, FALSE);
        return Reply(hwnd, 0);
    case PSM_PRESSBUTTON: {
        // Pressed from the queue, so that a page may ask for it inside its own notification.
        const int id = wParam == PSBTN_OK ? IDOK
            : wParam == PSBTN_CANCEL      ? IDCANCEL
            : wParam == PSBTN_APPLYNOW    ? IDC_PROPSHEET_APPLY
                                          : 0;
        // Unknown button codes post nothing and reply FALSE.
        if (id != 0)
            PostMessageA(hwnd, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(id), BN_CLICKED),
                reinterpret_cast<LPARAM>(GetDlgItem(hwnd, id)));
        return Reply(hwnd, id != 0 ? TRUE : FALSE);
    }
    case PSM_GETTABCONTROL:
        return Reply(hwnd, reinterpret_cast<LONG_PTR>(sheet->tabs));
    case PSM_GETCURRENTPAGEHWND:
        return Reply(hwnd,
            sheet->current >= 0
                ? reinterpret_cast<LONG_PTR>(sheet->pages[static_cast<std::size_t>(sheet->current)]->window)
                : 0);
    case PSM_INDEXTOPAGE: {
        const std::size_t index = static_cast<std::size_t>(wParam);
        // Gives 0 when the index is past the last page.
        return Reply(hwnd, index < sheet->pages.size() ? reinterpret_cast<LONG_PTR>(sheet->pages[index]) : 0);
    }
    default:
        return FALSE;
    }
}

std::string CaptionOf(const PROPSHEETHEADERA& header)
{
    std::string caption;
    // An integer caption is a string id, loaded from the header's module into 256 bytes. A null
    // caption gives an empty text.
    if (header.pszCaption != nullptr && IS_INTRESOURCE(header.pszCaption)) {
        char text[256] = {};
        LoadStringA(header.hInstance, static_cast<UINT>(reinterpret_cast<std::uintptr_t>(header.pszCaption)),
            text, sizeof text);
        caption = text;
    } else if (header.pszCaption != nullptr) {
        caption = header.pszCaption;
    }
    // PSH_PROPTITLE puts a fixed prefix before the caption.
    return (header.dwFlags & PSH_PROPTITLE) ? "Properties for " + caption : caption;
}

// The pages the header names, made or taken over; empty when one of them is unusable (the
// ones taken so far are freed then).
std::vector<HPROPSHEETPAGE> PagesOfHeader(const PROPSHEETHEADERA& header)
{
    std::vector<HPROPSHEETPAGE> pages;
    bool usable = true;
    for (UINT i = 0; i < header.nPages; ++i) {
        HPROPSHEETPAGE page = nullptr;
        // With PSH_PROPSHEETPAGE each description becomes a new page. Otherwise the caller's
        // handles are taken, but only those that are live and not held by another sheet.
        if (header.dwFlags & PSH_PROPSHEETPAGE) {
            page = header.ppsp != nullptr ? CreatePropertySheetPageA(&header.ppsp[i]) : nullptr;
        } else if (header.phpage != nullptr && IsLivePage(header.phpage[i]) && !header.phpage[i]->inSheet) {
            page = header.phpage[i];
        }
        // A bad page does not stop the loop, so every faulty page is reported. Pages that were
        // made but lack a template are still collected so that they get freed.
        if (page == nullptr || TemplateOfPage(*page) == nullptr) {
            std::fprintf(stderr, "property sheet: page %u has no dialog template or procedure\n", i + 1);
            usable = false;
        }
        if (page != nullptr)
            pages.push_back(page);
    }
    if (!usable) {
        // On failure every collected page is freed, including handles the caller passed in.
        for (HPROPSHEETPAGE page : pages)
            FreePage(page);
        pages.clear();
    }
    return pages;
}

int StartPage(const PROPSHEETHEADERA& header, const std::vector<HPROPSHEETPAGE>& pages)
{
    // pStartPage is compared with the page titles exactly. No match, or an index past the end,
    // gives page 0; for example, nStartPage 5 with three pages starts at page 0.
    if (header.dwFlags & PSH_USEPSTARTPAGE) {
        for (std::size_t i = 0; header.pStartPage != nullptr && i < pages.size(); ++i)
            if (pages[i]->title == header.pStartPage)
                return static_cast<int>(i);
        return 0;
    }
    return header.nStartPage < pages.size() ? static_cast<int>(header.nStartPage) : 0;
}

// Runs the sheet window over `pages` until it closes; 1 when applied, 0 when not, -1 when
// the first page cannot be made.
INT_PTR RunSheet(const PROPSHEETHEADERA& header, const std::string& caption,
    std::vector<HPROPSHEETPAGE>& pages, const DialogAnswer& answer)
{
    DialogTemplate frame;
    // Layout replaces this size with a fixed one computed from the pages.
    frame.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
    frame.caption = caption.c_str();
    frame.cx = 100;
    frame.cy = 50;
    const HWND ownerTop = TopLevelOf(header.hwndParent);
    // The owner's state is recorded first, so an owner that was already disabled stays disabled
    // afterwards.
    const bool ownerWasEnabled = ownerTop != nullptr && IsWindowEnabled(ownerTop);
    const HWND hwnd
        = CreateDialogIndirectParamA(header.hInstance, &frame, header.hwndParent, SheetProcedure, 0);
    // Returns before taking the pages, so PropertySheetA's loop frees them.
    if (hwnd == nullptr)
        return -1;
    Find(hwnd)->modal = true;
    Sheet sheet;
    sheet.window = hwnd;
    // Registered only after creation, and erased again before RunSheet returns.
    Sheets()[hwnd] = &sheet;
    const ButtonTexts texts = TextsForLanguage();
    // All children are made at 10x10; Layout moves and sizes them.
    sheet.tabs = CreateWindowExA(0, WC_TABCONTROLA, "", WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10, hwnd,
        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(IDC_PROPSHEET_TABS)), nullptr, nullptr);
    CreateWindowExA(0, WC_BUTTONA, texts.ok, WS_VISIBLE | WS_TABSTOP | BS_DEFPUSHBUTTON, 0, 0, 10, 10, hwnd,
        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(IDOK)), nullptr, nullptr);
    CreateWindowExA(0, WC_BUTTONA, texts.cancel, WS_VISIBLE | WS_TABSTOP, 0, 0, 10, 10, hwnd,
        reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(IDCANCEL)), nullptr, nullptr);
    if (!(header.dwFlags & PSH_NOAPPLYNOW))
        sheet.apply = CreateWindowExA(0, WC_BUTTONA, texts.apply, WS_VISIBLE | WS_TABSTOP | WS_DISABLED, 0, 0,
            10, 10, hwnd, reinterpret_cast<HMENU>(static_cast<std::uintptr_t>(IDC_PROPSHEET_APPLY)), nullptr,
            nullptr);
    const int start = StartPage(header, pages);
    for (HPROPSHEETPAGE page : pages) {
        // inSheet makes AddPage and DestroyPropertySheetPage refuse these pages from now on.
        page->inSheet = true;
        sheet.pages.push_back(page);
        InsertTab(sheet, page);
    }
    pages.clear(); // the sheet holds them now
    Layout(sheet);
    INT_PTR result = -1;
    if (ownerTop != nullptr)
        EnableWindow(ownerTop, FALSE);
    // If the start page cannot be made, no loop runs and the result stays -1.
    if (Activate(sheet, start)) {
        RunModalLoop(*Find(hwnd), [&] {
            if (!answer.act)
                return;
            answer.act(hwnd);
            Window* after = Find(hwnd);
            // After the modal user's action, a sheet window that still exists and has not ended is
            // cancelled, unless resultIfLeftOpen is -1.
            if (after != nullptr && !after->ended && answer.resultIfLeftOpen != -1)
                PressCancel(sheet, false);
        });
        // 1 when any OK or Apply got through all pages during the run.
        result = sheet.applied ? 1 : 0;
    }
    if (IsWindow(hwnd))
        DestroyWindow(hwnd);
    Sheets().erase(hwnd);
    // Pages are freed only after the sheet window is gone; FreePage sends each callback its
    // PSPCB_RELEASE.
    for (HPROPSHEETPAGE page : sheet.pages)
        FreePage(page);
    // The owner is re-enabled only if it was enabled before and still exists.
    if (ownerTop != nullptr && ownerWasEnabled && IsWindow(ownerTop)) {
        EnableWindow(ownerTop, TRUE);
        ReturnActivationTo(ownerTop);
    }
    return result;
}

} // namespace
} // namespace uidetail

using namespace uidetail;

INT_PTR PropertySheetA(LPCPROPSHEETHEADERA header)
{
    EnsureUiThread();
    return OnUi([&]() -> INT_PTR {
        // A null header, a dwSize below the accepted minimum, or zero pages fail with
        // ERROR_INVALID_PARAMETER and -1.
        if (header == nullptr || header->dwSize < 40 || header->nPages == 0) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        std::vector<HPROPSHEETPAGE> pages = PagesOfHeader(*header);
        if (pages.empty()) {
            SetLastError(ERROR_INVALID_PARAMETER);
            return -1;
        }
        const std::string caption = CaptionOf(*header);
        DialogAnswer answer;
        answer.runForReal = true;
        // A current modal user gets the caption, owner, module and page titles, and may answer
        // without the sheet being shown.
        if (ModalUser* user = CurrentModalUser()) {
            PropertySheetRequest request;
            request.owner = header->hwndParent;
            request.module = header->hInstance;
            request.caption = caption;
            for (HPROPSHEETPAGE page : pages)
                request.pageTitles.push_back(page->title);
            answer = user->AnswerPropertySheet(request);
        }
        // When the sheet is not shown, the pages are freed and the user's result is returned.
        if (!answer.runForReal) {
            for (HPROPSHEETPAGE page : pages)
                FreePage(page);
            return answer.result;
        }
        const INT_PTR result = RunSheet(*header, caption, pages, answer);
        // Empty when RunSheet took the pages; it holds them only when the sheet window could not
        // be created.
        for (HPROPSHEETPAGE page : pages)
            FreePage(page);
        return result;
    });
}
