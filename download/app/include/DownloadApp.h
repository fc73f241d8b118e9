// The Download application object: keeps its command line, reads the recent-file list from the
// per-user profile ("Corvane Applications ZT-PLC"), chooses the language from the command line
// and runs the main dialog modally; the program ends with the dialog.
#pragma once

#include "DownloadHandOver.h"

#include <platform/framework.h>

#include <string>

inline constexpr char kDownloadRegistryKey[] = "Corvane Applications ZT-PLC";

class COsDownloadApp : public CWinApp {
public:
    explicit COsDownloadApp(DownloadBackends backends = DefaultDownloadBackends());

    BOOL InitInstance() override;

    // Everything after the program name, as started.
    std::string m_strCommandLine;
    // What the dialog's modal run returned.
    INT_PTR m_nDialogResult = 0;

private:
    DownloadBackends m_backends;
};
