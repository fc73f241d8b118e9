// A fixture tree of serial devices as /dev and /sys show them (nodes, by-id links, the kernel's
// tty folders with their device, driver and USB parent), built under a test's own folder that
// then stands for "/" (CORVANE_DEVICE_ROOT). The nodes are plain files: nothing opens them.
#pragma once

#include <filesystem>
#include <string>

class DeviceTree {
public:
    explicit DeviceTree(std::filesystem::path root);

    const std::filesystem::path& Root() const { return m_root; }

    // /dev/<name>.
    void AddNode(const std::string& name) const;
    // /dev/serial/by-id/<link>, a relative link to /dev/<node> as udev makes it.
    void AddById(const std::string& link, const std::string& node) const;
    // /sys/class/tty/<name>, whose device is /sys/devices/<device>, bound to driver of bus
    // "serial" (none when empty); type is the UART type the kernel shows (no type file when empty).
    void AddTty(const std::string& name, const std::string& device, const std::string& driver,
        const std::string& type = {}) const;
    // Binds /sys/devices/<device> to the driver of the bus.
    void BindDriver(const std::string& device, const std::string& bus, const std::string& driver) const;
    // A USB device at /sys/devices/<usbDevice> with its ids and the names it gives itself (no
    // file for an empty name).
    void AddUsbDevice(const std::string& usbDevice, const std::string& vendorId, const std::string& productId,
        const std::string& manufacturer = {}, const std::string& product = {}) const;

private:
    void WriteFile(const std::filesystem::path& path, const std::string& text) const;

    std::filesystem::path m_root;
};
