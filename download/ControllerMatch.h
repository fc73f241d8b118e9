// Whether an OS file is meant for the controller the gateway reached: the target type that
// the file's target-type text names and the comparison of that text with the device name. Pure
// functions. Not for reading the file (OsImage) nor for the device information (SessionProtocol).
#pragma once

#include <cstddef>
#include <string_view>

// The controller families an OS file can name; None for files without a known type.
enum class ControllerFamily { None, ZtPlc, Cpu383, Lm5r341, Lm5r342 };

// The first of "ZT-PLC", "CPU383", "LM5R-341", "LM5R-342" found anywhere in the text, in that
// order; None when none occurs.
ControllerFamily FamilyOfTargetText(std::string_view targetTypeText);

// How many leading characters of the device name must match the file's text: the LM5R names
// carry a variant letter after their 8 characters, the others are compared over 9.
std::size_t TypeCompareLength(ControllerFamily family);

// Case-insensitive comparison of at most count characters that ends, as equal, where both
// texts end together (a shorter text does not match a longer one).
bool SamePrefixNoCase(std::string_view a, std::string_view b, std::size_t count);

// A file without target-type text fits every controller; otherwise the device name must match
// the text over the family's compare length.
bool DeviceFitsFile(std::string_view deviceName, std::string_view targetTypeText);
