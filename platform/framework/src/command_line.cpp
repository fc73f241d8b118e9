// Handing the program's arguments to a command-line information object.
#include <platform/base.h>
#include <platform/framework/app.h>

void CCommandLineInfo::ParseParam(const char* param, BOOL flag, BOOL)
{
    if (!param)
        return;
    if (flag) {
        if (EqualsNoCase(param, "nologo"))
            m_bShowSplash = FALSE;
        return;
    }
    if (m_strFileName.empty()) {
        m_strFileName = param;
        m_nShellCommand = FileOpen;
    }
}

void CWinApp::ParseCommandLine(CCommandLineInfo& info)
{
    for (std::size_t i = 1; i < m_arguments.size(); ++i) {
        const char* param = m_arguments[i].c_str();
        BOOL flag = FALSE;
        // Only one marker goes: "//disk" arrives as "/disk".
        if (param[0] == '-' || param[0] == '/') {
            flag = TRUE;
            ++param;
        }
        info.ParseParam(param, flag, i + 1 == m_arguments.size());
    }
}
