#include "game/encounters/EncounterRow.h"

#include <array>

namespace game {

namespace {

constexpr std::array rows {
#define MV_ENCOUNTER_ROW(draw, album, chance, heal, weak, pose, share) \
    EncounterRow { draw, album, chance, heal, weak, pose, (share) != 0 },
#include "game/encounters/EncounterRows.def"
#undef MV_ENCOUNTER_ROW
};

static_assert(rows.size() == encounter_count);
static_assert([] {
    for (size_t i = 0; i < rows.size(); ++i)
        if (rows[i].drawIndex != static_cast<int>(i) + 1)
            return false;
    return true;
}(), "the rows stand in drawIndex order, 1 to 53");

}

std::span<const EncounterRow> encounter_rows() { return rows; }
std::span<const EncounterRow> encounter_rows_1_to_16() { return encounter_rows().subspan(0, 16); }
std::span<const EncounterRow> encounter_rows_17_to_32() { return encounter_rows().subspan(16, 16); }
std::span<const EncounterRow> encounter_rows_33_to_53() { return encounter_rows().subspan(32); }

const EncounterRow* find_encounter_row(int drawIndex)
{
    if (drawIndex < 1 || drawIndex > encounter_count)
        return nullptr;
    return &rows[static_cast<size_t>(drawIndex - 1)];
}

}
