// Whether an OS file is meant for the controller the gateway reached: the target type that
// the file's target-type text names and the comparison of that text with the device name. Pure
// functions. Not for reading the file (OsImage) nor for the device information (SessionProtocol).
#pragma once

#include "DownloadTargetType.h"

#include <cstddef>
#include <string_view>

// Case-insensitive comparison of at most count characters that ends, as equal, where both
// texts end together (a shorter text does not match a longer one).
bool SamePrefixNoCase(std::string_view a, std::string_view b, std::size_t count);

// A file without target-type text fits every controller; otherwise the device name must match
// the text over its family's compare length (DownloadTargetType.h).
bool DeviceFitsFile(std::string_view deviceName, std::string_view targetTypeText);
