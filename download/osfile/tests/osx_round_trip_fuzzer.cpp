// Any text as an OS file, loaded as the Download program loads it, its memory-card form written
// from wherever the transfer stands and read back by the layout: the stamp at both ends, the
// file's own length, the information block when the text carries one, and exactly the records
// the reader decodes from the data start, each without its sum byte.
#include "FileInfoBlock.h"
#include "HexRecordReader.h"
#include "OsImage.h"
#include "OsxFile.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <testsupport/TempFolder.h>
#include <vector>

namespace {

// Every card file is flushed to disk: a folder in memory keeps that cheap where there is one.
const testsupport::TempFolder& Scratch()
{
    static const testsupport::TempFolder folder("osx-fuzz", testsupport::InMemoryWhereAvailable());
    return folder;
}

void Require(bool holds)
{
    if (!holds)
        __builtin_trap();
}

DWORD LittleEndianAt(const std::vector<BYTE>& bytes, std::size_t offset)
{
    return static_cast<DWORD>(bytes[offset] | bytes[offset + 1] << 8 | bytes[offset + 2] << 16
        | static_cast<DWORD>(bytes[offset + 3]) << 24);
}

// The card form's records from `at` on must be the reader's records of the text, one by one.
std::size_t RequireSameRecords(
    const std::vector<BYTE>& card, std::size_t at, std::span<const BYTE> text, std::size_t dataStart)
{
    HexRecordReader reader(text, dataStart);
    while (reader.Next() != 0) {
        const HexRecord& record = reader.Record();
        const std::size_t dataLength = record.DataLength();
        Require(at + HEX_RECORD_HEADER_SIZE + dataLength <= card.size());
        // The end record goes to the card with a zero count, whatever its line says.
        Require(card[at] == (record.Type() == HEX_TYPE_END ? 0 : record.Count()));
        Require(std::memcmp(&card[at + 1], &record.bytes[1], HEX_RECORD_HEADER_SIZE - 1) == 0);
        Require(std::memcmp(&card[at + HEX_RECORD_HEADER_SIZE], record.Data(), dataLength) == 0);
        at += HEX_RECORD_HEADER_SIZE + dataLength;
    }
    return at;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string hexPath = Scratch().PathOf("os.hex");
    const std::string cardPath = Scratch().PathOf("os.osx");
    std::ofstream(hexPath, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));

    OsImage image;
    if (!image.Load(hexPath)) {
        Require(size == 0 && image.LastFailure() == OsFileFailure::Empty);
        return 0;
    }
    const std::span<const BYTE> text = image.Text();
    Require(text.size() == size && std::memcmp(text.data(), data, size) == 0);
    const FileInfo info = image.ReadInfo();
    // The user may ask for the card file at any point of a transfer.
    for (std::size_t step = data[0] % 4; step > 0 && image.NextRecord() != 0; --step) { }
    const std::size_t cursor = image.Cursor();
    Require(image.WriteOsxFile(cardPath));
    Require(image.Cursor() == cursor);

    std::ifstream in(cardPath, std::ios::binary);
    const std::vector<BYTE> card{ std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
    Require(card.size() >= OSX_HEADER_SIZE + OSX_TRAILER_SIZE);
    Require(LittleEndianAt(card, OSX_STAMP_OFFSET) == LittleEndianAt(card, card.size() - OSX_TRAILER_SIZE));
    Require(LittleEndianAt(card, OSX_LENGTH_OFFSET) == card.size());

    std::size_t at = OSX_HEADER_SIZE;
    if (info.present) {
        Require(at + FILE_INFO_BLOCK_SIZE <= card.size());
        Require(std::memcmp(&card[at], info.block.bytes, FILE_INFO_BLOCK_SIZE) == 0);
        at += FILE_INFO_BLOCK_SIZE;
    }
    at = RequireSameRecords(card, at, text, info.dataStart);
    Require(at == card.size() - OSX_TRAILER_SIZE);
    return 0;
}
