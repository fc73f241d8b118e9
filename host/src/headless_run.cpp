/*
 * Runs a parsed script against a live property sheet and prints what a user would see. RunHeadless
 * arranges for the session's sheet to run for real and hands it to ScriptRunner inside the sheet's
 * modal loop. The runner turns each action into a simulated user action and echoes it, while
 * HeadlessUser, a ScriptedUser, prints every message box, dialog box and file dialog with the
 * answer it gets. Answers queued by "answer", "dialog" and "file" are used up by the next box of
 * that kind. A failed action sets the runner's shared failed flag, which stops the remaining
 * actions, including those of the outer script when the failure happens inside a dialog box.
 */
#include <host/headless_run.h>

#include <platform/ui.h>
#include <platform/ui/testing.h>

#include <ostream>

namespace {

const char* IconName(UINT icon)
{
    switch (icon) {
    case MB_ICONERROR:
        return "error";
    case MB_ICONQUESTION:
        return "question";
    case MB_ICONWARNING:
        return "warning";
    case MB_ICONINFORMATION:
        return "information";
    default:
        return "no icon";
    }
}

const char* AnswerName(int answer)
{
    static const char* const names[] = { "none", "ok", "cancel", "abort", "retry", "ignore", "yes", "no" };
    // The indexes follow AnswerFromWord's numbering, so 6 prints "yes"; 0 prints "none", and
    // anything outside 0 to 7 prints "other".
    return answer >= 0 && answer <= 7 ? names[answer] : "other";
}

// Prints each message box and dialog box as the user meets it.
class HeadlessUser : public ScriptedUser {
public:
    explicit HeadlessUser(std::ostream& out)
        : m_out(out)
    {
    }

    int AnswerMessageBox(const MessageBoxRequest& request) override
    {
        // The base class picks the queued answer; this override only prints afterwards, so the
        // printed answer is the one actually returned.
        const int answer = ScriptedUser::AnswerMessageBox(request);
        m_out << "message box: " << OneLine(request.caption) << " | " << IconName(request.Icon()) << " | "
              << OneLine(request.text) << " | " << AnswerName(answer) << std::endl;
        return answer;
    }

    DialogAnswer AnswerDialog(const DialogRequest& request) override
    {
        // The base class records a box it had no queued answer for in `unexpected`; growth of that
        // list during the call is how an unscripted box is told apart from a scripted one.
        const std::size_t unexpectedBefore = unexpected.size();
        DialogAnswer answer = ScriptedUser::AnswerDialog(request);
        // A negative templateId makes the template's name print instead of its number.
        const std::string name
            = request.templateId >= 0 ? std::to_string(request.templateId) : request.templateName;
        if (unexpected.size() > unexpectedBefore)
            m_out << "dialog box " << name << ": no answer in the script, cancelled" << std::endl;
        else if (answer.runForReal)
            m_out << "dialog box " << name << ": shown" << std::endl;
        else
            m_out << "dialog box " << name << ": answered " << answer.result << std::endl;
        return answer;
    }

    std::string AnswerFileOpen(const FileOpenRequest& request) override
    {
        // Uses the same test as AnswerDialog; an empty choice otherwise prints as cancelled.
        const std::size_t unexpectedBefore = unexpected.size();
        std::string chosen = ScriptedUser::AnswerFileOpen(request);
        m_out << "file dialog: " << OneLine(request.title) << " | ";
        if (unexpected.size() > unexpectedBefore)
            m_out << "no answer in the script, cancelled";
        else
            m_out << (chosen.empty() ? std::string("cancelled") : chosen);
        m_out << std::endl;
        return chosen;
    }

private:
    std::ostream& m_out;
};

class ScriptRunner {
public:
    ScriptRunner(HeadlessUser& user, std::ostream& out, std::ostream& err)
        : m_user(user)
        , m_out(out)
        , m_err(err)
    {
    }

    // Acts inside the sheet's modal loop.
    void Act(HWND sheet, const std::vector<ScriptCommand>& script)
    {
        // Kept for RunActions, Do and the helpers, which reach the sheet through it even while a
        // dialog box's actions run.
        m_sheet = sheet;
        RunActions(script, nullptr);
        // Cancel closes a sheet the script left open so that the session can end; after a failure
        // the note is left out because the error is already on err.
        if (IsWindowVisible(sheet)) {
            if (!failed)
                m_out << "script ended with the sheet open: pressing Cancel" << std::endl;
            UserClick(GetDlgItem(sheet, IDCANCEL));
        }
    }

    bool failed = false;

private:
    // The actions act on the sheet's current page, or on `dialog` when they run inside one.
    void RunActions(const std::vector<ScriptCommand>& actions, HWND dialog)
    {
        // The echo strips leading blanks and marks actions inside a dialog box with an extra ">".
        const char* prompt = dialog != nullptr ? ">> " : "> ";
        for (std::size_t i = 0; i < actions.size() && !failed; ++i) {
            const ScriptCommand& command = actions[i];
            m_out << prompt
                  << command.source.substr(
                         std::min(command.source.size(), command.source.find_first_not_of(" \t")))
                  << std::endl;
            HWND window = dialog != nullptr ? dialog : m_sheet;
            // Checked before every action, because the previous one (ok, cancel, or a button of
            // the page) may have closed the window.
            if (!IsWindow(window) || !IsWindowVisible(window)) {
                Fail(command,
                    dialog != nullptr ? "the dialog box is already closed" : "the sheet is already closed");
                return;
            }
            if (command.kind == ScriptCommand::Kind::DialogOpen) {
                // The parser guarantees the matching end.
                std::size_t end = i + 1;
                while (actions[end].kind != ScriptCommand::Kind::DialogEnd)
                    ++end;
                QueueDialogActions(
                    std::vector<ScriptCommand>(actions.begin() + static_cast<std::ptrdiff_t>(i) + 1,
                        actions.begin() + static_cast<std::ptrdiff_t>(end)));
                i = end;
                continue;
            }
            std::string problem;
            if (!Do(dialog, command, problem)) {
                Fail(command, problem);
                return;
            }
            // Lets the messages the action caused run before the next action, so that the next
            // action sees their effect.
            ProcessPendingEvents();
        }
    }

    void QueueDialogActions(std::vector<ScriptCommand> actions)
    {
        // The actions do not run now: they become the answer for the next dialog box, which a
        // later action has to open. IDCANCEL is the result for a box they leave open.
        m_user.AnswerNextDialog(DialogAnswer::RunAndAct(
            [this, actions = std::move(actions)](HWND box) {
                // Runs inside that box's modal loop, with the box as the target of every control
                // action.
                RunActions(actions, box);
                if (IsWindow(box) && IsWindowVisible(box))
                    m_out << "dialog box still open: cancelled" << std::endl;
            },
            IDCANCEL));
    }

    void Fail(const ScriptCommand& command, const std::string& problem)
    {
        failed = true;
        m_err << "corvane-host: script line " << command.line << ": " << problem << std::endl;
    }

    HWND Control(HWND dialog, int id, std::string& problem)
    {
        // Without a dialog box, controls come from the sheet's current page, so after a refused
        // tab change they still come from the old page.
        HWND holder = dialog != nullptr ? dialog : PropSheet_GetCurrentPageHwnd(m_sheet);
        HWND control = holder != nullptr ? GetDlgItem(holder, id) : nullptr;
        if (control == nullptr)
            problem = (dialog != nullptr ? "the dialog box has no control " : "the page has no control ")
                + std::to_string(id);
        return control;
    }

    static std::string Unreachable(int id)
    {
        return "control " + std::to_string(id) + " is hidden or disabled";
    }

    bool Do(HWND dialog, const ScriptCommand& command, std::string& problem)
    {
        using K = ScriptCommand::Kind;
        HWND sheet = m_sheet;
        // These act on the sheet itself, so they are rejected while the actions target a dialog
        // box.
        const bool sheetAction = command.kind == K::Tab || command.kind == K::Leave
            || command.kind == K::Apply || command.kind == K::Ok || command.kind == K::Cancel;
        if (dialog != nullptr && sheetAction) {
            problem = "this acts on the sheet; inside a dialog box click its buttons";
            return false;
        }
        switch (command.kind) {
        case K::Tab: {
            HWND tabs = PropSheet_GetTabControl(sheet);
            const int count = static_cast<int>(SendMessageA(tabs, TCM_GETITEMCOUNT, 0, 0));
            if (command.control < 0 || command.control >= count) {
                problem = "there is no page " + std::to_string(command.control)
                    + " (pages: " + std::to_string(count) + ")";
                return false;
            }
            UserChooseTab(tabs, command.control);
            // The current page may refuse to be left, so the selection is read back instead of the
            // move being assumed.
            const bool moved = SendMessageA(tabs, TCM_GETCURSEL, 0, 0) == command.control;
            m_out << (moved ? "page " + std::to_string(command.control) + " shown"
                            : std::string("page stays"))
                  << std::endl;
            return true;
        }
        case K::Type: {
            HWND edit = Control(dialog, command.control, problem);
            if (edit == nullptr)
                return false;
            if (!UserType(edit, command.text)) {
                problem = Unreachable(command.control);
                return false;
            }
            return true;
        }
        case K::Click: {
            HWND button = Control(dialog, command.control, problem);
            if (button == nullptr)
                return false;
            if (!UserClick(button)) {
                problem = Unreachable(command.control);
                return false;
            }
            return true;
        }
        case K::Choose:
            return Choose(dialog, command, problem);
        case K::Leave: {
            HWND page = PropSheet_GetCurrentPageHwnd(sheet);
            PSHNOTIFY note;
            note.hdr.hwndFrom = sheet;
            note.hdr.code = PSN_KILLACTIVE;
            // Sends the page the same PSN_KILLACTIVE the sheet sends before switching and reads a
            // non-zero return as a refusal; no page is switched either way.
            const LRESULT refused = SendMessageA(page, WM_NOTIFY, 0, reinterpret_cast<LPARAM>(&note));
            m_out << (refused != 0 ? "page stays" : "page left") << std::endl;
            return true;
        }
        case K::Apply:
            // A failed click means Apply cannot be pressed until an edit marks the sheet changed;
            // this is reported, not treated as a failure.
            if (!UserClick(GetDlgItem(sheet, IDC_PROPSHEET_APPLY)))
                m_out << "Apply is not available (nothing changed)" << std::endl;
            return true;
        case K::Ok:
            UserClick(GetDlgItem(sheet, IDOK));
            // The sheet can stay open, for instance when a page refuses; the script then goes on
            // with it.
            if (IsWindowVisible(sheet))
                m_out << "sheet stays open" << std::endl;
            return true;
        case K::Cancel:
            UserClick(GetDlgItem(sheet, IDCANCEL));
            return true;
        case K::Answer:
            // Only queues the answer; the next message box uses it.
            m_user.AnswerNextMessageBox(command.control);
            return true;
        case K::Dialog:
            m_user.AnswerNextDialog(DialogAnswer::With(command.control));
            return true;
        // RunActions skips each whole "dialog open" to "dialog end" block, so these two kinds
        // never arrive here.
        case K::DialogOpen:
        case K::DialogEnd:
            return true;
        case K::Show:
            return Show(dialog, command.control, problem);
        case K::File:
            // Answers the next file dialog; "cancel" cancels it.
            if (command.text == "cancel")
                m_user.CancelFileDialog();
            else
                m_user.ChooseFile(command.text);
            return true;
        case K::Row:
            return Row(dialog, command, problem);
        case K::Render:
            // Pending events run first so that the picture shows what the last action drew.
            ProcessPendingEvents(50);
            if (!SaveWindowPicture(dialog != nullptr ? dialog : sheet, command.text)) {
                problem = "cannot write the picture " + command.text;
                return false;
            }
            m_out << "rendered " << command.text << std::endl;
            return true;
        }
        return false;
    }

    bool Choose(HWND dialog, const ScriptCommand& command, std::string& problem)
    {
        HWND combo = Control(dialog, command.control, problem);
        if (combo == nullptr)
            return false;
        // An exact text match wins; only when there is none is the text read as an index. With
        // entries "Off", "2", "On", the entry "2" selects index 1, the entry "0" selects "Off",
        // and "2x" matches neither and fails.
        int index = static_cast<int>(SendMessageA(combo, CB_FINDSTRINGEXACT, static_cast<WPARAM>(-1),
            reinterpret_cast<LPARAM>(command.text.c_str())));
        if (index < 0) {
            char* end = nullptr;
            const long number = std::strtol(command.text.c_str(), &end, 10);
            // The whole text must be a decimal number; a negative one gives an index below zero
            // and fails like a miss.
            index = end != command.text.c_str() && *end == '\0' ? static_cast<int>(number) : -1;
        }
        if (index < 0 || !UserChooseComboItem(combo, index)) {
            problem = "control " + std::to_string(command.control) + " offers no entry \"" + command.text
                + "\" (or is hidden or disabled)";
            return false;
        }
        return true;
    }

    bool Row(HWND dialog, const ScriptCommand& command, std::string& problem)
    {
        HWND list = Control(dialog, command.control, problem);
        if (list == nullptr)
            return false;
        char* end = nullptr;
        const long row = std::strtol(command.text.c_str(), &end, 10);
        // Only whole non-negative decimals count as rows; the list view decides whether that row
        // exists.
        const bool number = end != command.text.c_str() && *end == '\0' && row >= 0;
        if (!number || !UserClickListViewRow(list, static_cast<int>(row))) {
            problem = "control " + std::to_string(command.control) + " has no row \"" + command.text
                + "\" (or is hidden or disabled)";
            return false;
        }
        return true;
    }

    bool Show(HWND dialog, int id, std::string& problem)
    {
        HWND control = Control(dialog, id, problem);
        if (control == nullptr)
            return false;
        // Text longer than 1023 characters is cut off; the last byte holds the terminator.
        char text[1024] = {};
        GetWindowTextA(control, text, static_cast<int>(sizeof text));
        m_out << "control " << id << ": \"" << OneLine(text) << "\"";
        // IsDlgButtonChecked finds a control by its parent and id, hence the parent.
        HWND page = GetParent(control);
        if (IsDlgButtonChecked(page, id) == BST_CHECKED)
            m_out << " checked";
        if (!IsWindowEnabled(control))
            m_out << " disabled";
        if (!IsWindowVisible(control))
            m_out << " hidden";
        m_out << std::endl;
        return true;
    }

    HeadlessUser& m_user;
    std::ostream& m_out;
    std::ostream& m_err;
    HWND m_sheet = nullptr;
};

} // namespace

std::string OneLine(const std::string& text)
{
    std::string line;
    for (char c : text) {
        if (c == '\n')
            line += "\\n";
        else if (c == '\r')
            line += "\\r";
        else if (c == '\\')
            line += "\\\\";
        else
            line += c;
    }
    return line;
}

void PrintTable(const HostTable& table, std::ostream& out)
{
    out << "parameters (" << table.Count() << " entries):" << std::endl;
    // Uses the parameter file's own entry format, so the printed table reads like the file.
    for (std::size_t i = 0; i < table.Count(); ++i)
        out << ParameterFile::EntryLine(i, table.Value(i)) << std::endl;
}

int RunHeadless(PageSession& session, const std::vector<ScriptCommand>& script, const std::string& caption,
    std::ostream& out, std::ostream& err)
{
    HeadlessUser user(out);
    ScriptRunner runner(user, out, err);
    // Must be queued before Run opens the sheet: the sheet then runs for real, and the script runs
    // inside its modal loop.
    user.AnswerNextPropertySheet(DialogAnswer::RunAndAct([&](HWND sheet) {
        out << "page \"" << session.PageTitle() << "\" of " << session.Plugin().path << std::endl;
        runner.Act(sheet, script);
    }));
    // Save reports go to out, between the echo lines of the actions that caused them.
    session.report = [&](const std::string& line) { out << line << std::endl; };
    std::string error;
    const INT_PTR result = session.Run(caption, error);
    if (result < 0) {
        err << "corvane-host: " << error << std::endl;
        return HostExitFailure;
    }
    out << (result == 1 ? "sheet: applied" : "sheet: cancelled") << std::endl;
    PrintTable(session.Table(), out);
    // A failed save outranks a script error, because the parameter file may then not hold what the
    // sheet applied.
    if (!session.SavesSucceeded())
        return HostExitFailure;
    return runner.failed ? HostExitScriptError : HostExitOk;
}
