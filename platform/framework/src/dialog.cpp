// Dialogs: the dialog procedure that routes to the object, modal and modeless creation,
// initialisation with centring, OK/Cancel and idle processing.
#include "window_map.h"

#include <platform/framework/app.h>
#include <platform/framework/dialog.h>

class CDialogAccess {
public:
    // What the dialog manager hands to the object behind a dialog window.
    static INT_PTR Route(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // The window map is the only link from the handle to the object.
        CDialog* dialog = static_cast<CDialog*>(framework::BoundWindow(hwnd));
        if (!dialog) {
            // The object arrives with WM_INITDIALOG; earlier messages get the defaults.
            if (message != WM_INITDIALOG || !lParam)
                return FALSE;
            // lParam is the object pointer passed to DialogBoxParamA or CreateDialogParamA;
            // binding it here lets every later message find the object.
            dialog = reinterpret_cast<CDialog*>(lParam);
            dialog->m_hWnd = hwnd;
            framework::BindWindow(hwnd, dialog);
        }
        CDialog::CurrentMessage current{ message, wParam, lParam, false };
        const LRESULT result = dialog->Dispatch(current);
        // The object is unbound before PostNcDestroy, which runs last so that an override may free
        // the object; nothing of the object is touched after it.
        if (message == WM_DESTROY) {
            dialog->ReleaseBinding();
            dialog->PostNcDestroy();
            return FALSE;
        }
        // These messages are answered through the dialog procedure's return value and not
        // DWLP_MSGRESULT, so the handler's brush, icon or WM_INITDIALOG focus answer goes back
        // unchanged.
        switch (message) {
        // These answer through the procedure's own result.
        case WM_INITDIALOG:
        case WM_CTLCOLOREDIT:
        case WM_CTLCOLORLISTBOX:
        case WM_CTLCOLORBTN:
        case WM_CTLCOLORDLG:
        case WM_CTLCOLORSTATIC:
        case WM_QUERYDRAGICON:
            return static_cast<INT_PTR>(result);
        default:
            break;
        }
        // Under the dialog manager, Default() only sets this flag; returning FALSE then lets the
        // manager run its own default processing.
        if (current.defaultRequested)
            return FALSE;
        ::SetWindowLongPtrA(hwnd, DWLP_MSGRESULT, static_cast<LONG_PTR>(result));
        return TRUE;
    }

    // The plain entry point handed to the dialog functions as the procedure.
    static INT_PTR Proc(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam)
    {
        return Route(hwnd, message, wParam, lParam);
    }
};

namespace {

// The template's own style: whether it asks to be shown at once or is a child decides centring.
DWORD TemplateStyle(HINSTANCE module, LPCSTR name)
{
    HRSRC resource = ::FindResourceA(module, name, RT_DIALOG);
    if (!resource)
        return 0;
    const auto* dialogTemplate
        = static_cast<const DialogTemplate*>(::LockResource(::LoadResource(module, resource)));
    return dialogTemplate ? dialogTemplate->style : 0;
}

bool SameRect(const RECT& a, const RECT& b)
{
    return a.left == b.left && a.top == b.top && a.right == b.right && a.bottom == b.bottom;
}

} // namespace

CDialog::CDialog(UINT templateId, CWnd* parent)
    : m_nIDTemplate(templateId)
    , m_pParentWnd(parent)
{
}

CDialog::CDialog(LPCSTR templateName, CWnd* parent)
    : m_pParentWnd(parent)
{
    // An integer id passed in pointer form is kept as the numeric id; a real name is copied, so
    // the caller's string need not outlive the object.
    if (templateName && IS_INTRESOURCE(templateName))
        m_nIDTemplate = static_cast<UINT>(reinterpret_cast<std::uintptr_t>(templateName));
    else if (templateName)
        m_strTemplateName = templateName;
}

CDialog::~CDialog()
{
    HWND hwnd = m_hWnd;
    if (!hwnd)
        return;
    // Unbind first: the window's last messages must not reach a half-destroyed object.
    ReleaseBinding();
    // A modal dialog's window is ended by the dialog manager's loop, so only a modeless window is
    // destroyed here.
    if (!m_bModal && ::IsWindow(hwnd))
        ::DestroyWindow(hwnd);
}

LPCSTR CDialog::TemplateResourceName() const
{
    // A stored name takes priority over the numeric id.
    return m_strTemplateName.empty() ? MAKEINTRESOURCEA(m_nIDTemplate) : m_strTemplateName.c_str();
}

HINSTANCE CDialog::TemplateModule() const
{
    return m_hResourceModule ? m_hResourceModule : AfxGetResourceHandle();
}

HWND CDialog::OwnerWindow() const
{
    if (m_pParentWnd)
        return m_pParentWnd->m_hWnd;
    CWinApp* app = AfxGetApp();
    // The main window owns the dialog unless it is this dialog itself or no longer exists; in
    // those cases the dialog gets no owner.
    if (app && app->m_pMainWnd && app->m_pMainWnd != this && app->m_pMainWnd->IsWindow())
        return app->m_pMainWnd->m_hWnd;
    return nullptr;
}

INT_PTR CDialog::DoModal()
{
    // -1 is also what DialogBoxParamA answers on failure, so a dialog that is already showing
    // reports as a failed run.
    if (m_hWnd)
        return -1;
    m_bModal = true;
    // Blocks until EndDialog is called; the answer is the value passed to it.
    const INT_PTR result = ::DialogBoxParamA(TemplateModule(), TemplateResourceName(), OwnerWindow(),
        &CDialogAccess::Proc, reinterpret_cast<LPARAM>(this));
    m_bModal = false;
    // A dialog answered without being shown never had a window; one that ended has none now.
    ReleaseBinding();
    return result;
}

BOOL CDialog::Create(UINT templateId, CWnd* parent)
{
    m_nIDTemplate = templateId;
    // Clearing the name makes the new id the one TemplateResourceName uses.
    m_strTemplateName.clear();
    if (parent)
        m_pParentWnd = parent;
    return Create();
}

BOOL CDialog::Create()
{
    if (m_hWnd)
        return FALSE;
    m_bModal = false;
    HWND hwnd = ::CreateDialogParamA(TemplateModule(), TemplateResourceName(), OwnerWindow(),
        &CDialogAccess::Proc, reinterpret_cast<LPARAM>(this));
    // The window is bound during WM_INITDIALOG, which arrives before CreateDialogParamA returns,
    // so m_hWnd is already set here on success.
    return hwnd != nullptr;
}

void CDialog::EndDialog(int result)
{
    if (!m_hWnd)
        return;
    // ::EndDialog only marks the modal loop to finish. A modeless window is destroyed at once, and
    // its WM_DESTROY route unbinds it.
    if (m_bModal)
        ::EndDialog(m_hWnd, result);
    else
        DestroyWindow();
}

LRESULT CDialog::WindowProc(UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        // The rectangle before OnInitDialog, compared afterwards to see whether the handler placed
        // the window itself.
        RECT before;
        ::GetWindowRect(m_hWnd, &before);
        const BOOL result = OnInitDialog();
        const DWORD style = TemplateStyle(TemplateModule(), TemplateResourceName());
        RECT after;
        // Centres only when the window still exists, the template is neither visible nor a child,
        // and the rectangle is unchanged. OnInitDialog can end a modeless dialog and clear m_hWnd,
        // which is why the window is checked first.
        if (m_hWnd && !(style & (WS_VISIBLE | WS_CHILD)) && ::GetWindowRect(m_hWnd, &after)
            && SameRect(before, after))
            CenterWindow();
        return result;
    }
    case WM_KICKIDLE:
        // lParam carries the idle count.
        return OnKickIdle(wParam, lParam);
    default:
        return CWnd::WindowProc(message, wParam, lParam);
    }
}

BOOL CDialog::OnInitDialog()
{
    // Fills the controls from the members before the dialog is shown.
    UpdateData(FALSE);
    return TRUE;
}

void CDialog::OnOK()
{
    // A failed exchange keeps the dialog open, with the offending control focused.
    if (!UpdateData(TRUE))
        return;
    EndDialog(IDOK);
}

void CDialog::OnCancel()
{
    EndDialog(IDCANCEL);
}

BOOL CDialog::OnCommand(UINT id, UINT code)
{
    // Enter and Escape arrive from the dialog manager as IDOK and IDCANCEL with code 0, the same
    // value as BN_CLICKED, so these keys reach OnOK and OnCancel too.
    if (code != BN_CLICKED)
        return FALSE;
    if (id == IDOK) {
        OnOK();
        return TRUE;
    }
    if (id == IDCANCEL) {
        OnCancel();
        return TRUE;
    }
    return FALSE;
}

void CDialog::DoDataExchange(CDataExchange*) { }

LRESULT CDialog::OnKickIdle(WPARAM, LPARAM lParam)
{
    return OnIdle(static_cast<LONG>(lParam));
}

BOOL CDialog::OnIdle(LONG)
{
    // No idle work by default; the answer goes back as the WM_KICKIDLE result.
    return FALSE;
}

BOOL CDialog::UpdateData(BOOL saveAndValidate)
{
    if (!m_hWnd)
        return FALSE;
    // The exchange object carries the direction and the failure flag to every DDX_ call made from
    // DoDataExchange.
    CDataExchange exchange(this, saveAndValidate);
    DoDataExchange(&exchange);
    return exchange.m_bFailed ? FALSE : TRUE;
}
