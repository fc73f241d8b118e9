/*
 * Runs the notice as the program's only window: it keeps the command line, registers the
 * resources, builds the dialog with the clip chosen from that line, sets the thread's language and
 * runs the dialog modally.
 */
#include "FlashNoticeApp.h"

#include "FlashNoticeDlg.h"
#include "NoticeCommandLine.h"
#include "Resources.h"

#include <platform/base.h>

CFlashNoticeApp::CFlashNoticeApp()
    : CWinApp("FlashNotice")
{
}

BOOL CFlashNoticeApp::InitInstance()
{
    Enable3dControls();
    // A missing command line becomes empty, which counts as an unknown word: English texts and the
    // turning sign.
    m_strCommandLine = m_lpCmdLine != nullptr ? m_lpCmdLine : "";
    RegisterFlashNoticeResources(AfxGetInstanceHandle());

    CFlashNoticeDlg dialog(NoticeClipResource(m_strCommandLine));
    m_pMainWnd = &dialog;
    // The dialog's texts come from the template of the thread's language.
    SetThreadLocale(NoticeThreadLocale(m_strCommandLine));
    m_nDialogResult = dialog.DoModal();
    m_pMainWnd = nullptr;
    // FALSE ends the program without starting the framework's message loop.
    return FALSE;
}
