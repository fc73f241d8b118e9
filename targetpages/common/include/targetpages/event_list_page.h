// The event list as a page holds it: read on WM_INITDIALOG from the target XML file one folder
// above the plug-in, its names filling the page's four interrupt-source lists ("none" first), its
// numbers in a table so that a list index turns into an event number and back.
#pragma once

#include <targetpages/target_xml.h>

#include <platform/ui/types.h>

#include <array>
#include <string>
#include <vector>

// How a family of pages reports a file it cannot use.
struct EventListMessageStyle {
    const char* caption = "";
    UINT icon = 0;
};
// The RQ700 pages: "Varnholt Software" with the error icon; the RQ601 pages: "Corvane" with the
// warning icon.
extern const EventListMessageStyle Rq700EventListMessages;
extern const EventListMessageStyle Rq601EventListMessages;

inline constexpr const char* XmlLoadErrorText = "Error: Loading XML -File!";
inline constexpr const char* XmlEmptyDocumentText = "Error: Empty XML-Document!";
inline constexpr const char* NoEventText = "none";

// Entry 0 is "none" (0); entries 1.. are the taken events in list order.
class EventTable {
public:
    explicit EventTable(std::size_t capacity)
        : m_capacity(capacity)
    {
    }

    void Clear();
    void Take(const std::vector<SystemEvent>& events);

    std::size_t Capacity() const { return m_capacity; }
    WORD Count() const { return static_cast<WORD>(m_numbers.size()); }
    // The event of a list index; 0 for "none" and for an index outside the list.
    WORD NumberAt(int listIndex) const;
    // The list index of an event number; 0 ("none") for 0 and for a number not in the table.
    // For a file that numbers its events 1000, 1001, ... in order this is number - 999.
    int IndexOf(DWORD number) const;

    bool loadFailed = false;

private:
    std::size_t m_capacity;
    std::vector<WORD> m_numbers;
};

struct EventListSource {
    std::string fileName; // "RQ-CPU702.XML"
    std::array<int, 4> comboIds{}; // the four lists, in fill order; an id of 0 is no list
    EventListMessageStyle messages;
};

// Clears the table, reads the file above the module's folder and fills the four lists. On a
// file that cannot be used it shows the family's message box, sets `table.loadFailed`, adds
// nothing to the lists and returns false.
bool LoadEventListIntoPage(HWND page, HINSTANCE module, const EventListSource& source, EventTable& table);
// The same with the file's full path given.
bool LoadEventListFileIntoPage(
    HWND page, const std::string& path, const EventListSource& source, EventTable& table);
