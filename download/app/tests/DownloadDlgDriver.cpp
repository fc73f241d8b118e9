#include "DownloadDlgDriver.h"

#include "DownloadApp.h"
#include "DownloadResourceIds.h"

#include <platform/base.h>

namespace dltest {

namespace {

class RecordingSession : public DownloadGatewaySession {
public:
    RecordingSession(RecordingBackends& r, DownloadDialogAccess& d)
        : m_r(r)
        , m_d(d)
    {
    }
    bool Lookup(bool tcpAllowed) override
    {
        m_r.calls.push_back(std::string("Lookup(") + (tcpAllowed ? "1" : "0") + ")");
        // A failed lookup clears busy here, as the real session does before it returns false.
        if (!m_r.lookupSucceeds)
            m_d.SetBusy(false);
        return m_r.lookupSucceeds;
    }
    bool ConnectDevicePath() override
    {
        m_r.calls.push_back("ConnectDevicePath");
        // Failure clears busy before returning, so the dialog's commands come back as after a real
        // failed connect.
        if (!m_r.connectSucceeds) {
            m_d.SetBusy(false);
            return false;
        }
        return true;
    }
    bool ConnectCardPath() override
    {
        m_r.calls.push_back("ConnectCardPath");
        // Same as the device path: a refused connect leaves the dialog not busy.
        if (!m_r.connectSucceeds)
            m_d.SetBusy(false);
        return m_r.connectSucceeds;
    }
    void Close() override { m_r.calls.push_back("Close"); }
    void OnTimer(UINT_PTR id) override { m_r.calls.push_back("Timer(" + std::to_string(id) + ")"); }
    void OnNotification(WPARAM kind, LPARAM size) override
    {
        m_r.calls.push_back("Notify(" + std::to_string(kind) + "," + std::to_string(size) + ")");
    }

private:
    RecordingBackends& m_r;
    DownloadDialogAccess& m_d;
};

class RecordingTransfer : public DownloadSerialTransfer {
public:
    RecordingTransfer(RecordingBackends& r, DownloadDialogAccess& d)
        : m_r(r)
        , m_d(d)
    {
    }
    void RunTransfer() override
    {
        m_r.calls.push_back("RunTransfer");
        // Without a scripted action the transfer only logs, leaving the dialog's running and busy
        // flags as they were.
        if (m_r.onRunTransfer)
            m_r.onRunTransfer(m_d);
    }
    bool IsPortOpen() const override { return m_r.portOpen; }
    void ClosePort() override
    {
        m_r.calls.push_back("ClosePort");
        // Later IsPortOpen calls answer false until a test sets portOpen again.
        m_r.portOpen = false;
    }

private:
    RecordingBackends& m_r;
    DownloadDialogAccess& m_d;
};

} // namespace

DownloadBackends RecordingBackends::Make()
{
    return { [this](DownloadDialogAccess& d) -> std::unique_ptr<DownloadGatewaySession> {
                // Recorded when the application asks for its session, so RunDownload can hand act
                // the dialog object.
                dialog = dynamic_cast<COsDownloadDlg*>(&d);
                return std::make_unique<RecordingSession>(*this, d);
            },
        [this](DownloadDialogAccess& d) -> std::unique_ptr<DownloadSerialTransfer> {
            return std::make_unique<RecordingTransfer>(*this, d);
        } };
}

DownloadRun RunDownload(const std::vector<std::string>& arguments, ScriptedUser& user,
    RecordingBackends& backends, const std::function<void(HWND, COsDownloadDlg&)>& act)
{
    // Registered before the run because the dialog is modal: the answer runs inside its loop, lets
    // initialisation settle, calls act, then ends the dialog with IDCANCEL.
    user.AnswerDialog(IDD_OSDOWNLOAD_DIALOG,
        DialogAnswer::RunAndAct(
            [&](HWND dialog) {
                Settle();
                act(dialog, *backends.dialog);
            },
            IDCANCEL));
    // argv[0] is the program name and the list ends with a null pointer; the pointers refer into
    // args, which outlives the run.
    std::vector<std::string> args{ "Download" };
    args.insert(args.end(), arguments.begin(), arguments.end());
    std::vector<char*> argv;
    for (std::string& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);

    DownloadRun run;
    {
        // The application is destroyed at the end of this scope, before the captured dialog
        // pointer is cleared.
        COsDownloadApp app(backends.Make());
        run.exitCode = RunApplication(app, static_cast<int>(args.size()), argv.data());
        run.dialogResult = app.m_nDialogResult;
        run.commandLine = app.m_strCommandLine;
    }
    backends.dialog = nullptr;
    run.unexpected = user.unexpected;
    // The next run starts from the process default, as a new program would.
    SetThreadLocale(MAKELCID(MAKELANGID(LANG_ENGLISH, SUBLANG_NEUTRAL), SORT_DEFAULT));
    return run;
}

std::string PaneText(HWND dialog, int pane)
{
    // SB_GETTEXTA copies the pane's text into this zeroed buffer, so a pane with no text gives an
    // empty string.
    char text[1024] = {};
    SendMessageA(GetDlgItem(dialog, IDC_STATUS_BAR), SB_GETTEXTA, static_cast<WPARAM>(pane),
        reinterpret_cast<LPARAM>(text));
    return text;
}

RECT TemplateRect(HWND dialog, short x, short y, short cx, short cy)
{
    // The corner and the size are mapped separately: the right edge is the mapped left plus the
    // mapped width, not a mapping of x + cx.
    RECT position{ x, y, x, y };
    MapDialogRect(dialog, &position);
    RECT size{ 0, 0, cx, cy };
    MapDialogRect(dialog, &size);
    return { position.left, position.top, position.left + size.right, position.top + size.bottom };
}

RECT ControlRect(HWND dialog, int id)
{
    RECT r{};
    HWND control = GetDlgItem(dialog, id);
    // An unknown id gives an all-zero rectangle.
    if (control == nullptr)
        return r;
    GetWindowRect(control, &r);
    POINT corners[2] = { { r.left, r.top }, { r.right, r.bottom } };
    // GetWindowRect gives screen coordinates; these become dialog client coordinates, comparable
    // with TemplateRect.
    MapWindowPoints(nullptr, dialog, corners, 2);
    return { corners[0].x, corners[0].y, corners[1].x, corners[1].y };
}

void Settle()
{
    ProcessPendingEvents(30);
}

} // namespace dltest
