#include "DownloadApp.h"

#include "DownloadAutomation.h"
#include "DownloadDlg.h"
#include "DownloadResources.h"
#include "DownloadRules.h"

#include <platform/base.h>

#include <utility>

// No name of its own: the profile key is the program file's name, as the settings have always been kept.
COsDownloadApp::COsDownloadApp(DownloadBackends backends)
    : m_backends(std::move(backends))
{
}

BOOL COsDownloadApp::InitInstance()
{
    Enable3dControls();
    SetRegistryKey(kDownloadRegistryKey);
    LoadStdProfileSettings(kRecentFileCount);
    m_strCommandLine = m_lpCmdLine != nullptr ? m_lpCmdLine : "";
    RegisterDownloadResources(AfxGetInstanceHandle());

    COsDownloadDlg dialog(m_strCommandLine, m_pRecentFileList, m_backends);
    m_pMainWnd = &dialog;
    // An automation script, when one is named, acts as the user of this run.
    DownloadAutomation automation(dialog);
    // Templates and string-table texts come in the thread's language from here on.
    SetThreadLocale(DownloadThreadLocale(m_strCommandLine));
    m_nDialogResult = dialog.DoModal();
    m_pMainWnd = nullptr;
    return FALSE;
}
