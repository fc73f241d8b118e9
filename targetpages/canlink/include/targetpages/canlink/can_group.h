// The CAN routing / glide-NET settings group on a page: the page names its controls and entries,
// and calls these steps from its own WM_INITDIALOG, WM_COMMAND, PSN_KILLACTIVE and PSN_APPLY.
// The rules themselves are in can_group_rules.h.
#pragma once

#include <targetpages/canlink/can_group_rules.h>
#include <targetpages/host_record.h>
#include <targetpages/page_language.h>

#include <platform/ui/types.h>

#include <optional>

// The group's controls on one page; 0 for a control the page does not have.
struct CanGroupControls {
    int routingCheck = 0; // none in the LM5R variant
    int nodeIdLabel = 0;
    int nodeIdEdit = 0;
    int baudLabel = 0;
    int baudList = 0;
    int glideNetCheck = 0;
    int remoteRunCheck = 0;
    int sendIoCheck = 0;
    int glideNetIdLabel = 0;
    int glideNetIdEdit = 0;
    int configureButton = 0; // "Configure glide-NET", where the page offers it
};

// The group's entries in the host's table; NoCanEntry for one the page does not have.
inline constexpr DWORD NoCanEntry = 0xFFFFFFFFu;
struct CanGroupEntryIndexes {
    DWORD baud = NoCanEntry;
    DWORD routing = NoCanEntry; // the routing word; the node id alone in the LM5R variant
    DWORD glideNet = NoCanEntry;
    DWORD participants = NoCanEntry; // written by the participant dialog
};

struct CanGroupLayout {
    CanGroupVariant variant = CanGroupVariant::Full;
    CanGroupControls controls;
    CanGroupEntryIndexes entries;
};

// The ids and entries of each page that holds the group.
extern const CanGroupLayout Rq702CanGroup;
extern const CanGroupLayout Vdp38CanGroup;
extern const CanGroupLayout Lm5rCanGroup;

// The two range messages of the group, German or English.
extern const PageText NodeIdRangeMessage;
extern const PageText GlideNetIdRangeMessage;

// Fills the baud list and sets the group up from the entries. `glideNetWord` is the glide-NET
// entry as read by the page (a page whose table has no such entry passes
// GlideNetWordWithoutEntry). A stored rate that glide-NET cannot run at is replaced in the baud
// entry at once.
void InitialiseCanGroup(
    HWND page, const CanGroupLayout& layout, const TargetPageHostData* host, LONG glideNetWord);
// The same, reading the glide-NET word from the layout's entry (GlideNetWordWithoutEntry when the
// table does not have it).
void InitialiseCanGroup(HWND page, const CanGroupLayout& layout, const TargetPageHostData* host);

// Reacts to a click on the routing or glide-NET check box and to a change of the glide-NET ID
// edit; true when the command was one of the group's. The "Configure glide-NET" button is the
// page's own (it opens the participant dialog with its own template).
bool HandleCanGroupCommand(HWND page, const CanGroupLayout& layout, WPARAM wParam);

// The first range check that fails when the page is left: node id 1..127, then glide-NET ID
// 1..8, both tested whether shown or not.
struct CanGroupRefusal {
    int controlId = 0;
    const PageText* message = nullptr;
};
std::optional<CanGroupRefusal> FirstCanGroupRefusal(HWND page, const CanGroupLayout& layout);
// For a page whose only checks are the group's: refuses with the first failing check's message
// and `caption`, or lets the sheet move on. Returns the dialog procedure's result.
INT_PTR LeaveCanGroupPage(HWND page, const CanGroupLayout& layout, const char* caption);

// Writes the baud text, the routing word (node id in the LM5R variant) and, when
// `writeGlideNet`, the glide-NET word into their entries; entries past the table are left alone.
void ApplyCanGroup(
    HWND page, const CanGroupLayout& layout, const TargetPageHostData* host, bool writeGlideNet = true);

// What the group shows now, and showing a view (for the page code and its tests).
CanGroupView ReadCanGroupView(HWND page, const CanGroupLayout& layout);
void ShowCanGroupView(HWND page, const CanGroupLayout& layout, const CanGroupView& view);
