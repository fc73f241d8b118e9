// The one place where the program chooses its gateway session and serial transfer.
#include "DownloadHandOver.h"

namespace {

// Status texts of the stand-ins; English in every language, like the program's other
// technical texts.
constexpr char kSessionUnavailable[] = "Gateway session not available in this build!";
constexpr char kTransferUnavailable[] = "Serial OS transfer not available in this build!";

// Every connect or lookup is refused with the unavailable text; Close and the timer and
// notification handlers do nothing.
class UnavailableSession : public DownloadGatewaySession {
public:
    explicit UnavailableSession(DownloadDialogAccess& dialog)
        : m_dialog(dialog)
    {
    }
    bool Lookup(bool) override { return Refuse(); }
    bool ConnectDevicePath() override { return Refuse(); }
    bool ConnectCardPath() override { return Refuse(); }
    void Close() override { }
    void OnTimer(UINT_PTR) override { }
    void OnNotification(WPARAM, LPARAM) override { }

private:
    // Clears the busy state and redraws the dialog before reporting failure, so the dialog is not
    // left waiting.
    bool Refuse()
    {
        m_dialog.SetStatusText(kSessionUnavailable);
        m_dialog.SetBusy(false);
        m_dialog.ShowData();
        return false;
    }
    DownloadDialogAccess& m_dialog;
};

class UnavailableTransfer : public DownloadSerialTransfer {
public:
    explicit UnavailableTransfer(DownloadDialogAccess& dialog)
        : m_dialog(dialog)
    {
    }
    // Ends at once: reports the unavailable text and clears the running and busy flags, so the
    // dialog is not left in a transfer.
    void RunTransfer() override
    {
        m_dialog.SetStatusText(kTransferUnavailable);
        m_dialog.SetTransferRunning(false);
        m_dialog.SetBusy(false);
        m_dialog.ShowData();
    }
    // No port is ever opened, so there is nothing to close.
    bool IsPortOpen() const override { return false; }
    void ClosePort() override { }

private:
    DownloadDialogAccess& m_dialog;
};

} // namespace

std::unique_ptr<DownloadGatewaySession> MakeUnavailableSession(DownloadDialogAccess& dialog)
{
    return std::make_unique<UnavailableSession>(dialog);
}

std::unique_ptr<DownloadSerialTransfer> MakeUnavailableTransfer(DownloadDialogAccess& dialog)
{
    return std::make_unique<UnavailableTransfer>(dialog);
}

// Both factories of the default backends create the unavailable session and transfer, each bound
// to the dialog passed in.
DownloadBackends DefaultDownloadBackends()
{
    return { MakeUnavailableSession, MakeUnavailableTransfer };
}
