// The fieldbus slave modules the LM5EXT page knows: which model names it recognises, and for
// each the label, the picture and the station addresses it accepts, with the message that
// refuses any other. Plain rules without windows; the page itself is fieldbus_page.h.
#pragma once

#include <targetpages/host_record.h>
#include <targetpages/page_language.h>

#include <platform/types.h>

#include <span>
#include <string_view>

// The module type as the page keeps it: 0 for a module it does not recognise.
enum class FieldbusModuleType : WORD { Unrecognised = 0, ProfibusDp = 1, CanOpen = 2, DeviceNet = 3 };

struct FieldbusModule {
    FieldbusModuleType type;
    const char* modelName; // as the target description names it, in any case
    UINT labelStringId; // string-table entry with the label that states the range
    int bitmapId; // the module's picture
    LONG lowestAddress;
    LONG highestAddress;
    PageText rangeMessage; // refuses an address outside the range
};

// The known modules, in the order the model name is compared with them.
std::span<const FieldbusModule> FieldbusModules();

// The page keeps the model name in a 50-byte buffer: a longer name names no module.
inline constexpr std::size_t FieldbusModelNameMaxChars = 49;

// The module the model name names (compared without regard to case); null for any other name.
const FieldbusModule* FieldbusModuleNamed(std::string_view modelName);
// The module named in the host's target description; null when the description names none.
const FieldbusModule* FieldbusModuleOfTarget(const TargetPageHostData* host);

// Whether the station address is one the module accepts.
bool StationAddressAllowed(const FieldbusModule& module, LONG address);
