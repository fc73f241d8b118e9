// The file-open dialog object over GetOpenFileNameA.
#include <platform/framework/file_dialog.h>

#include <platform/base.h>

// "Text|*.txt" becomes "Text\0*.txt\0\0": each bar turns into a NUL and the final NUL is appended.
// Input already ending in "||" gains nothing, and null or empty input yields two NULs.
std::string ConvertFileFilter(LPCSTR barSeparated)
{
    std::string filter = barSeparated ? barSeparated : "";
    for (char& c : filter) {
        if (c == '|')
            c = '\0';
    }
    // The list ends with an empty text; a filter written without the closing "||" gets it here.
    if (filter.empty() || filter.back() != '\0')
        filter.push_back('\0');
    if (filter.size() < 2 || filter[filter.size() - 2] != '\0')
        filter.push_back('\0');
    return filter;
}

CFileDialog::CFileDialog(
    BOOL openFileDialog, LPCSTR defaultExtension, LPCSTR fileName, DWORD flags, LPCSTR filter, CWnd* parent)
    : m_bOpenFileDialog(openFileDialog)
{
    // m_ofn keeps pointers into m_filter and m_defaultExtension, so those strings must stay
    // unchanged while the dialog structure is in use.
    if (filter && *filter) {
        m_filter = ConvertFileFilter(filter);
        m_ofn.lpstrFilter = m_filter.c_str();
    }
    if (defaultExtension) {
        m_defaultExtension = defaultExtension;
        m_ofn.lpstrDefExt = m_defaultExtension.c_str();
    }
    if (fileName)
        CopyTextBounded(m_szFileName, sizeof m_szFileName, kPathChars, fileName);
    m_ofn.lpstrFile = m_szFileName;
    // nMaxFile and nMaxFileTitle count characters and give the buffers' full size.
    m_ofn.nMaxFile = kPathChars;
    m_ofn.lpstrFileTitle = m_szFileTitle;
    m_ofn.nMaxFileTitle = kPathChars;
    m_ofn.hwndOwner = parent ? parent->m_hWnd : nullptr;
    m_ofn.Flags = flags | OFN_EXPLORER | OFN_ENABLEHOOK;
}

INT_PTR CFileDialog::DoModal()
{
    // Save dialogs go the same way: the programs only ever open files.
    return ::GetOpenFileNameA(&m_ofn) ? IDOK : IDCANCEL;
}

std::string CFileDialog::GetPathName() const
{
    // Reads the buffer that lpstrFile points to, up to its first NUL.
    return m_ofn.lpstrFile ? std::string(m_ofn.lpstrFile) : std::string();
}

std::string CFileDialog::GetFileName() const
{
    const std::string path = GetPathName();
    // Splits at the last slash of either kind: "C:\docs\b.tar.gz" gives "b.tar.gz", and a name
    // with no slash comes back whole.
    const std::size_t slash = path.find_last_of("/\\");
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

std::string CFileDialog::GetFileExt() const
{
    const std::string name = GetFileName();
    const std::size_t dot = name.rfind('.');
    // Takes only the part after the last dot: "b.tar.gz" gives "gz", and a name without a dot
    // gives "".
    return dot == std::string::npos ? std::string() : name.substr(dot + 1);
}

std::string CFileDialog::GetFileTitle() const
{
    const std::string name = GetFileName();
    const std::size_t dot = name.rfind('.');
    // Drops only the last extension: "b.tar.gz" gives "b.tar", and ".profile" gives "".
    return dot == std::string::npos ? name : name.substr(0, dot);
}
