// The notice window: a frameless window at the top left of the screen with a looping clip
// and two lines of red text saying that the operating system is being stored and that the
// power must stay on. It has no buttons; the process that shows it ends it.
#pragma once

#include <platform/framework.h>

class CFlashNoticeDlg : public CDialog {
public:
    // `clipResource`: the animation resource the control plays (see NoticeClipResource).
    explicit CFlashNoticeDlg(UINT clipResource, CWnd* parent = nullptr);
    ~CFlashNoticeDlg() override;

    CAnimateCtrl m_animate;
    HICON m_hIcon = nullptr;
    HFONT m_hTextFont = nullptr;
    UINT m_nClipResource;

protected:
    void DoDataExchange(CDataExchange* dx) override;
    BOOL OnInitDialog() override;
    void OnSysCommand(UINT id, LPARAM lParam) override;
    HBRUSH OnCtlColor(HDC dc, CWnd* control, UINT ctlType) override;
    BOOL OnSetCursor(CWnd* window, UINT hitTest, UINT message) override;
    HCURSOR OnQueryDragIcon() override;
    // Draws the window's raised edge: without a title bar nothing else sets it off the desktop.
    void OnPaint() override;
    void OnDestroy() override;
};
