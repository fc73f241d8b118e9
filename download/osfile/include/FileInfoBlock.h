// The 64-byte information block an OS file may carry in the data of its first four records
// (target type, OS version, part numbering), and how it is read from the file. The block is
// shown to the user and never sent as records. Not for deciding the target type: the dialog
// does that from the texts.
#pragma once

#include "HexRecordReader.h"

#include <platform/types.h>

#include <cstddef>
#include <span>
#include <string>

inline constexpr std::size_t FILE_INFO_BLOCK_SIZE = 64;
inline constexpr std::size_t FILE_INFO_TARGET_OFFSET = 0;
inline constexpr std::size_t FILE_INFO_TARGET_SIZE = 32;
inline constexpr std::size_t FILE_INFO_VERSION_OFFSET = 32;
inline constexpr std::size_t FILE_INFO_VERSION_SIZE = 30;
inline constexpr std::size_t FILE_INFO_PART_OFFSET = 62;
inline constexpr std::size_t FILE_INFO_PARTS_OFFSET = 63;
inline constexpr std::size_t FILE_INFO_RECORDS = 4;

struct FileInfoBlock {
    BYTE bytes[FILE_INFO_BLOCK_SIZE] = {};

    // 8-bit texts up to their first zero byte, bounded to their field so that a field without
    // a zero byte does not run into the next one.
    std::string TargetTypeText() const;
    std::string VersionText() const;
    signed char PartNumber() const { return static_cast<signed char>(bytes[FILE_INFO_PART_OFFSET]); }
    signed char NumberOfParts() const { return static_cast<signed char>(bytes[FILE_INFO_PARTS_OFFSET]); }
    bool IsSinglePart() const { return PartNumber() == 1 && NumberOfParts() == 1; }
};

// What is doubtful about the information records. The block is still filled as far as the
// records go; the finding lets a caller warn about a block that may be garbage.
enum class FileInfoFault {
    None,
    Absent, // the first record is not a data record: the file carries no information
    MissingRecords, // the file ends before the fourth record
    UnevenRecords, // the records' data do not fill the two 32-byte halves exactly
    CorruptRecord, // one of the four lines breaks the Intel HEX rules
};

struct FileInfo {
    bool present = false; // the first record is a data record
    FileInfoBlock block; // zeros when not present
    std::size_t dataStart = 0; // first record that is sent: behind the fourth record, or 0
    FileInfoFault fault = FileInfoFault::Absent;
};

// Reads the information from the start of the text. Records 1 and 2 fill the block from
// offset 0, records 3 and 4 from offset 32; data beyond the block's end is dropped.
FileInfo ReadFileInfo(std::span<const BYTE> text);
