/*
 * Starts the program: it registers the worker messages, opens the settings store, reads the
 * startup values and runs the download dialog modally, returning the dialog's result.
 */
#include "ImageLoaderApp.h"

#include "DownloadDlg.h"
#include "Resources.h"

#include <platform/base.h>
#include <platform/modules.h>
#include <platform/ui/controls.h>

CImageLoaderApp::CImageLoaderApp()
{
    // The workers' messages exist before anything can send them.
    PrivateLogMessage();
    PrivateStateChangeMessage();
}

CImageLoaderApp::~CImageLoaderApp() = default;

INT_PTR CImageLoaderApp::InitInstance(const std::vector<std::string>& arguments)
{
    InitCommonControls();
    m_profile = MakeUserProfileStore(kSettingsApplication);
    // Without a profile store m_settings stays empty and the dialog gets nullptr, which the dialog
    // checks before it touches settings.
    if (m_profile != nullptr)
        m_settings = std::make_unique<CImageLoaderSettings>(*m_profile);

    m_startup = ReadImageLoaderStartup(arguments);
    m_strCardPath = m_startup.cardPath;
    SetThreadLocale(m_startup.threadLocale);
    RegisterImageLoaderResources(CORVANE_THIS_MODULE());

    CDownloadDlg dialog(m_startup.jumpAddress, nullptr, m_settings.get(), m_strCardPath);
    return dialog.DoModal();
}
