// What holds across the three encounter tables.

#include "game/encounters/EncounterRow.h"

#include <gtest/gtest.h>

#include <set>
#include <vector>

namespace {

using game::EncounterRow;

// Copies the three tables into one vector, in the order of their labels, for the rules that hold
// across table borders.
std::vector<EncounterRow> all_rows()
{
    std::vector<EncounterRow> rows;
    for (auto table : { game::encounter_rows_1_to_16(), game::encounter_rows_17_to_32(), game::encounter_rows_33_to_53() })
        rows.insert(rows.end(), table.begin(), table.end());
    return rows;
}

TEST(EncounterTables, EachTableHoldsItsLabelsInOrder)
{
    struct Case {
        std::span<const EncounterRow> rows;
        int first, last;
    };
    for (auto [rows, first, last] : { Case { game::encounter_rows_1_to_16(), 1, 16 },
             Case { game::encounter_rows_17_to_32(), 17, 32 }, Case { game::encounter_rows_33_to_53(), 33, 53 } }) {
        // The size is asserted before the rows are read. The third table, 33 to 53, must hold 21
        // rows, and row i carries first + i, so its row 4 is drawIndex 37.
        ASSERT_EQ(rows.size(), static_cast<size_t>(last - first + 1));
        for (size_t i = 0; i < rows.size(); ++i)
            EXPECT_EQ(rows[i].drawIndex, first + static_cast<int>(i));
    }
}

TEST(EncounterTables, TheFifteenEncountersOfTheFirstDaysAreExactlyThoseWonNineTimesInTen)
{
    // Comparing the two conditions checks both directions: the first fifteen have 90, and no later
    // row does.
    for (const auto& row : all_rows())
        EXPECT_EQ(row.winChance == 90, row.drawIndex <= 15) << "drawIndex " << row.drawIndex;
}

TEST(EncounterTables, EachWinCounterBelongsToOneEncounter)
{
    std::set<int> counters;
    for (const auto& row : all_rows()) {
        // insert() reports false for a number already held. With 53 different numbers, all between
        // 1 and 53, each counter is used exactly once.
        EXPECT_TRUE(counters.insert(row.albumIndex).second) << "e" << row.albumIndex << " twice";
        EXPECT_GE(row.albumIndex, 1);
        EXPECT_LE(row.albumIndex, 53);
    }
    EXPECT_EQ(counters.size(), 53u);
}

TEST(EncounterTables, DrawAndAlbumIndexRelations)
{
    for (const auto& row : all_rows()) {
        SCOPED_TRACE(row.drawIndex);
        // Rows 17 to 32 count entries 1 to 16, so cha17 counts entry 1, and rows 39 to 53 count
        // their own number. The remaining rows, 1 to 16 and 33 to 38, follow no formula and are
        // only checked to differ.
        if (row.drawIndex <= 16 || (row.drawIndex >= 33 && row.drawIndex <= 38))
            EXPECT_NE(row.albumIndex, row.drawIndex);
        else if (row.drawIndex <= 32)
            EXPECT_EQ(row.albumIndex, row.drawIndex - 16);
        else
            EXPECT_EQ(row.albumIndex, row.drawIndex);
    }
    // The first sixteen count the album entries of its second and third pages.
    std::set<int> first_sixteen;
    for (const auto& row : game::encounter_rows_1_to_16())
        first_sixteen.insert(row.albumIndex);
    // Of entries 17 to 38 this leaves 25, 27, 28, 29, 31 and 32, which fall to the six rows 33 to
    // 38.
    EXPECT_EQ(first_sixteen, (std::set<int> { 17, 18, 19, 20, 21, 22, 23, 24, 26, 30, 33, 34, 35, 36, 37, 38 }));
}

TEST(EncounterTables, WeakItemsAndPoses)
{
    int without = 0;
    for (const auto& row : all_rows()) {
        SCOPED_TRACE(row.drawIndex);
        // Rows marked no_weak_item are counted and kept out of the range check. All eight lie in
        // the first table, so half of its sixteen rows do have a weak item.
        if (row.weakItem == game::no_weak_item) {
            ++without;
            EXPECT_LE(row.drawIndex, 16) << "only the first table has encounters no item beats";
        } else {
            EXPECT_GE(row.weakItem, 2);
            EXPECT_LE(row.weakItem, 9);
        }
        EXPECT_TRUE(row.poseFrame == 1 || row.poseFrame == 2);
        if (row.drawIndex >= 33) {
            EXPECT_NE(row.weakItem, 4);
        }
    }
    EXPECT_EQ(without, 8);

    // Every item type from 2 to 9 beats at least one of album entries 1 to 16.
    std::set<int> beaten_by;
    for (const auto& row : game::encounter_rows_17_to_32())
        beaten_by.insert(row.weakItem);
    EXPECT_EQ(beaten_by, (std::set<int> { 2, 3, 4, 5, 6, 7, 8, 9 }));
}

TEST(EncounterTables, HealsStayWithinTheAmountsInUse)
{
    // These sets list the amounts and percentages the rows may use; a row with a new value needs
    // it added here too.
    const std::set<int> heals { 1, 2, 5, 10, 20, 30, 50, 60, 80 };
    const std::set<int> chances { 10, 30, 40, 50, 70, 80, 90 };
    for (const auto& row : all_rows()) {
        EXPECT_TRUE(heals.contains(row.winHeal)) << "drawIndex " << row.drawIndex;
        EXPECT_TRUE(chances.contains(row.winChance)) << "drawIndex " << row.drawIndex;
    }
    // The encounter on cha48 adds what its floating number shows.
    ASSERT_NE(game::find_encounter_row(48), nullptr);
    EXPECT_EQ(game::find_encounter_row(48)->winHeal, 50);
}

TEST(EncounterTables, OnlyAlbumEntryOneHoldsTheShareButton)
{
    // By the index relation above, entry 1 is drawIndex 17, so one row of the 53 has the button.
    for (const auto& row : all_rows())
        EXPECT_EQ(row.shareButton, row.albumIndex == 1) << "drawIndex " << row.drawIndex;
}

TEST(EncounterTables, LookupByDrawIndex)
{
    for (int n = 1; n <= 53; ++n) {
        auto* row = game::find_encounter_row(n);
        ASSERT_NE(row, nullptr) << n;
        EXPECT_EQ(row->drawIndex, n);
    }
    // Tries the numbers just outside both ends and a negative one. The lookup answers these with a
    // null pointer, so a caller with an unchecked number must test the result.
    for (int n : { 0, 54, -1 })
        EXPECT_EQ(game::find_encounter_row(n), nullptr) << n;
}

}
