#pragma once
// The floating HP change `ten1` of the DayLoop. Its child `ten2` holds the
// text field `ten`, which the scenes set before they play the clip from its
// state 2.
//
// State 1 is idle: nothing shows. State 2 shows the number and moves on at
// once to state 3, where it rises and fades over `frames` displayed frames
// and then hides, stopped. Since the clip never rests on state 2, every play
// from state 2 starts the animation anew, also one that comes before the last
// has ended. The text and its colour stay as the scene left them.

#include "game/common/GameBehavior.h"

namespace game {

class FloatingNumber final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    static constexpr int frames = 24;
    static constexpr double rise = 90;   // stage units over the whole animation
    static constexpr int fade_from = 12; // the frame from which it fades out

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    void onFrame();

    int tick = 0;

private:
    void place(engine::Clip& number) const;
};

}
