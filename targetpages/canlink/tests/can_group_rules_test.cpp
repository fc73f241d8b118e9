// The rules of the CAN routing / glide-NET group without windows: what it shows for the stored
// entries, and how the check boxes change it.
#include <targetpages/canlink/can_group_rules.h>

#include <gtest/gtest.h>

namespace {

using Items = std::vector<std::string>;
// This is in the same order as the full variant's list.
const Items AllFullRates = { "50KBaud", "100KBaud", "125KBaud", "250KBaud", "500KBaud", "1000KBaud" };
// This is what the glide-NET cut leaves of AllFullRates: its first and third rates.
const Items GlideNetRates = { "50KBaud", "125KBaud" };

// The helper takes the routing number before its text; the braces pass the text first.
CanGroupEntries Entries(const char* baud, LONG routing, const char* routingText, LONG glideNet)
{
    return { baud, routingText, routing, glideNet };
}

TEST(CanGroupStart, FullVariantShowsWhatTheTwoFlagsAllow)
{
    struct Case {
        const char* name;
        CanGroupEntries entries;
        bool routing, glideNet;
        Items items;
        std::string selected;
        std::string nodeId;
        bool baudShown, nodeShown, detailsShown, configureShown;
        std::optional<std::string> rewrite;
    };
    // The top bit makes the LONG negative, which reads as glide-NET on, and the low byte gives ID
    // 1, which shows Configure.
    const LONG glideOnId1 = static_cast<LONG>(0x80000001u);
    // In the routing words, 5 lacks the 0x8000 bit, so the stored text is shown; -32763 carries
    // the flag and node 5, and -32641 the flag and node 127. Glide-NET words 3 and 1 are positive
    // and so off, while 0x80000002 is on with ID 2, which hides Configure.
    const Case cases[] = {
        { "both off: everything but the flags hidden, node id as stored", Entries("250KBaud", 5, "5", 3),
            false, false, AllFullRates, "250KBaud", "5", false, false, false, false, std::nullopt },
        { "glide-NET on with a high rate: 125 kBaud forced and the list cut",
            Entries("500KBaud", 7, "7", glideOnId1), false, true, GlideNetRates, "125KBaud", "7", true, false,
            true, true, "125KBaud" },
        { "glide-NET on at 50 kBaud keeps it", Entries("50KBaud", 0, "", static_cast<LONG>(0x80000002u)),
            false, true, GlideNetRates, "50KBaud", "", true, false, true, false, std::nullopt },
        { "routing on, node 5", Entries("1000KBaud", -32763, "-32763", 1), true, false, AllFullRates,
            "1000KBaud", "5", true, true, false, false, std::nullopt },
        { "both on, rate compared in any case", Entries("100kbaud", -32641, "-32641", glideOnId1), true, true,
            GlideNetRates, "125KBaud", "127", true, true, true, true, "125KBaud" },
        { "a stored rate not in the list selects nothing", Entries("9600", -32763, "-32763", 1), true, false,
            AllFullRates, "", "5", true, true, false, false, std::nullopt },
        { "an empty rate selects nothing", Entries("", 0, "", 1), false, false, AllFullRates, "", "", false,
            false, false, false, std::nullopt },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const CanGroupStart start = StartCanGroup(CanGroupVariant::Full, c.entries);
        const CanGroupView& v = start.view;
        EXPECT_EQ(v.routingChecked, c.routing);
        EXPECT_EQ(v.glideNetChecked, c.glideNet);
        EXPECT_EQ(v.baudItems, c.items);
        EXPECT_EQ(v.SelectedBaud(), c.selected);
        EXPECT_EQ(v.nodeIdText, c.nodeId);
        EXPECT_EQ(v.baudShown, c.baudShown);
        EXPECT_EQ(v.nodeIdShown, c.nodeShown);
        EXPECT_EQ(v.glideNetDetailsShown, c.detailsShown);
        EXPECT_EQ(v.configureShown, c.configureShown);
        // A rewrite is expected only where a rate above 125 kBaud was stored with glide-NET on.
        EXPECT_EQ(start.baudEntryRewrite, c.rewrite);
    }
}

TEST(CanGroupStart, GlideNetWordGivesIdAndFlagsInEveryCase)
{
    // 0x60000003 is positive, so glide-NET is off, yet both flags and ID 3 are still read from it.
    const CanGroupStart start
        = StartCanGroup(CanGroupVariant::Full, Entries("125KBaud", 0, "0", static_cast<LONG>(0x60000003u)));
    EXPECT_FALSE(start.view.glideNetChecked);
    EXPECT_TRUE(start.view.remoteRunChecked);
    EXPECT_TRUE(start.view.sendIoChecked);
    EXPECT_EQ(start.view.glideNetIdText, "3");
}

TEST(CanGroupStart, Lm5rVariantKeepsItsSevenRatesAndShowsTheNodeId)
{
    // This is on with ID 1 at 500 kBaud, and the LM5R variant neither forces the rate nor cuts its
    // list.
    const CanGroupStart on
        = StartCanGroup(CanGroupVariant::Lm5r, Entries("500KBaud", 12, "12", static_cast<LONG>(0x80000001u)));
    EXPECT_EQ(on.view.baudItems,
        (Items{ "10KBaud", "20KBaud", "50KBaud", "100KBaud", "125KBaud", "250KBaud", "500KBaud" }));
    EXPECT_EQ(on.view.SelectedBaud(), "500KBaud") << "no rate is forced in this variant";
    EXPECT_FALSE(on.baudEntryRewrite);
    EXPECT_EQ(on.view.nodeIdText, "12");
    EXPECT_TRUE(on.view.nodeIdShown);
    EXPECT_TRUE(on.view.baudShown);
    EXPECT_TRUE(on.view.configureShown);
    // A glide-NET word of 1 is positive, so it is off and neither the details nor Configure show.
    const CanGroupStart off = StartCanGroup(CanGroupVariant::Lm5r, Entries("10KBaud", 3, "3", 1));
    EXPECT_FALSE(off.view.glideNetDetailsShown);
    EXPECT_FALSE(off.view.configureShown);
    EXPECT_TRUE(off.view.nodeIdShown);
}

CanGroupView FullView(bool routing, bool glideNet, const char* baud)
{
    // Routing on uses -32763 (flag and node 5). Glide-NET on uses the word with ID 1; off uses the
    // plain 1, also ID 1.
    CanGroupEntries entries = Entries(
        baud, routing ? -32763 : 5, routing ? "-32763" : "5", glideNet ? static_cast<LONG>(0x80000001u) : 1);
    return StartCanGroup(CanGroupVariant::Full, entries).view;
}

TEST(CanGroupClicks, GlideNetOnWith500SelectsThe125AndOffAgainWithRoutingRestoresSixRates)
{
    CanGroupView view = FullView(true, false, "500KBaud");
    // Each test sets the check state first, as the check box has already toggled by the time the
    // rules run.
    view.glideNetChecked = true;
    GlideNetClicked(CanGroupVariant::Full, view);
    EXPECT_EQ(view.baudItems, GlideNetRates);
    EXPECT_EQ(view.SelectedBaud(), "125KBaud");
    EXPECT_TRUE(view.glideNetDetailsShown);
    EXPECT_TRUE(view.configureShown) << "the ID reads 1";

    // With routing still on, turning glide-NET off restores the list. Inserting 100 at index 1
    // moves the selection from 1 to 2, which is still 125.
    view.glideNetChecked = false;
    GlideNetClicked(CanGroupVariant::Full, view);
    EXPECT_EQ(view.baudItems, AllFullRates);
    EXPECT_EQ(view.baudItems[1], "100KBaud");
    EXPECT_EQ(view.SelectedBaud(), "125KBaud") << "the selection stays on its rate";
    EXPECT_TRUE(view.baudShown);
    EXPECT_FALSE(view.glideNetDetailsShown);
    EXPECT_FALSE(view.configureShown);
}

TEST(CanGroupClicks, GlideNetOffWithoutRoutingHidesTheRatesAndKeepsTheCutList)
{
    CanGroupView view = FullView(false, true, "50KBaud");
    // Without routing the list stays cut and is only hidden.
    view.glideNetChecked = false;
    GlideNetClicked(CanGroupVariant::Full, view);
    EXPECT_FALSE(view.baudShown);
    EXPECT_EQ(view.baudItems, GlideNetRates);
    // Routing on later brings the whole list back.
    view.routingChecked = true;
    RoutingClicked(view);
    EXPECT_TRUE(view.baudShown);
    EXPECT_TRUE(view.nodeIdShown);
    EXPECT_EQ(view.baudItems, AllFullRates);
    EXPECT_EQ(view.SelectedBaud(), "50KBaud");
}

TEST(CanGroupClicks, RoutingOnWhileGlideNetIsOnKeepsTheCutList)
{
    CanGroupView view = FullView(false, true, "125KBaud");
    // The list is already cut, so the cut's size test leaves it unchanged.
    view.routingChecked = true;
    RoutingClicked(view);
    EXPECT_EQ(view.baudItems, GlideNetRates);
    EXPECT_EQ(view.SelectedBaud(), "125KBaud");
    view.routingChecked = false;
    RoutingClicked(view);
    EXPECT_TRUE(view.baudShown) << "glide-NET still needs its rate";
    EXPECT_FALSE(view.nodeIdShown);
}

TEST(CanGroupClicks, RoutingOffWithGlideNetOffHidesRatesAndNodeId)
{
    CanGroupView view = FullView(true, false, "250KBaud");
    view.routingChecked = false;
    RoutingClicked(view);
    EXPECT_FALSE(view.baudShown);
    EXPECT_FALSE(view.nodeIdShown);
    EXPECT_EQ(view.SelectedBaud(), "250KBaud");
}

TEST(CanGroupClicks, ConfigureButtonFollowsTheTypedId)
{
    CanGroupView view = FullView(false, true, "125KBaud");
    const struct {
        LONG typed;
        bool shown;
    } cases[] = { { 1, true }, { 2, false }, { 0, false }, { 1, true } };
    // The final 1 checks that Configure comes back after being hidden.
    for (const auto& c : cases) {
        GlideNetIdChanged(view, c.typed);
        EXPECT_EQ(view.configureShown, c.shown) << c.typed;
    }
    // With glide-NET off, even ID 1 hides Configure.
    view.glideNetChecked = false;
    GlideNetIdChanged(view, 1);
    EXPECT_FALSE(view.configureShown);
}

TEST(CanGroupClicks, Lm5rGlideNetShowsAndHidesTheDetailsOnly)
{
    // A glide-NET word of 2 means off with ID 2. Turning it on shows the details but not
    // Configure, and all seven rates stay.
    CanGroupView view = StartCanGroup(CanGroupVariant::Lm5r, Entries("500KBaud", 3, "3", 2)).view;
    view.glideNetChecked = true;
    GlideNetClicked(CanGroupVariant::Lm5r, view);
    EXPECT_TRUE(view.glideNetDetailsShown);
    EXPECT_FALSE(view.configureShown) << "ID 2 is no network's first controller";
    EXPECT_EQ(view.baudItems.size(), 7u);
    EXPECT_EQ(view.SelectedBaud(), "500KBaud");
    view.glideNetChecked = false;
    GlideNetClicked(CanGroupVariant::Lm5r, view);
    EXPECT_FALSE(view.glideNetDetailsShown);
}

} // namespace
