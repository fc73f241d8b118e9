/*
 * Turns a stored input event entry into a list selection and back into entry text and
 * configuration bits, and tests the four inputs for a shared event.
 */
#include <targetpages/rq702/input_events.h>

StoredEvent ReadStoredEvent(std::int64_t stored, const EventTable& events)
{
    StoredEvent result;
    // Only the low 32 bits are tested, so a value whose low 32 bits are zero also counts as empty.
    if (static_cast<std::uint32_t>(stored) == 0) {
        result.writeConstant = true;
        return result;
    }
    const auto number = static_cast<WORD>(stored & 0xFFFF);
    // A number the list does not hold shows "none"; its entry stays as stored.
    result.listIndex = events.IndexOf(number);
    result.number = result.listIndex != 0 ? number : 0;
    return result;
}

std::string EventEntryText(WORD number, DWORD constant)
{
    return std::to_string(static_cast<std::int64_t>(number) + constant);
}

WORD WithEventBit(WORD config, WORD bit, bool bound)
{
    return static_cast<WORD>(bound ? (config | bit) : (config & ~bit));
}

// Compares each pair once; 0, meaning no event, never conflicts.
bool InputEventsConflict(const std::array<WORD, InputEventSlotCount>& events)
{
    for (std::size_t i = 0; i < events.size(); ++i)
        for (std::size_t j = i + 1; j < events.size(); ++j)
            if (events[i] != 0 && events[i] == events[j])
                return true;
    return false;
}
