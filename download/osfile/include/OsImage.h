// The OS file of one run of the Download program: the whole ".hex" / ".h86" text in one
// buffer, read once; records are decoded from it on demand, one line at a time, so sending
// needs no second copy. Also knows the file's information block and writes the memory-card
// form. Not for sending or showing anything.
#pragma once

#include "FileInfoBlock.h"
#include "HexRecord.h"
#include "HexRecordReader.h"
#include "OsFileCheck.h"
#include "OsFileFailure.h"

#include <platform/types.h>

#include <cstddef>
#include <memory>
#include <span>
#include <string>

class OsImage {
public:
    OsImage() = default;
    OsImage(const OsImage&) = delete;
    OsImage& operator=(const OsImage&) = delete;

    // Reads the whole file into a new buffer and counts its ':' characters. Any previous
    // buffer is released first, also when the load fails.
    bool Load(const std::string& path);
    void Release();
    bool IsLoaded() const { return m_buffer != nullptr; }
    OsFileFailure LastFailure() const { return m_failure; }

    // Reads the information records from the buffer start; the cursor and the data start
    // are left behind them (at the buffer start when the file carries no information).
    const FileInfo& ReadInfo();
    const FileInfo& Info() const { return m_info; }

    // Decodes the record at the cursor; the bytes to send, or 0 at the end of the buffer.
    std::size_t NextRecord() { return m_reader.Next(); }
    const HexRecord& CurrentRecord() const { return m_reader.Record(); }
    // The sum byte the boot loader acknowledges the current record with.
    BYTE RecordSum() const { return m_reader.RecordSum(); }
    void Rewind() { m_reader.SetPosition(m_info.dataStart); }

    // Writes the memory-card file, stamped with the tick count; the cursor is kept.
    bool WriteOsxFile(const std::string& path);

    // The first line that breaks the Intel HEX rules, for callers that want to warn before
    // sending: the reader itself sends whatever the lines decode to.
    HexFileCheck Check() const { return CheckHexText(Text()); }

    std::span<const BYTE> Text() const { return { m_buffer.get(), m_length }; }
    DWORD Length() const { return m_length; }
    // ':' characters in the whole file, wrapping at 16 bits; the progress range of a transfer.
    WORD RecordCount() const { return m_recordCount; }
    std::size_t Cursor() const { return m_reader.Position(); }
    std::size_t DataStart() const { return m_info.dataStart; }

private:
    bool Fail(OsFileFailure failure);

    std::unique_ptr<BYTE[]> m_buffer;
    DWORD m_length = 0;
    WORD m_recordCount = 0;
    FileInfo m_info;
    HexRecordReader m_reader;
    OsFileFailure m_failure = OsFileFailure::None;
};
