// The one seam every modal loop goes through: dialog boxes, message boxes, the file-open
// dialog and any library's own modal window ("named modal"). Without a modal user installed,
// real windows run modally. Tests and the headless host install a ModalUser that answers them.
#pragma once

#include <platform/ui/types.h>
#include <platform/ui/window.h>

#include <functional>
#include <string>
#include <vector>

// ---- The file-open dialog ------------------------------------------------------------------
inline constexpr DWORD OFN_READONLY = 0x00000001;
inline constexpr DWORD OFN_OVERWRITEPROMPT = 0x00000002;
inline constexpr DWORD OFN_HIDEREADONLY = 0x00000004;
inline constexpr DWORD OFN_NOCHANGEDIR = 0x00000008;
inline constexpr DWORD OFN_ENABLEHOOK = 0x00000020;
inline constexpr DWORD OFN_PATHMUSTEXIST = 0x00000800;
inline constexpr DWORD OFN_FILEMUSTEXIST = 0x00001000;
inline constexpr DWORD OFN_EXPLORER = 0x00080000;

struct OPENFILENAMEA {
    DWORD lStructSize = sizeof(OPENFILENAMEA);
    HWND hwndOwner = nullptr;
    HINSTANCE hInstance = nullptr;
    // Pairs of NUL-terminated texts (display name, then patterns separated by ';'), ended by an
    // extra NUL: "Font-Files (*.xft)\0*.xft\0\0".
    LPCSTR lpstrFilter = nullptr;
    LPSTR lpstrCustomFilter = nullptr;
    DWORD nMaxCustFilter = 0;
    DWORD nFilterIndex = 0; // 1-based; 0 takes the first
    LPSTR lpstrFile = nullptr; // in: initial file name, out: the chosen full path
    DWORD nMaxFile = 0; // characters
    LPSTR lpstrFileTitle = nullptr; // out: the file name without its folder
    DWORD nMaxFileTitle = 0;
    LPCSTR lpstrInitialDir = nullptr;
    LPCSTR lpstrTitle = nullptr;
    DWORD Flags = 0;
    WORD nFileOffset = 0;
    WORD nFileExtension = 0;
    LPCSTR lpstrDefExt = nullptr;
    LPARAM lCustData = 0;
    void* lpfnHook = nullptr;
    LPCSTR lpTemplateName = nullptr;
};
// FALSE when the user cancels or on an error (CommDlgExtendedError tells which; 0 for cancel).
BOOL GetOpenFileNameA(OPENFILENAMEA* ofn);
// The same for a file to write: OFN_OVERWRITEPROMPT asks before an existing file is chosen,
// lpstrDefExt is appended to a name typed without an extension.
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn);
DWORD CommDlgExtendedError();
inline constexpr DWORD FNERR_BUFFERTOOSMALL = 0x3003;
inline constexpr DWORD CDERR_STRUCTSIZE = 0x0001;

// ---- What the seam hands to a modal user --------------------------------------------------

struct MessageBoxRequest {
    HWND owner = nullptr;
    std::string text;
    std::string caption;
    UINT type = 0; // MB_* buttons and icon as the caller gave them
    UINT Icon() const { return type & 0xF0u; }
    UINT Buttons() const { return type & 0x0Fu; }
};

struct FileFilter {
    std::string name; // "Font-Files (*.xft)"
    std::string patterns; // "*.xft" (several separated by ';')
};

struct FileOpenRequest {
    HWND owner = nullptr;
    std::string title;
    std::string initialFolder;
    std::string initialFile;
    std::vector<FileFilter> filters;
    DWORD filterIndex = 0;
    DWORD flags = 0;
    // GetSaveFileNameA: a file to write (it need not exist); answered through AnswerFileOpen.
    bool save = false;
    std::string defaultExtension; // appended (with a dot) to a chosen name without one
};

struct DialogRequest {
    HINSTANCE module = nullptr;
    int templateId = -1; // -1 for a named or indirect template
    std::string templateName; // "COUNTER" for named templates
    HWND owner = nullptr;
    LPARAM initParam = 0;
};

// How a modal user answers a dialog box: either with a result, without showing the dialog, or
// by running it for real and acting inside it: `act` gets the dialog once WM_INITDIALOG has
// run, inside the dialog's modal loop. If the dialog is still open when `act` returns, the
// loop keeps running until the dialog ends (so `act` may also just look and leave the ending
// to the program); a dialog that must end at once is ended with `resultIfLeftOpen` when that
// is set (not -1).
struct DialogAnswer {
    bool runForReal = false;
    INT_PTR result = IDCANCEL_ANSWER;
    std::function<void(HWND)> act;
    INT_PTR resultIfLeftOpen = -1;
    static constexpr INT_PTR IDCANCEL_ANSWER = 2;
    static DialogAnswer With(INT_PTR result)
    {
        DialogAnswer a;
        a.result = result;
        return a;
    }
    static DialogAnswer RunAndAct(std::function<void(HWND)> act, INT_PTR resultIfLeftOpen = -1)
    {
        DialogAnswer a;
        a.runForReal = true;
        a.act = std::move(act);
        a.resultIfLeftOpen = resultIfLeftOpen;
        return a;
    }
};

// A library's own modal window routed through the seam (the gateway's parameter dialog, ...).
struct NamedModalRequest {
    std::string name; // "GClientParameterDialog"
    HWND owner = nullptr;
    void* data = nullptr; // the library's record, for a modal user that fills it in
};

// A property sheet about to be shown (PropertySheetA). `pageTitles` are the pages it starts with;
// pages may add more once they are created.
struct PropertySheetRequest {
    HWND owner = nullptr;
    HINSTANCE module = nullptr;
    std::string caption;
    std::vector<std::string> pageTitles;
};

// A pop-up menu about to be tracked (TrackPopupMenu): its entries as appended.
struct PopupMenuItem {
    UINT flags = 0; // MF_STRING, MF_SEPARATOR, MF_GRAYED
    UINT id = 0;
    std::string text;
    bool Choosable() const { return (flags & (MF_SEPARATOR | MF_GRAYED)) == 0; }
};

struct PopupMenuRequest {
    HWND owner = nullptr;
    POINT at{}; // screen point given to TrackPopupMenu
    UINT flags = 0; // TPM_*
    std::vector<PopupMenuItem> items;
};

// The modal user: answers every modal loop of the process. Methods run on the user-interface
// thread.
class ModalUser {
public:
    virtual ~ModalUser() = default;
    virtual int AnswerMessageBox(const MessageBoxRequest& request) = 0;
    // The chosen full path, or an empty text for "cancel".
    virtual std::string AnswerFileOpen(const FileOpenRequest& request) = 0;
    virtual DialogAnswer AnswerDialog(const DialogRequest& request) = 0;
    // `runReal` shows the library's window for real and returns its result; a modal user can
    // call it (and act meanwhile through other hooks) or return its own result.
    virtual INT_PTR AnswerNamedModal(
        const NamedModalRequest& request, const std::function<INT_PTR()>& runReal)
        = 0;
    // A property sheet is answered as a dialog box is: `act` gets the sheet window, a result
    // without running is PropertySheetA's result. By default it is handed to AnswerDialog as
    // a dialog without a template named "PropertySheet", so modal users that know nothing of
    // sheets still answer it.
    virtual DialogAnswer AnswerPropertySheet(const PropertySheetRequest& request);
    // The command chosen from a pop-up menu, 0 for none. An id that is not a choosable entry
    // of the menu counts as none. By default nothing is chosen.
    virtual UINT AnswerPopupMenu(const PopupMenuRequest& request);
};

// Installs the modal user (null: real windows again); returns the previous one. Not owned.
ModalUser* SetModalUser(ModalUser* user);
ModalUser* CurrentModalUser();

// Runs a library's modal window through the seam: the modal user answers, or `runReal` runs.
INT_PTR RunNamedModal(const NamedModalRequest& request, const std::function<INT_PTR()>& runReal);

// Turns a Windows filter text (pairs of NUL-ended texts, then a NUL) into filters. Stops at the
// double NUL; an unpaired last name is dropped.
std::vector<FileFilter> ParseFileFilter(LPCSTR filter);
// The texts a real file dialog shows for the filters: each name once, with its patterns.
std::vector<std::string> FileFilterTexts(const std::vector<FileFilter>& filters);
