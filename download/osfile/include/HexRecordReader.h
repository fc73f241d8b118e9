// Walks the text of an OS file line by line and decodes each line into a HexRecord, in file
// order and without interpreting record types: what follows the end record is read too.
// Works on a view of a buffer it does not own; several readers may walk the same buffer.
#pragma once

#include "HexRecord.h"

#include <platform/types.h>

#include <cstddef>
#include <span>
#include <string_view>

class HexRecordReader {
public:
    explicit HexRecordReader(std::span<const BYTE> text = {}, std::size_t position = 0);

    // Decodes the line at the cursor and moves the cursor behind its line feed (or to the end
    // for a last line without one). Returns the bytes to send, or 0 at the end of the text;
    // at the end the record is left as it was.
    std::size_t Next();

    std::size_t Position() const { return m_position; }
    // Positions behind the text are taken as its end.
    void SetPosition(std::size_t position);
    bool AtEnd() const { return m_position >= m_text.size(); }

    const HexRecord& Record() const { return m_record; }
    BYTE RecordSum() const { return m_record.Sum(); }
    // The text of the line last decoded, line feed excluded.
    std::string_view Line() const { return m_line; }

private:
    std::span<const BYTE> m_text;
    std::size_t m_position = 0;
    std::string_view m_line;
    HexRecord m_record;
};
