// For tests that drive a plug-in's page in-process as a user would: a host parameter table with
// buffers of the host's size, the page in a real property sheet or in a stand-in of the sheet
// (for tests that send the sheet's notifications themselves), and readers of the page's controls.
#pragma once

#include <targetpages/host_record.h>
#include <targetpages/page_export.h>

#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <functional>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

// A host's table: each value in a buffer of its own of exactly TargetValueBufferBytes (so that the
// sanitizer sees a write past one), and the record that points to them.
class TestHostTable {
public:
    // How many buffers the table has in all; those past the values hold "untouched", so that a
    // page writing past the announced count would show.
    struct Buffers {
        std::size_t total;
    };

    // One entry per value, all announced.
    TestHostTable(std::initializer_list<const char*> values);
    explicit TestHostTable(const std::vector<std::string>& values, std::string description = {});
    // `count` entries announced (fewer than the values for an older project's table; entries
    // past it must stay untouched).
    TestHostTable(const std::vector<std::string>& values, std::string description, DWORD count);
    TestHostTable(const std::vector<std::string>& values, DWORD count, Buffers buffers);
    TestHostTable(const TestHostTable&) = delete;
    TestHostTable& operator=(const TestHostTable&) = delete;

    // New values, and a count of as many entries.
    void Reset(std::initializer_list<const char*> values);
    // A shorter table over the same buffers, as an older project's host passes it.
    void Shorten(DWORD count) { record.parameterCount = count; }

    std::string operator[](std::size_t index) const { return m_buffers.at(index).get(); }

    TargetPageHostData record;

private:
    void Fill(const std::vector<std::string>& values, DWORD count, std::size_t buffers);

    std::string m_description;
    std::vector<std::unique_ptr<char[]>> m_buffers;
    std::vector<TargetParameter> m_entries;
};

// Shows the page as the host does (the description filled as GetPropertySheet fills it, the
// record in lParam) in a modal sheet; `act` works inside it with the sheet and the page.
// Returns PropertySheetA's result (1 applied, 0 cancelled).
INT_PTR RunPageInSheet(ScriptedUser& user, const TargetPageDescription& page, TestHostTable& host,
    const std::function<void(HWND sheet, HWND page)>& act);

// The page as a child of a plain window standing in for the host's sheet: the test sends the
// sheet's notifications itself. Restores the thread's language when it ends.
class PageInStandInSheet {
public:
    PageInStandInSheet();
    ~PageInStandInSheet();
    PageInStandInSheet(const PageInStandInSheet&) = delete;
    PageInStandInSheet& operator=(const PageInStandInSheet&) = delete;

    // The plug-in's page of the thread's language, chosen as GetPropertySheet chooses it.
    HWND Open(TestHostTable& table, const TargetPageDescription& page, WORD language);
    // A page template and procedure of the test's choosing.
    HWND Open(TestHostTable& table, const DialogTemplate& pageTemplate, DLGPROC procedure, WORD language);
    void Close();
    // The sheet's PSN_KILLACTIVE or PSN_APPLY; the page's answer, its DWL_MSGRESULT.
    LONG_PTR Notify(UINT code);

    PROPSHEETPAGEA description;
    HWND sheet = nullptr;
    HWND page = nullptr;

private:
    void Create(TestHostTable& table, WORD language);
    HWND Show(const DialogTemplate* pageTemplate, DLGPROC procedure);
    LCID m_locale = 0;
};

// The thread language of a user of that language.
void UseLanguage(WORD language);

// Readers of a page's controls (with ControlText and ControlEnabled of the platform's testing).
std::vector<std::string> ListTexts(HWND dialog, int id); // a combo box's entries
int Selection(HWND dialog, int id); // a combo box's selected entry
bool Shown(HWND dialog, int id); // the control's own WS_VISIBLE, whatever its parents
bool WholeTextSelected(HWND edit);
