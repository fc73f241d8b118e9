// The application object: names, arguments, start of the program and its message loop.
#include <platform/framework/app.h>
#include <platform/modules.h>
#include <platform/ui/render.h>

#include <cstring>

namespace {

// The newest constructed application object, returned by AfxGetApp; its own destructor clears it.
CWinApp* g_application = nullptr;

// "/opt/corvane/bin/ImageLoader" -> "ImageLoader"; "Download.exe" -> "Download".
std::string ProgramBaseName(std::string path)
{
    // Both separators are searched, so slash and backslash paths give the same base name.
    const std::size_t slash = path.find_last_of("/\\");
    if (slash != std::string::npos)
        path.erase(0, slash + 1);
    const std::size_t dot = path.rfind('.');
    // The dot > 0 check keeps a name that starts with a dot whole, so ".profile" does not become
    // empty.
    if (dot != std::string::npos && dot > 0)
        path.erase(dot);
    return path;
}

// The arguments as one text, the way a program finds its command line after its name: an
// argument with blanks (or an empty one) is quoted so the text splits back the same way.
std::string JoinArguments(const std::vector<std::string>& arguments)
{
    std::string line;
    // Index 0 is the program name, which the command line leaves out.
    for (std::size_t i = 1; i < arguments.size(); ++i) {
        if (i > 1)
            line += ' ';
        const std::string& argument = arguments[i];
        // An empty argument, or one holding a blank, tab or quote, is quoted, and an inner quote
        // is doubled: a"b becomes "a""b".
        if (!argument.empty() && argument.find_first_of(" \t\"") == std::string::npos) {
            line += argument;
            continue;
        }
        line += '"';
        for (char c : argument) {
            if (c == '"')
                line += '"';
            line += c;
        }
        line += '"';
    }
    return line;
}

} // namespace

CWinApp::CWinApp(LPCSTR appName)
{
    if (appName)
        m_appName = appName;
    // m_pszAppName points into m_appName; it stays null when no name is given, so SetArguments
    // fills in the program's base name.
    m_pszAppName = appName ? m_appName.c_str() : nullptr;
    // The newest application object is the program's (there is one per process).
    g_application = this;
}

CWinApp::~CWinApp()
{
    if (g_application == this)
        g_application = nullptr;
}

void CWinApp::SetArguments(int argc, char** argv)
{
    m_arguments.clear();
    // A null argv gives no arguments, and a null entry becomes an empty string.
    for (int i = 0; i < argc && argv; ++i)
        m_arguments.emplace_back(argv[i] ? argv[i] : "");
    m_commandLine = JoinArguments(m_arguments);
    m_lpCmdLine = m_commandLine.c_str();

    // The module path comes first; argv[0] is used only when it is empty.
    std::string program = ModulePath(nullptr);
    if (program.empty() && !m_arguments.empty())
        program = m_arguments.front();
    m_exeName = ProgramBaseName(program);
    m_pszExeName = m_exeName.c_str();
    if (!m_pszAppName) {
        m_appName = m_exeName;
        m_pszAppName = m_appName.c_str();
    }
    if (!m_hInstance)
        m_hInstance = MainModule();
}

BOOL CWinApp::InitInstance()
{
    return TRUE;
}

int CWinApp::ExitInstance()
{
    if (m_recentFiles)
        m_recentFiles->WriteList();
    return 0;
}

int CWinApp::Run()
{
    MSG message;
    while (::GetMessageA(&message, nullptr, 0, 0)) {
        ::TranslateMessage(&message);
        ::DispatchMessageA(&message);
    }
    // ExitInstance runs for its recent-file save, but its result is not returned; the exit code is
    // the WM_QUIT wParam.
    ExitInstance();
    return static_cast<int>(message.wParam);
}

HICON CWinApp::LoadIcon(UINT id) const
{
    return ::LoadIconA(m_hInstance ? m_hInstance : MainModule(), MAKEINTRESOURCEA(id));
}

HCURSOR CWinApp::LoadStandardCursor(LPCSTR name) const
{
    return ::LoadCursorA(nullptr, name);
}

CWinApp* AfxGetApp()
{
    return g_application;
}

HINSTANCE AfxGetInstanceHandle()
{
    CWinApp* app = AfxGetApp();
    return app && app->m_hInstance ? app->m_hInstance : MainModule();
}

HINSTANCE AfxGetResourceHandle()
{
    return AfxGetInstanceHandle();
}

void AfxEnableControlContainer() { }

int AfxMessageBox(LPCSTR text, UINT type, UINT)
{
    CWinApp* app = AfxGetApp();
    HWND owner = nullptr;
    if (app && app->m_pMainWnd && app->m_pMainWnd->IsWindow())
        owner = app->m_pMainWnd->m_hWnd;
    LPCSTR caption = app && app->m_pszAppName ? app->m_pszAppName : "";
    return ::MessageBoxA(owner, text ? text : "", caption, type);
}

int AfxMessageBox(UINT stringId, UINT type, UINT helpId)
{
    const char* text = nullptr;
    // With a buffer size of 0, LoadStringA stores a pointer to the resource's own text, which is
    // not NUL-terminated, so the string is built from the returned length.
    const int length = ::LoadStringA(AfxGetResourceHandle(), stringId, reinterpret_cast<LPSTR>(&text), 0);
    const std::string message = length > 0 && text ? std::string(text, static_cast<std::size_t>(length)) : "";
    return AfxMessageBox(message.c_str(), type, helpId == UINT(-1) ? stringId : helpId);
}

int RunApplication(CWinApp& app, int argc, char** argv)
{
    // A render request yields a non-negative exit code and skips the application entirely; a
    // negative value means there was no such request.
    const int rendered = HandleRenderDialogArguments(argc, argv);
    if (rendered >= 0)
        return rendered;
    // This must come before InitInstance, because dialog programs run their main dialog inside it.
    EnsureUiThread();
    app.SetArguments(argc, argv);
    // FALSE means the program has already done its work, so ExitInstance's result becomes the exit
    // code and no message loop runs.
    if (!app.InitInstance())
        return app.ExitInstance();
    return app.Run();
}
