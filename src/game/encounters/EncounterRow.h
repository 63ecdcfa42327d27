#pragma once
// The parameter row of one encounter: everything in which the 53 instances of
// the encounter scene differ in behaviour. The rows themselves stand in
// EncounterRows.def.

#include "game/common/RecordKeys.h"

#include <span>

namespace game {

struct EncounterRow {
    int drawIndex = 0;  // N of the DayLoop label "chaN" that shows the encounter
    int albumIndex = 0; // N of its win counter "eN" and of its album entry
    int winChance = 0;  // percent
    int winHeal = 0;    // HP a won fight adds, up to the maximum
    int weakItem = 0;   // the item type (2 to 9) that beats it; 0 for none
    int poseFrame = 1;  // the state of `pome` while the choices are offered
    bool shareButton = false; // holds the share button `tw` on its run-over state
};

inline constexpr int no_weak_item = 0;

// All 53 rows, in drawIndex order.
std::span<const EncounterRow> encounter_rows();

// The rows of the labels cha1 to cha16, cha17 to cha32 and cha33 to cha53.
std::span<const EncounterRow> encounter_rows_1_to_16();
std::span<const EncounterRow> encounter_rows_17_to_32();
std::span<const EncounterRow> encounter_rows_33_to_53();

// The row of a draw index, or null when no encounter has it.
const EncounterRow* find_encounter_row(int drawIndex);

}
