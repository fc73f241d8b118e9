// Device entries and the device table: plain value types with the callers' accessors.
#include <gateway/GUtil.h>

DeviceParameter::DeviceParameter(DWORD id, DWORD type, std::string value)
    : m_dwId(id)
    , m_dwType(type)
    , m_strValue(std::move(value))
{
}

// A null argument becomes an empty string.
DeviceDescription::DeviceDescription(const char* name, const char* type, const char* address)
    : m_strName(name ? name : "")
    , m_strType(type ? type : "")
    , m_strAddress(address ? address : "")
{
}

// Only the name, flags and parameters come from the record. Type and address keep their defaults.
DeviceDescription::DeviceDescription(const gateway::wire::DeviceRecord& record)
    : m_strName(record.name)
    , m_dwFlags(record.flags)
{
    for (const auto& p : record.parameters)
        m_parameters.emplace_back(p.id, p.type, p.value);
}

void DeviceDescription::Clear()
{
    *this = DeviceDescription();
}

DeviceDescription* DeviceDescription::Duplicate() const
{
    // The caller owns the new copy and must delete it.
    return new DeviceDescription(*this);
}

const DeviceParameter* DeviceDescription::GetParameterById(DWORD id, DWORD type) const
{
    // The first parameter matching both id and type wins. The result is null when none matches.
    for (const DeviceParameter& p : m_parameters) {
        if (p.GetId() == id && p.GetType() == type)
            return &p;
    }
    return nullptr;
}

DeviceTable::DeviceTable(const std::vector<gateway::wire::DeviceRecord>& records)
{
    for (const auto& r : records)
        m_devices.emplace_back(r);
}

void DeviceTable::Clear()
{
    m_devices.clear();
}

DeviceTable* DeviceTable::Duplicate() const
{
    return new DeviceTable(*this);
}

DeviceDescription* DeviceTable::GetDevice(int index)
{
    // Out-of-range indexes give null. The pointer stays valid only until m_devices changes, for
    // example through Clear.
    if (index < 0 || index >= GetCount())
        return nullptr;
    return &m_devices[static_cast<std::size_t>(index)];
}

const DeviceDescription* DeviceTable::GetDevice(int index) const
{
    // The non-const version changes nothing, so the cast only shares its bounds check.
    return const_cast<DeviceTable*>(this)->GetDevice(index);
}
