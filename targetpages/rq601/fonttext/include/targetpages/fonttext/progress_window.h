// The small modeless window that shows a running font and text download: the file being sent,
// the bytes sent of it, and a progress bar. Its template "PROGRESS" (German only) is a resource
// of the plug-in, in the Lumen plug-ins' script; RegisterProgressTemplate adds it.
#pragma once

#include <platform/ui/types.h>

#include <cstdint>
#include <string>

inline constexpr int ProgressFileText = 1016;
inline constexpr int ProgressBytesText = 1017;
inline constexpr int ProgressBar = 1020;
inline constexpr const char* ProgressTemplateName = "PROGRESS";
inline constexpr const char* ProgressWindowTitle = "Download Fonts/Text";

// Adds the template to the module's resources, once per module.
void RegisterProgressTemplate(HINSTANCE module);

// "%d Bytes of %d transferred".
std::string TransferredText(long bytes, long size);
// The bar's upper end for a file of this size (low 16 bits): s + s*10/128 + `extra`, s = size/128.
int ProgressRangeFor(std::uint32_t fileSize, int extra);

class ProgressWindow {
public:
    ProgressWindow() = default;
    ~ProgressWindow() { Destroy(); }
    ProgressWindow(const ProgressWindow&) = delete;
    ProgressWindow& operator=(const ProgressWindow&) = delete;

    // For the first file: "0 bytes" and the range with 5 to spare.
    void Create(HWND page, HINSTANCE module, const std::string& path, std::uint32_t fileSize);
    // For each further file: the range with 6 to spare, back to 0.
    void Reset(const std::string& path, std::uint32_t fileSize);
    void ShowTransferred(long bytes, long size);
    void Advance(int steps);
    void Destroy();

    bool Exists() const { return m_window != nullptr; }
    HWND Window() const { return m_window; }

private:
    HWND m_window = nullptr;
};
