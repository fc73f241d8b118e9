// Module handles over the dynamic loader.
#include <platform/modules.h>

#include <dlfcn.h>
#include <link.h>
#include <unistd.h>

#include <climits>

HINSTANCE ModuleOfAddress(const void* address)
{
    Dl_info info{};
    // dli_fbase is the base address at which the loader mapped the object containing the address,
    // and it becomes the module handle.
    if (address == nullptr || dladdr(address, &info) == 0 || info.dli_fbase == nullptr)
        return nullptr;
    return static_cast<HINSTANCE>(info.dli_fbase);
}

HINSTANCE MainModule()
{
    // The first entry of the loader's list is the program itself.
    struct Found {
        HINSTANCE module = nullptr;
    } found;
    // The callback returns 1 on its first call, so only the first object is visited; its first
    // PT_LOAD segment gives the base as load address plus virtual address minus file offset.
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* data) -> int {
            auto* f = static_cast<Found*>(data);
            for (int i = 0; i < info->dlpi_phnum; ++i) {
                if (info->dlpi_phdr[i].p_type == PT_LOAD) {
                    f->module = reinterpret_cast<HINSTANCE>(
                        info->dlpi_addr + info->dlpi_phdr[i].p_vaddr - info->dlpi_phdr[i].p_offset);
                    return 1;
                }
            }
            return 1;
        },
        &found);
    return found.module;
}

std::string ModulePath(HINSTANCE module)
{
    // The program's own path comes from /proc/self/exe; readlink writes no terminator, so its
    // returned length sizes the string.
    if (module == nullptr || module == MainModule()) {
        char path[PATH_MAX];
        const ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
        return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
    }
    Dl_info info{};
    if (dladdr(module, &info) == 0 || info.dli_fname == nullptr)
        return {};
    char resolved[PATH_MAX];
    // realpath resolves links and relative parts of the name the loader recorded; if it fails,
    // that name is returned unchanged.
    return realpath(info.dli_fname, resolved) != nullptr ? std::string(resolved)
                                                         : std::string(info.dli_fname);
}
