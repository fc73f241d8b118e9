// The rules of the CAN routing / glide-NET settings group as plain data: what the group shows
// after the page reads its entries, and how it changes when the user clicks one of its check
// boxes or types the glide-NET ID. No windows: can_group.h turns a view into controls and back.
#pragma once

#include <targetpages/canlink/can_words.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// Full: the RQ702 and VDP38 pages, with a routing check box and a baud list cut to two rates
// while glide-NET is on. Lm5r: the LM5R_300 "CAN/glide-NET" page, no routing check box, the node
// id always shown and stored, the baud list fixed.
enum class CanGroupVariant { Full, Lm5r };

inline constexpr const char* Baud125Text = "125KBaud";
std::vector<std::string> BaudRates(CanGroupVariant variant);
// The four rates glide-NET cannot run at ("100KBaud", "250KBaud", "500KBaud", "1000KBaud"),
// compared as whole texts in any case.
bool IsRateAboveGlideNet(std::string_view baudText);

// What the group shows: check states, the baud list with its selection, the two edits and which
// parts are shown.
struct CanGroupView {
    bool routingChecked = false;
    bool glideNetChecked = false;
    bool remoteRunChecked = false;
    bool sendIoChecked = false;
    std::vector<std::string> baudItems;
    int baudSelection = -1; // -1: none
    std::string nodeIdText;
    std::string glideNetIdText;
    bool baudShown = true; // label and list
    bool nodeIdShown = true; // label and edit
    bool glideNetDetailsShown = true; // ID label and edit, "Remote Run", "Send I/O"
    bool configureShown = false; // the "Configure glide-NET" button, where the page has one

    std::string SelectedBaud() const;
};

// The values the group starts from, as the page read them from its entries.
struct CanGroupEntries {
    std::string baudText;
    std::string routingText; // full: the routing word as stored; Lm5r: the node id as stored
    LONG routingNumber = 0; // the same text read as a number
    LONG glideNetNumber = 0; // the glide-NET word read as a number
};

struct CanGroupStart {
    CanGroupView view;
    // Set when glide-NET forbids the stored rate: the page writes "125KBaud" into the baud
    // entry at once.
    std::optional<std::string> baudEntryRewrite;
};

CanGroupStart StartCanGroup(CanGroupVariant variant, const CanGroupEntries& entries);

// The index of the list item that is `text` as a whole, in any case; -1 when none is.
int FindBaudItem(const std::vector<std::string>& items, std::string_view text);

// The check boxes after the user clicked them (the view holds the new check state).
void RoutingClicked(CanGroupView& view);
void GlideNetClicked(CanGroupVariant variant, CanGroupView& view);
// The glide-NET ID edit now reads `typedId` (as a signed number; non-numbers read 0).
void GlideNetIdChanged(CanGroupView& view, LONG typedId);
