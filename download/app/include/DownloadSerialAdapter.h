// The serial OS transfer as the Download dialog runs it: COsTransfer on the dialog's thread,
// blocking it for the whole transfer as it always has, with what the transfer tells shown in the
// dialog at once (the progress bar repaints the window itself meanwhile) and the dialog's
// FlashNotice shown during the flash phase. Not for the protocol (COsTransfer).
#pragma once

#include "DownloadHandOver.h"
#include "OsTransfer.h"

class DownloadSerialAdapter : public DownloadSerialTransfer,
                              private OsTransferObserver,
                              private FlashNoticeLauncher {
public:
    explicit DownloadSerialAdapter(DownloadDialogAccess& dialog);
    DownloadSerialAdapter(const DownloadSerialAdapter&) = delete;
    DownloadSerialAdapter& operator=(const DownloadSerialAdapter&) = delete;

    void RunTransfer() override;
    bool IsPortOpen() const override;
    void ClosePort() override;

private:
    // ---- OsTransferObserver ------------------------------------------------------------------
    void OnStatus(unsigned id, const std::string& text) override;
    void OnMessageBox(const OsTransferMessage& message) override;
    void OnPhase(OsTransferPhase phase) override;
    void OnIcon(OsTransferIcon icon, unsigned iconId) override;
    void OnProgress(const OsTransferProgress& progress) override;
    void OnDetail(const std::string& text) override;
    void OnFinished(OsTransferResult result) override;

    // ---- FlashNoticeLauncher: the dialog's one notice process ----------------------------------
    void Show() override;
    void End() override;

    DownloadDialogAccess& m_dialog;
    COsTransfer m_transfer;
};
