/*
 * Builds a fake /dev and /sys tree on disk below a root folder, with plain files for device nodes
 * and symlinks where the kernel and udev would make links. The constructor creates dev and
 * sys/class/tty. AddTty lays out a tty folder below its device and may bind a driver through
 * BindDriver. WriteFile creates the parent folders of every file it writes. The methods are const
 * because they change only the disk, and std::filesystem calls throw on failure, for example when
 * a link of the same name already exists.
 */
#include "device_tree.h"

#include <fstream>
#include <stdexcept>
#include <utility>

namespace fs = std::filesystem;

DeviceTree::DeviceTree(fs::path root)
    : m_root(std::move(root))
{
    fs::create_directories(m_root / "dev");
    fs::create_directories(m_root / "sys/class/tty");
}

void DeviceTree::AddNode(const std::string& name) const
{
    WriteFile(m_root / "dev" / name, {});
}

void DeviceTree::AddById(const std::string& link, const std::string& node) const
{
    fs::create_directories(m_root / "dev/serial/by-id");
    // Seen from dev/serial/by-id, ../.. is dev, so the link finds the node under whatever root the
    // tree has.
    fs::create_symlink(fs::path("../..") / node, m_root / "dev/serial/by-id" / link);
}

void DeviceTree::AddTty(const std::string& name, const std::string& device, const std::string& driver,
    const std::string& type) const
{
    // The kernel's own layout: the class entry links to the tty's folder below its device.
    const fs::path deviceFolder = m_root / "sys/devices" / device;
    const fs::path ttyFolder = deviceFolder / "tty" / name;
    fs::create_directories(ttyFolder);
    fs::create_directory_symlink(ttyFolder, m_root / "sys/class/tty" / name);
    // Seen from the tty folder, ../.. is the device folder, so <tty>/device leads back to it.
    fs::create_directory_symlink("../..", ttyFolder / "device");
    if (!type.empty())
        WriteFile(ttyFolder / "type", type + "\n");
    if (!driver.empty())
        BindDriver(device, "serial", driver);
}

void DeviceTree::BindDriver(
    const std::string& device, const std::string& bus, const std::string& driver) const
{
    const fs::path driverFolder = m_root / "sys/bus" / bus / "drivers" / driver;
    fs::create_directories(driverFolder);
    // create_directory_symlink makes no parents, so the device folder must already exist from an
    // earlier AddTty or AddUsbDevice.
    fs::create_directory_symlink(driverFolder, m_root / "sys/devices" / device / "driver");
}

void DeviceTree::AddUsbDevice(const std::string& usbDevice, const std::string& vendorId,
    const std::string& productId, const std::string& manufacturer, const std::string& product) const
{
    const fs::path folder = m_root / "sys/devices" / usbDevice;
    fs::create_directories(folder);
    WriteFile(folder / "idVendor", vendorId + "\n");
    WriteFile(folder / "idProduct", productId + "\n");
    if (!manufacturer.empty())
        WriteFile(folder / "manufacturer", manufacturer + "\n");
    if (!product.empty())
        WriteFile(folder / "product", product + "\n");
}

void DeviceTree::WriteFile(const fs::path& path, const std::string& text) const
{
    fs::create_directories(path.parent_path());
    std::ofstream file(path);
    file << text;
    // A file that could not be opened leaves the stream failed, so this check also catches a
    // failed open.
    if (!file.flush())
        throw std::runtime_error("cannot write " + path.string());
}
