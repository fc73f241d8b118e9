// For tests that drive a plug-in's page in-process as a user would: a host parameter table
// with buffers of the host's size, and a real property sheet around the page.
#pragma once

#include <targetpages/host_record.h>
#include <targetpages/page_export.h>

#include <platform/ui/testing.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

class TestHostTable {
public:
    // One entry per value; `count` entries are announced (fewer than the values for an older
    // project's table; entries past it must stay untouched).
    TestHostTable(const std::vector<std::string>& values, std::string description);
    TestHostTable(const std::vector<std::string>& values, std::string description, DWORD count);
    TestHostTable(const TestHostTable&) = delete;
    TestHostTable& operator=(const TestHostTable&) = delete;

    TargetPageHostData record;
    std::string Value(DWORD index) const { return buffers.at(index).get(); }

private:
    std::string description;
    std::vector<std::unique_ptr<char[]>> buffers; // each exactly TargetValueBufferBytes
    std::vector<TargetParameter> parameters;
};

// Shows the page as the host does (the description filled as GetPropertySheet fills it, the
// record in lParam) in a modal sheet; `act` works inside it with the sheet and the page.
// Returns PropertySheetA's result (1 applied, 0 cancelled).
INT_PTR RunPageInSheet(ScriptedUser& user, const TargetPageDescription& page, TestHostTable& host,
    const std::function<void(HWND sheet, HWND page)>& act);

// The whole text of an edit is selected.
bool WholeTextSelected(HWND edit);
// The text of a control.
std::string ControlText(HWND dialog, int id);
