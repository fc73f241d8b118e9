// The simulated memory card: files kept per controller and, when asked, mirrored to a folder.
#include "service_handlers.h"

#include <filesystem>
#include <fstream>

namespace gatewaysim {

namespace {

// A device name as one folder name: anything outside a safe set becomes "_".
std::string DeviceFolder(const std::string& device)
{
    std::string folder;
    for (char ch : device) {
        const bool safe = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9')
            || ch == '-' || ch == '_' || ch == '.';
        folder += safe ? ch : '_';
    }
    // A name such as ".." would climb out of cardDir, so the dot names and the empty name get a
    // leading underscore: ".." becomes "_..".
    if (folder.empty() || folder == "." || folder == "..")
        folder = "_" + folder;
    return folder;
}

bool WriteWhole(const std::filesystem::path& target, const std::vector<std::uint8_t>& data)
{
    std::error_code ec;
    std::filesystem::create_directories(target.parent_path(), ec);
    if (ec)
        return false;
    // Writing a .part file and renaming it leaves the target either as it was or complete, never
    // half written.
    std::filesystem::path temporary = target;
    temporary += ".part";
    {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
        if (!out.flush()) {
            out.close();
            std::filesystem::remove(temporary, ec);
            return false;
        }
    }
    std::filesystem::rename(temporary, target, ec);
    if (ec)
        std::filesystem::remove(temporary, ec);
    return !ec;
}

} // namespace

bool IsPlainFileName(std::string_view name)
{
    // The three-character view includes the NUL, so any slash, backslash or zero byte is refused,
    // along with the dot names.
    return !name.empty() && name != "." && name != ".."
        && name.find_first_of(std::string_view("/\\\0", 3)) == std::string_view::npos;
}

std::uint64_t CardBytesUsed(const Controller& controller, const std::string& replacing)
{
    std::uint64_t used = 0;
    for (const auto& [path, data] : controller.cardFiles)
        used += path == replacing ? 0 : data.size();
    return used;
}

bool StoreCardFile(Controller& controller, const std::string& path, std::vector<std::uint8_t> data)
{
    if (!controller.config->cardDir.empty()
        && !WriteWhole(
            std::filesystem::path(controller.config->cardDir) / DeviceFolder(controller.device) / path, data))
        return false;
    // The in-memory card changes only after the mirror, when there is one, has been written.
    controller.cardFiles[path] = std::move(data);
    return true;
}

} // namespace gatewaysim
