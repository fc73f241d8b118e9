// The dialog class: a dialog template of the program's module shown modally (through the
// modal seam, so a scripted user can answer it) or modelessly, with the handlers of wnd.h plus
// initialisation, OK/Cancel, idle processing of the modal loop and data exchange between
// controls and members.
#pragma once

#include <platform/framework/wnd.h>

#include <map>
#include <memory>
#include <string>

class CDialog;

// One pass of data exchange: either controls to members (save) or members to controls.
class CDataExchange {
public:
    CDataExchange(CDialog* dialog, BOOL saveAndValidate)
        : m_pDlgWnd(dialog)
        , m_bSaveAndValidate(saveAndValidate)
    {
    }

    CDialog* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    // Set by the first field that does not validate; later fields are left alone.
    bool m_bFailed = false;

    // The control with this id, remembered as the one to focus on failure; null when missing.
    HWND PrepareCtrl(int id);
    // Marks the exchange failed and puts the focus (and the whole selection) on the last
    // prepared control.
    void Fail();

private:
    HWND m_lastControl = nullptr;
};

// Text of the control <-> member.
void DDX_Text(CDataExchange* dx, int id, std::string& value);
// Signed decimal; a text that is not one tells the user and fails the exchange.
void DDX_Text(CDataExchange* dx, int id, int& value);
// Binds the control object to the dialog's control (its messages then reach the object).
void DDX_Control(CDataExchange* dx, int id, CWnd& control);
// Check state of a check box or radio button.
void DDX_Check(CDataExchange* dx, int id, int& value);
// Selected index of a combo box (-1 for none).
void DDX_CBIndex(CDataExchange* dx, int id, int& index);

class CDialog : public CWnd {
public:
    explicit CDialog(UINT templateId, CWnd* parent = nullptr);
    CDialog(LPCSTR templateName, CWnd* parent = nullptr);
    ~CDialog() override;

    // Runs the dialog modally and returns what EndDialog gave; -1 when the template is missing.
    virtual INT_PTR DoModal();
    // Creates the dialog modelessly (shown when its template says WS_VISIBLE).
    BOOL Create(UINT templateId, CWnd* parent = nullptr);
    BOOL Create();
    // Ends a modal dialog with `result`; destroys a modeless one.
    void EndDialog(int result);
    // FALSE: members to controls. TRUE: controls to members, with validation; FALSE returned
    // when a field does not validate.
    BOOL UpdateData(BOOL saveAndValidate = TRUE);

    // Module the template is taken from; null: the application's (AfxGetInstanceHandle).
    HINSTANCE m_hResourceModule = nullptr;
    UINT m_nIDTemplate = 0;
    std::string m_strTemplateName;
    CWnd* m_pParentWnd = nullptr;

    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    // Default: members to controls (binds DDX_Control objects). TRUE lets the focus go to the
    // first control. After it, a dialog whose template is neither visible nor a child and that
    // was not moved here is centred.
    virtual BOOL OnInitDialog();
    // Default: controls to members, then EndDialog(IDOK) when they validate.
    virtual void OnOK();
    // Default: EndDialog(IDCANCEL).
    virtual void OnCancel();
    virtual void DoDataExchange(CDataExchange* dx);
    // The modal loop became idle (lParam counts the idle passes). Default: OnIdle(count).
    virtual LRESULT OnKickIdle(WPARAM wParam, LPARAM lParam);
    // Idle work; TRUE asks for more idle passes.
    virtual BOOL OnIdle(LONG count);

    // IDOK and IDCANCEL go to OnOK and OnCancel.
    BOOL OnCommand(UINT id, UINT code) override;
    bool DefaultIsDialogManager() const override { return true; }

private:
    friend class CDialogAccess;
    LPCSTR TemplateResourceName() const;
    HINSTANCE TemplateModule() const;
    HWND OwnerWindow() const;
    bool m_bModal = false;
};
