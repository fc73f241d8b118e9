// The download dialog's reaction to every state change, written out as the user sees it:
// log lines, buttons switched on (+) and off (-), progress bar and percent label.
#include "StateTransitions.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Gives the short token the expected strings use for each button. "?" is returned only for a value
// outside the enumeration.
std::string ButtonName(WorkflowButton button)
{
    switch (button) {
    case WorkflowButton::Abort:
        return "abort";
    case WorkflowButton::DownloadToPlc:
        return "plc";
    case WorkflowButton::DownloadToMmc:
        return "mmc";
    case WorkflowButton::Open:
        return "open";
    case WorkflowButton::Close:
        return "close";
    }
    return "?";
}

// Turns an action list into one line of tokens. For example, {Log(120), Off(Abort), Reset()}
// becomes "log120 -abort reset". An empty list gives "", which is what rows for pairs outside the
// table expect.
std::string Describe(const std::vector<TransitionAction>& actions)
{
    using Kind = TransitionAction::Kind;
    std::string out;
    for (const TransitionAction& a : actions) {
        // The space is written only before a later token, so the string never has a leading or
        // trailing space.
        if (!out.empty())
            out += ' ';
        switch (a.kind) {
        case Kind::ClearLog:
            out += "clearlog";
            break;
        case Kind::ClearPath:
            out += "clearpath";
            break;
        // Only Log and PercentLabel print the value field, and only Enable and Disable print the
        // button. The other kinds ignore both fields.
        case Kind::Log:
            out += "log" + std::to_string(a.value);
            break;
        case Kind::Enable:
            out += "+" + ButtonName(a.button);
            break;
        case Kind::Disable:
            out += "-" + ButtonName(a.button);
            break;
        case Kind::ResetProgress:
            out += "reset";
            break;
        case Kind::FullProgress:
            out += "progress100";
            break;
        case Kind::PercentLabel:
            out += "label" + std::to_string(a.value);
            break;
        }
    }
    return out;
}

// One expected reaction. `expected` is compared as a whole string, so the order of actions and the
// spacing must match exactly.
struct Row {
    DownloadState from;
    DownloadState to;
    const char* expected;
};

// Leaving DS_READY always starts with "reset label0".
const Row kRows[] = {
    { DS_START, DS_IDLE, "clearlog -abort -plc -mmc +open clearpath reset +close" },
    { DS_IDLE, DS_READING, "log120 -abort -plc -mmc -open -close reset" },
    { DS_IDLE, DS_HWCHECK, "log136 -abort -plc -mmc -open -close" },
    { DS_HWCHECK, DS_IDLE, "-abort -plc -mmc +open reset +close" },
    { DS_HWCHECK, DS_READING, "log120 -abort -plc -mmc -open -close reset" },
    { DS_HWCHECK, DS_READY, "-abort +plc -mmc +open reset +close" },
    { DS_READING, DS_READ, "log121" },
    { DS_READING, DS_IDLE, "log122 +open" },
    { DS_READ, DS_IDLE, "log114 +open +close" },
    { DS_READ, DS_READY, "log118 +plc +open +mmc +close" },
    { DS_READ, DS_COMPRESSING, "log104 -open -close" },
    { DS_COMPRESSING, DS_COMPRESSED, "log105 +mmc +close" },
    { DS_COMPRESSING, DS_IDLE, "log124 +open +close" },
    { DS_COMPRESSED, DS_READY, "log118 +plc +open +close" },
    { DS_READY, DS_CARD_RUNNING, "reset label0 log125 -mmc -plc -open -close" },
    { DS_READY, DS_IDLE, "reset label0 -plc" },
    { DS_READY, DS_CONNECTING, "reset label0 log106 +abort -plc -open -close" },
    { DS_READY, DS_HWCHECK, "reset label0 log136 -abort -plc -mmc -open -close reset" },
    { DS_READY, DS_READY, "reset label0" },
    { DS_READY, DS_READING, "reset label0" },
    { DS_CARD_RUNNING, DS_CARD_DONE, "progress100 label100 log126 +mmc +plc +close" },
    { DS_CARD_RUNNING, DS_READY, "log127 +mmc +plc +open +close" },
    { DS_CARD_DONE, DS_READY, "log118 +plc +open +mmc +close" },
    { DS_CONNECTING, DS_DOWNLOADING, "log109" },
    { DS_CONNECTING, DS_READY, "log128 -abort +plc +open +mmc +close" },
    { DS_DOWNLOADING, DS_READY, "log128 -abort +plc +open +close" },
    { DS_DOWNLOADING, DS_DOWNLOAD_DONE, "log130 label100 -abort" },
    { DS_DOWNLOAD_DONE, DS_READY, "log118 +plc +open +close" },
    // Pairs outside the table only store the state.
    { DS_IDLE, DS_READY, "" },
    { DS_COMPRESSED, DS_IDLE, "" },
    { DS_DOWNLOAD_DONE, DS_IDLE, "" },
    { DS_CONNECTING, DS_DOWNLOAD_DONE, "" },
    { DS_CARD_DONE, DS_IDLE, "" },
    { DS_IDLE, DS_IDLE, "" },
};

// Each row is checked on its own. The trace prints the states as their numbers, for example "8 ->
// 9" for DS_READY to DS_CARD_RUNNING.
TEST(StateTransitions, EveryPairActsAsTheWorkflowTableSays)
{
    for (const Row& row : kRows) {
        SCOPED_TRACE(std::to_string(row.from) + " -> " + std::to_string(row.to));
        EXPECT_EQ(Describe(TransitionActions(row.from, row.to)), row.expected);
    }
}

// Walks the usual paths and keeps the buttons' state, as the dialog does.
struct ButtonState {
    // All buttons start off. The DS_START to DS_IDLE step is the first one to switch Open and
    // Close on.
    bool abort = false, plc = false, mmc = false, open = false, close = false;
    void Apply(DownloadState from, DownloadState to)
    {
        // Every action resolves a slot from its button field, but only Enable and Disable change
        // it. Log, progress and label actions carry B::Abort and leave the abort flag alone.
        for (const TransitionAction& a : TransitionActions(from, to)) {
            bool* slot = nullptr;
            switch (a.button) {
            case WorkflowButton::Abort:
                slot = &abort;
                break;
            case WorkflowButton::DownloadToPlc:
                slot = &plc;
                break;
            case WorkflowButton::DownloadToMmc:
                slot = &mmc;
                break;
            case WorkflowButton::Open:
                slot = &open;
                break;
            case WorkflowButton::Close:
                slot = &close;
                break;
            }
            if (a.kind == TransitionAction::Kind::Enable)
                *slot = true;
            if (a.kind == TransitionAction::Kind::Disable)
                *slot = false;
        }
    }
    // Applies each consecutive pair in the path. The path must have at least one element because
    // its first element is read directly; a single-state path applies nothing.
    void Walk(std::initializer_list<DownloadState> path)
    {
        DownloadState from = *path.begin();
        for (auto it = path.begin() + 1; it != path.end(); ++it) {
            Apply(from, *it);
            from = *it;
        }
    }
};

// DS_READ to DS_READY switches mmc on and DS_READY to DS_HWCHECK switches it off. DS_HWCHECK to
// DS_READY disables it explicitly, and no later row enables it, so it stays off.
TEST(StateTransitions, SerialDownloadAfterHardwareCheckLeavesMemoryCardOff)
{
    ButtonState b;
    b.Walk({ DS_START, DS_IDLE, DS_READING, DS_READ, DS_READY, DS_HWCHECK, DS_READY, DS_CONNECTING,
        DS_DOWNLOADING, DS_DOWNLOAD_DONE, DS_READY });
    EXPECT_TRUE(b.plc);
    EXPECT_TRUE(b.open);
    EXPECT_TRUE(b.close);
    EXPECT_FALSE(b.abort);
    EXPECT_FALSE(b.mmc);
}

// The DS_CONNECTING to DS_READY row enables mmc. It also disables abort, which DS_READY to
// DS_CONNECTING had switched on.
TEST(StateTransitions, AbortWhileConnectingSwitchesMemoryCardOnAgain)
{
    ButtonState b;
    b.Walk(
        { DS_START, DS_IDLE, DS_READING, DS_READ, DS_READY, DS_HWCHECK, DS_READY, DS_CONNECTING, DS_READY });
    EXPECT_TRUE(b.mmc);
    EXPECT_FALSE(b.abort);
}

// DS_IDLE to DS_READING disables every button. DS_READING to DS_IDLE then enables only Open, so
// Close stays off.
TEST(StateTransitions, ReadFailureLeavesOnlyOpen)
{
    ButtonState b;
    b.Walk({ DS_START, DS_IDLE, DS_READING, DS_IDLE });
    EXPECT_TRUE(b.open);
    EXPECT_FALSE(b.close);
    EXPECT_FALSE(b.plc);
    EXPECT_FALSE(b.mmc);
    EXPECT_FALSE(b.abort);
}

// DS_COMPRESSING to DS_COMPRESSED enables mmc, and DS_COMPRESSED to DS_READY enables plc and open.
// DS_READY to DS_IDLE then disables only plc.
TEST(StateTransitions, CancelledOpenFromReadyKeepsMemoryCardButton)
{
    ButtonState b;
    b.Walk({ DS_START, DS_IDLE, DS_READING, DS_READ, DS_COMPRESSING, DS_COMPRESSED, DS_READY, DS_IDLE });
    EXPECT_FALSE(b.plc);
    EXPECT_TRUE(b.mmc);
    EXPECT_TRUE(b.open);
}

} // namespace
