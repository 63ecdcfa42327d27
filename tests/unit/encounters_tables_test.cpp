// The three encounter tables: every value of every row, and what holds across
// them.

#include "game/encounters/EncounterRow.h"

#include <gtest/gtest.h>

#include <iterator>
#include <set>
#include <string>

namespace {

using game::EncounterRow;

std::span<const EncounterRow> all_rows() { return game::encounter_rows(); }

// Every value of the three tables, for the labels cha1 to cha16, cha17 to
// cha32 and cha33 to cha53. The heal of cha48 is 50, the amount its floating
// number shows.
TEST(EncounterTables, EveryRowHoldsTheValuesOfItsTable)
{
    constexpr int none = game::no_weak_item;
    // clang-format off
    const EncounterRow expected[] = {
        // draw album chance heal weak pose share
        {  1, 17, 90, 20,    6, 2 },
        {  2, 18, 90, 10,    6, 2 },
        {  3, 19, 90, 10, none, 2 },
        {  4, 20, 90, 10,    2, 2 },
        {  5, 21, 90, 20,    3, 2 },
        {  6, 22, 90,  2,    6, 2 },
        {  7, 23, 90,  2, none, 2 },
        {  8, 24, 90, 10, none, 2 },
        {  9, 26, 90,  2, none, 2 },
        { 10, 30, 90, 20,    3, 2 },
        { 11, 34, 90, 10, none, 2 },
        { 12, 35, 90,  5, none, 2 },
        { 13, 36, 90, 10,    2, 2 },
        { 14, 37, 90,  2, none, 2 },
        { 15, 38, 90, 10, none, 2 },
        { 16, 33, 30, 10,    6, 2 },
        { 17,  1, 10, 50,    8, 1, true },
        { 18,  2, 10, 50,    6, 1 },
        { 19,  3, 10, 50,    2, 1 },
        { 20,  4, 10, 50,    7, 1 },
        { 21,  5, 10, 50,    6, 1 },
        { 22,  6, 10, 50,    9, 1 },
        { 23,  7, 50, 50,    2, 1 },
        { 24,  8, 70,  2,    7, 1 },
        { 25,  9, 30,  2,    4, 1 },
        { 26, 10, 10, 50,    7, 1 },
        { 27, 11, 10,  2,    4, 1 },
        { 28, 12, 40, 50,    7, 1 },
        { 29, 13, 50,  2,    6, 1 },
        { 30, 14, 10, 80,    3, 1 },
        { 31, 15, 10,  1,    4, 1 },
        { 32, 16, 70, 30,    5, 1 },
        { 33, 25, 50, 30,    6, 1 },
        { 34, 27, 10, 50,    6, 1 },
        { 35, 28, 40, 30,    6, 1 },
        { 36, 29, 40, 30,    7, 2 },
        { 37, 31, 50, 30,    3, 2 },
        { 38, 32, 30, 30,    6, 2 },
        { 39, 39, 30, 50,    2, 1 },
        { 40, 40, 50, 60,    2, 2 },
        { 41, 41, 30, 60,    5, 1 },
        { 42, 42, 50,  2,    6, 2 },
        { 43, 43, 10, 50,    7, 1 },
        { 44, 44, 10, 50,    7, 1 },
        { 45, 45, 10, 80,    9, 1 },
        { 46, 46, 50, 50,    5, 2 },
        { 47, 47, 10, 80,    7, 1 },
        { 48, 48, 80, 50,    8, 1 },   // the heal its number shows
        { 49, 49, 80, 50,    5, 1 },
        { 50, 50, 10,  2,    5, 1 },
        { 51, 51, 50, 50,    2, 1 },
        { 52, 52, 10, 50,    7, 1 },
        { 53, 53, 10, 60,    7, 1 },
    };
    // clang-format on
    auto rows = all_rows();
    ASSERT_EQ(rows.size(), std::size(expected));
    for (size_t i = 0; i < rows.size(); ++i) {
        const auto& row = rows[i];
        const auto& want = expected[i];
        SCOPED_TRACE("cha" + std::to_string(want.drawIndex));
        EXPECT_EQ(row.drawIndex, want.drawIndex);
        EXPECT_EQ(row.albumIndex, want.albumIndex);
        EXPECT_EQ(row.winChance, want.winChance);
        EXPECT_EQ(row.winHeal, want.winHeal);
        EXPECT_EQ(row.weakItem, want.weakItem);
        EXPECT_EQ(row.poseFrame, want.poseFrame);
        EXPECT_EQ(row.shareButton, want.shareButton);
    }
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
