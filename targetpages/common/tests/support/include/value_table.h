// A host's parameter table without a window: value buffers of the host's size, each its own
// allocation so that the sanitizer sees a write past one, for tests and fuzz targets that read and
// write entries as a page does. Pages in a sheet take TestHostTable (page_harness.h).
#pragma once

#include <targetpages/host_record.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

class ValueTable {
public:
    // One entry per text, each cut to what a buffer holds.
    explicit ValueTable(const std::vector<std::string>& texts)
    {
        for (const std::string& text : texts) {
            auto buffer = std::make_unique<char[]>(TargetValueBufferBytes);
            std::memset(buffer.get(), 0, TargetValueBufferBytes);
            std::memcpy(buffer.get(), text.data(), std::min(text.size(), TargetValueBufferBytes - 1));
            m_entries.push_back({});
            m_entries.back().value = buffer.get();
            m_buffers.push_back(std::move(buffer));
        }
        record.parameterCount = static_cast<DWORD>(m_entries.size());
        record.parameters = m_entries.empty() ? nullptr : m_entries.data();
    }
    ValueTable(const ValueTable&) = delete;
    ValueTable& operator=(const ValueTable&) = delete;

    TargetPageHostData record;

private:
    std::vector<std::unique_ptr<char[]>> m_buffers;
    std::vector<TargetParameter> m_entries;
};
