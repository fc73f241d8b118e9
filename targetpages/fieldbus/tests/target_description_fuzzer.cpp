// Any target description the host passes: the module look-up reads only inside the text.
#include <targetpages/fieldbus/station_address.h>

#include <cstddef>
#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string description(reinterpret_cast<const char*>(data), size);
    TargetPageHostData host;
    host.targetDescription = description.c_str();
    FieldbusModuleOfTarget(&host);
    return 0;
}
