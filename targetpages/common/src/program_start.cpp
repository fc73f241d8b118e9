#include <targetpages/program_start.h>

#include <platform/modules.h>
#include <platform/process.h>

namespace {

// Paths may come with either separator; the folder ends at the last of them.
std::string FolderOf(const std::string& path)
{
    const std::size_t cut = path.find_last_of("/\\");
    return cut == std::string::npos ? std::string() : path.substr(0, cut);
}

} // namespace

std::string ModuleFolder(HINSTANCE module)
{
    // The whole path, not a 260-character copy: a cut path would name some other folder.
    return FolderOf(ModulePath(module));
}

std::string FileAboveModuleFolder(HINSTANCE module, const std::string& fileName)
{
    const std::string folder = ModuleFolder(module);
    if (folder.empty())
        return {};
    return FolderOf(folder) + "/" + fileName;
}

std::string ProgramBesideModule(HINSTANCE module, const std::string& programName)
{
    const std::string folder = ModuleFolder(module);
    return folder.empty() ? std::string() : folder + "/" + programName;
}

bool StartProgramBesideModule(
    HWND page, HINSTANCE module, const std::string& programName, const char* arguments)
{
    const std::string program = ProgramBesideModule(module, programName);
    if (program.empty())
        return false;
    HINSTANCE result = ShellExecuteA(page, "open", program.c_str(), arguments, nullptr, SW_SHOWNORMAL);
    return reinterpret_cast<std::uintptr_t>(result) > 32;
}
