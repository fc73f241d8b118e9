// The serial OS transfer as the Download dialog runs it: the job's transfer on the dialog's
// thread, blocking it for the whole transfer as it always has. What the transfer tells reaches
// the dialog through the job's observer at once (the progress bar repaints the window itself
// meanwhile). Not for the protocol (COsTransfer).
#pragma once

#include "DownloadHandOver.h"

class DownloadSerialAdapter : public DownloadSerialTransfer {
public:
    explicit DownloadSerialAdapter(DownloadDialogAccess& dialog)
        : m_dialog(dialog)
    {
    }

    void RunTransfer() override;
    bool IsPortOpen() const override;
    void ClosePort() override;

private:
    DownloadDialogAccess& m_dialog;
};
