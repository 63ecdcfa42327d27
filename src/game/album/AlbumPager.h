#pragma once
// The album's pager `st`: one state per page, showing the arrows that can
// turn from there. A hidden arrow keeps the album's handler but takes no
// clicks.

#include "game/common/GameBehavior.h"

namespace game {

class AlbumPager final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    void enter(int state) override;

    static constexpr int pages = 4;
};

}
