// The application object and the start of a program: command line, per-user profile
// (HKEY_CURRENT_USER\Software\<company>\<application>\<section>), the recent-file list and
// message boxes captioned with the application's name.
//
// A program defines one CWinApp-derived object and calls RunApplication from main(). The
// dialog programs run their main dialog inside InitInstance and return FALSE, so no message
// loop starts afterwards.
#pragma once

#include <platform/framework/wnd.h>
#include <platform/profile.h>

#include <memory>
#include <string>
#include <vector>

using CRecentFileList = RecentFileList;

class CCommandLineInfo {
public:
    enum { FileNew, FileOpen, FilePrint, FilePrintTo, FileDDE, AppRegister, AppUnregister, FileNothing = -1 };

    virtual ~CCommandLineInfo() = default;
    // One argument after the program name. `flag`: it started with '-' or '/', which has been
    // removed. `last`: it is the last argument.
    virtual void ParseParam(const char* param, BOOL flag, BOOL last);

    BOOL m_bShowSplash = TRUE;
    int m_nShellCommand = FileNew;
    std::string m_strFileName;
};

class CWinApp {
public:
    // `appName` null: the program file's base name.
    explicit CWinApp(LPCSTR appName = nullptr);
    virtual ~CWinApp();
    CWinApp(const CWinApp&) = delete;
    CWinApp& operator=(const CWinApp&) = delete;

    virtual BOOL InitInstance();
    // The program's exit code.
    virtual int ExitInstance();
    // The message loop, for programs whose InitInstance returns TRUE; ends with WM_QUIT.
    virtual int Run();

    CWnd* m_pMainWnd = nullptr;
    LPCSTR m_pszAppName = nullptr; // the application's name (caption of message boxes)
    LPCSTR m_pszExeName = nullptr; // program file name without folder and extension
    LPCSTR m_pszRegistryKey = nullptr; // company key; null until SetRegistryKey
    LPCSTR m_pszProfileName = nullptr; // application key of the profile
    LPCSTR m_lpCmdLine = ""; // the arguments after the program name, blank-separated
    HINSTANCE m_hInstance = nullptr;
    CRecentFileList* m_pRecentFileList = nullptr;

    // Takes the arguments as main() got them (RunApplication does this).
    void SetArguments(int argc, char** argv);
    const std::vector<std::string>& Arguments() const { return m_arguments; }

    // Every argument after the program name goes to info.ParseParam in order; one leading '-'
    // or '/' is removed and reported as a flag.
    void ParseCommandLine(CCommandLineInfo& info);

    // Settings go to HKEY_CURRENT_USER\Software\<company>\<application>.
    void SetRegistryKey(LPCSTR company);
    void SetRegistryKey(UINT companyStringId);

    // Without SetRegistryKey there is no profile: readers give the default, writers fail.
    std::string GetProfileString(LPCSTR section, LPCSTR entry, LPCSTR defaultValue = nullptr) const;
    BOOL WriteProfileString(LPCSTR section, LPCSTR entry, LPCSTR value);
    UINT GetProfileInt(LPCSTR section, LPCSTR entry, int defaultValue) const;
    BOOL WriteProfileInt(LPCSTR section, LPCSTR entry, int value);
    // *data is the caller's to delete[]; null with *bytes 0 when missing.
    BOOL GetProfileBinary(LPCSTR section, LPCSTR entry, BYTE** data, UINT* bytes) const;
    BOOL GetProfileBinary(LPCSTR section, LPCSTR entry, std::vector<BYTE>& data) const;
    BOOL WriteProfileBinary(LPCSTR section, LPCSTR entry, const BYTE* data, UINT bytes);

    // Reads the recent-file list ("Recent File List", "File1".."FileN"); 0 keeps none.
    void LoadStdProfileSettings(UINT recentFiles = 4);
    // Puts the path first in the list and saves the list at once.
    virtual void AddToRecentFileList(LPCSTR path);

    // No-ops kept for the programs' start-up: controls always have their 3-D look here.
    BOOL Enable3dControls() { return TRUE; }
    BOOL Enable3dControlsStatic() { return TRUE; }

    HICON LoadIcon(UINT id) const;
    HCURSOR LoadStandardCursor(LPCSTR name) const;

private:
    bool HasProfile() const { return m_profile != nullptr; }
    std::string m_appName;
    std::string m_exeName;
    std::string m_registryKey;
    std::string m_profileName;
    std::string m_commandLine;
    std::vector<std::string> m_arguments;
    std::unique_ptr<RegistryProfile> m_profile;
    std::unique_ptr<CRecentFileList> m_recentFiles;
};

// The application object (null before one exists).
CWinApp* AfxGetApp();
// The program's module: its resources, unless the application says otherwise.
HINSTANCE AfxGetInstanceHandle();
HINSTANCE AfxGetResourceHandle();
// No-op: hosted controls need no preparation here.
void AfxEnableControlContainer();

// A message box captioned with the application's name, owned by its main window.
int AfxMessageBox(LPCSTR text, UINT type = MB_OK, UINT helpId = 0);
// The text of a string-table entry of the program (empty when missing).
int AfxMessageBox(UINT stringId, UINT type = MB_OK, UINT helpId = UINT(-1));

// Runs the program: renders a dialog to PNG when asked to ("--render-dialog ..."), otherwise
// prepares the user-interface thread, hands the arguments to the application, runs
// InitInstance and then either Run (TRUE) or ExitInstance (FALSE). Returns the exit code.
int RunApplication(CWinApp& app, int argc, char** argv);
