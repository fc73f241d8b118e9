// "COMBOBOX" and "LISTBOX". CBN_SELCHANGE and LBN_SELCHANGE come only from the user's choice;
// CB_SETCURSEL, CB_SELECTSTRING and their list-box twins change the selection silently.
// Searches compare without regard to case, as the system's lists do.
#include "hooked.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QFontMetrics>
#include <QLineEdit>
#include <QListWidget>
#include <QScrollBar>
#include <QStylePainter>
#include <QStyledItemDelegate>

namespace uidetail {
namespace {

// CB_SETITEMDATA and LB_SETITEMDATA keep their value under this role, apart from the roles used
// for display.
constexpr int ItemDataRole = Qt::UserRole + 1;

// Where a sorted list puts a new entry: after every entry that sorts before or equal to it.
int SortedPosition(const QStringList& entries, const QString& text)
{
    // The scan relies on the entries already being sorted. Adding "b" to "a", "B", "b", "c" gives
    // 3, so equal entries keep the order in which they were added.
    int index = 0;
    while (index < entries.size() && QString::compare(entries[index], text, Qt::CaseInsensitive) <= 0)
        ++index;
    return index;
}

// The first entry after `after` (wrapping round) that starts with / equals `text`, any case.
int FindEntry(const QStringList& entries, int after, const QString& text, bool exact)
{
    const int count = static_cast<int>(entries.size());
    if (count == 0)
        return -1;
    // When `after` is -1 or out of range the search starts at 0; otherwise it starts just after
    // it. With 5 entries and after 3, the order checked is 4, 0, 1, 2, 3.
    const int start = after < 0 || after >= count ? 0 : after + 1;
    for (int n = 0; n < count; ++n) {
        const int i = (start + n) % count;
        // For a prefix search an empty text matches the first entry checked.
        const bool match = exact ? QString::compare(entries[i], text, Qt::CaseInsensitive) == 0
                                 : entries[i].startsWith(text, Qt::CaseInsensitive);
        if (match)
            return i;
    }
    return -1;
}

// An entry's text may hold a second column after a tab ("COM1\t/dev/ttyS0"): the dropped list
// shows both, the closed box only the first, so a narrow box stays readable. The entry's text is
// still the whole text.
class ColumnComboBox : public QComboBox {
public:
    using QComboBox::QComboBox;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QStylePainter painter(this);
        QStyleOptionComboBox option;
        initStyleOption(&option);
        // The closed box is painted the way the style paints a combo box, but its label is cut at
        // the first tab: "COM1\t/dev/ttyS0" shows "COM1".
        option.currentText = option.currentText.section(QLatin1Char('\t'), 0, 0);
        painter.drawComplexControl(QStyle::CC_ComboBox, option);
        painter.drawControl(QStyle::CE_ComboBoxLabel, option);
    }
};

// Shows a tab in a list entry as a gap of a few spaces.
class ColumnDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        // A tab becomes three spaces only on screen; the item's text keeps the tab.
        option->text.replace(QLatin1Char('\t'), QStringLiteral("   "));
    }
};

class ComboControl : public Control {
public:
    QWidget* Create(Window& window, QWidget* parent, const QString&) override
    {
        combo = new Hooked<ColumnComboBox>(parent);
        combo->view()->setItemDelegate(new ColumnDelegate(combo));
        // The low two style bits choose the kind: CBS_DROPDOWN and CBS_SIMPLE are editable, while
        // a drop-down list is not.
        combo->setEditable((window.style & 0x3) == CBS_DROPDOWN || (window.style & 0x3) == CBS_SIMPLE);
        combo->setMaxVisibleItems(12);
        const HWND hwnd = window.handle;
        // activated comes only from the user's choice, so CB_SETCURSEL and CB_SELECTSTRING never
        // send CBN_SELCHANGE; NoteActivity wakes a modal loop's idle processing.
        QObject::connect(combo, qOverload<int>(&QComboBox::activated), [hwnd](int) {
            NoteActivity();
            if (Window* w = Find(hwnd)) {
                MarkPaintPending(hwnd);
                NotifyCommand(*w, CBN_SELCHANGE);
            }
        });
        if (combo->isEditable())
            QObject::connect(combo, &QComboBox::editTextChanged, [hwnd](const QString&) {
                if (Window* w = Find(hwnd))
                    NotifyCommand(*w, CBN_EDITCHANGE);
            });
        return combo;
    }

    void AfterCreate(Window& window) override
    {
        // The template height includes the dropped list; the closed box is one line high.
        dropHeight = combo->height();
        const QFontMetrics metrics(combo->font());
        // The box is shrunk to one line, at least 20 pixels high: a font 13 pixels high gives 21.
        combo->resize(combo->width(), std::max(metrics.height() + 8, 20));
        (void)window;
    }

    QString Text(Window&) override
    {
        // A non-editable box with nothing selected reads as empty rather than as its first entry.
        return combo->currentIndex() >= 0 || combo->isEditable() ? combo->currentText() : QString();
    }
    void SetText(Window&, const QString& text) override
    {
        // The text of a non-editable box comes only from its entries, so setting it does nothing.
        if (combo->isEditable())
            combo->setEditText(text);
    }

    LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // Only these messages carry a string pointer in lParam; for the others lParam is a number
        // and must not be read as text.
        const QString text = message == CB_ADDSTRING || message == CB_INSERTSTRING || message == CB_FINDSTRING
                || message == CB_SELECTSTRING || message == CB_FINDSTRINGEXACT
            ? Q(reinterpret_cast<LPCSTR>(lParam))
            : QString();
        // wParam goes through LONG so that (WPARAM)-1 becomes -1; it is either an index or the
        // entry a search starts after.
        const int index = static_cast<int>(static_cast<LONG>(wParam));
        switch (message) {
        case CB_ADDSTRING: {
            const int at = (window.style & CBS_SORT) ? SortedPosition(Entries(), text) : combo->count();
            Insert(at, text);
            return at;
        }
        case CB_INSERTSTRING: {
            // An index of -1 or one past the end adds the entry at the end; the index actually
            // used is returned.
            const int at = index < 0 || index > combo->count() ? combo->count() : index;
            Insert(at, text);
            return at;
        }
        case CB_DELETESTRING:
            if (index < 0 || index >= combo->count())
                return CB_ERR;
            combo->removeItem(index);
            // On success the number of entries left is returned.
            return combo->count();
        case CB_RESETCONTENT:
            combo->clear();
            return CB_OKAY;
        case CB_GETCOUNT:
            return combo->count();
        case CB_GETCURSEL:
            return combo->currentIndex() < 0 ? CB_ERR : combo->currentIndex();
        case CB_SETCURSEL:
            // An index out of range, -1 included, clears the selection and returns CB_ERR.
            if (index < 0 || index >= combo->count()) {
                combo->setCurrentIndex(-1);
                return CB_ERR;
            }
            combo->setCurrentIndex(index);
            MarkPaintPending(window.handle);
            return index;
        case CB_FINDSTRING:
        case CB_FINDSTRINGEXACT:
            return Result(FindEntry(Entries(), index, text, message == CB_FINDSTRINGEXACT));
        case CB_SELECTSTRING: {
            const int found = FindEntry(Entries(), index, text, false);
            // When nothing matches, the current selection is left as it was.
            if (found >= 0)
                combo->setCurrentIndex(found);
            MarkPaintPending(window.handle);
            return Result(found);
        }
        case CB_GETLBTEXT:
            if (index < 0 || index >= combo->count() || lParam == 0)
                return CB_ERR;
            // The buffer is taken to be large enough, as sized by CB_GETLBTEXTLEN; the number of
            // bytes copied is returned.
            return CopyOut(combo->itemText(index), reinterpret_cast<LPSTR>(lParam), 0x7FFFFFFF);
        case CB_GETLBTEXTLEN:
            if (index < 0 || index >= combo->count())
                return CB_ERR;
            // The length is the UTF-8 byte count, without the terminating null.
            return static_cast<LRESULT>(U(combo->itemText(index)).size());
        case CB_SETITEMDATA:
            if (index < 0 || index >= combo->count())
                return CB_ERR;
            // Stored as qlonglong so the full width of LPARAM is kept.
            combo->setItemData(index, QVariant::fromValue(static_cast<qlonglong>(lParam)), ItemDataRole);
            return CB_OKAY;
        case CB_GETITEMDATA:
            if (index < 0 || index >= combo->count())
                return CB_ERR;
            return static_cast<LRESULT>(combo->itemData(index, ItemDataRole).toLongLong());
        case CB_LIMITTEXT:
            if (combo->lineEdit() != nullptr)
                combo->lineEdit()->setMaxLength(wParam == 0 ? 32767 : static_cast<int>(wParam));
            return TRUE;
        case CB_SHOWDROPDOWN:
            if (wParam)
                combo->showPopup();
            else
                combo->hidePopup();
            return TRUE;
        default:
            return Control::Handle(window, message, wParam, lParam);
        }
    }

private:
    static LRESULT Result(int index) { return index < 0 ? CB_ERR : index; }

    // A fresh copy of the texts is built on each call, so each search or sorted insert walks every
    // entry.
    QStringList Entries() const
    {
        QStringList entries;
        for (int i = 0; i < combo->count(); ++i)
            entries << combo->itemText(i);
        return entries;
    }

    void Insert(int at, const QString& text)
    {
        // Adding entries never selects one.
        const int current = combo->currentIndex();
        // Inserting can change the current index, so it is set again afterwards: with 2 current
        // and an insert at 1, it becomes 3; -1 stays -1. setCurrentIndex does not emit activated,
        // so no CBN_SELCHANGE is sent.
        combo->insertItem(at, text);
        combo->setCurrentIndex(current < 0 ? -1 : (at <= current ? current + 1 : current));
    }

    QComboBox* combo = nullptr;
    // The height the box had from the template, before AfterCreate shrank it to one line.
    int dropHeight = 0;
};

class ListBoxControl : public Control {
public:
    QWidget* Create(Window& window, QWidget* parent, const QString&) override
    {
        list = new Hooked<QListWidget>(parent);
        // Only one entry can be selected at a time.
        list->setSelectionMode(QAbstractItemView::SingleSelection);
        list->setVerticalScrollBarPolicy(
            (window.style & WS_VSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
        list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        list->setUniformItemSizes(true);
        const HWND hwnd = window.handle;
        // LBN_SELCHANGE goes out only for windows with LBS_NOTIFY, and never while Handle is
        // running.
        QObject::connect(list, &QListWidget::currentRowChanged, [this, hwnd](int) {
            if (programmatic)
                return;
            NoteActivity();
            Window* w = Find(hwnd);
            if (w != nullptr && (w->style & LBS_NOTIFY))
                NotifyCommand(*w, LBN_SELCHANGE);
        });
        QObject::connect(list, &QListWidget::itemDoubleClicked, [hwnd](QListWidgetItem*) {
            Window* w = Find(hwnd);
            if (w != nullptr && (w->style & LBS_NOTIFY))
                NotifyCommand(*w, LBN_DBLCLK);
        });
        return list;
    }

    LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        const int index = static_cast<int>(static_cast<LONG>(wParam));
        // The guard covers the whole switch, because removing or clearing entries can also move
        // the current row.
        Silent silent(programmatic);
        switch (message) {
        case LB_ADDSTRING: {
            const QString text = Q(reinterpret_cast<LPCSTR>(lParam));
            const int at = (window.style & LBS_SORT) ? SortedPosition(Entries(), text) : list->count();
            list->insertItem(at, text);
            MarkPaintPending(window.handle);
            return at;
        }
        case LB_INSERTSTRING: {
            const int at = index < 0 || index > list->count() ? list->count() : index;
            list->insertItem(at, Q(reinterpret_cast<LPCSTR>(lParam)));
            MarkPaintPending(window.handle);
            return at;
        }
        case LB_DELETESTRING:
            if (index < 0 || index >= list->count())
                return LB_ERR;
            // takeItem hands the item over to the caller, so it is deleted here.
            delete list->takeItem(index);
            return list->count();
        case LB_RESETCONTENT:
            list->clear();
            return LB_OKAY;
        case LB_GETCOUNT:
            return list->count();
        case LB_GETCURSEL:
            // The current row can remain after the selection is cleared, so the list also checks
            // that some entry is selected.
            return list->currentRow() < 0 || list->selectedItems().isEmpty() ? LB_ERR : list->currentRow();
        case LB_SETCURSEL:
            if (index < 0 || index >= list->count()) {
                list->setCurrentRow(-1);
                list->clearSelection();
                return LB_ERR;
            }
            list->setCurrentRow(index);
            // The chosen entry is scrolled into view.
            list->scrollToItem(list->item(index));
            return index;
        case LB_GETTEXT:
            if (index < 0 || index >= list->count() || lParam == 0)
                return LB_ERR;
            return CopyOut(list->item(index)->text(), reinterpret_cast<LPSTR>(lParam), 0x7FFFFFFF);
        case LB_GETTEXTLEN:
            if (index < 0 || index >= list->count())
                return LB_ERR;
            return static_cast<LRESULT>(U(list->item(index)->text()).size());
        case LB_FINDSTRING:
        case LB_FINDSTRINGEXACT: {
            const int found = FindEntry(
                Entries(), index, Q(reinterpret_cast<LPCSTR>(lParam)), message == LB_FINDSTRINGEXACT);
            return found < 0 ? LB_ERR : found;
        }
        case LB_SELECTSTRING: {
            const int found = FindEntry(Entries(), index, Q(reinterpret_cast<LPCSTR>(lParam)), false);
            // The row found becomes current without LBN_SELCHANGE; when nothing matches, the
            // selection stays.
            if (found >= 0)
                list->setCurrentRow(found);
            return found < 0 ? LB_ERR : found;
        }
        case LB_SETTOPINDEX:
            if (index < 0 || index >= list->count())
                return LB_ERR;
            list->scrollToItem(list->item(index), QAbstractItemView::PositionAtTop);
            MarkPaintPending(window.handle);
            return LB_OKAY;
        case LB_GETTOPINDEX: {
            // The entry at point (2, 2) of the view is the first row shown; an empty list, or no
            // entry at that point, gives 0.
            QListWidgetItem* top = list->itemAt(2, 2);
            return top != nullptr ? list->row(top) : 0;
        }
        case LB_SETITEMDATA:
            if (index < 0 || index >= list->count())
                return LB_ERR;
            list->item(index)->setData(ItemDataRole, QVariant::fromValue(static_cast<qlonglong>(lParam)));
            return LB_OKAY;
        case LB_GETITEMDATA:
            if (index < 0 || index >= list->count())
                return LB_ERR;
            return static_cast<LRESULT>(list->item(index)->data(ItemDataRole).toLongLong());
        default:
            return Control::Handle(window, message, wParam, lParam);
        }
    }

private:
    // Saves the flag and puts its earlier value back on leaving, so a Handle call made inside
    // another one does not clear the outer call's silence.
    struct Silent {
        explicit Silent(bool& target)
            : flag(target)
            , was(target)
        {
            target = true;
        }
        ~Silent() { flag = was; }
        bool& flag;
        bool was;
    };

    QStringList Entries() const
    {
        QStringList entries;
        for (int i = 0; i < list->count(); ++i)
            entries << list->item(i)->text();
        return entries;
    }

    QListWidget* list = nullptr;
    bool programmatic = false;
};

} // namespace

// Each call makes a control with its own widget and state, created later by Create.
std::unique_ptr<Control> MakeComboBox()
{
    return std::make_unique<ComboControl>();
}

std::unique_ptr<Control> MakeListBox()
{
    return std::make_unique<ListBoxControl>();
}

} // namespace uidetail
