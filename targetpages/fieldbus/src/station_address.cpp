/*
 * Keeps the three known fieldbus modules in a constant table and looks them up.
 * FieldbusModuleOfTarget hands the host's model name to FieldbusModuleNamed, which returns a
 * pointer into the table or null. StationAddressAllowed then checks an address against that
 * entry's bounds.
 */
#include <targetpages/fieldbus/station_address.h>

#include <platform/base.h>

namespace {

constexpr FieldbusModule modules[] = {
    { FieldbusModuleType::ProfibusDp, "GLIDE31-DP", 3, 101, 1, 126,
        { "Die Stationsadresse muss im Bereich von 1...126 liegen!",
            "Valeurs admises pour le adresse de la station: 1 à 126!",
            "Permissible values for the station address are 1...126!" } },
    { FieldbusModuleType::CanOpen, "GLIDE46-CO", 1, 102, 1, 127,
        { "Die Stationsadresse muss im Bereich von 1...127 liegen!",
            "Valeurs admises pour le adresse de la station: 1 à 127!",
            "Permissible values for the station address are 1...127!" } },
    { FieldbusModuleType::DeviceNet, "GLIDE47-DN", 2, 103, 0, 63,
        { "Die Stationsadresse muss im Bereich von 0...63 liegen!",
            "Valeurs admises pour le adresse de la station: 0 à 63!",
            "Permissible values for the station address are 0...63!" } },
};

} // namespace

std::span<const FieldbusModule> FieldbusModules()
{
    return modules;
}

const FieldbusModule* FieldbusModuleNamed(std::string_view modelName)
{
    // An overlong name is refused before any comparison is made.
    if (modelName.size() > FieldbusModelNameMaxChars)
        return nullptr;
    for (const FieldbusModule& module : modules) {
        // Case is ignored, so glide46-co finds the CANopen entry.
        if (EqualsNoCase(modelName, module.modelName))
            return &module;
    }
    return nullptr;
}

const FieldbusModule* FieldbusModuleOfTarget(const TargetPageHostData* host)
{
    return FieldbusModuleNamed(TargetModelName(host));
}

bool StationAddressAllowed(const FieldbusModule& module, LONG address)
{
    // Both bounds count: DeviceNet takes 0 and 63 but not -1 or 64.
    return address >= module.lowestAddress && address <= module.highestAddress;
}
