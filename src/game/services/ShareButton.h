#pragma once
// The in-game share button: shares a picture of the current run's screen
// through the generic share sheet. It works by itself wherever it is placed;
// its click handler stays until `Reset`, so each press shares again.

#include "game/common/GameBehavior.h"
#include "platform/Picture.h"

namespace game {

class ShareButton final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    static constexpr int picture_width = 640;
    static constexpr int picture_height = 730;

    void enter(int state) override;

    // Ends the handling of presses. A second call changes nothing.
    void Reset();

    void twBtnClick();
    void ClickSound() const { play_sound("se1"); }
    // `game` of AppRoot in its own coordinates, from (0, 0) to 640 x 730, on white.
    platform::Picture makeSharePicture() const;

    engine::Clip* parentObject = nullptr; // AppRoot's clip
};

}
