// The system events of a target description XML file: the document element's "systemevent"
// children, each with an "id" (event number 1000..1249) and a "name", in document order. The
// file's declared encoding is honoured; names come back as UTF-8. Plain data, no windows: the
// page side that fills the interrupt-source lists is in event_list_page.h.
#pragma once

#include <platform/types.h>

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

inline constexpr DWORD FirstSystemEvent = 1000;
inline constexpr DWORD LastSystemEvent = 1249;
// Longest id or name text kept, in bytes (the pages' conversion buffer, terminator excluded).
inline constexpr std::size_t SystemEventTextBytes = 259;

struct SystemEvent {
    WORD number = 0;
    std::string name; // as shown in the lists
    bool named = true; // false when the file gave no "name": a table entry without a list entry
};

enum class EventListStatus {
    Read, // the events (maybe none) are in `events`
    LoadError, // missing, unreadable or malformed file
    EmptyDocument, // a file without a document element
};

struct EventListReading {
    EventListStatus status = EventListStatus::LoadError;
    std::vector<SystemEvent> events; // taken events in document order, at most `capacity`
    std::size_t eventsLeftOut = 0; // events in range that did not fit the capacity
    std::string detail; // what went wrong, with the line, for logs and tests
};

// Reads the events of the file at `path`, keeping at most `capacity` of them.
EventListReading ReadEventListFile(const std::string& path, std::size_t capacity);
// The same for XML text held in memory (`sourceName` names it in `detail`).
EventListReading ReadEventListText(
    std::string_view xml, std::size_t capacity, const std::string& sourceName = "XML text");

// An "id" text as the pages read it: blanks, an optional sign, decimal digits up to the first
// other character; no digits read as 0. A number too large for 32 bits reads as out of range
// (never wraps into the event range).
long long ReadEventNumber(std::string_view text);
