// The file-open dialog object: takes the filter in the one-line form
// "Name (*.a;*.b)|*.a;*.b|Other|*.c||", exposes m_ofn for the caller to adjust (initial
// folder, file buffer, flags, title) and runs through GetOpenFileNameA, so a scripted user
// answers it in tests.
#pragma once

#include <platform/framework/wnd.h>

#include <string>

// "A|*.a|B|*.b||" -> "A\0*.a\0B\0*.b\0\0" (the result's size counts every NUL).
std::string ConvertFileFilter(LPCSTR barSeparated);

class CFileDialog {
public:
    CFileDialog(BOOL openFileDialog, LPCSTR defaultExtension = nullptr, LPCSTR fileName = nullptr,
        DWORD flags = OFN_HIDEREADONLY | OFN_OVERWRITEPROMPT, LPCSTR filter = nullptr,
        CWnd* parent = nullptr);
    virtual ~CFileDialog() = default;
    CFileDialog(const CFileDialog&) = delete;
    CFileDialog& operator=(const CFileDialog&) = delete;

    // IDOK with the chosen path in m_ofn.lpstrFile, IDCANCEL when cancelled or failed.
    virtual INT_PTR DoModal();

    std::string GetPathName() const;
    // The file name without its folder ("/" or "\" separated).
    std::string GetFileName() const;
    // The extension without the point; empty when the file name has none.
    std::string GetFileExt() const;
    std::string GetFileTitle() const;

    OPENFILENAMEA m_ofn;
    BOOL m_bOpenFileDialog;

private:
    static constexpr DWORD kPathChars = 260;
    std::string m_filter;
    std::string m_defaultExtension;
    char m_szFileName[kPathChars] = {};
    char m_szFileTitle[kPathChars] = {};
};
