// Hive files are read from disk and may hold anything: the parser must never misbehave, and
// whatever it accepts must come back unchanged after a save.
#include "../src/hive_data.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const HiveParseResult parsed = ParseHive(std::string_view(reinterpret_cast<const char*>(data), size));
    if (parsed.data) {
        const HiveParseResult again = ParseHive(SerializeHive(*parsed.data));
        if (!again.data || !(*again.data == *parsed.data))
            std::abort();
    }
    return 0;
}
