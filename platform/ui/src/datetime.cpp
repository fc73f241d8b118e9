// "SysDateTimePick32": a date (or, with DTS_TIMEFORMAT, a time) field. DTN_DATETIMECHANGE
// comes from the user's changes only.
#include "hooked.h"

#include <QDateTimeEdit>

namespace uidetail {
namespace {

// Wraps a Qt date-time editor as the date-and-time picker control. At creation, the window style
// picks the display format and whether there is a calendar popup, and the editor's change signal
// becomes a DTN_DATETIMECHANGE sent to the parent. Messages read the value as a SYSTEMTIME, set
// it, or replace the display format. The programmatic flag is raised around the one programmatic
// setDateTime, so the program's own settings are never reported as the user's changes.
SYSTEMTIME ToSystemTime(const QDateTime& at)
{
    SYSTEMTIME st;
    st.wYear = static_cast<WORD>(at.date().year());
    st.wMonth = static_cast<WORD>(at.date().month());
    st.wDay = static_cast<WORD>(at.date().day());
    // Qt numbers Monday 1 to Sunday 7, while SYSTEMTIME counts from Sunday as 0; the remainder
    // turns Sunday's 7 into 0 and leaves Monday to Saturday at 1 to 6.
    st.wDayOfWeek = static_cast<WORD>(at.date().dayOfWeek() % 7);
    st.wHour = static_cast<WORD>(at.time().hour());
    st.wMinute = static_cast<WORD>(at.time().minute());
    st.wSecond = static_cast<WORD>(at.time().second());
    st.wMilliseconds = static_cast<WORD>(at.time().msec());
    return st;
}

// Windows picture strings and Qt's agree on d, M, y, H, h, m, s; "tt" is the AM/PM marker.
QString QtFormat(const QString& format)
{
    QString out = format;
    // Every occurrence is replaced, so "hh:mm tt" becomes "hh:mm AP".
    out.replace("tt", "AP");
    out.replace("'", "'");
    return out;
}

class DateTimeControl : public Control {
public:
    QWidget* Create(Window& window, QWidget* parent, const QString&) override
    {
        edit = new Hooked<QDateTimeEdit>(QDateTime::currentDateTime(), parent);
        // The whole DTS_TIMEFORMAT mask must be set, not just part of it, for the time-only
        // picture.
        const bool timeOnly = (window.style & DTS_TIMEFORMAT) == DTS_TIMEFORMAT;
        edit->setDisplayFormat(timeOnly               ? "HH:mm:ss"
                : (window.style & DTS_LONGDATEFORMAT) ? "dddd, d. MMMM yyyy"
                                                      : "dd.MM.yyyy");
        // Only date fields without DTS_UPDOWN get the calendar popup; the others use the spin
        // arrows.
        edit->setCalendarPopup(!timeOnly && !(window.style & DTS_UPDOWN));
        const HWND hwnd = window.handle;
        // The lambda captures the handle and looks the window up on every change, so a destroyed
        // window sends nothing.
        QObject::connect(edit, &QDateTimeEdit::dateTimeChanged, [this, hwnd](const QDateTime& at) {
            if (programmatic)
                return;
            NoteActivity();
            Window* w = Find(hwnd);
            if (w == nullptr)
                return;
            NMDATETIMECHANGE change;
            change.nmhdr.code = DTN_DATETIMECHANGE;
            // The editor always holds a date, so the change is always reported as valid.
            change.dwFlags = static_cast<DWORD>(GDT_VALID);
            change.st = ToSystemTime(at);
            NotifyParent(*w, change.nmhdr);
        });
        return edit;
    }

    QString Text(Window&) override { return edit->text(); }

    LRESULT Handle(Window& window, UINT message, WPARAM wParam, LPARAM lParam) override
    {
        switch (message) {
        case DTM_GETSYSTEMTIME:
            if (auto* st = reinterpret_cast<SYSTEMTIME*>(lParam)) {
                *st = ToSystemTime(edit->dateTime());
                return GDT_VALID;
            }
            return GDT_ERROR;
        case DTM_SETSYSTEMTIME: {
            const auto* st = reinterpret_cast<const SYSTEMTIME*>(lParam);
            // Only GDT_VALID with a structure is taken; anything else leaves the value alone and
            // returns FALSE.
            if (static_cast<LRESULT>(wParam) != GDT_VALID || st == nullptr)
                return FALSE;
            const QDate date(st->wYear, st->wMonth, st->wDay);
            const QTime time(st->wHour, st->wMinute, st->wSecond, st->wMilliseconds);
            // QDate and QTime reject fields such as month 13 or hour 24, so such input fails
            // before the editor is touched.
            if (!date.isValid() || !time.isValid())
                return FALSE;
            programmatic = true;
            edit->setDateTime(QDateTime(date, time));
            programmatic = false;
            MarkPaintPending(window.handle);
            return TRUE;
        }
        case DTM_SETFORMATA:
            // A null format restores the short-date picture used at creation.
            if (lParam == 0)
                edit->setDisplayFormat("dd.MM.yyyy");
            else
                edit->setDisplayFormat(QtFormat(Q(reinterpret_cast<LPCSTR>(lParam))));
            return TRUE;
        case DTM_SETRANGE:
            return TRUE;
        default:
            return Control::Handle(window, message, wParam, lParam);
        }
    }

private:
    QDateTimeEdit* edit = nullptr;
    bool programmatic = false;
};

} // namespace

std::unique_ptr<Control> MakeDateTime()
{
    return std::make_unique<DateTimeControl>();
}

} // namespace uidetail
