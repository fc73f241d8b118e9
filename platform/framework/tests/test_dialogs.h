// Dialog templates the GUI tests register for the test program's own module.
#pragma once

#include <platform/modules.h>
#include <platform/ui.h>

namespace testdialogs {

inline constexpr int kMainDialog = 102; // centred: neither visible nor child
inline constexpr int kVisibleDialog = 103; // visible style, stays at its template position
inline constexpr int kTextEdit = 1001;
inline constexpr int kNumberEdit = 1002;
inline constexpr int kActionButton = 1003;
inline constexpr int kProgress = 1004;
inline constexpr int kAddress = 1013;
inline constexpr UINT kAboutCommand = 0x10;

// Built once, on the first call, in a function-local static filled by the lambda. The returned
// reference stays valid for the whole program, which Register relies on when it stores the
// template's address.
inline const DialogTemplate& MainTemplate()
{
    static const DialogTemplate dialog = [] {
        DialogTemplate t;
        t.style = WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT;
        t.cx = 200;
        t.cy = 120;
        t.caption = "Framework test";
        t.items = {
            { WC_EDITA, "", kTextEdit, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 10, 10, 100, 12 },
            { WC_EDITA, "", kNumberEdit, WS_VISIBLE | WS_TABSTOP | WS_BORDER, 0, 10, 30, 100, 12 },
            { WC_BUTTONA, "Action", kActionButton, WS_VISIBLE | WS_TABSTOP, 0, 120, 10, 60, 14 },
            { PROGRESS_CLASSA, "", kProgress, WS_VISIBLE, 0, 10, 50, 180, 10 },
            { WC_EDITA, "", kAddress, WS_VISIBLE | ES_READONLY, 0, 10, 70, 100, 12 },
            { WC_BUTTONA, "OK", IDOK, WS_VISIBLE | WS_TABSTOP, 0, 130, 95, 60, 14 },
        };
        return t;
    }();
    return dialog;
}

inline const DialogTemplate& VisibleTemplate()
{
    // Same one-time construction as MainTemplate. This style carries WS_VISIBLE and no caption or
    // system menu, unlike the main template.
    static const DialogTemplate dialog = [] {
        DialogTemplate t;
        t.style = WS_POPUP | WS_VISIBLE | DS_MODALFRAME | DS_SETFONT;
        t.cx = 120;
        t.cy = 50;
        t.items = { { WC_STATICA, "Flashing", 1001, WS_VISIBLE, 0, 5, 5, 100, 10 } };
        return t;
    }();
    return dialog;
}

// Registers both templates and one string table for the program's own module. The static's
// initializer runs only on the first call, so tests can call this repeatedly without registering
// twice.
inline void Register()
{
    static const bool done = [] {
        ModuleResources resources;
        resources.dialogs.push_back({ kMainDialog, 0, &MainTemplate() });
        resources.dialogs.push_back({ kVisibleDialog, 0, &VisibleTemplate() });
        // Adds the single string with id 200 beside the dialogs, in the same registration.
        resources.stringTables.push_back({ 0, { { 200, "Text from the string table" } } });
        RegisterModuleResources(MainModule(), resources);
        return true;
    }();
    (void)done;
}

} // namespace testdialogs
