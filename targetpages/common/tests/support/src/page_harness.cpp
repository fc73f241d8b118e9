/*
 * Builds a host's parameter table and shows a page over it in one of two ways. TestHostTable::Fill
 * gives each entry a zeroed buffer of TargetValueBufferBytes, owned by m_buffers, and points the
 * record at m_entries and m_description. The record is therefore valid only while the table lives
 * and until the next Reset. RunPageInSheet passes the record to a real modal property sheet
 * through the page's lParam and lets the ScriptedUser act inside it. PageInStandInSheet instead
 * makes the page a child of a plain dialog, so Notify can send sheet notifications directly and
 * read the answer from DWL_MSGRESULT.
 */
#include "page_harness.h"

#include <platform/base.h>
#include <platform/modules.h>

#include <cstring>

TestHostTable::TestHostTable(std::initializer_list<const char*> values)
{
    Reset(values);
}

TestHostTable::TestHostTable(const std::vector<std::string>& values, std::string description)
    : TestHostTable(values, std::move(description), static_cast<DWORD>(values.size()))
{
}

TestHostTable::TestHostTable(const std::vector<std::string>& values, std::string description, DWORD count)
    : m_description(std::move(description))
{
    // One buffer per value. count only sets how many entries the record announces.
    Fill(values, count, values.size());
}

TestHostTable::TestHostTable(const std::vector<std::string>& values, DWORD count, Buffers buffers)
{
    // With buffers.total above the number of values, the extra buffers hold "untouched". For
    // example, 2 values with a total of 4 leave entries 2 and 3 reading "untouched".
    Fill(values, count, buffers.total);
}

void TestHostTable::Reset(std::initializer_list<const char*> values)
{
    // The count equals the number of values, so every new value is announced.
    Fill(std::vector<std::string>(values.begin(), values.end()), static_cast<DWORD>(values.size()),
        values.size());
}

void TestHostTable::Fill(const std::vector<std::string>& values, DWORD count, std::size_t buffers)
{
    // Clearing first frees the old buffers, so any pointer a page took from the previous record no
    // longer points into this table.
    m_buffers.clear();
    m_entries.assign(buffers, {});
    for (std::size_t i = 0; i < buffers; ++i) {
        auto buffer = std::make_unique<char[]>(TargetValueBufferBytes);
        std::memset(buffer.get(), 0, TargetValueBufferBytes);
        // Buffers past the given values read "untouched", so a test can compare against that text
        // to see that a page left them alone.
        const std::string& value = i < values.size() ? values[i] : "untouched";
        // strncpy copies at most TargetValueBufferBytes - 1 bytes, and the memset has zeroed the
        // last byte, so a longer value is cut but still terminated.
        std::strncpy(buffer.get(), value.c_str(), TargetValueBufferBytes - 1);
        m_entries[i].value = buffer.get();
        m_buffers.push_back(std::move(buffer));
    }
    record.parameterCount = count;
    record.parameters = m_entries.empty() ? nullptr : m_entries.data();
    // This points into m_description, which is empty unless a constructor taking a description set
    // it.
    record.targetDescription = m_description.c_str();
}

INT_PTR RunPageInSheet(ScriptedUser& user, const TargetPageDescription& page, TestHostTable& host,
    const std::function<void(HWND sheet, HWND page)>& act)
{
    PROPSHEETPAGEA description;
    // The V2 size and PSP_DLGINDIRECT describe the structure and an in-memory template.
    // FillPropertySheetPage then adds the page's own template and procedure.
    description.dwSize = PROPSHEETPAGEA_V2_SIZE;
    description.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    description.lParam = reinterpret_cast<LPARAM>(&host.record);
    FillPropertySheetPage(&description, page);
    HPROPSHEETPAGE pages[] = { CreatePropertySheetPageA(&description) };
    // -1 differs from PropertySheetA's 1 and 0, so a test can tell that the page could not be
    // created.
    if (pages[0] == nullptr)
        return -1;
    // The answer is registered before PropertySheetA enters its modal loop, so act runs inside
    // that loop with the sheet and its current page.
    user.AnswerNextPropertySheet(
        DialogAnswer::RunAndAct([&](HWND sheet) { act(sheet, PropSheet_GetCurrentPageHwnd(sheet)); }));
    PROPSHEETHEADERA header;
    header.pszCaption = "Target Settings";
    header.nPages = 1;
    header.phpage = pages;
    return PropertySheetA(&header);
}

namespace {

const DialogTemplate& SheetStandIn()
{
    // A popup with a caption but no WS_VISIBLE, built once per process. Show makes it visible only
    // after the page has been created.
    static const DialogTemplate sheetTemplate{ WS_POPUP | WS_CAPTION, 0, 0, 0, 410, 290, "Target Settings",
        "MS Sans Serif", 8, {} };
    return sheetTemplate;
}

INT_PTR QuietProcedure(HWND, UINT message, WPARAM, LPARAM)
{
    // Returning TRUE for WM_INITDIALOG lets the dialog manager set the default focus; every other
    // message is left to default handling.
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

} // namespace

PageInStandInSheet::PageInStandInSheet()
    : m_locale(GetThreadLocale())
{
}

PageInStandInSheet::~PageInStandInSheet()
{
    // Close runs first, so the windows are gone before the locale is restored.
    Close();
    SetThreadLocale(m_locale);
}

void PageInStandInSheet::Create(TestHostTable& table, WORD language)
{
    Close();
    // The language is set before the page is created, because the Open taking a
    // TargetPageDescription picks the template by the thread's language.
    UseLanguage(language);
    sheet = CreateDialogIndirectParamA(CORVANE_THIS_MODULE(), &SheetStandIn(), nullptr, QuietProcedure, 0);
    description = PROPSHEETPAGEA{};
    description.dwSize = PROPSHEETPAGEA_V2_SIZE;
    description.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    description.lParam = reinterpret_cast<LPARAM>(&table.record);
}

HWND PageInStandInSheet::Show(const DialogTemplate* pageTemplate, DLGPROC procedure)
{
    if (pageTemplate != nullptr)
        page = CreateDialogIndirectParamA(
            CORVANE_THIS_MODULE(), pageTemplate, sheet, procedure, reinterpret_cast<LPARAM>(&description));
    ShowWindow(sheet, SW_SHOW);
    if (page != nullptr)
        ShowWindow(page, SW_SHOW);
    // Pending messages are processed so the page has finished initialising and painting before the
    // test reads it.
    ProcessPendingEvents();
    return page;
}

HWND PageInStandInSheet::Open(
    TestHostTable& table, const TargetPageDescription& pageDescription, WORD language)
{
    Create(table, language);
    FillPropertySheetPage(&description, pageDescription);
    return Show(description.pResource, description.pfnDlgProc);
}

HWND PageInStandInSheet::Open(
    TestHostTable& table, const DialogTemplate& pageTemplate, DLGPROC procedure, WORD language)
{
    Create(table, language);
    return Show(&pageTemplate, procedure);
}

void PageInStandInSheet::Close()
{
    if (sheet != nullptr)
        DestroyWindow(sheet);
    // Destroying the sheet also destroys the page, its child, so only the handles need clearing
    // here.
    sheet = page = nullptr;
    ProcessPendingEvents();
}

LONG_PTR PageInStandInSheet::Notify(UINT code)
{
    // Zeroing DWL_MSGRESULT first means a page that does not answer reads as 0, not as a value
    // left from an earlier notification.
    SetWindowLongPtrA(page, DWL_MSGRESULT, 0);
    NMHDR header;
    header.hwndFrom = sheet;
    header.idFrom = 0;
    header.code = code;
    SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
    return GetWindowLongPtrA(page, DWL_MSGRESULT);
}

void UseLanguage(WORD language)
{
    // SUBLANG_DEFAULT and SORT_DEFAULT select the language's main variant, for example German
    // (Germany) for LANG_GERMAN.
    SetThreadLocale(MAKELCID(MAKELANGID(language, SUBLANG_DEFAULT), SORT_DEFAULT));
}

std::vector<std::string> ListTexts(HWND dialog, int id)
{
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        // The buffer starts zeroed, so an entry the box does not copy reads as an empty string.
        char text[512] = {};
        SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

int Selection(HWND dialog, int id)
{
    // Gives CB_ERR (-1) when nothing is selected.
    return static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
}

bool Shown(HWND dialog, int id)
{
    // Reads the style bit directly, unlike IsWindowVisible, so a control counts as shown even
    // inside a hidden dialog or one not yet shown.
    return (GetWindowLongPtrA(GetDlgItem(dialog, id), GWL_STYLE) & WS_VISIBLE) != 0;
}

bool WholeTextSelected(HWND edit)
{
    // The pair start = 1, end = 0 never passes the check below, so the result is false if
    // EM_GETSEL does not write them. For an empty edit the selection must read 0 to 0 to count as
    // whole.
    DWORD start = 1, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start == 0 && end == static_cast<DWORD>(GetWindowTextLengthA(edit));
}
