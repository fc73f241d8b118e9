/*
 * Builds a host parameter table and shows a page with it in a real modal property sheet, as the
 * host does. TestHostTable owns the value buffers, the parameter array and the description that
 * its record points into. RunPageInSheet hands that record to the page through lParam.
 */
#include "page_sheet_harness.h"

#include <platform/ui.h>

#include <cstring>

TestHostTable::TestHostTable(const std::vector<std::string>& values, std::string description_)
    : TestHostTable(values, std::move(description_), static_cast<DWORD>(values.size()))
{
}

TestHostTable::TestHostTable(const std::vector<std::string>& values, std::string description_, DWORD count)
    : description(std::move(description_))
{
    for (const std::string& value : values) {
        // Each buffer is zero-filled and takes at most TargetValueBufferBytes - 1 characters, so a
        // longer value is cut and the text always ends with a null.
        auto buffer = std::make_unique<char[]>(TargetValueBufferBytes);
        std::memset(buffer.get(), 0, TargetValueBufferBytes);
        std::strncpy(buffer.get(), value.c_str(), TargetValueBufferBytes - 1);
        TargetParameter parameter;
        parameter.value = buffer.get();
        parameters.push_back(parameter);
        buffers.push_back(std::move(buffer));
    }
    // The announced count may be below the number of values; the extra buffers still exist, but
    // the page is told about only `count` entries.
    record.parameterCount = count;
    record.parameters = parameters.empty() ? nullptr : parameters.data();
    record.targetDescription = description.c_str();
}

INT_PTR RunPageInSheet(ScriptedUser& user, const TargetPageDescription& page, TestHostTable& host,
    const std::function<void(HWND sheet, HWND page)>& act)
{
    PROPSHEETPAGEA description;
    description.dwSize = PROPSHEETPAGEA_V2_SIZE;
    description.dwFlags = PSP_DLGINDIRECT | PSP_USETITLE;
    description.lParam = reinterpret_cast<LPARAM>(&host.record);
    FillPropertySheetPage(&description, page);
    HPROPSHEETPAGE pages[] = { CreatePropertySheetPageA(&description) };
    if (pages[0] == nullptr)
        return -1;
    user.AnswerNextPropertySheet(
        DialogAnswer::RunAndAct([&](HWND sheet) { act(sheet, PropSheet_GetCurrentPageHwnd(sheet)); }));
    PROPSHEETHEADERA header;
    header.pszCaption = "Target Settings";
    header.nPages = 1;
    header.phpage = pages;
    return PropertySheetA(&header);
}

bool WholeTextSelected(HWND edit)
{
    // Start begins above end, so if the message fills in nothing the check fails.
    DWORD start = 1, end = 0;
    SendMessageA(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start), reinterpret_cast<LPARAM>(&end));
    return start == 0 && end == static_cast<DWORD>(GetWindowTextLengthA(edit));
}

std::string ControlText(HWND dialog, int id)
{
    char text[512] = {};
    GetDlgItemTextA(dialog, id, text, static_cast<int>(sizeof text));
    return text;
}
