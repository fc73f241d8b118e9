/*
 * Builds a fixed-size, zero-terminated copy of each parameter value, plus a record that points at
 * those copies and at the target description, for a plug-in to read and edit. Value reads an entry
 * back through ParameterText on that record, and StoreInto copies the entries into a
 * ParameterFile.
 */
#include <host/host_table.h>

#include <algorithm>
#include <cstring>

HostTable::HostTable(const ParameterFile& file)
    : m_values(file.EntryCount())
    , m_entries(file.EntryCount())
    , m_description(file.TargetDescription())
{
    for (std::size_t i = 0; i < m_values.size(); ++i) {
        m_values[i].fill('\0');
        const std::string& value = file.Value(i);
        // At most TargetValueBufferBytes - 1 bytes are copied, so the zero fill left before the
        // copy keeps every buffer terminated; longer values are cut short.
        std::memcpy(m_values[i].data(), value.data(), std::min(value.size(), TargetValueBufferBytes - 1));
        m_entries[i].hostFields[0] = static_cast<DWORD>(i);
        m_entries[i].value = m_values[i].data();
    }
    m_record.parameterCount = static_cast<DWORD>(m_entries.size());
    m_record.parameters = m_entries.empty() ? nullptr : m_entries.data();
    m_record.targetDescription = m_description.c_str();
}

std::string HostTable::Value(std::size_t index) const
{
    return std::string(ParameterText(&m_record, static_cast<DWORD>(index)));
}

void HostTable::StoreInto(ParameterFile& file) const
{
    for (std::size_t i = 0; i < m_values.size() && i < file.EntryCount(); ++i)
        file.SetValue(i, Value(i));
}
