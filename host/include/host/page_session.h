// One editing session: the plug-in's page in a property sheet over the host's table, with the
// parameter file saved atomically whenever the sheet applies. The host marks the sheet changed
// when the user edits a control of a page (its own or one the plug-in added), so that Apply
// becomes available. One session at a time (the plug-ins hold their page in module state too).
#pragma once

#include <host/host_table.h>
#include <host/page_plugin.h>
#include <host/parameter_file.h>

#include <functional>
#include <string>

class PageSession {
public:
    PageSession(std::string parameterPath, ParameterFile file, LoadedPlugin plugin);
    ~PageSession();
    PageSession(const PageSession&) = delete;
    PageSession& operator=(const PageSession&) = delete;

    // Shows the sheet (through the modal seam) and returns PropertySheetA's result: 1 applied,
    // 0 cancelled, -1 with a message when the plug-in gave no usable page.
    INT_PTR Run(const std::string& caption, std::string& error);

    HostTable& Table() { return m_table; }
    const LoadedPlugin& Plugin() const { return m_plugin; }
    const std::string& PageTitle() const { return m_pageTitle; }
    // Whether every save so far succeeded.
    bool SavesSucceeded() const { return m_savesFailed == 0; }
    // Told of every save ("saved <file>") and of every failed one.
    std::function<void(const std::string&)> report;

private:
    static INT_PTR PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR AddedPageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
    static INT_PTR SheetProcedure(HWND sheet, UINT message, WPARAM wParam, LPARAM lParam);
    void WatchSheet(HWND sheet);
    // Marks the sheet changed on a user's edit; notes an accepted PSN_APPLY and asks for a save.
    void Watch(HWND page, UINT message, WPARAM wParam, LPARAM lParam, INT_PTR handled);
    INT_PTR SaveIfApplied(HWND page);
    void SaveAppliedValues(HWND owner);

    std::string m_parameterPath;
    ParameterFile m_file;
    LoadedPlugin m_plugin;
    HostTable m_table;
    DLGPROC m_pluginProcedure = nullptr;
    std::string m_pageTitle;
    bool m_applyPending = false;
    bool m_pageReady = false;
    int m_savesFailed = 0;
};
