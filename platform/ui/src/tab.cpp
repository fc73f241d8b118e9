// "SysTabControl32": tabs over a page area, for sheets built from dialogs. The user's click
// asks TCN_SELCHANGING first (TRUE keeps the current tab), then TCN_SELCHANGE follows;
// TCM_SETCURSEL changes the tab silently.
#include "hooked.h"

#include <QMouseEvent>
#include <QStyleOptionTabWidgetFrame>
#include <QStylePainter>
#include <QTabBar>

namespace uidetail {
namespace {

// Given more height than its tab row, the control frames the page area below the tabs as
// a sheet's tab control does.
class FramedTabBar : public QTabBar {
public:
    using QTabBar::QTabBar;

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        // With a page area the frame replaces the bar's base line. Without one, the normal base is
        // drawn.
        setDrawBase(!HasPageArea());
        QTabBar::resizeEvent(event);
    }

    void paintEvent(QPaintEvent* event) override
    {
        if (HasPageArea()) {
            QStylePainter painter(this);
            QStyleOptionTabWidgetFrame frame;
            frame.initFrom(this);
            // The frame starts one pixel up into the tab row so that its top edge joins the tabs.
            frame.rect = QRect(0, RowHeight() - 1, width(), height() - RowHeight() + 1);
            frame.shape = shape();
            frame.tabBarSize = QSize(width(), RowHeight());
            painter.drawPrimitive(QStyle::PE_FrameTabWidget, frame);
        }
        QTabBar::paintEvent(event);
    }

private:
    // The row height comes from the first tab, or from the size hint while there are no tabs.
    int RowHeight() const { return count() > 0 ? tabRect(0).height() : sizeHint().height(); }
    // The extra 4 pixels keep a row-high control from being treated as having a page.
    bool HasPageArea() const { return height() > RowHeight() + 4; }
};

class TabWidget : public Hooked<FramedTabBar> {
public:
    using Hooked<FramedTabBar>::Hooked;
    // Asked before a click leaves the current tab. Returning false keeps the current tab.
    std::function<bool()> mayLeave;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        const int target = tabAt(event->position().toPoint());
        // Only a press on a different tab asks the question. A press on the current tab or on
        // empty space goes straight to QTabBar.
        if (target >= 0 && target != currentIndex() && mayLeave && !mayLeave())
            return;
        QTabBar::mousePressEvent(event);
    }
};

class TabControl : public Control {
public:
    QWidget* Create(Window& window, QWidget* parent, const QString&) override
    {
        tabs = new TabWidget(parent);
        tabs->setExpanding(false);
        const HWND hwnd = window.handle;
        tabs->mayLeave = [hwnd] {
            Window* w = Find(hwnd);
            // If the window is gone the answer is false, so the click is refused.
            if (w == nullptr)
                return false;
            NMHDR asking;
            asking.code = TCN_SELCHANGING;
            return NotifyParent(*w, asking) == 0;
        };
        QObject::connect(tabs, &QTabBar::currentChanged, [this, hwnd](int) {
            // Qt signals every index change. Changes made while Handle runs, such as
            // TCM_SETCURSEL, insertion or deletion, are kept from sending TCN_SELCHANGE.
            if (programmatic)
                return;
            NoteActivity();
            if (Window* w = Find(hwnd)) {
                NMHDR changed;
                changed.code = TCN_SELCHANGE;
                NotifyParent(*w, changed);
            }
        });
        return tabs;
    }

    LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        // The flag is saved and restored, not just reset, so nested calls keep the outer state.
        // Every case must break rather than return so that the restore is reached.
        const bool was = programmatic;
        programmatic = true;
        LRESULT result = 0;
        switch (message) {
        case TCM_INSERTITEMA: {
            const auto* item = reinterpret_cast<const TCITEMA*>(lParam);
            if (item == nullptr) {
                result = -1;
                break;
            }
            // An out-of-range position appends: wParam 10 with 3 tabs inserts at 3. The result is
            // the index actually used.
            const int at = std::clamp(static_cast<int>(wParam), 0, tabs->count());
            result = tabs->insertTab(at, (item->mask & TCIF_TEXT) ? Q(item->pszText) : QString());
            tabs->setTabData(
                static_cast<int>(result), QVariant::fromValue(static_cast<qlonglong>(item->lParam)));
            break;
        }
        case TCM_GETITEMA: {
            auto* item = reinterpret_cast<TCITEMA*>(lParam);
            const int index = static_cast<int>(wParam);
            // A bad index leaves the result at 0.
            if (item == nullptr || index < 0 || index >= tabs->count())
                break;
            if ((item->mask & TCIF_TEXT) && item->pszText != nullptr)
                CopyOut(tabs->tabText(index), item->pszText, item->cchTextMax);
            if (item->mask & TCIF_PARAM)
                item->lParam = static_cast<LPARAM>(tabs->tabData(index).toLongLong());
            result = TRUE;
            break;
        }
        case TCM_GETITEMCOUNT:
            result = tabs->count();
            break;
        case TCM_DELETEALLITEMS:
            while (tabs->count() > 0)
                tabs->removeTab(0);
            result = TRUE;
            break;
        case TCM_GETCURSEL:
            result = tabs->currentIndex();
            break;
        case TCM_SETCURSEL: {
            const int previous = tabs->currentIndex();
            const int index = static_cast<int>(wParam);
            // An out-of-range index changes nothing but still returns the current index, which is
            // -1 with no tabs.
            if (index >= 0 && index < tabs->count())
                tabs->setCurrentIndex(index);
            result = previous;
            break;
        }
        case TCM_ADJUSTRECT:
            // The page area lies below the tabs, the tab row's height down from the top.
            if (auto* rect = reinterpret_cast<RECT*>(lParam)) {
                const int row = tabs->sizeHint().height();
                // A nonzero wParam turns a page rect into the control rect by moving the top up.
                // Zero moves it down. With a 24-pixel row, a top of 0 becomes 24.
                rect->top += wParam ? -row : row;
            }
            break;
        default:
            result = Control::Handle(window, message, wParam, lParam);
            break;
        }
        programmatic = was;
        return result;
    }

private:
    TabWidget* tabs = nullptr;
    bool programmatic = false;
};

} // namespace

std::unique_ptr<Control> MakeTab()
{
    return std::make_unique<TabControl>();
}

} // namespace uidetail
