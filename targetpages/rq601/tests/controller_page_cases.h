// What the RQ601 pages with and without a panel do alike, as one set of cases over both: each
// page's test program describes its page (ControllerPageKind) and instantiates the cases for it.
// The two pages run in programs of their own, as their resources share ids.
#pragma once

#include "page_harness.h"

#include <targetpages/rq601/controller_page.h>

#include <gtest/gtest.h>

#include <array>
#include <ostream>
#include <string>
#include <vector>

struct ControllerPageKind {
    const char* name;
    ControllerPage* page;
    const DialogTemplate& (*pageTemplate)(LANGID language);
    const char* eventFile; // among the fixtures
    std::vector<std::string> currentProject; // a current project's whole table
    TestHostTable::Buffers buffers;
    int nodeIdEdit;
    int canBaudRateList;
    DWORD canBaudRateEntry;
    std::array<int, InterruptInputCount> interruptLists;
    std::array<int, InterruptInputCount> lightningFrames;
    std::vector<int> lockedWithoutEvents; // disabled when the event file cannot be used
};

class ControllerPageCases : public ::testing::TestWithParam<const ControllerPageKind*> {
protected:
    void SetUp() override;
    void TearDown() override;

    const ControllerPageKind& Kind() const { return *GetParam(); }
    HWND Open(TestHostTable& table, WORD language = 9);
    void Close();
    LONG_PTR Notify(UINT code) { return harness.Notify(code); }
    std::string Fixture(const std::string& name) const;

    ScriptedUser user;
    PageInStandInSheet harness;
    HWND page = nullptr;
};

// The test names of a page's instantiation.
std::string KindName(const ::testing::TestParamInfo<const ControllerPageKind*>& info);
// The page in a failure message, not its address.
inline void PrintTo(const ControllerPageKind* kind, std::ostream* out)
{
    *out << kind->name;
}
