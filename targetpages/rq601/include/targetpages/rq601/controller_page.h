// The "Other Parameters" page of the RQ-CPU601 controllers: serial baud rate, start behaviour,
// maximum cycle time, the events of the four interrupt inputs, the RS-232 to CAN routing and
// the start of the operating-system downloader. One implementation for every RQ601 plug-in; a
// plug-in gives its control ids, entries and target XML file (ControllerPageLayout) and, for
// the Lumen panels, the Visualisation group as a PageExtension. Not for other controller families.
#pragma once

#include <targetpages/rq601/controller_settings.h>
#include <targetpages/rq601/interrupt_sources.h>

#include <targetpages/event_list_page.h>
#include <targetpages/host_record.h>
#include <targetpages/page_language.h>
#include <targetpages/page_record.h>

#include <platform/ui/propsheet.h>
#include <platform/ui/types.h>

#include <array>
#include <string>
#include <vector>

// The part of a page that a variant adds to the controller settings (the Lumen panel's
// Visualisation group). Every call comes on the page's own window messages.
class PageExtension {
public:
    virtual ~PageExtension() = default;
    // After the lists are filled, when the page is editable or an old project.
    virtual void Initialise(HWND page, HINSTANCE module, const TargetPageHostData* host) = 0;
    // WM_COMMAND from one of the extension's controls; false when it is none of them.
    virtual bool Command(HWND page, int controlId, int notification) = 0;
    // WM_NOTIFY other than leaving and applying; false when not handled.
    virtual bool Notify(HWND page, const NMHDR* header) = 0;
    // WM_CTLCOLORSTATIC: a brush for the control, or 0 for the default colours.
    virtual INT_PTR StaticColour(HWND page, HWND control) = 0;
    // WM_GATEWAY_NOTIFY.
    virtual void GatewayNotification(HWND page, WPARAM kind, LPARAM value) = 0;
    virtual void Destroy(HWND page) = 0;
};

inline constexpr PageText Rq601PageTitle{ "Weitere Parameter", "Autres paramètres", "Other Parameters" };

struct ControllerPageLayout {
    // Entries of the parameter table.
    DWORD startBehaviourEntry = 0;
    DWORD cycleTimeEntry = 1;
    DWORD baudRateEntry = 2;
    DWORD firstInterruptEntry = 0; // inputs I0.0 to I0.3 in this and the next three entries
    DWORD interruptMaskEntry = 0;
    DWORD canBaudRateEntry = 0;
    DWORD nodeIdEntry = 0;
    // A table with fewer entries is an older project's: shown, but nothing but the first three
    // entries can be edited or written.
    DWORD currentTableEntries = 0;

    // Controls.
    int baudRateList = 1000;
    int startBehaviourList = 1001;
    int cycleTimeEdit = 1002;
    int downloadButton = 1004;
    int toolboxButton = 0; // 0: the page has no font editor button
    std::array<int, InterruptInputCount> interruptLists{};
    std::array<int, InterruptInputCount> lightningFrames{}; // hidden frames the icon is drawn in
    int canBaudRateList = 0;
    int nodeIdEdit = 0;
    // Disabled when the event list cannot be read or the project is older.
    std::vector<int> lockedControls;

    std::string eventFileName; // the target XML file one folder above the plug-in
    int lightningIconIndex = 0; // the module's icon (ExtractIconExA counting) drawn beside the inputs
    UINT oldProjectStringId = OldProjectStringId; // the plug-in's string telling of an older project
    bool initCommonControls = true; // the 64K page without a panel never asked for them
};

class ControllerPage {
public:
    // `module` names the plug-in whose folder holds the programs it starts and whose resources
    // it uses (its own CORVANE_THIS_MODULE(), asked when the page opens).
    ControllerPage(ControllerPageLayout layout, PageExtension* extension, HINSTANCE (*module)());
    // The page's handlers point back at it.
    ControllerPage(const ControllerPage&) = delete;
    ControllerPage& operator=(const ControllerPage&) = delete;

    // The page's dialog procedure, for the plug-in's DLGPROC to forward to.
    INT_PTR Handle(HWND page, UINT message, WPARAM wParam, LPARAM lParam);

    // A page run outside its installed layout (tests) reads this file instead of the one above
    // the plug-in; empty restores the installed one.
    void UseEventFile(std::string path) { m_eventFileOverride = std::move(path); }

    const InterruptSources& Interrupts() const { return m_interrupts; }
    const EventTable& Events() const { return m_events; }

private:
    void Initialise(HWND page, const TargetPageHostData* host);
    void ApplyLockedState(HWND page);
    void ReadInterruptSources(HWND page);
    void ChooseInterruptSource(HWND page, int input);
    INT_PTR Leave(HWND page);
    void Apply(HWND page);
    INT_PTR Other(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
    bool Command(HWND page, int controlId, int notification);
    void DrawLightning(HWND page, HDC dc);
    void Destroy(HWND page);
    bool HasCurrentTable() const;

    ControllerPageLayout m_layout;
    PageExtension* m_extension;
    HINSTANCE (*m_moduleOf)();
    SheetPageHandlers m_handlers;

    // Page state from WM_INITDIALOG to WM_DESTROY: one open page per plug-in.
    HINSTANCE m_module = nullptr;
    const TargetPageHostData* m_host = nullptr;
    EventTable m_events{ 15 };
    InterruptSources m_interrupts;
    HICON m_lightning = nullptr;
    std::string m_eventFileOverride;
};
