// Which of this process's descriptors are open on a device: how a test sees that a component it
// runs has let a serial port go, even when the device itself has disappeared meanwhile. Linux
// (/proc/self/fd) only.
#pragma once

#include <optional>
#include <string>
#include <sys/types.h>

namespace testsupport {

// The device number of the character device at path (links followed); none when there is none.
std::optional<dev_t> CharacterDevice(const std::string& path);

// How many of this process's descriptors are open on that character device.
int DescriptorsOpenOn(dev_t device);

} // namespace testsupport
