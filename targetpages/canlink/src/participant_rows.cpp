#include <targetpages/canlink/participant_rows.h>

#include <platform/base.h>

#include <algorithm>

namespace {

const std::vector<std::string> AllChoices = { "0", "2", "3", "4", "5", "6", "7", "8" };

int IndexOfChoice(const ParticipantRow& row, const std::string& text)
{
    const auto found = std::find(row.choices.begin(), row.choices.end(), text);
    return found == row.choices.end() ? -1 : static_cast<int>(found - row.choices.begin());
}

// Removes a choice as a drop-down list does: a selection behind it moves with its item, a
// selection on it is cleared.
void RemoveChoice(ParticipantRow& row, const std::string& text)
{
    const int index = IndexOfChoice(row, text);
    if (index < 0)
        return;
    row.choices.erase(row.choices.begin() + index);
    if (row.selection == index)
        row.selection = -1;
    else if (row.selection > index)
        --row.selection;
}

} // namespace

void ParticipantRowsModel::Refresh()
{
    for (ParticipantRow& row : m_rows) {
        row.choices = AllChoices;
        row.selection = 0;
    }
    bool emptyRowSeen = false;
    for (std::size_t k = 0; k < m_rows.size(); ++k) {
        ParticipantRow& row = m_rows[k];
        if (m_fields[k] != 0) {
            const std::string id = std::to_string(m_fields[k]);
            // An ID no row offers any more (a stored word naming it twice, or a number above 8)
            // leaves the row's selection as it is.
            const int index = IndexOfChoice(row, id);
            if (index >= 0)
                row.selection = index;
            for (std::size_t other = 0; other < m_rows.size(); ++other)
                if (other != k)
                    RemoveChoice(m_rows[other], id);
            // Below the first empty row the stored ID stays in the word but is not offered.
            if (emptyRowSeen)
                row.selection = IndexOfChoice(row, "0");
            row.enabled = !emptyRowSeen;
        } else {
            row.selection = IndexOfChoice(row, "0");
            row.enabled = !emptyRowSeen;
            emptyRowSeen = true;
        }
    }
}

bool ParticipantRowsModel::Choose(int row, const std::string& choiceText)
{
    if (row < 0 || row >= ParticipantRows)
        return false;
    LONG value = 0;
    ReadSignedDecimal(choiceText, value);
    const auto k = static_cast<std::size_t>(row);
    if (value == m_fields[k])
        return false;
    m_fields[k] = static_cast<WORD>(value);
    if (value == 0)
        std::fill(m_fields.begin() + row + 1, m_fields.end(), WORD{ 0 });
    Refresh();
    return true;
}
