// Acting as the user through real Qt input on the widgets, and the scripted modal user.
#include "internal.h"

#include <platform/ui/testing.h>

#include <algorithm>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>

#include <QPlainTextEdit>
#include <QTabBar>
#include <QTest>
#include <QTreeWidget>
#include <QWindow>
#include <cstring>

namespace uidetail {
namespace {

template <class T> T* WidgetAs(HWND hwnd)
{
    // Null both when no widget exists and when the widget is not of class T.
    return qobject_cast<T*>(WidgetOf(hwnd));
}

// Input reaches only windows that are shown and enabled, as for a person.
bool Reachable(HWND hwnd)
{
    return IsWindowVisible(hwnd) && IsWindowEnabled(hwnd);
}

} // namespace
} // namespace uidetail

using namespace uidetail;

bool UserClick(HWND control)
{
    // Runs inside OnUi and returns the lambda's result. Unreachable controls return false without
    // sending input.
    return OnUi([&]() -> bool {
        QWidget* widget = WidgetOf(control);
        if (widget == nullptr || !Reachable(control))
            return false;
        NoteActivity();
        // A real press and release at the centre, so the widget's own click handling applies. For
        // a static control, that includes STN_CLICKED.
        QTest::mouseClick(widget, Qt::LeftButton, Qt::NoModifier, widget->rect().center());
        return true;
    });
}

bool UserChooseComboItem(HWND combo, int index)
{
    return OnUi([&]() -> bool {
        auto* box = WidgetAs<QComboBox>(combo);
        if (box == nullptr || !Reachable(combo) || index < 0 || index >= box->count())
            return false;
        NoteActivity();
        // What the drop-down list does when a person picks an entry.
        box->setCurrentIndex(index);
        // setCurrentIndex alone does not emit activated. The signal is emitted as well to match a
        // person's pick.
        emit box->activated(index);
        return true;
    });
}

bool UserChooseListItem(HWND list, int index)
{
    return OnUi([&]() -> bool {
        auto* view = WidgetAs<QListWidget>(list);
        if (view == nullptr || !Reachable(list) || index < 0 || index >= view->count())
            return false;
        NoteActivity();
        // Scrolled first so that the item's rect lies inside the viewport where the click lands.
        view->scrollToItem(view->item(index));
        const QRect at = view->visualItemRect(view->item(index));
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at.center());
        return true;
    });
}

bool UserType(HWND edit, const std::string& text)
{
    return OnUi([&]() -> bool {
        QWidget* widget = WidgetOf(edit);
        if (widget == nullptr || !Reachable(edit))
            return false;
        NoteActivity();
        if (auto* line = qobject_cast<QLineEdit*>(widget)) {
            if (line->isReadOnly())
                return false;
            // The old text is cleared through key input and the new text is typed key by key, so
            // change signals fire as for a person. Read-only edits and other widget types return
            // false.
            line->selectAll();
            QTest::keyClick(line, Qt::Key_Delete);
            QTest::keyClicks(line, QString::fromUtf8(text.c_str()));
            return true;
        }
        if (auto* multi = qobject_cast<QPlainTextEdit*>(widget)) {
            if (multi->isReadOnly())
                return false;
            multi->selectAll();
            QTest::keyClick(multi, Qt::Key_Delete);
            QTest::keyClicks(multi, QString::fromUtf8(text.c_str()));
            return true;
        }
        return false;
    });
}

bool UserChooseTab(HWND tabControl, int index)
{
    return OnUi([&]() -> bool {
        auto* bar = WidgetAs<QTabBar>(tabControl);
        if (bar == nullptr || !Reachable(tabControl) || index < 0 || index >= bar->count())
            return false;
        NoteActivity();
        // A click on the tab's rect goes through TabWidget::mousePressEvent, so TCN_SELCHANGING
        // can still refuse the change.
        QTest::mouseClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(index).center());
        return true;
    });
}

bool UserClickListViewRow(HWND listView, int row)
{
    return OnUi([&]() -> bool {
        auto* view = WidgetAs<QTreeWidget>(listView);
        // A negative row is allowed and means empty space.
        if (view == nullptr || !Reachable(listView) || row >= view->topLevelItemCount())
            return false;
        NoteActivity();
        QPoint at;
        if (row >= 0) {
            view->scrollToItem(view->topLevelItem(row));
            at = view->visualItemRect(view->topLevelItem(row)).center();
        } else {
            // Below the last row.
            at = QPoint(view->viewport()->width() / 2, view->viewport()->height() - 2);
            // Fails when a row covers that point, that is, when the rows fill the view.
            if (view->itemAt(at) != nullptr)
                return false;
        }
        QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, at);
        return true;
    });
}

bool UserTypeAddress(HWND ipAddress, const std::string& dotted)
{
    return OnUi([&]() -> bool {
        QWidget* widget = WidgetOf(ipAddress);
        if (widget == nullptr || !Reachable(ipAddress))
            return false;
        const QList<QLineEdit*> fields
            = widget->findChildren<QLineEdit*>(QString(), Qt::FindDirectChildrenOnly);
        // Exactly four direct line-edit children are required.
        if (fields.size() != 4)
            return false;
        const QStringList parts = QString::fromUtf8(dotted.c_str()).split('.');
        NoteActivity();
        for (int i = 0; i < 4; ++i) {
            fields[i]->selectAll();
            QTest::keyClick(fields[i], Qt::Key_Delete);
            // Every field is cleared. Missing parts leave a field empty and parts beyond four are
            // ignored. "10.0.1" leaves the fourth field blank.
            if (i < parts.size())
                QTest::keyClicks(fields[i], parts[i]);
        }
        return true;
    });
}

bool UserTypeKeys(HWND control, const std::string& keys)
{
    return OnUi([&]() -> bool {
        QWidget* widget = WidgetOf(control);
        if (widget == nullptr || !Reachable(control))
            return false;
        NoteActivity();
        SetFocus(control);
        const QString text = QString::fromUtf8(keys.c_str());
        for (qsizetype i = 0; i < text.size(); ++i) {
            // The focus is read again before each key, since typing may move it to another widget.
            QWidget* focused = widget->window()->focusWidget();
            if (focused == nullptr)
                focused = widget;
            static const std::pair<const char*, Qt::Key> named[] = { { "{Right}", Qt::Key_Right },
                { "{Left}", Qt::Key_Left }, { "{Backspace}", Qt::Key_Backspace } };
            bool wasNamed = false;
            for (const auto& [name, key] : named) {
                // "ab{Left}c" sends a, b, the Left key, then c. The index skips the rest of the
                // name, and the loop's increment passes its last character.
                if (text.mid(i).startsWith(QLatin1String(name))) {
                    QTest::keyClick(focused, key);
                    i += static_cast<qsizetype>(std::strlen(name)) - 1;
                    wasNamed = true;
                    break;
                }
            }
            if (!wasNamed)
                QTest::keyClicks(focused, text.mid(i, 1));
        }
        return true;
    });
}

static bool KeyToDialog(HWND dialog, Qt::Key key)
{
    return OnUi([&]() -> bool {
        QWidget* widget = WidgetOf(dialog);
        // An ended (hidden) dialog takes no keys.
        if (widget == nullptr || !Reachable(dialog))
            return false;
        NoteActivity();
        QTest::keyClick(widget, key);
        return true;
    });
}

bool UserPressEnter(HWND dialog)
{
    return KeyToDialog(dialog, Qt::Key_Return);
}
bool UserPressEscape(HWND dialog)
{
    return KeyToDialog(dialog, Qt::Key_Escape);
}

bool UserClose(HWND dialog)
{
    return OnUi([&]() -> bool {
        QWidget* widget = WidgetOf(dialog);
        // Unlike the other actions, an unenabled dialog can still be closed. Only visibility is
        // checked.
        if (widget == nullptr || !IsWindowVisible(dialog))
            return false;
        NoteActivity();
        widget->close();
        return true;
    });
}

bool UserChooseSystemMenu(HWND window, UINT id)
{
    // Runs outside OnUi. The command is sent only if the system menu lists it.
    HMENU menu = GetSystemMenu(window, FALSE);
    const int count = GetMenuItemCount(menu);
    for (int i = 0; i < count; ++i) {
        if (GetMenuItemID(menu, i) == id) {
            NoteActivity();
            SendMessageA(window, WM_SYSCOMMAND, id, 0);
            return true;
        }
    }
    // SC_CLOSE is sent even when the menu lacks it, and this path skips NoteActivity.
    if (id == SC_CLOSE) {
        SendMessageA(window, WM_SYSCOMMAND, id, 0);
        return true;
    }
    return false;
}

HCURSOR UserHover(HWND window)
{
    return OnUi([&]() -> HCURSOR {
        QWidget* widget = WidgetOf(window);
        if (widget == nullptr)
            return nullptr;
        QWindow* top = widget->window()->windowHandle();
        if (!IsWindowVisible(window) || top == nullptr) {
            // Nothing on screen to move over: the window is asked as if the mouse were there.
            DeliverSetCursor(window);
            return GetCursor();
        }
        // Real mouse movement; two steps, since a move to where the mouse already is moves nothing.
        const QPoint centre = widget->rect().center();
        for (const QPoint& at : { centre + QPoint(1, 1), centre })
            QTest::mouseMove(top, top->mapFromGlobal(widget->mapToGlobal(at)));
        return GetCursor();
    });
}

bool UserChooseMenuCommand(UINT id)
{
    return OnUi([&]() -> bool {
        QMenu* menu = TrackedMenu();
        if (menu == nullptr || !menu->isVisible())
            return false;
        for (QAction* action : menu->actions()) {
            // Menu items are matched by the command id stored as each action's data.
            if (action->isSeparator() || action->data().toUInt() != id)
                continue;
            // A disabled command returns false instead of clicking.
            if (!action->isEnabled())
                return false;
            NoteActivity();
            QTest::mouseClick(menu, Qt::LeftButton, Qt::NoModifier, menu->actionGeometry(action).center());
            return true;
        }
        return false;
    });
}

bool UserDismissMenu()
{
    return OnUi([&]() -> bool {
        QMenu* menu = TrackedMenu();
        if (menu == nullptr || !menu->isVisible())
            return false;
        NoteActivity();
        // Escape closes the tracked menu as a person would.
        QTest::keyClick(menu, Qt::Key_Escape);
        return true;
    });
}

std::string ControlText(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    if (control == nullptr)
        return {};
    // The buffer has room for the terminator. It is then trimmed to the length actually copied,
    // and a missing control gives an empty string.
    std::string text(static_cast<std::size_t>(GetWindowTextLengthA(control)) + 1, '\0');
    const int length = GetWindowTextA(control, text.data(), static_cast<int>(text.size()));
    text.resize(static_cast<std::size_t>(length > 0 ? length : 0));
    return text;
}

bool ControlEnabled(HWND dialog, int id)
{
    HWND control = GetDlgItem(dialog, id);
    return control != nullptr && IsWindowEnabled(control) != FALSE;
}

bool SaveWindowPicture(HWND window, const std::string& pngPath)
{
    return OnUi([&]() -> bool {
        QWidget* widget = WidgetOf(window);
        if (widget == nullptr)
            return false;
        // Pending events are processed before grabbing.
        ProcessPendingEvents();
        return widget->grab().save(QString::fromUtf8(pngPath.c_str()), "PNG");
    });
}

COLORREF WindowPixel(HWND window, int x, int y)
{
    return OnUi([&]() -> COLORREF {
        QWidget* widget = WidgetOf(window);
        // 0xFFFFFFFF is the failure value, both for a missing widget and for a point outside the
        // picture.
        if (widget == nullptr)
            return 0xFFFFFFFFu;
        const QImage image = widget->grab().toImage();
        if (!image.rect().contains(x, y))
            return 0xFFFFFFFFu;
        return RefOf(image.pixelColor(x, y));
    });
}

// ---- Scripted user --------------------------------------------------------------------------

ScriptedUser::ScriptedUser()
{
    // Installs itself as the modal user and remembers the one before it. The destructor restores
    // that one, so nested scripted users must end in reverse order.
    previous = SetModalUser(this);
}
ScriptedUser::~ScriptedUser()
{
    SetModalUser(previous);
}

int ScriptedUser::AnswerMessageBox(const MessageBoxRequest& request)
{
    // Queued answers are used first. Otherwise the first button of the set answers: MB_YESNOCANCEL
    // gives IDYES, and MB_OKCANCEL falls to IDOK. Every box is recorded together with its answer.
    int answer = 0;
    if (!messageBoxAnswers.empty()) {
        answer = messageBoxAnswers.front();
        messageBoxAnswers.pop_front();
    } else {
        switch (request.Buttons()) {
        case MB_YESNO:
        case MB_YESNOCANCEL:
            answer = IDYES;
            break;
        case MB_RETRYCANCEL:
            answer = IDRETRY;
            break;
        default:
            answer = IDOK;
            break;
        }
    }
    messageBoxes.push_back(
        RecordedMessageBox{ request.text, request.caption, request.Icon(), request.Buttons(), answer });
    return answer;
}

std::string ScriptedUser::AnswerFileOpen(const FileOpenRequest& request)
{
    fileRequests.push_back(request);
    // With no queued path, the request is logged as unexpected and an empty path is returned,
    // which the caller sees as a cancelled dialog.
    if (fileAnswers.empty()) {
        unexpected.push_back("file-open dialog \"" + request.title + "\"");
        return std::string();
    }
    std::string path = fileAnswers.front();
    fileAnswers.pop_front();
    return path;
}

DialogAnswer ScriptedUser::AnswerDialog(const DialogRequest& request)
{
    dialogRequests.push_back(request);
    // Lookup order: the newest real-window answer, then an answer by template id, which is never
    // used up, then the queue. With none, the request is logged as unexpected and IDCANCEL is
    // returned.
    if (!realWindowAnswers.empty()) {
        DialogAnswer answer = std::move(realWindowAnswers.back());
        realWindowAnswers.pop_back();
        return answer;
    }
    auto byId = dialogById.find(request.templateId);
    if (byId != dialogById.end())
        return byId->second;
    if (dialogAnswers.empty()) {
        unexpected.push_back("dialog "
            + (request.templateName.empty() ? std::to_string(request.templateId) : request.templateName));
        return DialogAnswer::With(IDCANCEL);
    }
    DialogAnswer answer = std::move(dialogAnswers.front());
    dialogAnswers.pop_front();
    return answer;
}

INT_PTR ScriptedUser::AnswerNamedModal(
    const NamedModalRequest& request, const std::function<INT_PTR()>& runReal)
{
    auto it = namedAnswers.find(request.name);
    if (it == namedAnswers.end()) {
        unexpected.push_back("modal window " + request.name);
        return IDCANCEL;
    }
    // Without real, the answer function decides and no window opens.
    if (!it->second.real)
        return it->second.answer(request);
    // The library's window is a dialog box: the first one it opens is the one to act in.
    const RunReal& real = *it->second.real;
    realWindowAnswers.push_back(DialogAnswer::RunAndAct(real.act, real.resultIfLeftOpen));
    const std::size_t waiting = realWindowAnswers.size();
    const INT_PTR result = runReal();
    // AnswerDialog pops the pushed answer when the real window opens a dialog. If the count is
    // unchanged after runReal, for example still 1 where it should be 0, no dialog took it. It is
    // then removed so that it cannot answer a later dialog.
    if (realWindowAnswers.size() == waiting) {
        realWindowAnswers.pop_back();
        unexpected.push_back("modal window " + request.name + " opened no dialog to act in");
    }
    return result;
}

DialogAnswer ScriptedUser::AnswerPropertySheet(const PropertySheetRequest& request)
{
    sheetRequests.push_back(request);
    if (sheetAnswers.empty()) {
        unexpected.push_back("property sheet \"" + request.caption + "\"");
        // With no queued answer, the sheet result is 0.
        return DialogAnswer::With(0);
    }
    DialogAnswer answer = std::move(sheetAnswers.front());
    sheetAnswers.pop_front();
    return answer;
}

UINT ScriptedUser::AnswerPopupMenu(const PopupMenuRequest& request)
{
    menuRequests.push_back(request);
    if (menuAnswers.empty()) {
        unexpected.push_back("pop-up menu");
        return 0;
    }
    const UINT id = menuAnswers.front();
    menuAnswers.pop_front();
    const bool offered = std::any_of(request.items.begin(), request.items.end(),
        [&](const PopupMenuItem& item) { return item.id == id && item.Choosable(); });
    // An answer of 0 dismisses the menu without being checked. Any other id must be offered and
    // choosable, or 0 is returned and the mismatch is logged.
    if (id != 0 && !offered) {
        unexpected.push_back(
            "menu command " + std::to_string(id) + " is not in the menu or cannot be chosen");
        return 0;
    }
    return id;
}
