// What the download dialog does when the workflow moves from one state to the next: the log
// line, which buttons change, the progress bar and the percent label. Pure data and one look-up,
// so the table can be checked without a window; the dialog turns the actions into controls.
#pragma once

#include "DownloadState.h"

#include <platform/types.h>

#include <vector>

// The dialog's buttons that transitions switch.
enum class WorkflowButton { Abort, DownloadToPlc, DownloadToMmc, Open, Close };

struct TransitionAction {
    enum class Kind {
        ClearLog, // empty the log list
        ClearPath, // forget the chosen file's path
        Log, // append the string-table entry `value`
        Enable, // switch `button` on
        Disable, // switch `button` off
        ResetProgress, // progress bar to 0
        FullProgress, // progress bar to 100
        PercentLabel, // percent label to `value` with " %" ("0 %", "100 %")
    };
    Kind kind = Kind::Log;
    UINT value = 0;
    WorkflowButton button = WorkflowButton::Abort;

    bool operator==(const TransitionAction&) const = default;
};

// The actions of the move from `from` to `to`, in order; empty for a pair without actions.
std::vector<TransitionAction> TransitionActions(DownloadState from, DownloadState to);
