/*
 * Drives the animation from one counter: enter resets `tick` and hooks onFrame to the stage, and
 * onFrame counts up until it unhooks itself. Height and opacity are computed afresh from `tick`,
 * so resetting it is enough to put the number back at its start.
 */
#include "game/app/run/FloatingNumber.h"

namespace game {

void FloatingNumber::enter(int state)
{
    clip().stop();
    engine::Clip& number = child("ten2");
    switch (state) {
    case 1:
        stage().remove_frame_handler(this, &FloatingNumber::onFrame);
        tick = 0;
        number.set_visible(false);
        place(number);
        break;
    case 2:
        tick = 0;
        number.set_visible(true);
        place(number);
        clip().goto_and_stop(3);
        break;
    default:
        stage().add_frame_handler(this, &FloatingNumber::onFrame);
        break;
    }
}

void FloatingNumber::describe(engine::FieldVisitor& v) { v.field("tick", tick); }

void FloatingNumber::onFrame()
{
    engine::Clip& number = child("ten2");
    ++tick;
    // Tick 23 is the last one placed; tick 24 hides the number instead.
    if (tick >= frames) {
        stage().remove_frame_handler(this, &FloatingNumber::onFrame);
        number.set_visible(false);
        return;
    }
    place(number);
}

void FloatingNumber::place(engine::Clip& number) const
{
    // At tick 18 y is -67.5 and alpha is 1 - 6/12 = 0.5; up to tick 12 the number stays opaque.
    number.set_y(-rise * tick / frames);
    double alpha = 1;
    if (tick > fade_from)
        alpha = 1.0 - static_cast<double>(tick - fade_from) / (frames - fade_from);
    number.set_alpha(alpha);
}

}
