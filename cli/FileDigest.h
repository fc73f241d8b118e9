// The SHA-256 of a file, for the final result a production line keeps with each controller.
#pragma once

#include <string>

// Lower-case hex digits; empty when the file cannot be read.
std::string FileSha256(const std::string& path);
