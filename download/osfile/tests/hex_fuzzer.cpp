// Arbitrary bytes as an OS file: the information block, every record and the line check must
// stay inside their buffers.
#include "FileInfoBlock.h"
#include "HexRecordReader.h"
#include "OsFileCheck.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const BYTE> text(data, size);
    const FileInfo info = ReadFileInfo(text);
    if (info.dataStart > size)
        std::abort();
    (void)info.block.TargetTypeText().size();
    (void)info.block.VersionText().size();

    HexRecordReader reader(text, info.dataStart);
    std::size_t previous = reader.Position();
    while (const std::size_t length = reader.Next()) {
        if (length != reader.Record().SendLength() || length > HEX_RECORD_CAPACITY)
            std::abort();
        if (reader.Position() <= previous)
            std::abort(); // every record moves on
        previous = reader.Position();
    }
    (void)CheckHexText(text);
    return 0;
}
