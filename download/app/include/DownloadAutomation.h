// Unattended runs of the Download dialog, for end-to-end tests and demonstrations of the real
// program without a person: when CORVANE_DOWNLOAD_SCRIPT names a script file, its steps act as
// the user (choose a file, pick a recent file, click, press Escape) and "report" prints what the
// dialog shows on standard output. Without the variable nothing changes.
//
// Script lines (blank lines and lines starting with '#' are skipped):
//   open <path>      "OS-File..." and the path chosen in the file dialog
//   recent <index>   the arrow button and recent-file entry <index> (0-based) chosen
//   click <id>       a click on the control
//   escape           Escape in the dialog
//   gateway <choice> how the gateway's parameter dialog is answered from now on: "cancel"
//                    (the default) or "first" (OK with the first device the gateway lists)
//   wait-ready       lets the dialog work until "Transfer OS to Device" is enabled again (the
//                    gateway steps and transfers are over), at most 120 s
//   wait-for <path>  lets the dialog work until the path exists (a device plugged in), at most
//                    120 s
//   report           prints status, file information, device information, the two state
//                    icons, the progress bar, the status texts set since the last report,
//                    command states, status-bar panes, and the message boxes and gateway
//                    parameter dialogs shown since the last report
// The dialog is closed (as Escape would) when the script ends with it still open.
#pragma once

#include <platform/ui/types.h>

#include <memory>
#include <string>
#include <vector>

class COsDownloadDlg;
class ScriptedUser;
struct NamedModalRequest;

inline constexpr char kDownloadScriptVariable[] = "CORVANE_DOWNLOAD_SCRIPT";

class DownloadAutomation {
public:
    // Installs the scripted user when the variable names a readable script; it answers the
    // main dialog's modal run, so construct this before the dialog is run.
    explicit DownloadAutomation(COsDownloadDlg& dialog);
    ~DownloadAutomation();
    DownloadAutomation(const DownloadAutomation&) = delete;
    DownloadAutomation& operator=(const DownloadAutomation&) = delete;

    bool IsActive() const { return m_user != nullptr; }

private:
    void Run(HWND dialog);
    void Report(HWND dialog);
    void WaitReady(HWND dialog);
    void WaitFor(HWND dialog, const std::string& path);
    INT_PTR AnswerGatewayDialog(const NamedModalRequest& request);

    const COsDownloadDlg& m_dialog;
    // Status texts as they were set, a repeated one once, until the next report.
    std::vector<std::string> m_statusHistory;
    std::vector<std::string> m_steps;
    std::unique_ptr<ScriptedUser> m_user;
    std::size_t m_reportedBoxes = 0;
    bool m_bChooseFirstDevice = false;
    // What each gateway parameter dialog found, until the next report.
    std::vector<std::string> m_gatewayDialogs;
};

// A text on one line: CR, LF and backslash written as \r, \n and \\.
std::string EscapeForReport(const std::string& text);
