// The application's settings profile and recent-file list in the per-user hive.
#include <platform/framework/app.h>

#include <algorithm>

void CWinApp::SetRegistryKey(LPCSTR company)
{
    // A null or empty name is ignored and leaves any earlier profile in place; otherwise a new
    // profile replaces the old one.
    if (!company || !*company)
        return;
    m_registryKey = company;
    // The raw pointers point into the string members, so they stay valid until a later call here
    // replaces those strings.
    m_pszRegistryKey = m_registryKey.c_str();
    // The profile is named after the application name when one is set, otherwise after the
    // executable name.
    m_profileName = m_pszAppName ? m_pszAppName : m_exeName;
    m_pszProfileName = m_profileName.c_str();
    m_profile = std::make_unique<RegistryProfile>(m_registryKey, m_profileName);
}

void CWinApp::SetRegistryKey(UINT companyStringId)
{
    const char* text = nullptr;
    // With a buffer length of 0, LoadStringA stores a read-only pointer to the resource text
    // itself, which is not NUL-terminated, so the text is copied by its returned length.
    const int length
        = ::LoadStringA(AfxGetResourceHandle(), companyStringId, reinterpret_cast<LPSTR>(&text), 0);
    if (length > 0 && text)
        SetRegistryKey(std::string(text, static_cast<std::size_t>(length)).c_str());
}

std::string CWinApp::GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue) const
{
    // Each reader returns its default when there is no profile or when section or entry is null.
    const std::string_view fallback = defaultValue ? defaultValue : "";
    if (!HasProfile() || !section || !entry)
        return std::string(fallback);
    return m_profile->GetProfileStringA(section, entry, fallback);
}

BOOL CWinApp::WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value)
{
    if (!HasProfile() || !section || !entry)
        return FALSE;
    return m_profile->WriteProfileStringA(section, entry, value) ? TRUE : FALSE;
}

UINT CWinApp::GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) const
{
    // A negative default comes back as a large UINT: -1 gives 0xFFFFFFFF.
    if (!HasProfile() || !section || !entry)
        return static_cast<UINT>(defaultValue);
    return m_profile->GetProfileIntA(section, entry, defaultValue);
}

BOOL CWinApp::WriteProfileInt(LPCSTR section, LPCSTR entry, int value)
{
    if (!HasProfile() || !section || !entry)
        return FALSE;
    return m_profile->WriteProfileInt(section, entry, value) ? TRUE : FALSE;
}

BOOL CWinApp::GetProfileBinary(LPCSTR section, LPCSTR entry, std::vector<BYTE>& data) const
{
    // Cleared first, so that every failure leaves data empty.
    data.clear();
    if (!HasProfile() || !section || !entry)
        return FALSE;
    return m_profile->GetProfileBinary(section, entry, data) ? TRUE : FALSE;
}

BOOL CWinApp::GetProfileBinary(LPCSTR section, LPCSTR entry, BYTE** data, UINT* bytes) const
{
    // Both outputs are reset before any check, so the caller sees null and 0 on every failure.
    if (data)
        *data = nullptr;
    if (bytes)
        *bytes = 0;
    if (!data || !bytes)
        return FALSE;
    std::vector<BYTE> value;
    // On success the buffer comes from new[] and belongs to the caller, who frees it with
    // delete[]. An empty value still gets one byte, so success always gives a non-null pointer,
    // with *bytes 0.
    if (!GetProfileBinary(section, entry, value))
        return FALSE;
    *data = new BYTE[value.empty() ? 1 : value.size()];
    std::copy(value.begin(), value.end(), *data);
    *bytes = static_cast<UINT>(value.size());
    return TRUE;
}

BOOL CWinApp::WriteProfileBinary(LPCSTR section, LPCSTR entry, const BYTE* data, UINT bytes)
{
    // A null data pointer is accepted only together with zero bytes.
    if (!HasProfile() || !section || !entry || (!data && bytes))
        return FALSE;
    return m_profile->WriteProfileBinary(section, entry, data, bytes) ? TRUE : FALSE;
}

void CWinApp::LoadStdProfileSettings(UINT recentFiles)
{
    // Any previous list is dropped, so a call with zero recent files, or one made without a
    // profile, turns the list off.
    m_recentFiles.reset();
    m_pRecentFileList = nullptr;
    if (!HasProfile() || recentFiles == 0)
        return;
    m_recentFiles = std::make_unique<CRecentFileList>(
        *m_profile, "Recent File List", "File", static_cast<int>(recentFiles));
    m_recentFiles->ReadList();
    // m_pRecentFileList is a plain alias of the owned list, and it is null whenever the list is
    // off.
    m_pRecentFileList = m_recentFiles.get();
}

void CWinApp::AddToRecentFileList(LPCSTR path)
{
    // Does nothing until LoadStdProfileSettings has made a list.
    if (!m_recentFiles || !path || !*path)
        return;
    m_recentFiles->Add(path);
    // Saved at once so that a program ended from outside keeps its list.
    m_recentFiles->WriteList();
}
