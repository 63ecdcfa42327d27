#include "game/services/ShareButton.h"

#include "game/app/AppRoot.h"

#include "engine/Check.h"

namespace game {

namespace {

constexpr const char* share_title = "#モルバレット！";
constexpr const char* share_tagline = "極限の三択問題で生き伸びろ！";

}

void ShareButton::enter(int state)
{
    // The button does not stop its own clip.
    if (state != 1)
        return;
    parentObject = &root();
    on_click(child("twBtn"), &ShareButton::twBtnClick);
}

void ShareButton::Reset() { off_click(child("twBtn"), &ShareButton::twBtnClick); }

void ShareButton::twBtnClick()
{
    ClickSound();
    play_off(child("twBtn"));
    auto& social = device().social;
    // Where the service was not started at start-up there is no one to share with.
    if (!social.started())
        return;
    auto picture = makeSharePicture();
    // The result comes later and is only traced. The trace needs nothing of
    // this button, so it is written also once the button is gone.
    auto& system = device().system;
    social.open_share_sheet(share_title, std::string(share_tagline) + settings().share_link, picture,
        [&system](platform::ShareResult result) {
            if (result == platform::ShareResult::Finished)
                system.trace("composer finished!");
            else if (result == platform::ShareResult::Cancelled)
                system.trace("Facebook composer canceled.");
        });
}

platform::Picture ShareButton::makeSharePicture() const
{
    auto* game = app_root().game();
    MV_CHECK(game, engine::clip_fault(clip(), "is a share button pressed while no run is shown"));
    return device().capture.capture(*game, picture_width, picture_height);
}

}
