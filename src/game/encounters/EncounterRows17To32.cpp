// The encounters of the labels cha17 to cha32: album entries 1 to 16, met
// from day 6 on. Album entry 1 holds the share button on its run-over state.

#include "game/encounters/EncounterRow.h"

namespace game {

namespace {

// clang-format off
constexpr std::array<EncounterRow, 16> rows { {
    // draw album chance heal weak pose share
    { 17,    1,   10,   50,   8,   1,  true },
    { 18,    2,   10,   50,   6,   1 },
    { 19,    3,   10,   50,   2,   1 },
    { 20,    4,   10,   50,   7,   1 },
    { 21,    5,   10,   50,   6,   1 },
    { 22,    6,   10,   50,   9,   1 },
    { 23,    7,   50,   50,   2,   1 },
    { 24,    8,   70,    2,   7,   1 },
    { 25,    9,   30,    2,   4,   1 },
    { 26,   10,   10,   50,   7,   1 },
    { 27,   11,   10,    2,   4,   1 },
    { 28,   12,   40,   50,   7,   1 },
    { 29,   13,   50,    2,   6,   1 },
    { 30,   14,   10,   80,   3,   1 },
    { 31,   15,   10,    1,   4,   1 },
    { 32,   16,   70,   30,   5,   1 },
} };
// clang-format on

}

std::span<const EncounterRow> encounter_rows_17_to_32() { return rows; }

}
