// The memory-card form of an OS file (".osx"): a stamp, the total length, the information
// block when the OS file carries one, the records from the data start onward without their
// sum bytes, and the stamp again; all numbers little-endian. Only writing: the controller
// reads these files, this program never does.
#pragma once

#include "OsFileFailure.h"

#include <platform/types.h>

#include <cstddef>
#include <span>
#include <string>

inline constexpr std::size_t OSX_STAMP_OFFSET = 0;
inline constexpr std::size_t OSX_LENGTH_OFFSET = 4;
inline constexpr std::size_t OSX_HEADER_SIZE = 8;
inline constexpr std::size_t OSX_TRAILER_SIZE = 4;

// Writes the ".osx" form of an OS file's text to `path`. The file is written under a
// temporary name beside `path` and renamed at the end, so a failure leaves no half file and
// an older file at `path` untouched.
OsFileFailure WriteOsxFile(const std::string& path, std::span<const BYTE> hexText, DWORD stamp);
