// Any bytes as a parameter file: the reader must neither crash nor accept what it cannot write
// back, and what it writes must read back to the same table.
#include <host/parameter_file.h>

#include <cstdint>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    std::string error;
    const auto file
        = ParameterFile::Parse(std::string(reinterpret_cast<const char*>(data), size), "fuzz", error);
    if (!file)
        return 0;
    if (file->EntryCount() > ParameterFile::MaxEntries)
        std::abort();
    const auto again = ParameterFile::Parse(file->Text(), "again", error);
    if (!again || again->EntryCount() != file->EntryCount()
        || again->TargetDescription() != file->TargetDescription())
        std::abort();
    for (std::size_t i = 0; i < file->EntryCount(); ++i)
        if (file->Value(i).size() > ParameterFile::MaxValueBytes || again->Value(i) != file->Value(i))
            std::abort();
    return 0;
}
