// Any bytes as a target XML file: the reader must neither crash nor read past them, and what it
// takes must hold its promises.
#include <targetpages/target_xml.h>

#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const EventListReading reading
        = ReadEventListText(std::string_view(reinterpret_cast<const char*>(data), size), 15);
    if (reading.events.size() > 15)
        std::abort();
    for (const SystemEvent& event : reading.events)
        if (event.number < FirstSystemEvent || event.number > LastSystemEvent
            || event.name.size() > SystemEventTextBytes)
            std::abort();
    if (reading.status != EventListStatus::Read && !reading.events.empty())
        std::abort();
    return 0;
}
