// The bytes of the hardware check: the two file requests for the controller's hardware
// identification file and the parsing of their replies. Pure functions, no gateway calls, so
// that a malformed reply can be examined without a channel.
#pragma once

#include <platform/types.h>

#include <array>
#include <cstddef>
#include <span>

// Gateway steps of the check; the file services use their service codes as step numbers.
enum CheckStep : int {
    CHECK_STEP_NONE = 0,
    CHECK_STEP_LOGIN = 1,
    CHECK_STEP_LOGOUT = 2,
    CHECK_STEP_READ_FILE = 0x31,
    CHECK_STEP_FILE_INFO = 0x34,
};

inline constexpr std::size_t kHwIdentSize = 128;
// Where the file contents start in a read-file reply (status, 0, 32-bit size).
inline constexpr std::size_t kFileReplyHeadSize = 6;
inline constexpr std::size_t kHwIdentRequestSize = 33;
// Byte of the identification that carries the device kind and the version mark.
inline constexpr std::size_t kHwIdentDeviceByte = 20;

using HwIdent = std::array<BYTE, kHwIdentSize>;
using HwIdentRequest = std::array<BYTE, kHwIdentRequestSize>;

// The request for file information (CHECK_STEP_FILE_INFO) or the file itself
// (CHECK_STEP_READ_FILE) of "disk_sys\project\HWIdent.bin".
HwIdentRequest MakeHwIdentRequest(CheckStep service);

// A file-information reply: true for status 0. An empty reply is a failure.
bool FileInfoReplyOk(std::span<const BYTE> reply);
// A read-file reply: true for status 0 with at least the 128 identification bytes after the
// head, which are copied into ident. Anything shorter counts as a failed read.
bool ReadHwIdentReply(std::span<const BYTE> reply, HwIdent& ident);
