// The rows of the glide-NET participant dialog as plain data: rows "User 2" to "User 8", each
// with the glide-NET ID (2..8) of one participant or 0. Rows fill from the top: only the first
// empty row is open, the rows below it are disabled, and each ID can be chosen in one row only.
// No windows: participant_dialog.h shows the rows.
#pragma once

#include <targetpages/canlink/can_words.h>

#include <array>
#include <string>
#include <vector>

struct ParticipantRow {
    std::vector<std::string> choices; // "0" first, then the IDs this row may take
    int selection = 0; // index into choices; -1 none
    bool enabled = true;
};
using ParticipantRowViews = std::array<ParticipantRow, ParticipantRows>;

class ParticipantRowsModel {
public:
    explicit ParticipantRowsModel(const ParticipantFields& fields)
        : m_fields(fields)
    {
        Refresh();
    }

    const ParticipantFields& Fields() const { return m_fields; }
    const ParticipantRowViews& Rows() const { return m_rows; }
    // The user chose `choiceText` in row `row`. Choosing 0 empties every row below it. Returns
    // false when nothing changed.
    bool Choose(int row, const std::string& choiceText);

private:
    void Refresh();

    ParticipantFields m_fields;
    ParticipantRowViews m_rows{};
};
