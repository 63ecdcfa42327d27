// The encounters of the labels cha33 to cha53, met from day 6 on; with them
// the pool of 53 is complete.

#include "game/encounters/EncounterRow.h"

namespace game {

namespace {

// clang-format off
constexpr std::array<EncounterRow, 21> rows { {
    // draw album chance heal weak pose
    { 33,   25,   50,   30,   6,   1 },
    { 34,   27,   10,   50,   6,   1 },
    { 35,   28,   40,   30,   6,   1 },
    { 36,   29,   40,   30,   7,   2 },
    { 37,   31,   50,   30,   3,   2 },
    { 38,   32,   30,   30,   6,   2 },
    { 39,   39,   30,   50,   2,   1 },
    { 40,   40,   50,   60,   2,   2 },
    { 41,   41,   30,   60,   5,   1 },
    { 42,   42,   50,    2,   6,   2 },
    { 43,   43,   10,   50,   7,   1 },
    { 44,   44,   10,   50,   7,   1 },
    { 45,   45,   10,   80,   9,   1 },
    { 46,   46,   50,   50,   5,   2 },
    { 47,   47,   10,   80,   7,   1 },
    // The heal this encounter adds is 50; its floating number shows the same
    // "+50", as every other encounter shows what it adds.
    { 48,   48,   80,   50,   8,   1 },
    { 49,   49,   80,   50,   5,   1 },
    { 50,   50,   10,    2,   5,   1 },
    { 51,   51,   50,   50,   2,   1 },
    { 52,   52,   10,   50,   7,   1 },
    { 53,   53,   10,   60,   7,   1 },
} };
// clang-format on

}

std::span<const EncounterRow> encounter_rows_33_to_53() { return rows; }

}
