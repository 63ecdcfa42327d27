#pragma once
// One run: `game` of AppRoot on its label "game". State 1 is the start of a
// day (count the day, raise the best record, draw the day's encounter label)
// and goes on at once to "cha1" ... "cha53"; "item" shows the ItemReward, whose
// close button sends the loop back to state 1.
//
// Layout, which the scene placements rely on: "item" is state 2 and "chaN" is
// state 2 + 5 N (cha1 = 7 ... cha53 = 267); states 2 and 7, 12, ... 302 only
// stop. The HP text `hpsc` and the floating number `ten1` stand on every
// state; the scenes write them, the loop never does.
//
// Hazard: entering state 1 ends the clip shown on the label it leaves, so a
// handler that sends the loop there must not touch its own clip afterwards.

#include "game/common/GameBehavior.h"
#include "game/common/RecordKeys.h"

#include <string>

namespace game {

class DayLoop final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    static constexpr int state_count = 302;
    static constexpr int item_state = 2;
    static constexpr int encounter_count = game::encounter_count;
    // Days 1 to this one draw among the first `early_pool` labels only.
    static constexpr int early_days = 5;
    static constexpr int early_pool = 15;

    static constexpr int encounter_state(int n) { return item_state + 5 * n; }
    static std::string encounter_label(int n) { return "cha" + std::to_string(n); }
    // The label number for a draw r in [0, 1) on day `day`.
    static int draw_label(int day, double r);

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    std::string appid;
    SaveRecord so;
    int senka = 0;
    int senme = 0;
    int rrr = 0;
    int rr = 0;

private:
    void start_of_day();
};

}
