/*
 * Runs the modal participant dialog. OpenParticipantDialog hands the host and entry to
 * WM_INITDIALOG, which reads the stored participant word, decodes it into a ParticipantRowsModel
 * and fills one drop-down per row. Each selection change goes through the model, and the
 * drop-downs are refilled only when the model reports a change. OK encodes the model's fields back
 * into the entry, while Cancel writes nothing. The state sits behind DWL_USER from WM_INITDIALOG
 * until WM_DESTROY deletes it; ReadParticipantRows reads the drop-downs back in the same row
 * shape.
 */
#include <targetpages/canlink/participant_dialog.h>

#include <platform/ui/messages.h>
#include <platform/ui/window.h>

#include <memory>
#include <string>

namespace {

// What the open dialog edits; owned by the dialog window (DWL_USER) until WM_DESTROY.
struct ParticipantDialogState {
    const TargetPageHostData* host = nullptr;
    DWORD entry = 0;
    ParticipantRowsModel model;
};

// This lives on OpenParticipantDialog's stack. DialogBoxParamA is modal, so the request outlasts
// WM_INITDIALOG, which copies what it needs.
struct OpenRequest {
    const TargetPageHostData* host = nullptr;
    DWORD entry = 0;
};

ParticipantDialogState* StateOf(HWND dialog)
{
    // This is null before WM_INITDIALOG stores the state and after WM_DESTROY clears it, which is
    // why WM_COMMAND checks for null.
    return reinterpret_cast<ParticipantDialogState*>(GetWindowLongPtrA(dialog, DWL_USER));
}

void ShowRows(HWND dialog, const ParticipantRowViews& rows)
{
    for (int k = 0; k < ParticipantRows; ++k) {
        const ParticipantRow& row = rows[static_cast<std::size_t>(k)];
        const int id = FirstParticipantList + k;
        // Each list is emptied and refilled, so its choices always match the model. A selection of
        // -1 shows no choice.
        SendDlgItemMessageA(dialog, id, CB_RESETCONTENT, 0, 0);
        for (const std::string& choice : row.choices)
            SendDlgItemMessageA(dialog, id, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(choice.c_str()));
        SendDlgItemMessageA(dialog, id, CB_SETCURSEL, static_cast<WPARAM>(row.selection), 0);
        EnableWindow(GetDlgItem(dialog, id), row.enabled ? TRUE : FALSE);
    }
}

std::string SelectedText(HWND dialog, int id)
{
    const auto index = SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0);
    if (index < 0)
        return {};
    // A choice of 16 characters or more would not fit the buffer, so it reads as empty rather than
    // being cut short.
    char text[16] = {};
    if (SendDlgItemMessageA(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(index), 0)
        >= static_cast<LRESULT>(sizeof text))
        return {};
    SendDlgItemMessageA(dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(index), reinterpret_cast<LPARAM>(text));
    return text;
}

INT_PTR ParticipantDialogProcedure(HWND dialog, UINT message, WPARAM wParam, LPARAM lParam)
{
    switch (message) {
    case WM_INITDIALOG: {
        const auto* request = reinterpret_cast<const OpenRequest*>(lParam);
        // An entry the table does not have reads as 0 (no participants), as an empty one does.
        auto state = std::make_unique<ParticipantDialogState>(ParticipantDialogState{ request->host,
            request->entry,
            ParticipantRowsModel(DecodeParticipantWord(ParameterNumber(request->host, request->entry))) });
        ShowRows(dialog, state->model.Rows());
        // Ownership passes from the unique_ptr to the window here, and WM_DESTROY takes it back.
        SetWindowLongPtrA(dialog, DWL_USER, reinterpret_cast<LONG_PTR>(state.release()));
        return TRUE;
    }
    case WM_COMMAND: {
        ParticipantDialogState* state = StateOf(dialog);
        const int id = LOWORD(wParam);
        if (state == nullptr)
            return FALSE;
        if (HIWORD(wParam) == CBN_SELCHANGE && id >= FirstParticipantList
            && id < FirstParticipantList + ParticipantRows) {
            // Choose returns false when the value is unchanged, so the lists are rebuilt only
            // after a real change.
            if (state->model.Choose(id - FirstParticipantList, SelectedText(dialog, id)))
                ShowRows(dialog, state->model.Rows());
            return TRUE;
        }
        // Only OK writes the entry, and the dialog's result tells the caller whether it did.
        if (id == IDOK && HIWORD(wParam) == BN_CLICKED) {
            WriteParameterText(state->host, state->entry, EncodeParticipantWord(state->model.Fields()));
            EndDialog(dialog, ParticipantDialogApplied);
            return TRUE;
        }
        // Any IDCANCEL command ends the dialog, whatever its notification code.
        if (id == IDCANCEL) {
            EndDialog(dialog, ParticipantDialogCancelled);
            return TRUE;
        }
        return FALSE;
    }
    case WM_DESTROY:
        delete StateOf(dialog);
        // The pointer is cleared so that messages after WM_DESTROY find no state.
        SetWindowLongPtrA(dialog, DWL_USER, 0);
        return FALSE;
    default:
        return FALSE;
    }
}

} // namespace

INT_PTR OpenParticipantDialog(
    HWND page, HINSTANCE module, const TargetPageHostData* host, DWORD participantEntry)
{
    OpenRequest request{ host, participantEntry };
    return DialogBoxParamA(
        module, ParticipantDialogName, page, ParticipantDialogProcedure, reinterpret_cast<LPARAM>(&request));
}

ParticipantRowViews ReadParticipantRows(HWND dialog)
{
    ParticipantRowViews rows{};
    for (int k = 0; k < ParticipantRows; ++k) {
        const int id = FirstParticipantList + k;
        ParticipantRow& row = rows[static_cast<std::size_t>(k)];
        const auto count = static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCOUNT, 0, 0));
        for (int i = 0; i < count; ++i) {
            char text[16] = {};
            // A text too long for the buffer is still added, as an empty string, so the indices
            // line up with the list.
            if (SendDlgItemMessageA(dialog, id, CB_GETLBTEXTLEN, static_cast<WPARAM>(i), 0) < 16)
                SendDlgItemMessageA(
                    dialog, id, CB_GETLBTEXT, static_cast<WPARAM>(i), reinterpret_cast<LPARAM>(text));
            row.choices.emplace_back(text);
        }
        row.selection = static_cast<int>(SendDlgItemMessageA(dialog, id, CB_GETCURSEL, 0, 0));
        row.enabled = IsWindowEnabled(GetDlgItem(dialog, id)) != FALSE;
    }
    return rows;
}
