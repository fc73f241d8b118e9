// What the RQ601 page tests share: a host's parameter table whose buffers reach past its count,
// a sheet stand-in that holds the page as the host's sheet would, the sheet's leave and apply
// notifications, and readers of the page's controls.
#pragma once

#include <targetpages/host_record.h>

#include <platform/base.h>
#include <platform/modules.h>

#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <array>
#include <cstdio>
#include <string>
#include <vector>

// A host's table of `count` entries. Buffers exist up to `buffers` entries, each "untouched"
// unless given, so that a page writing past the count would show.
class HostTable {
public:
    HostTable(const std::vector<std::string>& values, DWORD count, std::size_t buffers)
        : m_buffers(buffers)
        , m_entries(buffers)
    {
        for (std::size_t i = 0; i < m_buffers.size(); ++i) {
            const std::string value = i < values.size() ? values[i] : "untouched";
            std::snprintf(m_buffers[i].data(), m_buffers[i].size(), "%s", value.c_str());
            m_entries[i].value = m_buffers[i].data();
        }
        record.parameterCount = count;
        record.parameters = m_entries.data();
    }
    std::string operator[](std::size_t index) const { return m_buffers[index].data(); }

    TargetPageHostData record;

private:
    std::vector<std::array<char, TargetValueBufferBytes>> m_buffers;
    std::vector<TargetParameter> m_entries;
};

inline std::string Text(HWND page, int id)
{
    char text[300] = {};
    GetDlgItemTextA(page, id, text, static_cast<int>(sizeof text));
    return text;
}

inline std::vector<std::string> ListTexts(HWND page, int id)
{
    std::vector<std::string> texts;
    const int count = static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCOUNT, 0, 0));
    for (int i = 0; i < count; ++i) {
        char text[300] = {};
        SendDlgItemMessageA(page, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
        texts.push_back(text);
    }
    return texts;
}

inline int Selection(HWND page, int id)
{
    return static_cast<int>(SendDlgItemMessageA(page, id, CB_GETCURSEL, 0, 0));
}

inline bool Enabled(HWND page, int id)
{
    return IsWindowEnabled(GetDlgItem(page, id)) != FALSE;
}

// The page inside a stand-in of the host's sheet, with a scripted user answering its boxes.
class PageHarness {
public:
    PageHarness() { m_locale = GetThreadLocale(); }
    ~PageHarness()
    {
        Close();
        SetThreadLocale(m_locale);
    }

    HWND Open(HostTable& table, const DialogTemplate& pageTemplate, DLGPROC procedure, WORD language)
    {
        SetThreadLocale(MAKELANGID(language, 1));
        sheet = CreateDialogIndirectParamA(CORVANE_THIS_MODULE(), &SheetStandIn(), nullptr, QuietProcedure, 0);
        description.lParam = reinterpret_cast<LPARAM>(&table.record);
        page = CreateDialogIndirectParamA(CORVANE_THIS_MODULE(), &pageTemplate, sheet, procedure,
            reinterpret_cast<LPARAM>(&description));
        ShowWindow(sheet, SW_SHOW);
        ProcessPendingEvents();
        return page;
    }
    void Close()
    {
        if (sheet != nullptr)
            DestroyWindow(sheet);
        sheet = page = nullptr;
        ProcessPendingEvents();
    }
    // The sheet's PSN_KILLACTIVE or PSN_APPLY; the page's DWL_MSGRESULT.
    LONG_PTR Notify(UINT code)
    {
        SetWindowLongPtrA(page, DWL_MSGRESULT, 0);
        NMHDR header;
        header.hwndFrom = sheet;
        header.idFrom = 0;
        header.code = code;
        SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&header));
        return GetWindowLongPtrA(page, DWL_MSGRESULT);
    }

    ScriptedUser user;
    PROPSHEETPAGEA description;
    HWND sheet = nullptr;
    HWND page = nullptr;

private:
    static const DialogTemplate& SheetStandIn()
    {
        static const DialogTemplate sheetTemplate{ WS_POPUP | WS_CAPTION, 0, 0, 0, 410, 290, "Target Settings",
            "MS Sans Serif", 8, {} };
        return sheetTemplate;
    }
    static INT_PTR QuietProcedure(HWND, UINT message, WPARAM, LPARAM)
    {
        return message == WM_INITDIALOG ? TRUE : FALSE;
    }

    LCID m_locale = 0;
};
