// The ImageLoader application object: reads the command line, chooses the language, opens the
// per-user settings and runs the download dialog modally; the program ends with the dialog.
#pragma once

#include "CmdLine.h"
#include "Settings.h"

#include <platform/ui/types.h>

#include <memory>
#include <string>
#include <vector>

class CImageLoaderApp {
public:
    CImageLoaderApp();
    ~CImageLoaderApp();
    CImageLoaderApp(const CImageLoaderApp&) = delete;
    CImageLoaderApp& operator=(const CImageLoaderApp&) = delete;

    // Start-up with the arguments after the program name: parses them, sets the thread
    // locale and runs the dialog. Returns the dialog's result.
    INT_PTR InitInstance(const std::vector<std::string>& arguments);

    // What start-up read, for the dialog and for tests.
    const ImageLoaderStartup& Startup() const { return m_startup; }
    std::string m_strCardPath;

private:
    ImageLoaderStartup m_startup;
    std::unique_ptr<ProfileStore> m_profile;
    std::unique_ptr<CImageLoaderSettings> m_settings;
};
