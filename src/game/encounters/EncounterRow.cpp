/*
 * Searches the three tables in turn; the result points into their static storage and stays valid.
 */
#include "game/encounters/EncounterRow.h"

namespace game {

const EncounterRow* find_encounter_row(int drawIndex)
{
    for (auto table : { encounter_rows_1_to_16(), encounter_rows_17_to_32(), encounter_rows_33_to_53() })
        for (const auto& row : table)
            if (row.drawIndex == drawIndex)
                return &row;
    return nullptr;
}

}
