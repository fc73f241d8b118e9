// The download dialog's end-to-end fixture: a settings store in a temporary folder, a scripted
// user, a real rq700-sim behind COM1 and a real gateway-sim for the hardware check that every
// "Download to PLC" runs first.
#pragma once

#include "DialogDriver.h"

#include "DownloadDlg.h"
#include "Resources.h"
#include "Settings.h"
#include "gateway_sim_process.h"
#include "sim_process.h"

#include <gateway/parameter_window.h>
#include <platform/base.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>

using Ids = std::vector<UINT>;

// Short enough for quick time-outs, long enough that a busy machine still answers every block
// within its wait.
inline constexpr double kTimeScale = 0.2;

// What follows the check when the download runs to its end.
inline const Ids kDownloadDone{ 106, 109, 129, 131, 115, 130, 118 };

// A gateway whose controller takes any image: an old device without the V05 mark.
inline const std::vector<std::string> kAcceptingGateway{ "--device", "RQ-CPU702,port=COM1",
    "--hwident-byte20", "0" };

class DownloadDialogE2E : public ::testing::Test {
protected:
    // How the scripted user answers the gateway parameter dialog.
    enum class GatewayChoice { FirstDevice, Cancel, RealDialog };

    void SetUp() override
    {
        namespace fs = std::filesystem;
        ::setenv("CORVANE_REGISTRY_DIR", (m_dir.Path() / "registry").c_str(), 1);
        fs::create_directories(m_dir.Path() / "registry");
        ::unsetenv("CORVANE_COM1");
        ::unsetenv("CORVANE_GATEWAY");
        SetTimeScale(kTimeScale);
        m_profile = MakeUserProfileStore();
        if (m_profile != nullptr)
            m_settings = std::make_unique<CImageLoaderSettings>(*m_profile);
        m_user.AnswerDialog(IDD_IMPORTANT_NOTE, DialogAnswer::With(IDOK));
        m_user.AnswerDialog(IDD_CARD_NOTE, DialogAnswer::With(IDOK));
        m_user.AnswerNamed(gateway::kParameterDialogModalName,
            [this](const NamedModalRequest& request) { return AnswerParameterDialog(request); });
    }
    void TearDown() override
    {
        m_sim.Stop();
        m_gateway.reset();
        ::unsetenv("CORVANE_GATEWAY");
        SetTimeScale(1.0);
        EXPECT_TRUE(m_user.unexpected.empty()) << m_user.unexpected.front();
    }

    bool StartSim(const std::vector<std::string>& args)
    {
        if (!SimProcess::Available())
            return false;
        // Every download to the controller starts with the hardware check.
        if (m_gateway == nullptr && !StartGateway(kAcceptingGateway))
            return false;
        std::string error;
        if (!m_sim.Start(args, kTimeScale, (m_dir.Path() / "report.txt").string(), error)) {
            ADD_FAILURE() << error;
            return false;
        }
        ::setenv("CORVANE_COM1", m_sim.Port().c_str(), 1);
        return true;
    }

    // Starts a gateway-sim; dialogs created afterwards reach it (their gateway record starts
    // with the service that CORVANE_GATEWAY names).
    bool StartGateway(const std::vector<std::string>& options)
    {
        m_gateway = std::make_unique<GatewaySimProcess>(options);
        if (!m_gateway->Running()) {
            ADD_FAILURE() << m_gateway->Problem();
            return false;
        }
        ::setenv("CORVANE_GATEWAY", ("127.0.0.1:" + std::to_string(m_gateway->Port())).c_str(), 1);
        return true;
    }

    INT_PTR AnswerParameterDialog(const NamedModalRequest& request)
    {
        ++m_parameterDialogs;
        auto* record = static_cast<GParameterDialogRecord*>(request.data);
        switch (m_gatewayChoice) {
        case GatewayChoice::Cancel:
            return IDCANCEL;
        case GatewayChoice::RealDialog:
            return gateway::RunParameterDialog(request.owner, record);
        case GatewayChoice::FirstDevice:
            break;
        }
        // The user confirms the shown gateway and its first device; without a table to choose
        // from, OK confirms the address alone.
        DeviceTable table;
        std::string error;
        if (gateway::LoadDeviceTable(record->in, table, error)
            && gateway::AcceptParameterDialog(*record, record->in, table, 0))
            return IDOK;
        record->out = record->in;
        return IDOK;
    }

    // Runs the dialog; `act` works inside its modal loop and should end it.
    INT_PTR RunDialog(const std::function<void(HWND)>& act, DWORD jumpAddress = 0)
    {
        m_user.AnswerDialog(IDD_DOWNLOAD_DIALOG, DialogAnswer::RunAndAct([&](HWND dialog) {
            act(dialog);
            if (IsWindow(dialog) && !m_dialog->IsClosing())
                UserClose(dialog);
        }));
        CDownloadDlg dialog(jumpAddress, nullptr, m_settings.get());
        m_dialog = &dialog;
        const INT_PTR result = dialog.DoModal();
        m_dialog = nullptr;
        return result;
    }

    // Chooses the file in the file dialog and waits until the dialog has settled.
    void Open(HWND dialog, const std::string& path, DownloadState settled = DS_READY)
    {
        m_user.ChooseFile(path);
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_OPEN)));
        ASSERT_TRUE(WaitUntil([&] { return m_dialog->CurrentState() == settled; }))
            << "state " << m_dialog->CurrentState();
    }

    // Presses "Download to PLC" and waits for the check and the download to end.
    void DownloadToPlc(HWND dialog)
    {
        const auto before = LogIds(dialog).size();
        ASSERT_TRUE(UserClick(GetDlgItem(dialog, IDC_DOWNLOAD_PLC)));
        // The download has ended when its last line is "Ready for image download." (118) or
        // "Download aborted." (128); the state alone is ready again for a moment in between.
        ASSERT_TRUE(WaitUntil([&] {
            const Ids ids = LogIds(dialog);
            return m_dialog->CurrentState() == DS_READY && ids.size() > before + 1
                && (ids.back() == 118 || ids.back() == 128);
        }));
    }

    TempFolder m_dir;
    ScriptedUser m_user;
    SimProcess m_sim;
    std::unique_ptr<GatewaySimProcess> m_gateway;
    GatewayChoice m_gatewayChoice = GatewayChoice::FirstDevice;
    int m_parameterDialogs = 0;
    std::unique_ptr<ProfileStore> m_profile;
    std::unique_ptr<CImageLoaderSettings> m_settings;
    CDownloadDlg* m_dialog = nullptr;
};

#define REQUIRE_SIM()                                                                                        \
    if (!SimProcess::Available())                                                                            \
    GTEST_SKIP() << "rq700-sim not found at \"" << SimProcess::Binary() << "\"; build the rq700-sim target"
