/*
 * Reads the download dialog's log list back as text and as string-table ids, waits on the
 * platform's event loop, and makes file contents for the tests. LogLines fetches each list entry
 * by message. LogIds strips the time prefix from each line and matches the rest against the log
 * texts of one language. LogIdsFrom and WaitForLog both build on LogIds, and WaitForLog polls it
 * through WaitUntil, so a test sees the log exactly as a user would read it.
 */
#include "DialogDriver.h"

#include "LogTexts.h"
#include "Resources.h"

#include <platform/ui.h>

#include <cstdlib>
#include <fstream>
#include <random>

namespace fs = std::filesystem;

std::vector<std::string> LogLines(HWND dialog)
{
    std::vector<std::string> lines;
    const LRESULT count = SendDlgItemMessageA(dialog, IDC_LOG, LB_GETCOUNT, 0, 0);
    for (LRESULT i = 0; i < count; ++i) {
        const LRESULT length = SendDlgItemMessageA(dialog, IDC_LOG, LB_GETTEXTLEN, static_cast<WPARAM>(i), 0);
        // A failed length query (a negative result) counts as zero. The extra byte holds the
        // terminator, and the resize below cuts it off.
        std::string text(static_cast<std::size_t>(length > 0 ? length : 0) + 1, '\0');
        SendDlgItemMessageA(
            dialog, IDC_LOG, LB_GETTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text.data()));
        text.resize(std::char_traits<char>::length(text.c_str()));
        lines.push_back(text);
    }
    return lines;
}

std::vector<UINT> LogIds(HWND dialog, WORD primaryLanguage)
{
    std::vector<UINT> ids;
    for (const std::string& line : LogLines(dialog)) {
        // "<time> text": the text starts after the first "> ".
        const std::size_t start = line.find("> ");
        // A line without "> " is compared as a whole.
        const std::string text = start == std::string::npos ? line : line.substr(start + 2);
        UINT id = 0;
        for (const LogTextEntry& entry : LogTextTable()) {
            // Every table entry is tried with no early exit. When several texts match, the last
            // entry's id wins, and a line that matches none stays 0.
            if (text == LogText(entry.id, primaryLanguage))
                id = entry.id;
        }
        ids.push_back(id);
    }
    return ids;
}

std::vector<UINT> LogIdsFrom(HWND dialog, UINT first)
{
    const std::vector<UINT> all = LogIds(dialog);
    // Example: ids {120, 121, 106, 110} taken from 106 give {106, 110}.
    for (std::size_t i = 0; i < all.size(); ++i) {
        if (all[i] == first)
            return { all.begin() + static_cast<std::ptrdiff_t>(i), all.end() };
    }
    return {};
}

bool WaitUntil(const std::function<bool()>& condition, std::chrono::milliseconds timeout)
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    // The condition is tested before the deadline, so a condition that already holds returns true
    // even with a zero time-out.
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        ProcessPendingEvents(10);
    }
    return true;
}

bool WaitForLog(HWND dialog, UINT id, std::size_t count, std::chrono::milliseconds timeout)
{
    return WaitUntil(
        [&] {
            std::size_t seen = 0;
            for (UINT logged : LogIds(dialog))
                seen += logged == id ? 1 : 0;
            return seen >= count;
        },
        timeout);
}

std::vector<BYTE> ReadFileBytes(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return { std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>() };
}

std::vector<BYTE> RawImageBytes(std::size_t size)
{
    // The fixed seed gives the same bytes for the same size on every call. Values run from 'a' to
    // 'h', and every 97th byte is raised by one, so 'i' can occur.
    std::mt19937 random(7);
    std::vector<BYTE> bytes(size);
    for (std::size_t i = 0; i < size; ++i)
        bytes[i] = static_cast<BYTE>('a' + random() % 8 + (i % 97 == 0 ? 1 : 0));
    return bytes;
}
