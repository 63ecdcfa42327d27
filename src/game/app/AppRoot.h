#pragma once
// The outermost clip: the screen switcher with the labels "title", "game",
// "setup", "album" and "cm", the HP of the run and the launch flags of the
// pop-up ad window.

#include "game/common/GameBehavior.h"

#include <string>

namespace game {

class MusicPlayer;

class AppRoot final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    // Child clips placed on the root.
    MusicPlayer& bgmc2() const;
    engine::Clip& cm() const;
    // The DayLoop of the current run; null while "game" is not shown.
    engine::Clip* game() const;

    // Fields, in their order.
    std::string appid;
    SaveRecord so;
    bool cmw = false;
    bool opf = false;
    int hp = 0;

private:
    void launch();
    void run_start();
};

}
