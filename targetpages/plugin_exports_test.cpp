// The host finds a page through GetPropertySheet alone; every other symbol a plug-in defined in
// its dynamic symbol table could clash with the host's or another plug-in's. Read from the
// built files' ELF dynamic symbol tables.
#include "deliverable_plugins.h"

#include <gtest/gtest.h>

#include <elf.h>

#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

template <typename T> bool ReadAt(const std::vector<char>& file, std::size_t offset, T& out)
{
    if (offset > file.size() || file.size() - offset < sizeof(T))
        return false;
    std::memcpy(&out, file.data() + offset, sizeof(T));
    return true;
}

// The names the file defines in its dynamic symbol table (imports left out); false when the
// file is no 64-bit ELF file with such a table.
bool DefinedDynamicSymbols(const std::string& path, std::set<std::string>& names)
{
    std::ifstream in(path, std::ios::binary);
    const std::vector<char> file((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    Elf64_Ehdr header{};
    if (!ReadAt(file, 0, header) || std::memcmp(header.e_ident, ELFMAG, SELFMAG) != 0
        || header.e_ident[EI_CLASS] != ELFCLASS64)
        return false;
    std::vector<Elf64_Shdr> sections(header.e_shnum);
    for (std::size_t i = 0; i < sections.size(); ++i)
        if (!ReadAt(file, header.e_shoff + i * sizeof(Elf64_Shdr), sections[i]))
            return false;
    for (const Elf64_Shdr& table : sections) {
        if (table.sh_type != SHT_DYNSYM || table.sh_link >= sections.size())
            continue;
        const Elf64_Shdr& strings = sections[table.sh_link];
        for (std::size_t offset = sizeof(Elf64_Sym); offset + sizeof(Elf64_Sym) <= table.sh_size;
             offset += sizeof(Elf64_Sym)) {
            Elf64_Sym symbol{};
            if (!ReadAt(file, table.sh_offset + offset, symbol))
                return false;
            if (symbol.st_shndx == SHN_UNDEF || symbol.st_name >= strings.sh_size)
                continue;
            const char* name = file.data() + strings.sh_offset + symbol.st_name;
            names.insert(std::string(name, strnlen(name, strings.sh_size - symbol.st_name)));
        }
        return true;
    }
    return false;
}

TEST(PluginExports, GetPropertySheetIsTheOnlyDefinedDynamicSymbol)
{
    for (const char* plugin : DeliverablePlugins) {
        SCOPED_TRACE(plugin);
        std::set<std::string> names;
        ASSERT_TRUE(DefinedDynamicSymbols(plugin, names)) << "no dynamic symbol table";
        EXPECT_EQ(names, std::set<std::string>{ "GetPropertySheet" });
    }
}

} // namespace
