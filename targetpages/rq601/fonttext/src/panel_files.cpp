/*
 * Checks chosen font and text database files, and answers the size and slot questions a download
 * asks first. Both file checks look at the extension, then whether the file opens, then its
 * length, then its content, and report the first problem found. The slot helpers all go through
 * SlotHoldsFile, so an out-of-range or placeholder slot counts as empty. FileSizeOf gives -1 for
 * anything that is not a regular file.
 */
#include <targetpages/fonttext/panel_files.h>

#include <platform/base.h>

#include <array>
#include <cstdio>
#include <memory>
#include <sys/stat.h>

namespace {

struct FileCloser {
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

bool EndsWithNoCase(const std::string& path, const char* extension)
{
    const std::string_view ext(extension);
    // The size test comes first so substr never starts before the beginning; a path shorter than
    // the extension is simply no match.
    return path.size() >= ext.size() && EqualsNoCase(path.substr(path.size() - ext.size()), ext);
}

} // namespace

PanelFileProblem CheckFontFile(const std::string& path)
{
    if (!EndsWithNoCase(path, ".xft"))
        return PanelFileProblem::WrongExtension;
    const File file(std::fopen(path.c_str(), "r"));
    if (!file)
        return PanelFileProblem::CannotOpen;
    std::array<unsigned char, 100> head{};
    // A font must have at least 100 bytes; a shorter read is reported before any content byte is
    // looked at.
    if (std::fread(head.data(), 1, head.size(), file.get()) != head.size())
        return PanelFileProblem::TooShort;
    if (head[1] != 0x03 || head[6] != 0x43 || head[35] != 0x32)
        return PanelFileProblem::WrongContent;
    return PanelFileProblem::None;
}

PanelFileProblem CheckTextDatabase(const std::string& path)
{
    if (!EndsWithNoCase(path, ".xtd"))
        return PanelFileProblem::WrongExtension;
    const File file(std::fopen(path.c_str(), "r"));
    if (!file)
        return PanelFileProblem::CannotOpen;
    std::array<unsigned char, 4> first{};
    std::array<unsigned char, 4> last{};
    if (std::fread(first.data(), 1, first.size(), file.get()) != first.size())
        return PanelFileProblem::TooShort;
    // A file of under four bytes already fails the first read; for one of exactly four, both reads
    // see the same bytes and it passes.
    if (std::fseek(file.get(), -4, SEEK_END) != 0
        || std::fread(last.data(), 1, last.size(), file.get()) != last.size())
        return PanelFileProblem::TooShort;
    return first == last ? PanelFileProblem::None : PanelFileProblem::WrongContent;
}

long FileSizeOf(const std::string& path)
{
    struct stat info { };
    if (path.empty() || stat(path.c_str(), &info) != 0 || !S_ISREG(info.st_mode))
        return -1;
    return static_cast<long>(info.st_size);
}

int FontSizeWeight(const PanelFiles& files)
{
    int total = 0;
    for (int slot = 1; slot < TextDatabaseSlot; ++slot) {
        if (!SlotHoldsFile(files, slot))
            continue;
        const long size = FileSizeOf(files.paths[static_cast<std::size_t>(slot)]);
        if (size >= 0)
            total += size > LargeFontBytes ? 8 : 2;
    }
    return total;
}

bool TooManyLargeFonts(const PanelFiles& files)
{
    // A weight of 20 passes, while any three large fonts weigh at least 24 and fail.
    return FontSizeWeight(files) > 20;
}

int FirstOversizedSlot(const PanelFiles& files)
{
    for (int slot = 1; slot < FileSlotCount; ++slot)
        if (SlotHoldsFile(files, slot)
            && FileSizeOf(files.paths[static_cast<std::size_t>(slot)]) > LargestPanelFileBytes)
            return slot;
    // Slot 0 never holds a file, so 0 means no oversized file; a size of -1 never exceeds the
    // limit.
    return 0;
}

bool SlotHoldsFile(const PanelFiles& files, int slot)
{
    if (slot < 1 || slot >= FileSlotCount)
        return false;
    const std::string& text = files.paths[static_cast<std::size_t>(slot)];
    // An entry of a damaged table may be empty: there is nothing to send then either.
    return !text.empty() && !PanelFiles::IsEmptySlotText(text);
}

int NextFileSlot(const PanelFiles& files, int slot)
{
    for (int next = slot + 1; next < FileSlotCount; ++next)
        if (SlotHoldsFile(files, next))
            return next;
    return FileSlotCount;
}

bool AnyFileToSend(const PanelFiles& files)
{
    return NextFileSlot(files, 0) != FileSlotCount;
}
