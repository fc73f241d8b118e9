/*
 * Checks cycle time and node id against inclusive ranges, cycle time first, and maps the first bad
 * field to its refusal message text.
 */
#include <targetpages/rq601/controller_settings.h>

std::optional<SettingsField> FirstBadSetting(LONG cycleTime, LONG nodeId)
{
    if (cycleTime < MinimumCycleTime || cycleTime > MaximumCycleTime)
        return SettingsField::CycleTime;
    if (nodeId < MinimumNodeId || nodeId > MaximumNodeId)
        return SettingsField::NodeId;
    return std::nullopt;
}

const PageText& RefusalMessage(SettingsField field)
{
    return field == SettingsField::CycleTime ? CycleTimeMessage : NodeIdMessage;
}
