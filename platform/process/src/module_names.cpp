// Module handles by file name and module file names, over the dynamic loader's module list.
#include <platform/base.h>
#include <platform/modules.h>
#include <platform/process.h>

#include <link.h>

namespace {

std::string BaseName(std::string_view path)
{
    // Splits on either slash, so both Windows-style and POSIX paths yield their last part.
    const std::size_t slash = path.find_last_of("/\\");
    return std::string(slash == std::string_view::npos ? path : path.substr(slash + 1));
}

bool EndsWithNoCase(std::string_view text, std::string_view suffix)
{
    return text.size() >= suffix.size() && EqualsNoCase(text.substr(text.size() - suffix.size()), suffix);
}

// The file names a module name may stand for here: "X.dll" is the plug-in "X.so", "X.exe" the
// program "X".
std::vector<std::string> FileNamesFor(std::string_view moduleName)
{
    // The folder part is dropped before matching. For example, Plugins\Foo.DLL yields the
    // candidates Foo.DLL and Foo.so, both compared without regard to case.
    const std::string name = BaseName(moduleName);
    std::vector<std::string> names{ name };
    if (EndsWithNoCase(name, ".dll"))
        names.push_back(name.substr(0, name.size() - 4) + ".so");
    if (EndsWithNoCase(name, ".exe"))
        names.push_back(name.substr(0, name.size() - 4));
    return names;
}

// Carries the candidate names into the loader callback through its void pointer and carries the
// matching handle back out.
struct Search {
    std::vector<std::string> names;
    HMODULE found = nullptr;
};

} // namespace

HMODULE GetModuleHandleA(const char* moduleName)
{
    // A null name returns the program's module directly, without walking the loader's list.
    if (moduleName == nullptr)
        return MainModule();
    Search search{ FileNamesFor(moduleName), nullptr };
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* s = static_cast<Search*>(data);
            // Only each object's first loadable segment is used: after checking it the callback
            // returns 0 and moves to the next object. The handle comes from that segment's mapped
            // address.
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type != PT_LOAD)
                    continue;
                // The same base address that ModuleOfAddress gives for the module's code.
                HMODULE base = ModuleOfAddress(
                    reinterpret_cast<const void*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr));
                // A module whose path gives an empty file name never matches any candidate.
                const std::string file = BaseName(ModulePath(base));
                for (const std::string& name : s->names) {
                    if (!file.empty() && EqualsNoCase(file, name)) {
                        s->found = base;
                        // A nonzero return stops dl_iterate_phdr, so the first loaded object that
                        // matches wins.
                        return 1;
                    }
                }
                return 0;
            }
            return 0;
        },
        &search);
    if (search.found == nullptr)
        SetLastError(ERROR_MOD_NOT_FOUND);
    return search.found;
}

DWORD GetModuleFileNameA(HMODULE module, char* buffer, DWORD size)
{
    // A non-null handle must be a module's own base, which ModuleOfAddress maps to itself; any
    // other address is rejected as unknown.
    if (module != nullptr && ModuleOfAddress(module) != module) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    const std::string path = ModulePath(module);
    if (path.empty()) {
        SetLastError(ERROR_MOD_NOT_FOUND);
        return 0;
    }
    // This check comes after the path lookup, so an unknown module reports ERROR_MOD_NOT_FOUND
    // even when no buffer is given.
    if (buffer == nullptr || size == 0) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return 0;
    }
    const std::size_t copied = CopyTextBounded(buffer, size, size, path);
    // Fewer characters copied than the path holds means the buffer was too short. The size passed
    // in is then returned, so a 20-character path with size 10 returns 10.
    if (copied < path.size()) {
        SetLastError(ERROR_INSUFFICIENT_BUFFER);
        return size;
    }
    return static_cast<DWORD>(copied);
}
