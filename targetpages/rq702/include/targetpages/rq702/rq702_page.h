// The "Other Parameters" page of the RQ-CPU702 controller (plug-ins RQ702Dlg and RQ702LumenDlg,
// one code base): start behaviour, the events of the fast inputs I0.4 and I0.5, the counter
// dialog, the CAN routing / glide-NET group, and the start of ImageLoader. Each plug-in file
// chooses its variant and registers the resources; the page code is the same.
#pragma once

#include <targetpages/event_list_page.h>
#include <targetpages/page_export.h>
#include <targetpages/page_language.h>
#include <targetpages/plugin_variants.h>

#include <platform/ui/resources.h>

#include <string>

// What differs between the two plug-ins besides their row of the variant table.
struct Rq702Variant {
    const PluginVariant& plugin; // the plug-in file, its template id and target XML file
    DWORD oldProjectBound; // fewer entries: an old project, nothing editable
    DWORD glideNetBound; // fewer entries: glide-NET not supported by the project
    const char* germanNodeIdCaption; // caption of the German 1...127 refusal
};
extern const Rq702Variant Rq702DlgVariant;
extern const Rq702Variant Rq702LumenDlgVariant;
// The layout of a PageFamily::Rq702 row.
const Rq702Variant& Rq702VariantOf(const PluginVariant& plugin);

inline constexpr int Rq702PageDialogId = PluginVariantNamed("RQ702Dlg.dll").dialogId;
inline constexpr const char* CounterDialogName = "COUNTER";
inline constexpr PageText Rq702Title{ "Weitere Parameter", "Autres paramètres", "Other Parameters" };

// Controls of the page besides the CAN group's (Rq702CanGroup) and the four event lists.
inline constexpr int StartBehaviourList = 1001;
inline constexpr int UpdateButton = 1006;
inline constexpr int CounterButton = 1000;
inline constexpr int RisingEdgeFrames[] = { 1044, 1046 };
inline constexpr int FallingEdgeFrames[] = { 1045, 1047 };
inline constexpr int InterruptIconFrames[] = { 1015, 1014 };

// Entries besides the events and the CAN group's.
inline constexpr DWORD StartBehaviourEntry = 0;
inline constexpr DWORD Counter1EventEntry = 3;
inline constexpr DWORD Counter2EventEntry = 4;
inline constexpr DWORD InputConfigEntry = 5;
inline constexpr DWORD CounterWord1Entry = 6;
inline constexpr DWORD CounterWord2Entry = 7;
inline constexpr DWORD GlideNetWriteBound = 14; // entry 12 exists

// Resources: bitmaps, the interrupt icon (the plug-in's first icon), the old-project strings.
inline constexpr int ControllerBitmapId = 103;
inline constexpr int RisingEdgeBitmapId = 104;
inline constexpr int FallingEdgeBitmapId = 105;
inline constexpr int InterruptIconId = 101;
inline constexpr UINT OldProjectStringId = 1;
inline constexpr UINT NoGlideNetStringId = 2;
inline constexpr std::size_t Rq702EventCapacity = 14;

// Chooses the plug-in's variant (before the page opens).
void UseRq702Variant(const Rq702Variant& variant);
INT_PTR Rq702PageProcedure(HWND page, UINT message, WPARAM wParam, LPARAM lParam);
TargetPageDescription Rq702PageDescription();
// The page's, counter dialog's and NETCONF templates, strings, bitmaps and the icon.
ModuleResources Rq702Resources();

// For in-process tests: read the events from this file instead of the one above the plug-in
// ("" restores the plug-in's own).
void SetRq702EventFileForTests(const std::string& path);
