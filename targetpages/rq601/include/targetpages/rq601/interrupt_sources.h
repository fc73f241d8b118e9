// The binding of the RQ601 controller's four interrupt inputs (I0.0 to I0.3) to system events of
// its runtime, as the RQ601 pages keep it: each input's entry holds the event number plus the
// input's bit (65536 << input), and one mask entry has bit i set while input i has an event.
// Plain data and rules, no windows; the page turns them into list selections and entry texts.
#pragma once

#include <platform/types.h>

#include <array>
#include <cstdint>
#include <string>

class EventTable;

inline constexpr int InterruptInputCount = 4;

// What reading one input's stored value gives the page.
struct StoredInterruptSource {
    WORD event = 0; // 0: no event
    int listIndex = 0; // index in the input's list, 0 is "none"
    bool writeInputBitsOnly = false; // the entry was 0 (or empty) and becomes the input's bit alone
};

// What choosing an event for one input writes at once.
struct InterruptChoice {
    std::string inputEntryText; // event number + the input's bit, decimal
    std::string maskEntryText; // the whole mask, decimal
    bool conflict = false; // two inputs now share a non-zero event
};

class InterruptSources {
public:
    // 65536 shifted left by the input number.
    static DWORD InputBits(int input);

    // Reads input `input` from the value of its entry. A stored event shows as the table's entry
    // of that number; a number the table does not list shows "none".
    StoredInterruptSource ReadStored(int input, std::int64_t storedValue, const EventTable& events);
    // Takes the mask entry's value: only its low 16 bits are kept, the bits above 3 untouched later.
    void ReadStoredMask(std::int64_t storedValue);

    InterruptChoice Choose(int input, WORD event);
    bool HasConflict() const;

    WORD SelectedEvent(int input) const { return m_selected[static_cast<std::size_t>(input)]; }
    WORD Mask() const { return m_mask; }

private:
    std::array<WORD, InterruptInputCount> m_selected{};
    WORD m_mask = 0;
};
