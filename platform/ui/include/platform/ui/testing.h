// Acting as the user, for tests and the headless host: real Qt interactions on the controls,
// so that every notification comes as it would from a person. And a scripted modal user that
// answers modal loops from a script and records every message box.
#pragma once

#include <platform/ui/modal.h>
#include <platform/ui/types.h>

#include <deque>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

// A mouse click on a button, check box, radio button or static (BN_CLICKED / STN_CLICKED follow).
bool UserClick(HWND control);
// Chooses an entry of a drop-down list or list box as the user does (CBN_SELCHANGE / LBN_SELCHANGE).
bool UserChooseComboItem(HWND combo, int index);
bool UserChooseListItem(HWND list, int index);
// Replaces the edit's text by typing it (key presses: ES_NUMBER and length limits apply).
bool UserType(HWND edit, const std::string& text);
// Clicks a list-view row (-1: below the last row): selection, then NM_CLICK.
bool UserClickListViewRow(HWND listView, int row);
// Types an address into an IP-address control field by field ("" leaves a field empty).
bool UserTypeAddress(HWND ipAddress, const std::string& dotted);
// Gives the control the focus and types the keys one by one into whichever widget of its window
// has the focus then, as a person's typing follows the focus: characters, and "{Right}",
// "{Left}", "{Backspace}" for those keys.
bool UserTypeKeys(HWND control, const std::string& keys);
// Clicks a tab of a tab control (TCN_SELCHANGING, then TCN_SELCHANGE when it was not refused).
bool UserChooseTab(HWND tabControl, int index);
// Presses Enter / Escape in a dialog (IDOK / IDCANCEL commands), or closes it with its close box.
bool UserPressEnter(HWND dialog);
bool UserPressEscape(HWND dialog);
bool UserClose(HWND dialog);
// Chooses an entry of the window's system menu (WM_SYSCOMMAND with its id).
bool UserChooseSystemMenu(HWND window, UINT id);
// Moves the mouse over the window (WM_SETCURSOR follows, as for any mouse movement); the cursor
// then shown. A window that is not shown is asked directly.
HCURSOR UserHover(HWND window);
// In the real pop-up menu open now (TrackPopupMenu without a modal user): clicks the entry with
// the command id, or dismisses the menu. False when no menu is open or the entry is missing or
// greyed. Call them from another thread while the user-interface thread tracks the menu.
bool UserChooseMenuCommand(UINT id);
bool UserDismissMenu();

// What the user reads in a dialog's control (its window text), and whether it takes input.
std::string ControlText(HWND dialog, int id);
bool ControlEnabled(HWND dialog, int id);

// Renders what the window shows now (children included) into a PNG file.
bool SaveWindowPicture(HWND window, const std::string& pngPath);
// The colour of one pixel of what the window shows (client coordinates).
COLORREF WindowPixel(HWND window, int x, int y);

// How a scripted user answers a library's named modal window by running it for real: the
// library's dialog box opens and `act` works inside it, as DialogAnswer::RunAndAct does.
struct RunReal {
    std::function<void(HWND)> act;
    INT_PTR resultIfLeftOpen = -1;
};

// A modal user driven by a script: answers in order of the queues, records every message box.
// An unexpected modal loop (empty queue) is recorded in `unexpected` and answered with cancel.
class ScriptedUser : public ModalUser {
public:
    struct RecordedMessageBox {
        std::string text;
        std::string caption;
        UINT icon = 0;
        UINT buttons = 0;
        int answer = 0;
    };

    ScriptedUser(); // installs itself
    ~ScriptedUser() override; // restores the previous modal user
    ScriptedUser(const ScriptedUser&) = delete;
    ScriptedUser& operator=(const ScriptedUser&) = delete;

    // Queued answers. Message boxes without a queued answer get IDOK (or IDYES/IDCANCEL... the
    // box's first button) and are still recorded.
    void AnswerNextMessageBox(int answer) { messageBoxAnswers.push_back(answer); }
    void ChooseFile(const std::string& path) { fileAnswers.push_back(path); }
    void CancelFileDialog() { fileAnswers.push_back(std::string()); }
    void AnswerNextDialog(DialogAnswer answer) { dialogAnswers.push_back(std::move(answer)); }
    // Answers for one template id regardless of order (taken before the queue).
    void AnswerDialog(int templateId, DialogAnswer answer) { dialogById[templateId] = std::move(answer); }
    // Property sheets, in order; a sheet with nothing queued is unexpected and cancelled (0).
    void AnswerNextPropertySheet(DialogAnswer answer) { sheetAnswers.push_back(std::move(answer)); }
    void AnswerNamed(const std::string& name, std::function<INT_PTR(const NamedModalRequest&)> answer)
    {
        namedAnswers[name] = NamedAnswer{ std::move(answer), std::nullopt };
    }
    // Runs the named window for real each time it opens and acts inside it; the window's own
    // result is returned.
    void AnswerNamed(const std::string& name, RunReal run)
    {
        namedAnswers[name] = NamedAnswer{ nullptr, std::move(run) };
    }
    // Pop-up menus, in order: the command to choose (0: dismiss the menu). A menu with nothing
    // queued, or a queued command it does not offer (or greys), is unexpected and chooses nothing.
    void ChooseNextMenuCommand(UINT id) { menuAnswers.push_back(id); }

    int AnswerMessageBox(const MessageBoxRequest& request) override;
    std::string AnswerFileOpen(const FileOpenRequest& request) override;
    DialogAnswer AnswerDialog(const DialogRequest& request) override;
    INT_PTR AnswerNamedModal(
        const NamedModalRequest& request, const std::function<INT_PTR()>& runReal) override;
    DialogAnswer AnswerPropertySheet(const PropertySheetRequest& request) override;
    UINT AnswerPopupMenu(const PopupMenuRequest& request) override;

    std::vector<RecordedMessageBox> messageBoxes;
    std::vector<FileOpenRequest> fileRequests;
    std::vector<DialogRequest> dialogRequests;
    std::vector<PropertySheetRequest> sheetRequests;
    std::vector<PopupMenuRequest> menuRequests; // every menu tracked, with its entries
    std::vector<std::string> unexpected;

private:
    std::deque<int> messageBoxAnswers;
    std::deque<std::string> fileAnswers;
    std::deque<DialogAnswer> dialogAnswers;
    std::deque<DialogAnswer> sheetAnswers;
    std::map<int, DialogAnswer> dialogById;
    struct NamedAnswer {
        std::function<INT_PTR(const NamedModalRequest&)> answer;
        std::optional<RunReal> real;
    };
    std::map<std::string, NamedAnswer> namedAnswers;
    // The answer for the dialog box a named window run for real opens next.
    std::vector<DialogAnswer> realWindowAnswers;
    std::deque<UINT> menuAnswers;
    ModalUser* previous = nullptr;
};
