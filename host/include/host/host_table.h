// The parameter table as the host hands it to a page: a TargetPageHostData record with one
// value buffer per entry, filled from the parameter file and read back after apply.
#pragma once

#include <host/parameter_file.h>

#include <targetpages/host_record.h>

#include <array>
#include <string>
#include <vector>

class HostTable {
public:
    explicit HostTable(const ParameterFile& file);
    HostTable(const HostTable&) = delete;
    HostTable& operator=(const HostTable&) = delete;

    // The record for PROPSHEETPAGEA::lParam; it points into this object.
    TargetPageHostData* Record() { return &m_record; }
    std::size_t Count() const { return m_values.size(); }
    // The entry's text as the page left it (bounded by its buffer).
    std::string Value(std::size_t index) const;
    // Copies every value into the file's entries.
    void StoreInto(ParameterFile& file) const;

private:
    // A page may write up to 255 bytes with its terminator; one spare byte more keeps a
    // page that forgets the terminator from running off the end.
    std::vector<std::array<char, TargetValueBufferBytes + 1>> m_values;
    std::vector<TargetParameter> m_entries;
    std::string m_description;
    TargetPageHostData m_record;
};
