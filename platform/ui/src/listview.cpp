// "SysListView32" in report style, and image lists. NM_CLICK carries the clicked row, or -1
// for a click beside the rows; the selection mark follows the user's clicks on rows.
#include "hooked.h"

#include <QHeaderView>
#include <QMouseEvent>
#include <QTreeWidget>

#include <set>

namespace uidetail {
namespace {

// Backing store behind an HIMAGELIST: the handle is a pointer to this struct. Width and height
// default to 16, and ImageList_AddIcon scales each added picture to them.
struct ImageList {
    int width = 16;
    int height = 16;
    std::vector<QPixmap> pictures;
};

// Registry of live image lists, so that a handle can be checked before use. It is allocated once
// and never freed, so it stays valid during static destruction.
std::set<ImageList*>& ImageLists()
{
    static auto* lists = new std::set<ImageList*>;
    return *lists;
}

// Turns a handle back into its list only while the list is registered. A destroyed or unknown
// handle yields nullptr instead of a dangling pointer.
ImageList* ListOf(HIMAGELIST handle)
{
    auto* list = reinterpret_cast<ImageList*>(handle);
    return ImageLists().count(list) != 0 ? list : nullptr;
}

// Tree widget used as a flat report list. Each mouse release is passed to the owning control
// through onClick.
class ListViewWidget : public Hooked<QTreeWidget> {
public:
    using Hooked<QTreeWidget>::Hooked;
    // Set by ListViewControl::Create. It receives the top-level row under the pointer (-1 beside
    // the rows), the release position and whether the right button was released.
    std::function<void(int row, QPoint at, bool right)> onClick;

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        // Qt's own release handling runs first, so the callback sees the view as that handling
        // left it.
        QTreeWidget::mouseReleaseEvent(event);
        QTreeWidgetItem* item = itemAt(event->position().toPoint());
        // Rows are only inserted as top-level items, so indexOfTopLevelItem gives the report row
        // number.
        const int row = item != nullptr ? indexOfTopLevelItem(item) : -1;
        if (onClick)
            onClick(row, event->position().toPoint(), event->button() == Qt::RightButton);
    }
    void mousePressEvent(QMouseEvent* event) override
    {
        // A press beside the rows drops the selection before Qt handles the press; the matching
        // release then reports row -1.
        if (itemAt(event->position().toPoint()) == nullptr)
            clearSelection();
        QTreeWidget::mousePressEvent(event);
    }
};

// Report-style list view control. Messages arrive through Handle, rows are top-level items with
// one text per subitem column, and user clicks and selection changes go back to the parent window
// as notifications.
class ListViewControl : public Control {
public:
    // The style bits pick selection mode, header visibility and header clickability. Both
    // callbacks capture the HWND and look the Window up again on every event, so no notification
    // is sent once the window is gone.
    QWidget* Create(Window& window, QWidget* parent, const QString&) override
    {
        view = new ListViewWidget(parent);
        view->setRootIsDecorated(false);
        view->setItemsExpandable(false);
        view->setUniformRowHeights(true);
        // Default icon size until RefreshIcons adopts the size of a small image list.
        view->setIconSize(QSize(16, 16));
        view->setSelectionMode((window.style & LVS_SINGLESEL) ? QAbstractItemView::SingleSelection
                                                              : QAbstractItemView::ExtendedSelection);
        view->setSelectionBehavior(QAbstractItemView::SelectRows);
        view->setHeaderHidden((window.style & LVS_NOCOLUMNHEADER) != 0);
        view->header()->setSectionsClickable(!(window.style & LVS_NOSORTHEADER));
        view->header()->setStretchLastSection(false);
        // The view starts with no columns; LVM_INSERTCOLUMNA adds them one at a time.
        view->setColumnCount(0);
        const HWND hwnd = window.handle;
        view->onClick = [this, hwnd](int row, QPoint at, bool right) {
            NoteActivity();
            Window* w = Find(hwnd);
            if (w == nullptr)
                return;
            // Only clicks on a row move the selection mark. A click beside the rows (-1) keeps the
            // previous mark.
            if (row >= 0)
                selectionMark = row;
            NMITEMACTIVATE click;
            // The right button gives NM_RCLICK; any other button gives NM_CLICK.
            click.hdr.code = right ? NM_RCLICK : NM_CLICK;
            click.iItem = row;
            click.ptAction = POINT{ at.x(), at.y() };
            NotifyParent(*w, click.hdr);
        };
        // User selection changes become LVN_ITEMCHANGED. Changes caused while Handle runs a
        // message are muted through programmatic.
        QObject::connect(view, &QTreeWidget::itemSelectionChanged, [this, hwnd] {
            if (programmatic)
                return;
            Window* w = Find(hwnd);
            if (w == nullptr)
                return;
            NMLISTVIEW change;
            change.hdr.code = LVN_ITEMCHANGED;
            // The current (focused) row stands for the change, or -1 when there is none.
            change.iItem
                = view->currentItem() != nullptr ? view->indexOfTopLevelItem(view->currentItem()) : -1;
            change.uChanged = LVIF_STATE;
            change.uNewState = LVIS_SELECTED;
            NotifyParent(*w, change.hdr);
        });
        return view;
    }

    // Runs every message with programmatic set, so selection changes the message itself causes
    // raise no LVN_ITEMCHANGED. The old value is restored rather than cleared, so a nested call
    // keeps the flag until the outermost call returns.
    LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const bool was = programmatic;
        programmatic = true;
        const LRESULT result = HandleSilently(window, message, wParam, lParam);
        programmatic = was;
        return result;
    }

private:
    LRESULT HandleSilently(Window& window, UINT message, WPARAM wParam, LPARAM lParam)
    {
        // wParam is read as a signed 32-bit value. A WPARAM of -1 therefore becomes index -1,
        // which SetState and NextItem treat specially.
        const int index = static_cast<int>(static_cast<LONG>(wParam));
        switch (message) {
        case LVM_SETIMAGELIST: {
            // Any image-list kind other than LVSIL_SMALL is stored as normalImages; only the small
            // list is ever drawn.
            HIMAGELIST previous = wParam == LVSIL_SMALL ? smallImages : normalImages;
            (wParam == LVSIL_SMALL ? smallImages : normalImages) = reinterpret_cast<HIMAGELIST>(lParam);
            // Icons are resolved from stored image indices, so every row is re-iconed against the
            // new list.
            RefreshIcons();
            return reinterpret_cast<LRESULT>(previous);
        }
        case LVM_GETIMAGELIST:
            return reinterpret_cast<LRESULT>(wParam == LVSIL_SMALL ? smallImages : normalImages);
        case LVM_INSERTCOLUMNA:
            return InsertColumn(index, reinterpret_cast<const LVCOLUMNA*>(lParam));
        case LVM_DELETECOLUMN:
            if (index < 0 || index >= view->columnCount())
                return FALSE;
            view->setColumnCount(view->columnCount() - 1);
            return TRUE;
        case LVM_SETCOLUMNWIDTH:
            if (index < 0 || index >= view->columnCount())
                return FALSE;
            view->setColumnWidth(index, static_cast<int>(lParam));
            return TRUE;
        case LVM_GETCOLUMNWIDTH:
            // An out-of-range column reports width 0.
            return index < 0 || index >= view->columnCount() ? 0 : view->columnWidth(index);
        case LVM_INSERTITEMA:
            return InsertItem(reinterpret_cast<const LVITEMA*>(lParam));
        case LVM_SETITEMA:
            return SetItem(reinterpret_cast<const LVITEMA*>(lParam));
        case LVM_GETITEMA:
            return GetItem(reinterpret_cast<LVITEMA*>(lParam));
        case LVM_SETITEMTEXTA: {
            auto* item = reinterpret_cast<LVITEMA*>(lParam);
            QTreeWidgetItem* row = Row(index);
            if (row == nullptr || item == nullptr)
                return FALSE;
            // The row comes from wParam here, not from item->iItem; iSubItem picks the column.
            row->setText(item->iSubItem, Q(item->pszText));
            MarkPaintPending(window.handle);
            return TRUE;
        }
        case LVM_GETITEMTEXTA: {
            auto* item = reinterpret_cast<LVITEMA*>(lParam);
            QTreeWidgetItem* row = Row(index);
            if (item == nullptr)
                return 0;
            // A missing row still blanks the caller's buffer when it has room, so stale text is
            // not read back.
            if (row == nullptr) {
                if (item->pszText != nullptr && item->cchTextMax > 0)
                    item->pszText[0] = '\0';
                return 0;
            }
            return CopyOut(row->text(item->iSubItem), item->pszText, item->cchTextMax);
        }
        case LVM_DELETEITEM: {
            QTreeWidgetItem* row = Row(index);
            if (row == nullptr)
                return FALSE;
            // takeTopLevelItem detaches the row from the view, and delete then frees it.
            delete view->takeTopLevelItem(index);
            return TRUE;
        }
        case LVM_DELETEALLITEMS:
            view->clear();
            // With no rows left, the mark returns to "no item".
            selectionMark = -1;
            return TRUE;
        case LVM_GETITEMCOUNT:
            return view->topLevelItemCount();
        case LVM_SETITEMCOUNT:
            return TRUE; // room is made as rows come
        case LVM_GETSELECTIONMARK:
            return selectionMark;
        case LVM_SETSELECTIONMARK:
            // Returns the old mark and stores lParam as given. For example, with mark 2 and lParam
            // 5, it returns 2 and the mark becomes 5.
            return std::exchange(selectionMark, static_cast<int>(lParam));
        case LVM_GETNEXTITEM:
            // The search starts after wParam, so -1 starts at row 0.
            return NextItem(index, lParam);
        case LVM_SETITEMSTATE:
            return SetState(index, reinterpret_cast<const LVITEMA*>(lParam));
        case LVM_GETITEMSTATE: {
            QTreeWidgetItem* row = Row(index);
            if (row == nullptr)
                return 0;
            // Only the selected and focused bits exist here, and lParam masks them. Asking for
            // LVIS_SELECTED on a focused but unselected row gives 0.
            UINT state
                = (row->isSelected() ? LVIS_SELECTED : 0) | (view->currentItem() == row ? LVIS_FOCUSED : 0);
            return static_cast<LRESULT>(state & static_cast<UINT>(lParam));
        }
        case LVM_ENSUREVISIBLE:
            if (QTreeWidgetItem* row = Row(index))
                view->scrollToItem(row);
            // Returns TRUE even when the row does not exist.
            return TRUE;
        case LVM_SETEXTENDEDLISTVIEWSTYLE: {
            const DWORD previous = extendedStyle;
            // A zero wParam means every bit. With previous 0x21, wParam 0 and lParam 0x04 gives
            // 0x04; wParam 0x01 and lParam 0 gives 0x20.
            const DWORD mask = wParam == 0 ? 0xFFFFFFFFu : static_cast<DWORD>(wParam);
            extendedStyle = (extendedStyle & ~mask) | (static_cast<DWORD>(lParam) & mask);
            return previous;
        }
        default:
            // Other messages fall through to the shared Control handling.
            return Control::Handle(window, message, wParam, lParam);
        }
    }

    // Returns nullptr for any index outside 0..count-1; every row message uses this as its failure
    // case.
    QTreeWidgetItem* Row(int index) const
    {
        return index >= 0 && index < view->topLevelItemCount() ? view->topLevelItem(index) : nullptr;
    }

    // The full header label list is rebuilt and reapplied, with the new label spliced in. The
    // index is clamped: index 9 with two columns inserts at 2 and returns 2. A null column returns
    // -1.
    LRESULT InsertColumn(int index, const LVCOLUMNA* column)
    {
        if (column == nullptr)
            return -1;
        const int at = std::clamp(index, 0, view->columnCount());
        QStringList labels;
        for (int i = 0; i < view->columnCount(); ++i)
            labels << view->headerItem()->text(i);
        labels.insert(at, (column->mask & LVCF_TEXT) ? Q(column->pszText) : QString());
        view->setColumnCount(static_cast<int>(labels.size()));
        view->setHeaderLabels(labels);
        if (column->mask & LVCF_WIDTH)
            view->setColumnWidth(at, column->cx);
        if (column->mask & LVCF_FMT) {
            const Qt::Alignment align = column->fmt == LVCFMT_RIGHT ? Qt::AlignRight
                : column->fmt == LVCFMT_CENTER                      ? Qt::AlignHCenter
                                                                    : Qt::AlignLeft;
            view->headerItem()->setTextAlignment(at, align | Qt::AlignVCenter);
            // Remembered per column position, so ApplyItem gives later cell text in this column
            // the same alignment.
            columnAlignment[at] = align;
        }
        return at;
    }

    LRESULT InsertItem(const LVITEMA* item)
    {
        // Only subitem 0 creates a row; subitem text is added later through SetItem.
        if (item == nullptr || item->iSubItem != 0)
            return -1;
        // iItem is clamped, so iItem 100 in a 3-row list appends at 3, and 3 is returned.
        const int at = std::clamp(item->iItem, 0, view->topLevelItemCount());
        auto* row = new QTreeWidgetItem;
        view->insertTopLevelItem(at, row);
        // Keeps the mark on the same row when a row goes in at or before it: with mark 2, an
        // insert at 1 moves the mark to 3.
        if (selectionMark >= at)
            ++selectionMark;
        ApplyItem(row, *item);
        return at;
    }

    LRESULT SetItem(const LVITEMA* item)
    {
        if (item == nullptr)
            return FALSE;
        QTreeWidgetItem* row = Row(item->iItem);
        if (row == nullptr)
            return FALSE;
        ApplyItem(row, *item);
        return TRUE;
    }

    // Image and lParam belong to the row, so they are taken only from subitem 0. Text goes to the
    // given subitem's column, and state always acts on the whole row.
    void ApplyItem(QTreeWidgetItem* row, const LVITEMA& item)
    {
        if (item.mask & LVIF_TEXT) {
            row->setText(item.iSubItem, Q(item.pszText));
            auto align = columnAlignment.find(item.iSubItem);
            if (align != columnAlignment.end())
                row->setTextAlignment(item.iSubItem, align->second | Qt::AlignVCenter);
        }
        if ((item.mask & LVIF_IMAGE) && item.iSubItem == 0) {
            // UserRole + 2 holds the image index and UserRole + 1 holds lParam; GetItem and
            // SetIcon read the same roles.
            row->setData(0, Qt::UserRole + 2, item.iImage);
            SetIcon(row);
        }
        if ((item.mask & LVIF_PARAM) && item.iSubItem == 0)
            row->setData(0, Qt::UserRole + 1, QVariant::fromValue(static_cast<qlonglong>(item.lParam)));
        if (item.mask & LVIF_STATE)
            ApplyState(row, item.state, item.stateMask);
    }

    // Fills only the fields named in mask. An image that was never set reads as -1, and an lParam
    // that was never set reads as 0.
    LRESULT GetItem(LVITEMA* item)
    {
        if (item == nullptr)
            return FALSE;
        QTreeWidgetItem* row = Row(item->iItem);
        if (row == nullptr)
            return FALSE;
        if (item->mask & LVIF_TEXT)
            CopyOut(row->text(item->iSubItem), item->pszText, item->cchTextMax);
        if (item->mask & LVIF_IMAGE)
            item->iImage
                = row->data(0, Qt::UserRole + 2).isValid() ? row->data(0, Qt::UserRole + 2).toInt() : -1;
        if (item->mask & LVIF_PARAM)
            item->lParam = static_cast<LPARAM>(row->data(0, Qt::UserRole + 1).toLongLong());
        if (item->mask & LVIF_STATE)
            item->state
                = ((row->isSelected() ? LVIS_SELECTED : 0) | (view->currentItem() == row ? LVIS_FOCUSED : 0))
                & item->stateMask;
        return TRUE;
    }

    // Icons come only from the small image list. An unregistered handle, an unset index or an
    // index past the end clears the icon: index 3 in a three-picture list gives no icon.
    void SetIcon(QTreeWidgetItem* row)
    {
        ImageList* images = ListOf(smallImages);
        const QVariant index = row->data(0, Qt::UserRole + 2);
        if (images == nullptr || !index.isValid() || index.toInt() < 0
            || index.toInt() >= static_cast<int>(images->pictures.size())) {
            row->setIcon(0, QIcon());
            return;
        }
        row->setIcon(0, QIcon(images->pictures[static_cast<std::size_t>(index.toInt())]));
    }

    void RefreshIcons()
    {
        // The view's icon size follows the small list. With no valid list, the last size stays.
        if (ImageList* images = ListOf(smallImages))
            view->setIconSize(QSize(images->width, images->height));
        for (int i = 0; i < view->topLevelItemCount(); ++i)
            SetIcon(view->topLevelItem(i));
    }

    void ApplyState(QTreeWidgetItem* row, UINT state, UINT mask)
    {
        if (mask & LVIS_SELECTED)
            row->setSelected((state & LVIS_SELECTED) != 0);
        // Focus can be given but not taken away: a cleared LVIS_FOCUSED bit does nothing. NoUpdate
        // moves the current item without touching the selection.
        if ((mask & LVIS_FOCUSED) && (state & LVIS_FOCUSED))
            view->setCurrentItem(row, 0, QItemSelectionModel::NoUpdate);
    }

    LRESULT SetState(int index, const LVITEMA* item)
    {
        if (item == nullptr)
            return FALSE;
        // Index -1 applies to every row; for example, state 0 with mask LVIS_SELECTED deselects
        // all rows.
        if (index == -1) {
            for (int i = 0; i < view->topLevelItemCount(); ++i)
                ApplyState(view->topLevelItem(i), item->state, item->stateMask);
            return TRUE;
        }
        QTreeWidgetItem* row = Row(index);
        if (row == nullptr)
            return FALSE;
        ApplyState(row, item->state, item->stateMask);
        return TRUE;
    }

    // Returns the first row after start that matches both checked flags, LVNI_SELECTED and
    // LVNI_FOCUSED; other flag bits are not checked. With neither flag set, this is start + 1 if
    // that row exists. Returns -1 when nothing matches.
    LRESULT NextItem(int start, LPARAM flags)
    {
        for (int i = start + 1; i < view->topLevelItemCount(); ++i) {
            QTreeWidgetItem* row = view->topLevelItem(i);
            if ((flags & LVNI_SELECTED) && !row->isSelected())
                continue;
            if ((flags & LVNI_FOCUSED) && view->currentItem() != row)
                continue;
            return i;
        }
        return -1;
    }

    ListViewWidget* view = nullptr;
    HIMAGELIST smallImages = nullptr;
    HIMAGELIST normalImages = nullptr;
    // Row index of the selection mark, or -1 for none.
    int selectionMark = -1;
    // Only stored and returned by LVM_SETEXTENDEDLISTVIEWSTYLE; nothing else here reads it.
    DWORD extendedStyle = 0;
    bool programmatic = false;
    // Column position mapped to the alignment from LVCF_FMT.
    std::map<int, Qt::Alignment> columnAlignment;
};

} // namespace

std::unique_ptr<Control> MakeListView()
{
    return std::make_unique<ListViewControl>();
}

} // namespace uidetail

using namespace uidetail;

HIMAGELIST ImageList_Create(int width, int height, UINT, int, int)
{
    // Non-positive sizes return null. The flags and growth arguments are ignored.
    if (width <= 0 || height <= 0)
        return nullptr;
    auto* list = new ImageList{ width, height, {} };
    // The list is allocated on the calling thread but registered on the UI thread, where every
    // ListOf lookup happens.
    OnUi([&] { ImageLists().insert(list); });
    return reinterpret_cast<HIMAGELIST>(list);
}

int ImageList_AddIcon(HIMAGELIST handle, HICON icon)
{
    return OnUi([&]() -> int {
        ImageList* list = ListOf(handle);
        if (list == nullptr)
            return -1;
        // The icon is converted at the list's width and then scaled to the full width × height. A
        // null pixmap adds nothing and returns -1.
        const QPixmap picture = PixmapOfIcon(icon, list->width);
        if (picture.isNull())
            return -1;
        list->pictures.push_back(picture.scaled(list->width, list->height));
        // Returns the new picture's index, which is the old picture count.
        return static_cast<int>(list->pictures.size() - 1);
    });
}

int ImageList_GetImageCount(HIMAGELIST handle)
{
    return OnUi([&]() -> int {
        ImageList* list = ListOf(handle);
        // An unknown handle counts as 0 images.
        return list == nullptr ? 0 : static_cast<int>(list->pictures.size());
    });
}

BOOL ImageList_Destroy(HIMAGELIST handle)
{
    return OnUi([&]() -> BOOL {
        ImageList* list = ListOf(handle);
        if (list == nullptr)
            return FALSE;
        // Unregistered before delete, so later ListOf calls reject the handle. A second destroy
        // returns FALSE, and list views still holding the handle draw no icons.
        ImageLists().erase(list);
        delete list;
        return TRUE;
    });
}
