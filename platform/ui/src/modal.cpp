// The modal seam: message boxes, the file-open dialog and libraries' named modal windows go
// to the installed modal user, or run as real Qt dialogs.
#include "internal.h"

#include <platform/base.h>

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

#include <algorithm>
#include <cstring>

namespace uidetail {
namespace {

// While set, message boxes, file dialogs, named modals and the pop-up menus in menus.cpp go to
// this user instead of Qt.
ModalUser* modalUser = nullptr;
// Reset at the start of each file dialog call and read by CommDlgExtendedError, so 0 after a
// success or a cancel.
DWORD lastFileDialogError = 0;

int RealMessageBox(const MessageBoxRequest& request)
{
    // No Qt parent: a Qt child window would be disabled with its owner (see ExecQtDialog).
    QMessageBox box;
    box.setWindowTitle(Q(request.caption.c_str()));
    box.setText(Q(request.text.c_str()));
    // Any other icon value leaves the box without an icon.
    switch (request.Icon()) {
    case MB_ICONHAND:
        box.setIcon(QMessageBox::Critical);
        break;
    case MB_ICONQUESTION:
        box.setIcon(QMessageBox::Question);
        break;
    case MB_ICONEXCLAMATION:
        box.setIcon(QMessageBox::Warning);
        break;
    case MB_ICONASTERISK:
        box.setIcon(QMessageBox::Information);
        break;
    default:
        break;
    }
    struct Choice {
        QMessageBox::StandardButton button;
        int result;
    };
    // Each Qt button is paired with the result code to return. Their order also fixes which button
    // MB_DEFBUTTON2 selects.
    std::vector<Choice> choices;
    switch (request.Buttons()) {
    case MB_OKCANCEL:
        choices = { { QMessageBox::Ok, IDOK }, { QMessageBox::Cancel, IDCANCEL } };
        break;
    case MB_YESNOCANCEL:
        choices
            = { { QMessageBox::Yes, IDYES }, { QMessageBox::No, IDNO }, { QMessageBox::Cancel, IDCANCEL } };
        break;
    case MB_YESNO:
        choices = { { QMessageBox::Yes, IDYES }, { QMessageBox::No, IDNO } };
        break;
    case MB_RETRYCANCEL:
        choices = { { QMessageBox::Retry, IDRETRY }, { QMessageBox::Cancel, IDCANCEL } };
        break;
    // MB_OK and every button set not listed above show a single OK button.
    default:
        choices = { { QMessageBox::Ok, IDOK } };
        break;
    }
    QMessageBox::StandardButtons buttons;
    for (const Choice& c : choices)
        buttons |= c.button;
    box.setStandardButtons(buttons);
    // MB_DEFBUTTON2 selects the second choice when there is one. For MB_YESNO that makes No the
    // default, while a lone OK stays the default.
    const std::size_t defaultIndex = (request.type & MB_DEFBUTTON2) && choices.size() > 1 ? 1 : 0;
    box.setDefaultButton(choices[defaultIndex].button);
    // exec returns the StandardButton pressed, which is matched against the choices below.
    const int shown = ExecQtDialog(&box, request.owner);
    for (const Choice& c : choices)
        if (shown == c.button)
            return c.result;
    // Closing the box answers as its cancel button would (or OK when it has none).
    for (const Choice& c : choices)
        if (c.result == IDCANCEL || c.result == IDNO)
            return c.result == IDNO && request.Buttons() == MB_YESNO ? IDNO : c.result;
    // Reached only by the single-OK box, so closing it answers IDOK.
    return choices.front().result;
}

// An empty string means the dialog was cancelled or nothing was selected.
std::string RealFileOpen(const FileOpenRequest& request)
{
    // Without a title of the program's the dialog is called what it does, in the thread's language.
    const bool german = PRIMARYLANGID(LANGIDFROMLCID(GetThreadLocale())) == LANG_GERMAN;
    const char* standardTitle
        = request.save ? (german ? "Speichern unter" : "Save As") : (german ? "Öffnen" : "Open");
    QFileDialog dialog(nullptr, Q(request.title.empty() ? standardTitle : request.title.c_str()),
        Q(request.initialFolder.c_str()));
    // Only an open dialog with OFN_FILEMUSTEXIST insists on an existing file. A save dialog
    // accepts any name.
    dialog.setFileMode((request.flags & OFN_FILEMUSTEXIST) && !request.save ? QFileDialog::ExistingFile
                                                                            : QFileDialog::AnyFile);
    dialog.setAcceptMode(request.save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // Overwrite confirmation appears only when OFN_OVERWRITEPROMPT is set.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, !(request.flags & OFN_OVERWRITEPROMPT));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    QStringList nameFilters;
    for (const std::string& text : FileFilterTexts(request.filters))
        nameFilters << Q(text.c_str());
    if (!nameFilters.isEmpty()) {
        dialog.setNameFilters(nameFilters);
        // filterIndex counts from 1, and 0 falls back to the first filter. Index 2 selects
        // nameFilters[1], and an index past the end leaves Qt's own choice.
        const std::size_t index = request.filterIndex > 0 ? request.filterIndex - 1 : 0;
        if (index < static_cast<std::size_t>(nameFilters.size()))
            dialog.selectNameFilter(nameFilters[static_cast<qsizetype>(index)]);
    }
    if (!request.initialFile.empty())
        dialog.selectFile(Q(request.initialFile.c_str()));
    if (ExecQtDialog(&dialog, request.owner) != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::string();
    return U(dialog.selectedFiles().front());
}

} // namespace

// Returns 0 for a widget that is not a QDialog, otherwise the dialog's exec result. The owner's
// top-level window is disabled only if it was enabled, so an owner that was already disabled is
// not re-enabled afterwards.
int ExecQtDialog(QWidget* dialog, HWND owner)
{
    auto* qdialog = qobject_cast<QDialog*>(dialog);
    if (qdialog == nullptr)
        return 0;
    const HWND ownerTop = TopLevelOf(owner);
    ShowOwnedBy(qdialog, ownerTop);
    const bool disable = ownerTop != nullptr && IsWindowEnabled(ownerTop);
    if (disable)
        EnableWindow(ownerTop, FALSE);
    PushRetrievingLoop(false);
    qdialog->setWindowModality(Qt::ApplicationModal);
    const int result = qdialog->exec();
    PopRetrievingLoop();
    // The owner may have been destroyed during the dialog's event loop. IsWindow keeps re-enabling
    // and activation off a dead handle.
    if (disable && IsWindow(ownerTop)) {
        EnableWindow(ownerTop, TRUE);
        ReturnActivationTo(ownerTop);
    }
    return result;
}

void ReturnActivationTo(HWND owner)
{
    SetActiveWindowHandle(owner);
    // Without a window manager nobody else gives the owner the keyboard back.
    if (QWidget* widget = WidgetOf(owner); widget != nullptr && widget->isVisible())
        widget->window()->activateWindow();
}

// Centres the window on the owner's frame, or on the primary screen when the owner is missing or
// hidden, then keeps it inside the primary screen.
void ShowOwnedBy(QWidget* window, HWND owner)
{
    QWidget* ownerWidget = WidgetOf(owner);
    if (ownerWidget != nullptr)
        ownerWidget = ownerWidget->window();
    // The owner's icon, else the program's.
    if (ownerWidget != nullptr && !ownerWidget->windowIcon().isNull())
        window->setWindowIcon(ownerWidget->windowIcon());
    // Polishing and adjusting first gives size() its final value before the frame is centred.
    window->ensurePolished();
    window->adjustSize();
    QRect area;
    if (ownerWidget != nullptr && ownerWidget->isVisible())
        area = ownerWidget->frameGeometry();
    else if (const QScreen* screen = QGuiApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isValid()) {
        QRect frame(QPoint(), window->size());
        frame.moveCenter(area.center());
        if (const QScreen* screen = QGuiApplication::primaryScreen()) {
            // Keep the caption on the screen when the owner lies partly outside it.
            const QRect screenArea = screen->availableGeometry();
            // Clamp example: on a screen from 0 to 1919 wide, a 400-wide frame whose left edge is
            // -300 gets max(0, min(-300, 1519)) = 0.
            frame.moveLeft(
                std::max(screenArea.left(), std::min(frame.left(), screenArea.right() - frame.width())));
            frame.moveTop(
                std::max(screenArea.top(), std::min(frame.top(), screenArea.bottom() - frame.height())));
        }
        window->move(frame.topLeft());
    }
    // The window system learns who owns the window (stacking, task bar) without Qt parenthood.
    if (ownerWidget != nullptr && ownerWidget->windowHandle() != nullptr) {
        // winId() forces a native window, without which windowHandle() could be null.
        window->winId();
        if (QWindow* handle = window->windowHandle())
            handle->setTransientParent(ownerWidget->windowHandle());
    }
}

} // namespace uidetail

using namespace uidetail;

// The default turns a property sheet into a dialog request named "PropertySheet". A modal user
// that overrides only AnswerDialog therefore sees property sheets too.
DialogAnswer ModalUser::AnswerPropertySheet(const PropertySheetRequest& request)
{
    DialogRequest asDialog;
    asDialog.module = request.module;
    asDialog.templateName = "PropertySheet";
    asDialog.owner = request.owner;
    return AnswerDialog(asDialog);
}

// The default answer 0 reads as a dismissed menu, so no command follows.
UINT ModalUser::AnswerPopupMenu(const PopupMenuRequest&)
{
    return 0;
}

ModalUser* SetModalUser(ModalUser* user)
{
    // Returns the previous user, so a caller can put it back. The swap runs on the UI thread.
    return OnUi([&] { return std::exchange(modalUser, user); });
}

ModalUser* CurrentModalUser()
{
    return modalUser;
}

int MessageBoxA(HWND owner, LPCSTR text, LPCSTR caption, UINT type)
{
    EnsureUiThread();
    return OnUi([&]() -> int {
        // A null text becomes empty, and a null caption becomes "Error".
        MessageBoxRequest request{ owner, text != nullptr ? text : "", caption != nullptr ? caption : "Error",
            type };
        if (modalUser != nullptr)
            return modalUser->AnswerMessageBox(request);
        return RealMessageBox(request);
    });
}

// The input is a list of NUL-terminated name and pattern pairs closed by an empty string.
// "Text\0*.txt\0\0" gives one filter, Text with *.txt. A null pointer gives no filters.
std::vector<FileFilter> ParseFileFilter(LPCSTR filter)
{
    std::vector<FileFilter> filters;
    if (filter == nullptr)
        return filters;
    const char* p = filter;
    while (*p != '\0') {
        FileFilter f;
        f.name = p;
        p += f.name.size() + 1;
        // A name followed by an empty pattern string ends the parse, and any pairs after it are
        // lost.
        if (*p == '\0')
            break; // a name without patterns is dropped
        f.patterns = p;
        p += f.patterns.size() + 1;
        filters.push_back(std::move(f));
    }
    return filters;
}

std::vector<std::string> FileFilterTexts(const std::vector<FileFilter>& filters)
{
    std::vector<std::string> texts;
    for (const FileFilter& f : filters) {
        std::string patterns = f.patterns;
        // Qt separates patterns by blanks, where the filter string uses ';'.
        std::replace(patterns.begin(), patterns.end(), ';', ' ');
        // The program's name usually lists its patterns already ("Image File (*.nb0;*.nbk)"):
        // shown once, with the blanks the dialog reads between patterns; otherwise added.
        std::string name = f.name;
        // Trailing blanks are trimmed so that a name ending in ") " still counts as listing its
        // patterns.
        while (!name.empty() && name.back() == ' ')
            name.pop_back();
        const std::size_t open = name.rfind('(');
        // "Image File (*.nb0;*.nbk)" becomes "Image File (*.nb0 *.nbk)". A name "Text" with
        // "*.txt;*.log" becomes "Text (*.txt *.log)". Only the text from the last '(' on is
        // rewritten.
        if (!name.empty() && name.back() == ')' && open != std::string::npos) {
            std::replace(name.begin() + static_cast<std::ptrdiff_t>(open), name.end(), ';', ' ');
            texts.push_back(name);
        } else {
            texts.push_back(name + " (" + patterns + ")");
        }
    }
    return texts;
}

namespace {

BOOL RunFileDialog(OPENFILENAMEA* ofn, bool save)
{
    EnsureUiThread();
    lastFileDialogError = 0;
    // A null structure, or one smaller than 76 bytes, fails with CDERR_STRUCTSIZE before anything
    // runs on the UI thread.
    if (ofn == nullptr || ofn->lStructSize < 76) {
        lastFileDialogError = CDERR_STRUCTSIZE;
        return FALSE;
    }
    return OnUi([&]() -> BOOL {
        FileOpenRequest request;
        request.owner = ofn->hwndOwner;
        request.title = ofn->lpstrTitle != nullptr ? ofn->lpstrTitle : "";
        request.initialFolder = ofn->lpstrInitialDir != nullptr ? ofn->lpstrInitialDir : "";
        // The caller's buffer doubles as input and supplies the initially selected file.
        request.initialFile = ofn->lpstrFile != nullptr ? ofn->lpstrFile : "";
        request.filters = ParseFileFilter(ofn->lpstrFilter);
        request.filterIndex = ofn->nFilterIndex;
        request.flags = ofn->Flags;
        request.save = save;
        // A default extension is honoured only by the save dialog.
        request.defaultExtension = save && ofn->lpstrDefExt != nullptr ? ofn->lpstrDefExt : "";
        std::string chosen
            = modalUser != nullptr ? modalUser->AnswerFileOpen(request) : RealFileOpen(request);
        if (chosen.empty())
            return FALSE;
        const std::size_t folderEnd = chosen.find_last_of("/\\");
        const std::size_t nameAt = folderEnd == std::string::npos ? 0 : folderEnd + 1;
        // The search starts at the file-name part, so "C:\a.b\c" still becomes "C:\a.b\c.txt" with
        // default extension "txt". "report.doc" is left as it is.
        if (!request.defaultExtension.empty() && chosen.find('.', nameAt) == std::string::npos)
            chosen += "." + request.defaultExtension;
        // The buffer must hold the name plus its NUL, counted against nMaxFile.
        if (ofn->lpstrFile == nullptr || chosen.size() + 1 > ofn->nMaxFile) {
            // The caller learns the size it needs from the first two bytes, as with the system's dialog.
            if (ofn->lpstrFile != nullptr && ofn->nMaxFile >= 2) {
                const std::size_t need = chosen.size() + 1;
                // The needed size is stored low byte first, so 300 becomes 0x2C, 0x01.
                ofn->lpstrFile[0] = static_cast<char>(need & 0xFF);
                ofn->lpstrFile[1] = static_cast<char>((need >> 8) & 0xFF);
            }
            lastFileDialogError = FNERR_BUFFERTOOSMALL;
            return FALSE;
        }
        std::memcpy(ofn->lpstrFile, chosen.c_str(), chosen.size() + 1);
        const std::size_t slash = chosen.find_last_of("/\\");
        const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
        const std::size_t dot = chosen.find_last_of('.');
        // For "C:\a\b.txt" the name starts at 5 and the dot is at 6, so nFileExtension is 7.
        // Without a dot after the name's first character, such as ".profile", nFileExtension
        // points at the terminating NUL.
        ofn->nFileOffset = static_cast<WORD>(nameStart);
        ofn->nFileExtension
            = static_cast<WORD>(dot != std::string::npos && dot > nameStart ? dot + 1 : chosen.size());
        // The file title receives only the name part, bounded by nMaxFileTitle.
        if (ofn->lpstrFileTitle != nullptr && ofn->nMaxFileTitle > 0)
            CopyTextBounded(ofn->lpstrFileTitle, ofn->nMaxFileTitle, ofn->nMaxFileTitle,
                std::string_view(chosen).substr(nameStart));
        return TRUE;
    });
}

} // namespace

BOOL GetOpenFileNameA(OPENFILENAMEA* ofn)
{
    return RunFileDialog(ofn, false);
}
BOOL GetSaveFileNameA(OPENFILENAMEA* ofn)
{
    return RunFileDialog(ofn, true);
}

DWORD CommDlgExtendedError()
{
    // Reports the error of the latest GetOpenFileNameA or GetSaveFileNameA call.
    return lastFileDialogError;
}

INT_PTR RunNamedModal(const NamedModalRequest& request, const std::function<INT_PTR()>& runReal)
{
    EnsureUiThread();
    return OnUi([&]() -> INT_PTR {
        if (modalUser != nullptr)
            return modalUser->AnswerNamedModal(request, runReal);
        PushRetrievingLoop(false);
        const INT_PTR result = runReal();
        PopRetrievingLoop();
        return result;
    });
}

// ---- Path compaction ------------------------------------------------------------------------

BOOL PathCompactPathA(HDC dc, LPSTR path, UINT width)
{
    if (path == nullptr)
        return FALSE;
    SIZE size;
    // Measures in dc. If that fails, it estimates the width as the UTF-8 character count times the
    // average width of MS Sans Serif 8.
    auto fits = [&](const std::string& text) {
        if (!GetTextExtentPoint32A(dc, text.c_str(), static_cast<int>(text.size()), &size)) {
            // Without a context to measure in, assume the dialog font's average width.
            const DialogBaseUnits units = DialogUnitsOfFont("MS Sans Serif", 8);
            size.cx = static_cast<LONG>(Utf8Length(text)) * units.averageWidth;
        }
        return size.cx <= static_cast<LONG>(width);
    };
    const std::string original = path;
    // A path that already fits is left untouched.
    if (fits(original))
        return TRUE;
    const std::size_t slash = original.find_last_of("/\\");
    // name keeps its leading slash, so candidates read like "C:\Pro...\file.txt".
    const std::string name = slash == std::string::npos ? original : original.substr(slash);
    const std::string head = slash == std::string::npos ? std::string() : original.substr(0, slash);
    // Keep as much of the front as fits, then "..." and the file name.
    for (std::size_t keep = Utf8Length(head); keep-- > 0;) {
        const std::string candidate = std::string(Utf8Prefix(head, keep)) + "..." + name;
        if (candidate.size() < 260 && fits(candidate)) {
            std::memcpy(path, candidate.c_str(), candidate.size() + 1);
            return TRUE;
        }
    }
    // The name alone does not fit: cut it and end with "...".
    const std::string bare = slash == std::string::npos ? original : original.substr(slash + 1);
    for (std::size_t keep = Utf8Length(bare); keep-- > 0;) {
        const std::string candidate = std::string(Utf8Prefix(bare, keep)) + "...";
        if (candidate.size() < 260 && fits(candidate)) {
            std::memcpy(path, candidate.c_str(), candidate.size() + 1);
            return TRUE;
        }
    }
    // When even "..." plus the first character is too wide, the path becomes "...". Only a null
    // path returns FALSE.
    std::strcpy(path, "...");
    return TRUE;
}
