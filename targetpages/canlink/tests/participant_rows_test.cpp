// The participant rows without a window: which IDs each row offers, which rows are open, and what
// choosing does to the rows below.
#include <targetpages/canlink/participant_rows.h>

#include <gtest/gtest.h>

namespace {

using Choices = std::vector<std::string>;

std::string Selected(const ParticipantRow& row)
{
    return row.selection < 0 ? "<none>" : row.choices[static_cast<std::size_t>(row.selection)];
}

TEST(ParticipantRows, NoParticipantsOpensOnlyTheFirstRow)
{
    const ParticipantRowsModel model(ParticipantFields{});
    for (std::size_t k = 0; k < ParticipantRows; ++k) {
        SCOPED_TRACE(k);
        // Every row offers 0 and the IDs 2 to 8; 1 is not among them.
        EXPECT_EQ(model.Rows()[k].choices, (Choices{ "0", "2", "3", "4", "5", "6", "7", "8" }));
        EXPECT_EQ(Selected(model.Rows()[k]), "0");
        // Only the first empty row is open, which here is row 0.
        EXPECT_EQ(model.Rows()[k].enabled, k == 0);
    }
}

TEST(ParticipantRows, ThreeParticipantsFillTheTopRowsAndOpenTheFourth)
{
    const ParticipantRowsModel model(DecodeParticipantWord(0x432));
    const auto& rows = model.Rows();
    // A filled row offers 0, its own ID and the IDs no other row holds. Row 3, the first empty
    // row, offers only the free IDs.
    EXPECT_EQ(rows[0].choices, (Choices{ "0", "2", "5", "6", "7", "8" }));
    EXPECT_EQ(rows[1].choices, (Choices{ "0", "3", "5", "6", "7", "8" }));
    EXPECT_EQ(rows[2].choices, (Choices{ "0", "4", "5", "6", "7", "8" }));
    EXPECT_EQ(rows[3].choices, (Choices{ "0", "5", "6", "7", "8" }));
    const char* const selected[] = { "2", "3", "4", "0", "0", "0", "0" };
    const bool enabled[] = { true, true, true, true, false, false, false };
    for (std::size_t k = 0; k < ParticipantRows; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Selected(rows[k]), selected[k]);
        EXPECT_EQ(rows[k].enabled, enabled[k]);
    }
}

TEST(ParticipantRows, ChoosingZeroEmptiesEveryRowBelow)
{
    ParticipantRowsModel model(ParticipantFields{ 2, 3, 4, 5, 0, 0, 0 });
    EXPECT_TRUE(model.Choose(1, "0"));
    // Choosing 0 in row 1 empties every row from 1 to 6, not just row 1.
    EXPECT_EQ(model.Fields(), (ParticipantFields{ 2, 0, 0, 0, 0, 0, 0 }));
    EXPECT_TRUE(model.Rows()[1].enabled);
    EXPECT_FALSE(model.Rows()[2].enabled);
    // The freed 3, 4 and 5 return to row 1's list. 2 stays out because row 0 still holds it.
    EXPECT_EQ(model.Rows()[1].choices, (Choices{ "0", "3", "4", "5", "6", "7", "8" }));
}

TEST(ParticipantRows, ChoosingInTheOpenRowOpensTheNextAndTakesTheIdFromTheOthers)
{
    ParticipantRowsModel model(ParticipantFields{});
    EXPECT_TRUE(model.Choose(0, "7"));
    EXPECT_FALSE(model.Choose(0, "7")) << "the same choice again changes nothing";
    EXPECT_EQ(model.Fields()[0], 7);
    EXPECT_TRUE(model.Rows()[1].enabled);
    EXPECT_FALSE(model.Rows()[2].enabled);
    // Every other row's list drops 7 while row 0 holds it.
    for (std::size_t k = 1; k < ParticipantRows; ++k)
        EXPECT_EQ(model.Rows()[k].choices, (Choices{ "0", "2", "3", "4", "5", "6", "8" }));
    // The rows run from 0 to 6, so row 7 is refused with false.
    EXPECT_FALSE(model.Choose(7, "2")) << "no such row";
}

TEST(ParticipantRows, AStoredGapKeepsTheValueButShowsTheRowEmptyAndClosed)
{
    // Row 3 is empty, row 4 holds 6: the refresh rule shows row 4 as "0", disabled, and the
    // word is not repaired.
    const ParticipantFields stored{ 2, 3, 0, 6, 0, 0, 0 };
    ParticipantRowsModel model(stored);
    EXPECT_EQ(Selected(model.Rows()[3]), "0");
    EXPECT_FALSE(model.Rows()[3].enabled);
    EXPECT_EQ(model.Fields(), stored);
    // Row 3's hidden 6 still keeps 6 out of row 2's list.
    EXPECT_EQ(model.Rows()[2].choices, (Choices{ "0", "4", "5", "7", "8" }));
    // Filling the gap opens the row again with its value.
    EXPECT_TRUE(model.Choose(2, "4"));
    EXPECT_EQ(Selected(model.Rows()[3]), "6");
    EXPECT_TRUE(model.Rows()[3].enabled);
    EXPECT_TRUE(model.Rows()[4].enabled);
}

TEST(ParticipantRows, AnIdStoredTwiceOrOutOfRangeIsShownWithoutRepair)
{
    const ParticipantRowsModel twice(ParticipantFields{ 2, 2, 0, 0, 0, 0, 0 });
    EXPECT_EQ(Selected(twice.Rows()[0]), "<none>") << "row 2 took the ID from row 1's list";
    EXPECT_EQ(Selected(twice.Rows()[1]), "0");
    // The model keeps the duplicate 2 in row 1's field, although the row shows 0.
    EXPECT_EQ(twice.Fields()[1], 2);
    // 15 is not among the choices, so row 0 shows 0. Row 1 still opens, because a row opens
    // according to the stored field, not according to what is shown.
    const ParticipantRowsModel high(ParticipantFields{ 15, 0, 0, 0, 0, 0, 0 });
    EXPECT_EQ(Selected(high.Rows()[0]), "0");
    EXPECT_TRUE(high.Rows()[1].enabled);
}

} // namespace
