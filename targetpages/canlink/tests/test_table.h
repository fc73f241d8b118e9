// A host's parameter table for in-process page tests: value buffers of the host's size, and the
// record that points to them.
#pragma once

#include <targetpages/host_record.h>

#include <array>
#include <cstring>
#include <initializer_list>
#include <string>
#include <vector>

class TestTable {
public:
    TestTable(std::initializer_list<const char*> values) { Reset(values); }
    TestTable(const TestTable&) = delete;
    TestTable& operator=(const TestTable&) = delete;

    // New values, and a count of as many entries.
    void Reset(std::initializer_list<const char*> values)
    {
        m_buffers.assign(values.size(), {});
        m_entries.assign(values.size(), {});
        std::size_t i = 0;
        for (const char* value : values) {
            std::strncpy(m_buffers[i].data(), value, TargetValueBufferBytes - 1);
            m_entries[i].value = m_buffers[i].data();
            ++i;
        }
        record.parameterCount = static_cast<DWORD>(values.size());
        record.parameters = m_entries.data();
    }

    std::string operator[](std::size_t index) const { return m_buffers.at(index).data(); }
    // A shorter table over the same buffers, as an older project's host passes it.
    void Shorten(DWORD count) { record.parameterCount = count; }

    TargetPageHostData record;

private:
    std::vector<std::array<char, TargetValueBufferBytes>> m_buffers;
    std::vector<TargetParameter> m_entries;
};
