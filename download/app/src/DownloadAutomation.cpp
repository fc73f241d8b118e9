/*
 * Drives the download dialog from a text script named by an environment variable. The constructor
 * reads the steps and registers a scripted user that runs them once the dialog appears and that
 * answers the gateway parameter dialog. Run executes one step at a time and pumps events after
 * each. Status changes, message boxes and gateway answers are collected as they happen, and each
 * report step prints them with the state of the controls to standard output.
 */
#include "DownloadAutomation.h"

#include "DownloadDlg.h"
#include "DownloadResourceIds.h"

#include <gateway/parameter_window.h>
#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <chrono>
#include <filesystem>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

int Enabled(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    // Returns 1 or 0 for printing with %d; a missing control counts as disabled.
    return control != nullptr && IsWindowEnabled(control) ? 1 : 0;
}

std::string IconName(UINT icon)
{
    switch (icon) {
    case MB_ICONWARNING:
        return "warning";
    case MB_ICONERROR:
        return "error";
    case MB_ICONINFORMATION:
        return "information";
    case MB_ICONQUESTION:
        return "question";
    default:
        return "none";
    }
}

} // namespace

// Keeps each reported value on one output line: a text with a CR LF between two words prints those
// as \r\n, and a backslash is doubled so it cannot be mistaken for one of these escapes.
std::string EscapeForReport(const std::string& text)
{
    std::string out;
    for (char c : text) {
        if (c == '\r')
            out += "\\r";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\\')
            out += "\\\\";
        else
            out += c;
    }
    return out;
}

DownloadAutomation::DownloadAutomation(COsDownloadDlg& dialog)
    : m_dialog(dialog)
{
    // With no script, or one that cannot be read, no steps are kept and no scripted user or status
    // watcher is set up, so the dialog runs as usual.
    const char* script = std::getenv(kDownloadScriptVariable);
    if (script == nullptr || *script == '\0')
        return;
    std::ifstream in(script);
    if (!in) {
        std::fprintf(stderr, "Download: cannot read the script %s\n", script);
        return;
    }
    // A trailing carriage return is dropped so scripts with Windows line endings read alike; blank
    // lines and lines starting with '#' are skipped.
    for (std::string line; std::getline(in, line);) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        if (line.empty() || line.front() == '#')
            continue;
        m_steps.push_back(line);
    }
    m_user = std::make_unique<ScriptedUser>();
    // A text is added only when it differs from the last one kept, so repeated settings of the
    // same status show once in the history.
    dialog.WatchStatusText([this](const std::string& text) {
        if (m_statusHistory.empty() || m_statusHistory.back() != text)
            m_statusHistory.push_back(text);
    });
    // Run is paired with IDCANCEL as the download dialog's answer; the gateway parameter dialog is
    // answered by AnswerGatewayDialog instead.
    m_user->AnswerDialog(
        IDD_OSDOWNLOAD_DIALOG, DialogAnswer::RunAndAct([this](HWND window) { Run(window); }, IDCANCEL));
    m_user->AnswerNamed(gateway::kParameterDialogModalName,
        [this](const NamedModalRequest& request) { return AnswerGatewayDialog(request); });
}

INT_PTR DownloadAutomation::AnswerGatewayDialog(const NamedModalRequest& request)
{
    auto* record = static_cast<GParameterDialogRecord*>(request.data);
    if (record == nullptr)
        return IDCANCEL;
    // What the dialog's device list would show: the gateway's table, or why it could not be read.
    DeviceTable table;
    std::string error;
    const bool read = gateway::LoadDeviceTable(record->in, table, error);
    // found reads, for example, "3 devices", or "no device table: " followed by the loader's
    // error.
    std::string found = read ? std::to_string(table.GetCount()) + " devices" : "no device table: " + error;
    // Confirmed only after a "gateway first" step, when the table was read and accepting device 0
    // succeeds; any other case cancels.
    const bool confirmed
        = m_bChooseFirstDevice && read && gateway::AcceptParameterDialog(*record, record->in, table, 0);
    m_gatewayDialogs.push_back(found + (confirmed ? ", OK" : ", Cancel"));
    return confirmed ? IDOK : IDCANCEL;
}

void DownloadAutomation::WaitReady(HWND dialog)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // Polls until the to-device button is enabled, the dialog closes or 120 seconds pass, handling
    // pending events between checks.
    while (IsWindow(dialog) && !Enabled(dialog, IDC_TO_DEVICE) && std::chrono::steady_clock::now() < limit)
        ProcessPendingEvents(20);
}

void DownloadAutomation::WaitFor(HWND dialog, const std::string& path)
{
    const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(120);
    // A filesystem error counts as the path not existing yet, so waiting goes on until the limit.
    std::error_code ignored;
    while (IsWindow(dialog) && !std::filesystem::exists(path, ignored)
        && std::chrono::steady_clock::now() < limit)
        ProcessPendingEvents(20);
}

DownloadAutomation::~DownloadAutomation() = default;

void DownloadAutomation::Run(HWND dialog)
{
    ProcessPendingEvents(20);
    for (const std::string& step : m_steps) {
        std::istringstream words(step);
        std::string verb;
        words >> verb;
        std::string argument;
        // The verb is the first word and the argument the rest of the line with leading blanks
        // skipped; "recent 2" chooses ID_RECENT_FILE_FIRST + 2, and a non-numeric argument gives 0
        // through atoi.
        std::getline(words >> std::ws, argument);
        if (verb == "open") {
            m_user->ChooseFile(argument);
            UserClick(GetDlgItem(dialog, IDC_OS_FILE));
        } else if (verb == "recent") {
            m_user->ChooseNextMenuCommand(
                ID_RECENT_FILE_FIRST + static_cast<UINT>(std::atoi(argument.c_str())));
            UserClick(GetDlgItem(dialog, IDC_RECENT_ARROW));
        } else if (verb == "click") {
            UserClick(GetDlgItem(dialog, std::atoi(argument.c_str())));
        } else if (verb == "escape") {
            UserPressEscape(dialog);
        } else if (verb == "gateway") {
            m_bChooseFirstDevice = argument == "first";
        } else if (verb == "wait-ready") {
            WaitReady(dialog);
        } else if (verb == "wait-for") {
            WaitFor(dialog, argument);
        } else if (verb == "report") {
            Report(dialog);
        } else {
            std::fprintf(stderr, "Download: unknown script step \"%s\"\n", step.c_str());
        }
        ProcessPendingEvents(20);
        // A step that closed the dialog ends the script, since later steps would address a
        // destroyed window.
        if (!IsWindow(dialog))
            return;
    }
}

void DownloadAutomation::Report(HWND dialog)
{
    std::printf("status: %s\n", EscapeForReport(ControlText(dialog, IDC_STATUS_TEXT)).c_str());
    std::printf("file-info: %s\n", EscapeForReport(ControlText(dialog, IDC_FILE_INFO)).c_str());
    std::printf("device-info: %s\n", EscapeForReport(ControlText(dialog, IDC_DEVICE_INFO)).c_str());
    std::printf("icons: download=%u flash=%u\n", static_cast<unsigned>(m_dialog.DownloadIcon()),
        static_cast<unsigned>(m_dialog.FlashIcon()));
    std::string history;
    for (const std::string& text : m_statusHistory)
        history += (history.empty() ? "" : " > ") + text;
    // Cleared after printing, so each report shows only the status changes since the previous one.
    m_statusHistory.clear();
    std::printf("status-history: %s\n", EscapeForReport(history).c_str());
    int lower = 0;
    int upper = 0;
    m_dialog.ProgressBar().GetRange(lower, upper);
    std::printf("progress: %d of %d..%d\n", m_dialog.ProgressBar().GetPos(), lower, upper);
    std::printf("enabled: exit=%d os-file=%d arrow=%d to-device=%d to-card=%d\n", Enabled(dialog, IDC_EXIT),
        Enabled(dialog, IDC_OS_FILE), Enabled(dialog, IDC_RECENT_ARROW), Enabled(dialog, IDC_TO_DEVICE),
        Enabled(dialog, IDC_TO_CARD));
    HWND bar = GetDlgItem(dialog, IDC_STATUS_BAR);
    for (int pane = 0; pane < 3 && bar != nullptr; ++pane) {
        char text[512] = {};
        SendMessageA(bar, SB_GETTEXTA, static_cast<WPARAM>(pane), reinterpret_cast<LPARAM>(text));
        std::printf("pane%d: %s\n", pane, EscapeForReport(text).c_str());
    }
    // m_reportedBoxes counts the boxes already printed, so each message box appears in exactly one
    // report.
    for (; m_reportedBoxes < m_user->messageBoxes.size(); ++m_reportedBoxes) {
        const auto& box = m_user->messageBoxes[m_reportedBoxes];
        std::printf("message-box: %s: %s\n", IconName(box.icon).c_str(), EscapeForReport(box.text).c_str());
    }
    for (const std::string& found : m_gatewayDialogs)
        std::printf("gateway-dialog: %s\n", EscapeForReport(found).c_str());
    m_gatewayDialogs.clear();
    // Flushed so a reader of standard output sees the report while the program is still running.
    std::fflush(stdout);
}
