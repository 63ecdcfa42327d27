#include "game/album/AlbumDetailBack.h"

#include "game/album/AlbumScreen.h"

#include "engine/Check.h"

namespace game {

void AlbumDetailBack::enter(int state)
{
    // State 1 has no steps: the clip plays on into state 2.
    if (state != 2)
        return;
    clip().stop();
    engine::Clip* detail = clip().parent();
    parentObject = detail && detail->parent() ? detail->parent()->as<AlbumScreen>() : nullptr;
    MV_CHECK(parentObject,
        engine::clip_fault(clip(), "is the detail's back control placed outside the AlbumScreen's detail"));
    on_click(child("backBtn"), &AlbumDetailBack::backBtnClick);
}

void AlbumDetailBack::backBtnClick()
{
    engine::Clip& button = child("backBtn");
    play_off(button);
    parentObject->playClickSound();
    off_click(button, &AlbumDetailBack::backBtnClick);
    // Closing the detail removes this control: nothing may follow.
    clip().parent()->goto_and_stop(1);
}

}
