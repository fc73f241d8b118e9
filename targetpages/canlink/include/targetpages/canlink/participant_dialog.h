// The glide-NET participant dialog "NETCONF": rows "User 2" to "User 8", each a sorted drop-down
// list (1011 to 1017) of the glide-NET IDs still free. "Apply" writes the participant word into
// its entry at once, independent of the sheet; "Cancel" writes nothing. The template is a
// resource of each plug-in's own script (the column label differs per plug-in).
#pragma once

#include <targetpages/canlink/participant_rows.h>
#include <targetpages/host_record.h>

#include <platform/ui/dialog.h>

inline constexpr const char* ParticipantDialogName = "NETCONF";
inline constexpr int FirstParticipantList = 1011; // row "User 2"; "User 8" is 1017
inline constexpr INT_PTR ParticipantDialogApplied = 1;
inline constexpr INT_PTR ParticipantDialogCancelled = 2;

// Opens "NETCONF" of `module` over the page, editing entry `participantEntry` of the host's table
// (an entry past the table reads as no participants and is never written). Returns
// ParticipantDialogApplied or ParticipantDialogCancelled (-1 when the module has no template).
INT_PTR OpenParticipantDialog(
    HWND page, HINSTANCE module, const TargetPageHostData* host, DWORD participantEntry);

// The rows the open dialog shows now (for tests).
ParticipantRowViews ReadParticipantRows(HWND dialog);
