// Drives the image loader's download dialog in tests: runs it modally through a scripted user,
// reads its log list back as string-table ids, and waits for it on the platform's event loop.
#pragma once

#include <platform/types.h>
#include <platform/ui/types.h>
#include <testsupport/TempFolder.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

// The log lines as shown, and as ids of the string table (0 for a line that matches no text).
std::vector<std::string> LogLines(HWND dialog);
std::vector<UINT> LogIds(HWND dialog, WORD primaryLanguage = 9);
// The log ids from the first occurrence of `first` on (empty when it never came).
std::vector<UINT> LogIdsFrom(HWND dialog, UINT first);

// Serves the event loop until the condition holds or the real time-out passes.
bool WaitUntil(
    const std::function<bool()>& condition, std::chrono::milliseconds timeout = std::chrono::seconds(30));
// Until the log holds `count` lines with the id.
bool WaitForLog(HWND dialog, UINT id, std::size_t count = 1,
    std::chrono::milliseconds timeout = std::chrono::seconds(30));

// Also the settings store of the dialog tests.
using testsupport::TempFolder;

std::vector<BYTE> ReadFileBytes(const std::filesystem::path& path);
// Text-like content that compresses well but not to nothing.
std::vector<BYTE> RawImageBytes(std::size_t size);
