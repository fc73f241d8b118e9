// The FlashNotice application object: keeps its command line, chooses the language and the
// clip from it and runs the notice window modally; the program ends when the window does
// (normally never: the downloading program ends the process). No settings, no files.
#pragma once

#include <platform/framework.h>

#include <string>

class CFlashNoticeApp : public CWinApp {
public:
    CFlashNoticeApp();

    BOOL InitInstance() override;

    // Everything after the program name, as started.
    std::string m_strCommandLine;
    // What the notice window's modal run returned (IDCANCEL when it was closed).
    INT_PTR m_nDialogResult = 0;
};
