// Menus: a window's system menu (its entries come back as WM_SYSCOMMAND) and pop-up menus,
// whose tracking is a modal loop that goes through the modal seam or runs a real QMenu.
#include "internal.h"

#include <platform/base.h>

#include <QAction>
#include <QApplication>
#include <QMenu>

#include <map>

namespace uidetail {
namespace {

// Menu handles by their low bits: window handles are multiples of 4, a system menu is its
// window's handle with bit 0 set, a pop-up menu has bit 1 set.
constexpr std::uintptr_t kSystemMenuTag = 1;
constexpr std::uintptr_t kPopupMenuTag = 2;

// The map sits behind a pointer that is never deleted, so it stays usable even while static
// destructors run. It maps each live pop-up handle to its entries, and CreatePopupMenu and
// DestroyMenu add and remove those handles.
std::map<std::uintptr_t, std::vector<MenuEntry>>& PopupMenus()
{
    static auto* menus = new std::map<std::uintptr_t, std::vector<MenuEntry>>;
    return *menus;
}
// Handles step by 4 from here, so the low two bits stay 2: 0x40000002, 0x40000006, and so on.
// (value & 3) then never equals kSystemMenuTag, and WindowOfMenu never mistakes a pop-up for a
// system menu.
std::uintptr_t nextPopupMenu = 0x40000000 | kPopupMenuTag;

// Only system-menu handles give a window. Clearing bit 0 recovers the window handle, so window
// 0x1234 has system menu 0x1235, which maps back to 0x1234. Pop-up handles have low bits 2 and
// give null.
Window* WindowOfMenu(HMENU menu)
{
    const auto value = reinterpret_cast<std::uintptr_t>(menu);
    if ((value & 3u) != kSystemMenuTag)
        return nullptr;
    return Find(reinterpret_cast<HWND>(value & ~kSystemMenuTag));
}

// The entries of a system or pop-up menu, null for an unknown handle.
std::vector<MenuEntry>* EntriesOf(HMENU menu)
{
    // A system-menu handle whose window is gone falls through to the pop-up map, misses there and
    // yields null.
    if (Window* w = WindowOfMenu(menu))
        return &w->systemMenu;
    auto it = PopupMenus().find(reinterpret_cast<std::uintptr_t>(menu));
    return it == PopupMenus().end() ? nullptr : &it->second;
}

// The QMenu being tracked now, for the user stand-ins in testing.cpp.
QPointer<QMenu> trackedMenu;

// Places the menu relative to the anchor point. With at (100,50), a size of 80x40 and
// TPM_RIGHTALIGN|TPM_BOTTOMALIGN, the corner is (20,10). Right alignment wins over centre, and
// bottom wins over vertical centre, when both are set.
QPoint AlignedCorner(const QPoint& at, const QSize& size, UINT flags)
{
    QPoint corner = at;
    if (flags & TPM_RIGHTALIGN)
        corner.rx() -= size.width();
    else if (flags & TPM_CENTERALIGN)
        corner.rx() -= size.width() / 2;
    if (flags & TPM_BOTTOMALIGN)
        corner.ry() -= size.height();
    else if (flags & TPM_VCENTERALIGN)
        corner.ry() -= size.height() / 2;
    return corner;
}

UINT RealPopupMenu(const PopupMenuRequest& request)
{
    // The menu lives on the stack under the owner's top-level widget, so it is gone once this
    // returns.
    QMenu menu(WidgetOf(TopLevelOf(request.owner)));
    for (const PopupMenuItem& item : request.items) {
        if (item.flags & MF_SEPARATOR) {
            menu.addSeparator();
            continue;
        }
        // Qt reads '&' mnemonics as the system does.
        QAction* action = menu.addAction(Q(item.text.c_str()));
        action->setEnabled(!(item.flags & MF_GRAYED));
        action->setData(QVariant::fromValue(item.id));
    }
    const QPoint corner = AlignedCorner(QPoint(request.at.x, request.at.y), menu.sizeHint(), request.flags);
    // Saving the menu already tracked lets a nested tracking restore it when the inner menu
    // closes.
    const QPointer<QMenu> outer = trackedMenu;
    trackedMenu = &menu;
    PushRetrievingLoop(false);
    QAction* chosen = menu.exec(corner);
    PopRetrievingLoop();
    trackedMenu = outer;
    // A dismissed menu yields no action, which gives 0, the value every caller reads as "nothing
    // chosen".
    return chosen != nullptr ? chosen->data().toUInt() : 0;
}

// With duplicate ids, one choosable entry carrying the id is enough.
bool Choosable(const PopupMenuRequest& request, UINT id)
{
    for (const PopupMenuItem& item : request.items)
        if (item.id == id && item.Choosable())
            return true;
    return false;
}

} // namespace

// Null when no menu is tracked. The QPointer also turns null once the QMenu is destroyed.
QMenu* TrackedMenu()
{
    return trackedMenu.data();
}

// Returns false only for an unknown window or an empty system menu. Otherwise it returns true
// whether or not anything was chosen. The request's flags stay at their default, so no alignment
// is applied.
bool ShowSystemMenu(HWND hwnd, QPoint at)
{
    Window* w = Find(hwnd);
    if (w == nullptr || w->systemMenu.empty())
        return false;
    PopupMenuRequest request;
    request.owner = hwnd;
    request.at = POINT{ at.x(), at.y() };
    for (const MenuEntry& entry : w->systemMenu)
        request.items.push_back(PopupMenuItem{ entry.flags, static_cast<UINT>(entry.id), entry.text });
    NoteActivity();
    ModalUser* user = CurrentModalUser();
    // With a modal user installed, no Qt menu appears and that user's answer stands in for the
    // choice.
    const UINT chosen = user != nullptr ? user->AnswerPopupMenu(request) : RealPopupMenu(request);
    // Posted, as the menu loop does, so the command runs after the menu has closed.
    if (chosen != 0 && Choosable(request, chosen))
        PostMessageA(hwnd, WM_SYSCOMMAND, chosen, MAKELPARAM(at.x(), at.y()));
    return true;
}

} // namespace uidetail

using namespace uidetail;

// With revert set, the window's entries are cleared and null is returned. Otherwise the handle is
// computed from hwnd rather than stored, so every call for a window returns the same value, even
// for an empty menu.
HMENU GetSystemMenu(HWND hwnd, BOOL revert)
{
    return OnUi([&]() -> HMENU {
        Window* w = Find(hwnd);
        if (w == nullptr)
            return nullptr;
        if (revert) {
            w->systemMenu.clear();
            return nullptr;
        }
        return reinterpret_cast<HMENU>(reinterpret_cast<std::uintptr_t>(hwnd) | kSystemMenuTag);
    });
}

HMENU CreatePopupMenu()
{
    EnsureUiThread();
    return OnUi([]() -> HMENU {
        const std::uintptr_t handle = nextPopupMenu;
        nextPopupMenu += 4;
        // operator[] inserts an empty entry list, which is what makes the handle known to
        // EntriesOf, TrackPopupMenu and DestroyMenu.
        PopupMenus()[handle];
        return reinterpret_cast<HMENU>(handle);
    });
}

BOOL DestroyMenu(HMENU menu)
{
    return OnUi([&]() -> BOOL {
        // System-menu handles are never in this map, so destroying one fails with
        // ERROR_INVALID_HANDLE, as does a second destroy of the same pop-up.
        if (PopupMenus().erase(reinterpret_cast<std::uintptr_t>(menu)) == 0) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        return TRUE;
    });
}

BOOL AppendMenuA(HMENU menu, UINT flags, UINT_PTR id, LPCSTR text)
{
    return OnUi([&]() -> BOOL {
        std::vector<MenuEntry>* entries = EntriesOf(menu);
        if (entries == nullptr) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        // Separators and null text are stored with empty text, and the id is kept as given.
        entries->push_back(MenuEntry{
            flags, id, (flags & MF_SEPARATOR) || text == nullptr ? std::string() : std::string(text) });
        // Only system menus carry a change flag. Appending to a pop-up leaves no such mark.
        if (Window* w = WindowOfMenu(menu))
            w->systemMenuChanged = true;
        return TRUE;
    });
}

int GetMenuItemCount(HMENU menu)
{
    return OnUi([&]() -> int {
        const std::vector<MenuEntry>* entries = EntriesOf(menu);
        return entries == nullptr ? -1 : static_cast<int>(entries->size());
    });
}

// position is an index into the entries, and the flags argument is ignored. An unknown handle or
// an index past the end gives 0.
int GetMenuStringA(HMENU menu, UINT position, LPSTR buffer, int maxCount, UINT)
{
    return OnUi([&]() -> int {
        const std::vector<MenuEntry>* entries = EntriesOf(menu);
        if (entries == nullptr || position >= entries->size())
            return 0;
        return CopyOut(Q((*entries)[position].text.c_str()), buffer, maxCount);
    });
}

UINT GetMenuItemID(HMENU menu, int position)
{
    return OnUi([&]() -> UINT {
        const std::vector<MenuEntry>* entries = EntriesOf(menu);
        // Both an unknown handle and an out-of-range position report (UINT)-1.
        if (entries == nullptr || position < 0 || static_cast<std::size_t>(position) >= entries->size())
            return static_cast<UINT>(-1);
        return static_cast<UINT>((*entries)[static_cast<std::size_t>(position)].id);
    });
}

// The reserved int and the rectangle are ignored.
BOOL TrackPopupMenu(HMENU menu, UINT flags, int x, int y, int, HWND owner, const RECT*)
{
    EnsureUiThread();
    return OnUi([&]() -> BOOL {
        // Only pop-up handles can be tracked. A system-menu handle is rejected with
        // ERROR_INVALID_HANDLE.
        auto it = PopupMenus().find(reinterpret_cast<std::uintptr_t>(menu));
        if (it == PopupMenus().end()) {
            SetLastError(ERROR_INVALID_HANDLE);
            return FALSE;
        }
        PopupMenuRequest request;
        request.owner = owner;
        request.at = POINT{ x, y };
        // Unlike ShowSystemMenu, the caller's flags travel with the request, so AlignedCorner
        // applies them.
        request.flags = flags;
        for (const MenuEntry& entry : it->second)
            request.items.push_back(PopupMenuItem{ entry.flags, static_cast<UINT>(entry.id), entry.text });
        NoteActivity();
        ModalUser* user = CurrentModalUser();
        UINT chosen = user != nullptr ? user->AnswerPopupMenu(request) : RealPopupMenu(request);
        // Separators and greyed entries cannot be chosen, whoever answered.
        if (chosen != 0 && !Choosable(request, chosen))
            chosen = 0;
        // With TPM_RETURNCMD the id, or 0, is the result and nothing is posted.
        if (flags & TPM_RETURNCMD)
            return static_cast<BOOL>(chosen);
        // The id goes in the low word and the high word is 0, the menu form of WM_COMMAND. TRUE is
        // returned even when the menu was dismissed.
        if (chosen != 0 && !(flags & TPM_NONOTIFY) && owner != nullptr)
            PostMessageA(owner, WM_COMMAND, MAKEWPARAM(static_cast<WORD>(chosen), 0), 0);
        return TRUE;
    });
}
