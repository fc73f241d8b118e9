/*
 * Works out, without touching any window, what the CAN routing / glide-NET group shows.
 * StartCanGroup turns the stored baud text, routing word and glide-NET word into a CanGroupView,
 * plus a baud text to write back if the rate was forced. RoutingClicked, GlideNetClicked and
 * GlideNetIdChanged then update that view, after the caller has already set the new check state or
 * read the typed ID. In the full variant, while glide-NET is on, the list is cut to 50 and 125
 * kBaud. DeleteItem and InsertItem keep baudSelection on the same rate as items come and go, so
 * SelectedBaud still names the chosen rate afterwards.
 */
#include <targetpages/canlink/can_group_rules.h>

#include <platform/base.h>

#include <array>

namespace {

// The index-based cut and rebuild below rely on this order, with 50 at index 0 and 125 at index 2.
const std::array<const char*, 6> FullRates
    = { "50KBaud", "100KBaud", "125KBaud", "250KBaud", "500KBaud", "1000KBaud" };
// StartCanGroup and GlideNetClicked leave this list whole in the LM5R variant.
const std::array<const char*, 7> Lm5rRates
    = { "10KBaud", "20KBaud", "50KBaud", "100KBaud", "125KBaud", "250KBaud", "500KBaud" };

// Removes the item at `index` as a drop-down list does: a selection behind it moves up with its
// item, a selection on it is cleared.
void DeleteItem(CanGroupView& view, int index)
{
    // An index past the end is ignored, so deleting from a list that is already shorter does
    // nothing.
    if (index < 0 || index >= static_cast<int>(view.baudItems.size()))
        return;
    view.baudItems.erase(view.baudItems.begin() + index);
    if (view.baudSelection == index)
        view.baudSelection = -1;
    else if (view.baudSelection > index)
        --view.baudSelection;
}

// No range check is made, so index must lie in 0..size. A selection at or behind the insertion
// point moves on with its item: selection 1 (125) becomes 2 after an insert at 1.
void InsertItem(CanGroupView& view, int index, const char* text)
{
    view.baudItems.insert(view.baudItems.begin() + index, text);
    if (view.baudSelection >= index)
        ++view.baudSelection;
}

// glide-NET runs at 50 or 125 kBaud only: a higher rate becomes 125 kBaud, and the list keeps
// the first and third rates.
void LimitRatesForGlideNet(CanGroupView& view)
{
    // The selection is moved before the cut so that DeleteItem can carry it. For example, 500 at
    // index 4 becomes 125 at index 2; the deletions at 5, 4 and 3 lie behind it, and the one at 1
    // moves it to index 1, still 125. If 125 is missing, FindBaudItem gives -1 and nothing is
    // selected.
    if (IsRateAboveGlideNet(view.SelectedBaud()))
        view.baudSelection = FindBaudItem(view.baudItems, Baud125Text);
    // Deleting from the highest index down keeps the lower indices valid. The size test makes a
    // call on a list that is already cut leave it as it is.
    if (view.baudItems.size() > 2)
        for (int index : { 5, 4, 3, 1 })
            DeleteItem(view, index);
}

// The ID edit read as the page reads its numeric fields.
bool ReadsAsOne(const std::string& text)
{
    LONG value = 0;
    return ReadSignedDecimal(text, value) && value == 1;
}

void RestoreAllRates(CanGroupView& view)
{
    // Only a cut list is rebuilt; a full list is left alone.
    if (view.baudItems.size() > 2)
        return;
    // From 50, 125 this rebuilds 50, 100, 125, 250, 500, 1000. The appends never move the
    // selection, and the insert moves a selection on 125 from 1 to 2.
    for (const char* text : { "250KBaud", "500KBaud", "1000KBaud" })
        view.baudItems.emplace_back(text);
    InsertItem(view, 1, "100KBaud");
}

} // namespace

std::vector<std::string> BaudRates(CanGroupVariant variant)
{
    if (variant == CanGroupVariant::Lm5r)
        return { Lm5rRates.begin(), Lm5rRates.end() };
    return { FullRates.begin(), FullRates.end() };
}

// The comparison ignores case. 50 and 125 kBaud, an empty text and any unlisted rate all count as
// not above.
bool IsRateAboveGlideNet(std::string_view baudText)
{
    for (const char* rate : { "100KBaud", "250KBaud", "500KBaud", "1000KBaud" })
        if (EqualsNoCase(baudText, rate))
            return true;
    return false;
}

std::string CanGroupView::SelectedBaud() const
{
    // A selection of -1, or one outside the list, gives an empty text.
    if (baudSelection < 0 || baudSelection >= static_cast<int>(baudItems.size()))
        return {};
    return baudItems[static_cast<std::size_t>(baudSelection)];
}

// The first case-insensitive match wins; -1 means no match, which as a selection means nothing is
// chosen.
int FindBaudItem(const std::vector<std::string>& items, std::string_view text)
{
    for (std::size_t i = 0; i < items.size(); ++i)
        if (EqualsNoCase(items[i], text))
            return static_cast<int>(i);
    return -1;
}

CanGroupStart StartCanGroup(CanGroupVariant variant, const CanGroupEntries& entries)
{
    CanGroupStart start;
    CanGroupView& view = start.view;
    // The glide-NET word is decoded in both variants, so its flags and ID are shown even while the
    // on flag is clear. Configure only appears for on with ID 1.
    const GlideNetWord glideNet = DecodeGlideNetWord(entries.glideNetNumber);
    view.baudItems = BaudRates(variant);
    view.glideNetChecked = glideNet.on;
    view.remoteRunChecked = glideNet.remoteRun;
    view.sendIoChecked = glideNet.sendIo;
    view.glideNetIdText = std::to_string(glideNet.id);
    view.glideNetDetailsShown = glideNet.on;
    view.configureShown = glideNet.on && glideNet.id == 1;

    std::string baud = entries.baudText;
    // LM5R stores the node id alone, so it is shown as stored, and the rate is never forced nor
    // the list cut.
    if (variant == CanGroupVariant::Lm5r) {
        view.nodeIdText = entries.routingText;
        view.baudSelection = FindBaudItem(view.baudItems, baud);
        return start;
    }

    const RoutingWord routing = DecodeRoutingWord(entries.routingNumber);
    view.routingChecked = routing.routing;
    // With routing on, the node id is the word's low byte (-32763 gives 5); with it off, the
    // stored text is shown unchanged.
    view.nodeIdText = routing.routing ? std::to_string(routing.nodeId) : entries.routingText;
    view.nodeIdShown = routing.routing;
    view.baudShown = routing.routing || glideNet.on;
    if (glideNet.on) {
        // A stored rate above glide-NET's is replaced by 125 kBaud and reported in
        // baudEntryRewrite, so the caller can write it back.
        if (IsRateAboveGlideNet(baud)) {
            baud = Baud125Text;
            start.baudEntryRewrite = baud;
        }
        LimitRatesForGlideNet(view);
    }
    // The rate is matched after the cut, so the index fits the list as shown; a stored rate not in
    // that list selects nothing.
    view.baudSelection = FindBaudItem(view.baudItems, baud);
    return start;
}

void RoutingClicked(CanGroupView& view)
{
    if (view.routingChecked) {
        view.baudShown = true;
        view.nodeIdShown = true;
        if (view.glideNetChecked)
            LimitRatesForGlideNet(view);
        else
            RestoreAllRates(view);
        return;
    }
    // The rates stay shown while glide-NET still needs them.
    if (!view.glideNetChecked)
        view.baudShown = false;
    view.nodeIdShown = false;
}

void GlideNetClicked(CanGroupVariant variant, CanGroupView& view)
{
    // In this variant the rates are always shown and the list never changes; only the details and
    // Configure follow the check.
    if (variant == CanGroupVariant::Lm5r) {
        view.glideNetDetailsShown = view.glideNetChecked;
        view.baudShown = true;
        view.configureShown = view.glideNetChecked && ReadsAsOne(view.glideNetIdText);
        return;
    }
    if (view.glideNetChecked) {
        view.baudShown = true;
        LimitRatesForGlideNet(view);
        view.glideNetDetailsShown = true;
        view.configureShown = ReadsAsOne(view.glideNetIdText);
        return;
    }
    // Without routing the list stays cut, only hidden; RoutingClicked restores it once routing is
    // turned on.
    if (view.routingChecked)
        RestoreAllRates(view);
    else
        view.baudShown = false;
    view.glideNetDetailsShown = false;
    view.configureShown = false;
}

// This takes the ID as an already parsed number, whereas GlideNetClicked reads the edit's text
// through ReadsAsOne.
void GlideNetIdChanged(CanGroupView& view, LONG typedId)
{
    // The participants are configured on the network's first controller; with glide-NET off
    // there is nothing to configure.
    view.configureShown = view.glideNetChecked && typedId == 1;
}
