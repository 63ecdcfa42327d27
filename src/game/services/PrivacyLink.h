#pragma once
// The privacy link, `pBtn` of the title menu: a press opens the privacy policy
// outside the app at once and shows the pressed state ("on") until the finger
// is lifted or leaves the button. It plays no sound.

#include "game/common/GameBehavior.h"

namespace game {

class PrivacyLink final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    static constexpr int off_state = 1;
    static constexpr int on_state = 2;

    void enter(int state) override;

    // Handlers.
    void MouseDownFunc();
    void MouseUpFunc();
    void MouseRollOutFunc();
    // Opens the privacy policy for the platform, with the window name "_self".
    void seni();
};

}
