// The client without its window part, as the command-line tool links it: nothing shows a
// window or posts a message; a notification nobody takes is dropped, the dialog nobody answers
// is cancelled, and what a program installs comes before the defaults beneath.
#include <gateway/GClient.h>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

HWND FakeWindow()
{
    // A stable non-null handle that only has to differ from null.
    static int anchor = 0;
    return reinterpret_cast<HWND>(&anchor);
}

TEST(HeadlessDefaults, NobodyToAnswerTheDialogMeansCancelAndTheRecordStays)
{
    GParameterDialogRecord record{};
    record.out.dwPort = 77;
    // With neither a handler nor a default dialog installed, the call returns 0 and leaves the
    // output port at 77; a null record also gives 0.
    EXPECT_EQ(GClientParameterDialog(FakeWindow(), &record), 0);
    EXPECT_EQ(record.out.dwPort, 77u);
    EXPECT_EQ(GClientParameterDialog(FakeWindow(), nullptr), 0);
}

TEST(HeadlessDefaults, ANotificationNobodyTakesIsDropped)
{
    // With the sink cleared and no default set, Notify has nothing to call, and the test passes if
    // it returns without throwing.
    gateway::SetNotifySink(nullptr);
    gateway::Notify(FakeWindow(), WM_GATEWAY_NOTIFY, GATEWAY_CONNECTION_LOST, 0);
    SUCCEED() << "no sink and no default: nothing to call, nothing thrown";
}

TEST(HeadlessDefaults, AnInstalledSinkComesBeforeTheDefaultAndAnEmptyOneRestoresIt)
{
    std::vector<std::string> heard;
    gateway::SetDefaultNotifySink(
        [&](HWND, UINT, WPARAM kind, LPARAM) { heard.push_back("default " + std::to_string(kind)); });
    // SetNotifySink returns the sink it replaces: empty here, and the installed one when nullptr
    // is passed later.
    const gateway::NotifySink before = gateway::SetNotifySink(
        [&](HWND, UINT, WPARAM kind, LPARAM) { heard.push_back("installed " + std::to_string(kind)); });
    EXPECT_FALSE(before) << "nothing was installed before";
    gateway::Notify(FakeWindow(), WM_GATEWAY_NOTIFY, GATEWAY_REPLY_READY, 4);
    EXPECT_TRUE(gateway::SetNotifySink(nullptr));
    gateway::Notify(FakeWindow(), WM_GATEWAY_NOTIFY, GATEWAY_CONNECTION_LOST, 0);
    gateway::SetDefaultNotifySink(nullptr);
    gateway::Notify(FakeWindow(), WM_GATEWAY_NOTIFY, GATEWAY_CONNECTION_LOST, 0);
    // The installed sink hears GATEWAY_REPLY_READY; after it is removed, the default hears
    // GATEWAY_CONNECTION_LOST; once the default is cleared too, the last notification reaches
    // nobody.
    EXPECT_EQ(heard, (std::vector<std::string>{ "installed 2", "default 1" }));
}

TEST(HeadlessDefaults, AnInstalledHandlerComesBeforeTheDefaultDialogAndAnEmptyOneRestoresIt)
{
    struct Case {
        const char* what;
        bool installHandler;
        int handlerAnswer;
        int defaultAnswer;
        int expected;
        const char* answeredBy;
    };
    // Only an answer of exactly 1 counts as OK, so the default's 2 gives 0, and an installed
    // handler answers in place of the default whatever it returns.
    const Case cases[] = {
        { "the default's OK", false, 0, 1, 1, "default" },
        { "the default's cancel", false, 0, 0, 0, "default" },
        { "only 1 is OK", false, 0, 2, 0, "default" },
        { "the handler over the default", true, 1, 0, 1, "handler" },
        { "the handler's cancel", true, 0, 1, 0, "handler" },
    };
    for (const Case& c : cases) {
        std::string answeredBy;
        gateway::SetDefaultParameterDialog([&](HWND, GParameterDialogRecord*) {
            answeredBy = "default";
            return c.defaultAnswer;
        });
        if (c.installHandler) {
            gateway::SetParameterDialogHandler([&](HWND, GParameterDialogRecord*) {
                answeredBy = "handler";
                return c.handlerAnswer;
            });
        }
        GParameterDialogRecord record{};
        EXPECT_EQ(GClientParameterDialog(FakeWindow(), &record), c.expected) << c.what;
        EXPECT_EQ(answeredBy, c.answeredBy) << c.what;
        // Both are reset each round so that one case's handler cannot leak into the next case or
        // into other tests.
        gateway::SetParameterDialogHandler(nullptr);
        gateway::SetDefaultParameterDialog(nullptr);
    }
}

} // namespace
