#pragma once
// The start-up splash in AppRoot's state 1. States 1 to 14 only show the
// splash; on reaching state 15 it prepares the launch once: the audio mode,
// the sharing service where the device has one, the screen metrics with the
// start-up fallbacks, the default of `ct`, the stored metrics, then "title".
//
// Hazard: sending AppRoot to "title" ends this clip at once.

#include "game/common/GameBehavior.h"

#include <string>

namespace game {

class BootScreen final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    static constexpr int state_count = 15;
    static constexpr double default_ct = 1800;

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    std::string appid;
    SaveRecord so;
    int sh = 0, sw = 0;
    double ssw = 0, ssh = 0, ss = 0, hh = 0, hhh = 0, hhhh = 0, hhhhh = 0, pad = 0, ps = 0, ct = 0;

private:
    void start_up();
};

}
