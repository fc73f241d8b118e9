// Pop-up menus: a scripted user answers them through the modal seam and sees every entry; without
// one a real menu opens and a person (here another thread) picks from it.
#include "recorder.h"
#include "sample_resources.h"

#include <platform/ui/testing.h>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <string>
#include <thread>

namespace {

// TPM_RETURNCMD makes TrackPopupMenu return the chosen id instead of sending it to the owner.
// TPM_NONOTIFY keeps notifications away from the owner. Together they explain why CommandsToOwner
// stays 0 in tests that use these flags.
constexpr UINT kTrackFlags = TPM_RIGHTALIGN | TPM_TOPALIGN | TPM_RETURNCMD | TPM_NONOTIFY;

// Provides a shown owner dialog logged by recorder::Procedure and a four-entry pop-up menu. The
// menu is rebuilt for each test, so a test may alter it freely.
class PopupMenu : public ::testing::Test {
protected:
    void SetUp() override
    {
        sample::Register();
        recorder::Reset();
        EnsureUiThread();
        owner = CreateDialogParamA(
            sample::Module(), MAKEINTRESOURCEA(sample::SmallDialog), nullptr, recorder::Procedure, 0);
        ShowWindow(owner, SW_SHOW);
        // A recent-file list as the arrow button builds it: two files, a separator, a greyed entry.
        menu = CreatePopupMenu();
        // Ids 5000 to 5002 are exactly the range that CommandsToOwner counts.
        AppendMenuA(menu, MF_STRING, 5000, "C:\\os\\rq601.hex");
        AppendMenuA(menu, MF_STRING, 5001, "/home/user/lm5r.h86");
        AppendMenuA(menu, MF_SEPARATOR, 0, nullptr);
        AppendMenuA(menu, MF_STRING | MF_GRAYED, 5002, "greyed");
    }
    // The menu is destroyed before its owner, then pending messages are drained before the
    // recorder is reset.
    void TearDown() override
    {
        DestroyMenu(menu);
        DestroyWindow(owner);
        ProcessPendingEvents();
        recorder::Reset();
    }

    // Counts WM_COMMAND entries carrying one of this menu's ids, i.e. choices that reached the
    // owner instead of being returned.
    int CommandsToOwner() const
    {
        int commands = 0;
        for (const recorder::Seen& seen : recorder::Log())
            if (seen.message == WM_COMMAND && seen.id >= 5000 && seen.id <= 5002)
                ++commands;
        return commands;
    }

    HWND owner = nullptr;
    HMENU menu = nullptr;
};

// The scripted choice 5001 comes back as the return value. The request records the owner, the
// point, the flags and all four entries, including the separator and the greyed entry, which are
// not choosable.
TEST_F(PopupMenu, ScriptedChoiceIsReturnedAndTheOwnerIsNotNotified)
{
    ScriptedUser user;
    user.ChooseNextMenuCommand(5001);
    EXPECT_EQ(TrackPopupMenu(menu, kTrackFlags, 300, 200, 0, owner, nullptr), 5001);
    ProcessPendingEvents();
    EXPECT_EQ(CommandsToOwner(), 0);
    EXPECT_TRUE(user.unexpected.empty());

    ASSERT_EQ(user.menuRequests.size(), 1u);
    const PopupMenuRequest& request = user.menuRequests[0];
    EXPECT_EQ(request.owner, owner);
    EXPECT_EQ(request.at.x, 300);
    EXPECT_EQ(request.at.y, 200);
    EXPECT_EQ(request.flags, kTrackFlags);
    ASSERT_EQ(request.items.size(), 4u);
    EXPECT_EQ(request.items[0].text, "C:\\os\\rq601.hex");
    EXPECT_EQ(request.items[0].id, 5000u);
    EXPECT_EQ(request.items[1].text, "/home/user/lm5r.h86");
    EXPECT_FALSE(request.items[2].Choosable()) << "separator";
    EXPECT_FALSE(request.items[3].Choosable()) << "greyed";
}

// Scripting 0 dismisses the menu with no complaint. Scripting the greyed id 5002 or the absent id
// 4711 also returns 0 but records one unexpected event. A user with no script still sees the
// request and records it as unexpected.
TEST_F(PopupMenu, NothingChosenUnlessTheMenuOffersIt)
{
    struct Case {
        const char* what;
        UINT scripted;
        bool unexpected;
    };
    const Case cases[] = {
        { "dismissed", 0, false },
        { "greyed entry", 5002, true },
        { "id not in the menu", 4711, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScriptedUser user;
        user.ChooseNextMenuCommand(c.scripted);
        EXPECT_EQ(TrackPopupMenu(menu, kTrackFlags, 0, 0, 0, owner, nullptr), 0);
        EXPECT_EQ(user.unexpected.size(), c.unexpected ? 1u : 0u);
    }
    ScriptedUser unscripted;
    EXPECT_EQ(TrackPopupMenu(menu, kTrackFlags, 0, 0, 0, owner, nullptr), 0);
    ASSERT_EQ(unscripted.unexpected.size(), 1u) << "a menu nobody expected";
    EXPECT_EQ(unscripted.menuRequests.size(), 1u);
}

TEST_F(PopupMenu, ModalUserWithoutMenuAnswersChoosesNothing)
{
    // Answers every kind of modal request except menus, which it does not override, so a tracked
    // menu returns 0.
    struct DialogsOnly : ModalUser {
        int AnswerMessageBox(const MessageBoxRequest&) override { return IDOK; }
        std::string AnswerFileOpen(const FileOpenRequest&) override { return std::string(); }
        DialogAnswer AnswerDialog(const DialogRequest&) override { return DialogAnswer::With(IDCANCEL); }
        INT_PTR AnswerNamedModal(const NamedModalRequest&, const std::function<INT_PTR()>&) override
        {
            return 0;
        }
    } user;
    // SetModalUser returns the user it replaces. Restoring it afterwards keeps this local object
    // from staying installed once it goes out of scope.
    ModalUser* previous = SetModalUser(&user);
    EXPECT_EQ(TrackPopupMenu(menu, kTrackFlags, 0, 0, 0, owner, nullptr), 0);
    SetModalUser(previous);
}

// Without TPM_RETURNCMD the call returns TRUE, and the choice arrives at the owner as WM_COMMAND
// 5000 with notification code 0.
TEST_F(PopupMenu, WithoutReturnCommandTheOwnerGetsTheCommand)
{
    ScriptedUser user;
    user.ChooseNextMenuCommand(5000);
    EXPECT_EQ(TrackPopupMenu(menu, TPM_LEFTALIGN, 10, 10, 0, owner, nullptr), TRUE);
    ProcessPendingEvents();
    EXPECT_EQ(recorder::Count(WM_COMMAND, 5000, 0), 1);
}

// After DestroyMenu the handle refuses everything: a second destroy fails, appending fails, the
// count reads -1, and tracking returns 0 without ever showing a request.
TEST_F(PopupMenu, DestroyedMenuIsRefused)
{
    HMENU gone = CreatePopupMenu();
    EXPECT_TRUE(AppendMenuA(gone, MF_STRING, 1, "one"));
    EXPECT_EQ(GetMenuItemCount(gone), 1);
    EXPECT_TRUE(DestroyMenu(gone));
    EXPECT_FALSE(DestroyMenu(gone));
    EXPECT_FALSE(AppendMenuA(gone, MF_STRING, 2, "two"));
    EXPECT_EQ(GetMenuItemCount(gone), -1);
    ScriptedUser user;
    user.ChooseNextMenuCommand(1);
    EXPECT_EQ(TrackPopupMenu(gone, kTrackFlags, 0, 0, 0, owner, nullptr), 0);
    EXPECT_TRUE(user.menuRequests.empty()) << "no menu was shown";
    // A pop-up menu is not a window's system menu, and the other way round.
    EXPECT_EQ(GetMenuItemCount(GetSystemMenu(owner, FALSE)), 0);
    EXPECT_EQ(GetMenuItemCount(menu), 4);
}

// A person working the real menu from another thread while the user-interface thread tracks it.
class MenuPerson {
public:
    // The worker calls step every 10 ms until it returns true or 10 seconds have passed. It runs
    // alongside the UI thread, which is blocked inside TrackPopupMenu.
    explicit MenuPerson(std::function<bool()> step)
        : worker([step = std::move(step), this] {
            const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(10);
            // done is overwritten with each attempt's result, so it ends true only if the last
            // attempt succeeded.
            while (!(done = step()) && std::chrono::steady_clock::now() < until)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        })
    {
    }
    // Joining in the destructor makes each test's inner block end only after the worker has
    // finished or timed out.
    ~MenuPerson() { worker.join(); }
    bool Done() const { return done; }

private:
    // done is declared before worker, so it is already initialised when the thread starts and
    // writes to it.
    std::atomic<bool> done{ false };
    std::thread worker;
};

// The person first tries the greyed id and an absent id, both of which must fail, then keeps
// trying 5001. greyedRefused is atomic because the worker writes it and the test thread reads it.
TEST_F(PopupMenu, RealMenuReturnsWhatThePersonClicked)
{
    std::atomic<bool> greyedRefused{ false };
    // With TPM_RETURNCMD the BOOL result holds the chosen command id.
    BOOL chosen = 0;
    {
        MenuPerson person([&] {
            if (!greyedRefused)
                greyedRefused = !UserChooseMenuCommand(5002) && !UserChooseMenuCommand(4711);
            return UserChooseMenuCommand(5001);
        });
        chosen = TrackPopupMenu(menu, kTrackFlags, 300, 200, 0, owner, nullptr);
    }
    EXPECT_EQ(chosen, 5001);
    EXPECT_TRUE(greyedRefused);
    ProcessPendingEvents();
    EXPECT_EQ(CommandsToOwner(), 0);
}

TEST_F(PopupMenu, RealMenuDismissedChoosesNothing)
{
    // -1 is never a valid result, so reading 0 proves the call returned "nothing chosen".
    BOOL chosen = -1;
    {
        MenuPerson person([] { return UserDismissMenu(); });
        chosen = TrackPopupMenu(menu, kTrackFlags, 300, 200, 0, owner, nullptr);
    }
    EXPECT_EQ(chosen, 0);
    // Once TrackPopupMenu has returned, no menu remains for the person to dismiss.
    EXPECT_FALSE(UserDismissMenu()) << "no menu is open any more";
}

} // namespace
