#pragma once
// The detail's back control `back`: made with an entry state of the detail,
// it shows its state 1 for one frame and plays into state 2, where its
// button starts to respond; the button closes the detail.

#include "game/common/GameBehavior.h"

namespace game {

class AlbumScreen;

class AlbumDetailBack final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    void enter(int state) override;

    void backBtnClick();

    AlbumScreen* parentObject = nullptr;
};

}
