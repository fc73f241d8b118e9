/*
 * Fills a page's interrupt-source drop-down lists from a target XML file and keeps, in an
 * EventTable, the event number behind each list position. LoadEventListIntoPage looks for the file
 * one folder above the plug-in and passes it on to LoadEventListFileIntoPage. That function clears
 * the table and reads the events. A failed read is reported in a message box; otherwise every list
 * gets the no-event entry first and then the named events.
 */
#include <targetpages/event_list_page.h>
#include <targetpages/program_start.h>

#include <platform/ui/dialog.h>
#include <platform/ui/window.h>

// Caption and icon of the read-error box: an error icon for the Rq700 pages, a warning icon for
// the Rq601 pages.
const EventListMessageStyle Rq700EventListMessages{ "Varnholt Software", MB_ICONERROR };
const EventListMessageStyle Rq601EventListMessages{ "Corvane", MB_ICONWARNING };

void EventTable::Clear()
{
    m_numbers.clear();
    loadFailed = false;
}

void EventTable::Take(const std::vector<SystemEvent>& events)
{
    for (const SystemEvent& event : events)
        if (m_numbers.size() < m_capacity)
            m_numbers.push_back(event.number);
}

WORD EventTable::NumberAt(int listIndex) const
{
    // Position 0 is the no-event entry, and positions past the table have no event; both give 0.
    // Example: with numbers {1000, 1003}, position 2 gives 1003.
    if (listIndex < 1 || static_cast<std::size_t>(listIndex) > m_numbers.size())
        return 0;
    return m_numbers[static_cast<std::size_t>(listIndex) - 1];
}

int EventTable::IndexOf(DWORD number) const
{
    if (number == 0)
        return 0;
    for (std::size_t i = 0; i < m_numbers.size(); ++i)
        if (m_numbers[i] == number)
            return static_cast<int>(i) + 1;
    return 0;
}

bool LoadEventListFileIntoPage(
    HWND page, const std::string& path, const EventListSource& source, EventTable& table)
{
    table.Clear();
    const EventListReading reading = ReadEventListFile(path, table.Capacity());
    if (reading.status != EventListStatus::Read) {
        // The flag stays set until the next Clear, so later code can tell a failed load from an
        // empty list.
        table.loadFailed = true;
        const char* text
            = reading.status == EventListStatus::EmptyDocument ? XmlEmptyDocumentText : XmlLoadErrorText;
        MessageBoxA(page, text, source.messages.caption, source.messages.icon);
        return false;
    }
    auto addToLists = [&](const char* text) {
        // Every nonzero list id in the source gets the same entries in the same order, so one
        // position means the same event in each list.
        for (int combo : source.comboIds)
            if (combo != 0)
                SendDlgItemMessageA(page, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(text));
    };
    addToLists(NoEventText);
    table.Take(reading.events);
    for (std::size_t i = 0; i < reading.events.size() && i < table.Capacity(); ++i)
        if (reading.events[i].named)
            addToLists(reading.events[i].name.c_str());
    return true;
}

bool LoadEventListIntoPage(HWND page, HINSTANCE module, const EventListSource& source, EventTable& table)
{
    return LoadEventListFileIntoPage(page, FileAboveModuleFolder(module, source.fileName), source, table);
}
