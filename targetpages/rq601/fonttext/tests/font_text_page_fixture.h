// The font and text download's page in the end-to-end tests: a real RQ601Lumen page (real
// windows, offscreen) in a stand-in host, its dialogs answered by a scripted user, downloading to
// a real gateway-sim process. Included once by each test program.
#pragma once

#include "gateway_sim_process.h"
#include "page_harness.h"
#include "test_files.h"

#include <targetpages/fonttext/font_text_visualisation.h>

#include <targetpages/rq601/controller_page.h>
#include <targetpages/rq601/lumen_page.h>

#include <gateway/parameter_window.h>

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <set>
#include <string>
#include <thread>
#include <vector>

namespace {

const bool registered = [] {
    RegisterLumenPageResources(CORVANE_THIS_MODULE(), Lumen128Variant);
    return true;
}();

HINSTANCE TestModule()
{
    return CORVANE_THIS_MODULE();
}

FontTextVisualisation visualisation;
ControllerPage lumenPage(LumenPageLayout(Lumen128Variant), &visualisation, TestModule);

INT_PTR PageProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam)
{
    return lumenPage.Handle(window, message, wParam, lParam);
}

constexpr double TimeScale = 0.5;
constexpr const char* Device = "Lumen";

// A current project's table; entries 3 to 7 as the test sets them.
std::vector<std::string> ProjectWithFiles(const std::array<std::string, 5>& files)
{
    std::vector<std::string> values = { "HALT", "100", "19200", "", "", "", "", "", "65536", "131072",
        "262144", "524288", "0", "125KBaud", "12" };
    for (std::size_t i = 0; i < files.size(); ++i)
        values[3 + i] = files[i];
    return values;
}

class HostTable : public TestHostTable {
public:
    explicit HostTable(const std::array<std::string, 5>& files)
        : TestHostTable(ProjectWithFiles(files))
    {
    }
};

const std::array<std::string, 5> NoFiles{ "Default", "Default", "Default", "Default", "None" };

const DialogTemplate hostStandIn{ WS_POPUP | WS_CAPTION, 0, 0, 0, 420, 300, "Corvane", "MS Sans Serif", 8,
    {} };
const DialogTemplate sheetStandIn{ WS_CHILD | WS_VISIBLE, 0, 0, 0, 410, 290, "", "MS Sans Serif", 8, {} };

INT_PTR QuietProcedure(HWND, UINT message, WPARAM, LPARAM)
{
    return message == WM_INITDIALOG ? TRUE : FALSE;
}

[[maybe_unused]] std::string RowText(HWND page, int row)
{
    char text[300] = {};
    LVITEMA item;
    item.pszText = text;
    item.cchTextMax = static_cast<int>(sizeof text);
    SendDlgItemMessageA(
        page, FontList, LVM_GETITEMTEXTA, static_cast<WPARAM>(row), reinterpret_cast<LPARAM>(&item));
    return text;
}

// A host window with the property sheet and a real RQ601Lumen page on it, a scripted user and a
// gateway-sim process, for plain and parameterised tests alike.
template <class TestBase> class FontTextPageFixture : public TestBase {
protected:
    void SetUp() override
    {
        EnsureUiThread();
        SetTimeScale(timeScale);
        setenv("CORVANE_TIME_SCALE", std::to_string(timeScale).c_str(), 1);
        locale = GetThreadLocale();
        lumenPage.UseEventFile(std::string(RQ601_FIXTURES) + "/RQ-CPU601_128K_LUMEN.XML");
    }
    void TearDown() override
    {
        Close();
        lumenPage.UseEventFile({});
        SetThreadLocale(locale);
        unsetenv("CORVANE_GATEWAY");
        unsetenv("CORVANE_TIME_SCALE");
        SetTimeScale(1.0);
    }

    // Starts gateway-sim with a halted controller storing into the test folder, unless told otherwise.
    bool StartGateway(std::vector<std::string> options = {}, bool halted = true)
    {
        options.insert(options.end(), { "--device", Device, "--card-dir", card.Path() });
        if (halted)
            options.push_back("--halted");
        gateway.reset();
        gateway = std::make_unique<GatewaySimProcess>(options);
        if (!gateway->Running())
            return false;
        setenv("CORVANE_GATEWAY", std::to_string(gateway->Port()).c_str(), 1);
        return true;
    }

    // The user confirms the gateway's dialog with the simulator's first device.
    void ConfirmGatewayDialog()
    {
        user.AnswerNamed(
            gateway::kParameterDialogModalName, [this](const NamedModalRequest& request) -> INT_PTR {
                ++parameterDialogs;
                auto* record = static_cast<GParameterDialogRecord*>(request.data);
                DeviceTable table;
                std::string error;
                if (!gateway::LoadDeviceTable(gateway->Parameters(), table, error))
                    return 0;
                return gateway::AcceptParameterDialog(*record, gateway->Parameters(), table, 0) ? 1 : 0;
            });
    }

    HWND Open(HostTable& table, WORD language = 9)
    {
        SetThreadLocale(MAKELANGID(language, 1));
        host = CreateDialogIndirectParamA(CORVANE_THIS_MODULE(), &hostStandIn, nullptr, QuietProcedure, 0);
        sheet = CreateDialogIndirectParamA(CORVANE_THIS_MODULE(), &sheetStandIn, host, QuietProcedure, 0);
        description.lParam = reinterpret_cast<LPARAM>(&table.record);
        page = CreateDialogIndirectParamA(CORVANE_THIS_MODULE(),
            &LumenPageTemplate(Lumen128Variant, MAKELANGID(language, 1)), sheet, PageProcedure,
            reinterpret_cast<LPARAM>(&description));
        ShowWindow(host, SW_SHOW);
        ProcessPendingEvents();
        return page;
    }
    void Close()
    {
        if (host != nullptr)
            DestroyWindow(host);
        host = sheet = page = nullptr;
        ProcessPendingEvents();
    }

    // Runs the page's messages until the download is idle again (or a real-time limit); looks
    // at the progress window and the host window meanwhile.
    bool RunDownload(const std::function<void()>& meanwhile = {},
        std::chrono::steady_clock::time_point limit
        = std::chrono::steady_clock::now() + std::chrono::seconds(60))
    {
        UserClick(GetDlgItem(page, DownloadFilesButton));
        while (visualisation.Download().Busy() && std::chrono::steady_clock::now() < limit) {
            ProcessPendingEvents(10);
            if (const HWND progress = visualisation.Download().ProgressWindowHandle(); progress != nullptr) {
                progressTexts.insert(ControlText(progress, ProgressBytesText));
                progressFiles.insert(ControlText(progress, ProgressFileText));
                hostDisabledSeen = hostDisabledSeen || IsWindowEnabled(host) == FALSE;
            }
            if (meanwhile)
                meanwhile();
        }
        ProcessPendingEvents();
        return !visualisation.Download().Busy();
    }

    std::vector<std::string> Messages() const
    {
        std::vector<std::string> texts;
        for (const auto& box : user.messageBoxes)
            texts.push_back(box.text);
        return texts;
    }

    std::string CardFile(const std::string& name) const { return card.Path() + "/" + Device + "/" + name; }

    double timeScale = TimeScale; // set before SetUp to run faster or slower
    ScriptedUser user;
    TestFolder files;
    TestFolder card;
    std::unique_ptr<GatewaySimProcess> gateway;
    int parameterDialogs = 0;
    PROPSHEETPAGEA description;
    HWND host = nullptr;
    HWND sheet = nullptr;
    HWND page = nullptr;
    LCID locale = 0;
    std::set<std::string> progressTexts;
    std::set<std::string> progressFiles;
    bool hostDisabledSeen = false;
};

} // namespace
