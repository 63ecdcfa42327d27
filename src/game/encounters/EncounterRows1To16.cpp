// The encounters of the labels cha1 to cha16: the fifteen of a run's first
// five days (all won nine times in ten) and one more from day 6 on.

#include "game/encounters/EncounterRow.h"

namespace game {

namespace {

constexpr int none = no_weak_item;

// clang-format off
constexpr std::array<EncounterRow, 16> rows { {
    // draw album chance heal weak  pose
    {  1,   17,   90,   20,   6,    2 },
    {  2,   18,   90,   10,   6,    2 },
    {  3,   19,   90,   10,   none, 2 },
    {  4,   20,   90,   10,   2,    2 },
    {  5,   21,   90,   20,   3,    2 },
    {  6,   22,   90,    2,   6,    2 },
    {  7,   23,   90,    2,   none, 2 },
    {  8,   24,   90,   10,   none, 2 },
    {  9,   26,   90,    2,   none, 2 },
    { 10,   30,   90,   20,   3,    2 },
    { 11,   34,   90,   10,   none, 2 },
    { 12,   35,   90,    5,   none, 2 },
    { 13,   36,   90,   10,   2,    2 },
    { 14,   37,   90,    2,   none, 2 },
    { 15,   38,   90,   10,   none, 2 },
    { 16,   33,   30,   10,   6,    2 },
} };
// clang-format on

}

std::span<const EncounterRow> encounter_rows_1_to_16() { return rows; }

}
