#include <targetpages/rq601/interrupt_sources.h>

#include <targetpages/event_list_page.h>

DWORD InterruptSources::InputBits(int input)
{
    return DWORD{ 65536 } << input;
}

StoredInterruptSource InterruptSources::ReadStored(
    int input, std::int64_t storedValue, const EventTable& events)
{
    StoredInterruptSource result;
    m_selected[static_cast<std::size_t>(input)] = 0;
    if (storedValue == 0) {
        result.writeInputBitsOnly = true;
        return result;
    }
    // The input's bit above the number is not compared: a value written for another input binds
    // the same event here.
    const WORD event = static_cast<WORD>(static_cast<std::uint64_t>(storedValue) & 0xFFFF);
    // Looked up by number rather than by "number - 999", so that a file whose events are not
    // numbered 1000, 1001, ... in order still shows each stored event under its own name.
    const int index = events.IndexOf(event);
    if (index == 0)
        return result;
    m_selected[static_cast<std::size_t>(input)] = event;
    result.event = event;
    result.listIndex = index;
    return result;
}

void InterruptSources::ReadStoredMask(std::int64_t storedValue)
{
    m_mask = static_cast<WORD>(static_cast<std::uint64_t>(storedValue) & 0xFFFF);
}

InterruptChoice InterruptSources::Choose(int input, WORD event)
{
    m_selected[static_cast<std::size_t>(input)] = event;
    const WORD bit = static_cast<WORD>(1u << input);
    m_mask = event != 0 ? static_cast<WORD>(m_mask | bit) : static_cast<WORD>(m_mask & ~bit);
    InterruptChoice choice;
    choice.inputEntryText = std::to_string(static_cast<std::uint64_t>(event) + InputBits(input));
    choice.maskEntryText = std::to_string(m_mask);
    choice.conflict = HasConflict();
    return choice;
}

bool InterruptSources::HasConflict() const
{
    for (std::size_t a = 0; a < m_selected.size(); ++a)
        for (std::size_t b = a + 1; b < m_selected.size(); ++b)
            if (m_selected[a] != 0 && m_selected[a] == m_selected[b])
                return true;
    return false;
}
