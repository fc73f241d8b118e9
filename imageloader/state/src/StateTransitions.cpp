/*
 * Each workflow move that does more than store its new state is one row of (from, to, actions) in
 * a fixed table, and TransitionActions copies the actions of the matching row. Moves that leave
 * DS_READY also get a progress reset and a "0 %" label put in front, whether or not a row matches.
 * The small builder functions fill the fields an action does not use with 0 and B::Abort, so two
 * actions built for the same purpose compare equal under the struct's defaulted operator==.
 */
#include "StateTransitions.h"

namespace {

using Kind = TransitionAction::Kind;
using B = WorkflowButton;

// The button field is unused for a log line. It is set to B::Abort only so that equality, which
// compares all three fields, stays predictable.
TransitionAction Log(UINT id)
{
    return { Kind::Log, id, B::Abort };
}
TransitionAction On(B button)
{
    return { Kind::Enable, 0, button };
}
TransitionAction Off(B button)
{
    return { Kind::Disable, 0, button };
}
TransitionAction Reset()
{
    return { Kind::ResetProgress, 0, B::Abort };
}
TransitionAction Full()
{
    return { Kind::FullProgress, 0, B::Abort };
}
TransitionAction Percent(UINT value)
{
    return { Kind::PercentLabel, value, B::Abort };
}
TransitionAction ClearLog()
{
    return { Kind::ClearLog, 0, B::Abort };
}
TransitionAction ClearPath()
{
    return { Kind::ClearPath, 0, B::Abort };
}

// One table entry. The actions are applied in vector order, so enabling and disabling the same
// button in one row would end with the later action.
struct TransitionRow {
    DownloadState from;
    DownloadState to;
    std::vector<TransitionAction> actions;
};

// Every pair that does more than store the new state. Leaving DS_READY additionally starts
// with the progress reset (see TransitionActions).
const TransitionRow kTransitions[] = {
    { DS_START, DS_IDLE,
        { ClearLog(), Off(B::Abort), Off(B::DownloadToPlc), Off(B::DownloadToMmc), On(B::Open), ClearPath(),
            Reset(), On(B::Close) } },
    { DS_IDLE, DS_READING,
        { Log(120), Off(B::Abort), Off(B::DownloadToPlc), Off(B::DownloadToMmc), Off(B::Open), Off(B::Close),
            Reset() } },
    { DS_IDLE, DS_HWCHECK,
        { Log(136), Off(B::Abort), Off(B::DownloadToPlc), Off(B::DownloadToMmc), Off(B::Open),
            Off(B::Close) } },
    { DS_HWCHECK, DS_IDLE,
        { Off(B::Abort), Off(B::DownloadToPlc), Off(B::DownloadToMmc), On(B::Open), Reset(), On(B::Close) } },
    { DS_HWCHECK, DS_READING,
        { Log(120), Off(B::Abort), Off(B::DownloadToPlc), Off(B::DownloadToMmc), Off(B::Open), Off(B::Close),
            Reset() } },
    { DS_HWCHECK, DS_READY,
        { Off(B::Abort), On(B::DownloadToPlc), Off(B::DownloadToMmc), On(B::Open), Reset(), On(B::Close) } },
    { DS_READING, DS_READ, { Log(121) } },
    { DS_READING, DS_IDLE, { Log(122), On(B::Open) } },
    { DS_READ, DS_IDLE, { Log(114), On(B::Open), On(B::Close) } },
    { DS_READ, DS_READY,
        { Log(118), On(B::DownloadToPlc), On(B::Open), On(B::DownloadToMmc), On(B::Close) } },
    { DS_READ, DS_COMPRESSING, { Log(104), Off(B::Open), Off(B::Close) } },
    { DS_COMPRESSING, DS_COMPRESSED, { Log(105), On(B::DownloadToMmc), On(B::Close) } },
    { DS_COMPRESSING, DS_IDLE, { Log(124), On(B::Open), On(B::Close) } },
    { DS_COMPRESSED, DS_READY, { Log(118), On(B::DownloadToPlc), On(B::Open), On(B::Close) } },
    { DS_READY, DS_CARD_RUNNING,
        { Log(125), Off(B::DownloadToMmc), Off(B::DownloadToPlc), Off(B::Open), Off(B::Close) } },
    { DS_READY, DS_IDLE, { Off(B::DownloadToPlc) } },
    { DS_READY, DS_CONNECTING,
        { Log(106), On(B::Abort), Off(B::DownloadToPlc), Off(B::Open), Off(B::Close) } },
    { DS_READY, DS_HWCHECK,
        { Log(136), Off(B::Abort), Off(B::DownloadToPlc), Off(B::DownloadToMmc), Off(B::Open), Off(B::Close),
            Reset() } },
    { DS_CARD_RUNNING, DS_CARD_DONE,
        { Full(), Percent(100), Log(126), On(B::DownloadToMmc), On(B::DownloadToPlc), On(B::Close) } },
    { DS_CARD_RUNNING, DS_READY,
        { Log(127), On(B::DownloadToMmc), On(B::DownloadToPlc), On(B::Open), On(B::Close) } },
    { DS_CARD_DONE, DS_READY,
        { Log(118), On(B::DownloadToPlc), On(B::Open), On(B::DownloadToMmc), On(B::Close) } },
    { DS_CONNECTING, DS_DOWNLOADING, { Log(109) } },
    { DS_CONNECTING, DS_READY,
        { Log(128), Off(B::Abort), On(B::DownloadToPlc), On(B::Open), On(B::DownloadToMmc), On(B::Close) } },
    { DS_DOWNLOADING, DS_READY,
        { Log(128), Off(B::Abort), On(B::DownloadToPlc), On(B::Open), On(B::Close) } },
    { DS_DOWNLOADING, DS_DOWNLOAD_DONE, { Log(130), Percent(100), Off(B::Abort) } },
    { DS_DOWNLOAD_DONE, DS_READY, { Log(118), On(B::DownloadToPlc), On(B::Open), On(B::Close) } },
};

} // namespace

// Examples: DS_READY to DS_CARD_RUNNING gives Reset, Percent(0), then that row's five actions.
// DS_READY to DS_READY has no row, so it gives only the two prefixed actions. A pair with no row
// that does not leave DS_READY gives an empty vector.
std::vector<TransitionAction> TransitionActions(DownloadState from, DownloadState to)
{
    std::vector<TransitionAction> actions;
    // The prefix is added before the look-up, so it also applies to unlisted moves out of
    // DS_READY. A row that resets again, such as DS_READY to DS_HWCHECK, ends up with two resets.
    if (from == DS_READY) {
        actions.push_back(Reset());
        actions.push_back(Percent(0));
    }
    // This is a linear scan that stops at the first match. If a pair were listed twice, only the
    // first row's actions would be used.
    for (const TransitionRow& row : kTransitions) {
        if (row.from == from && row.to == to) {
            actions.insert(actions.end(), row.actions.begin(), row.actions.end());
            break;
        }
    }
    return actions;
}
