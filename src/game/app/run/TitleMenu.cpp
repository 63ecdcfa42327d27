/*
 * Sets the menu up on state 2 and then waits for clicks. Three buttons share one way out: reset
 * plays the sound and unhooks the handlers, then the root moves to another label. The tweet button
 * leaves the menu in place, so its handler stays and the record can be shared again.
 */
#include "game/app/run/TitleMenu.h"

#include "engine/Stage.h"
#include "game/app/AppRoot.h"
#include "game/common/RecordKeys.h"
#include "game/common/Sounds.h"

namespace game {

// For 12 days the sentence ends in "12日", followed by a space, the link, a space and the hashtag.
std::string TitleMenu::share_text(int days, const std::string& share_link)
{
    // Both exclamation marks are the full-width U+FF01.
    return "極限の三択問題で生き伸びろ！ベスト生存記録" + std::to_string(days) + "日" + " " + share_link + " "
        + "#モルバレット！";
}

void TitleMenu::enter(int state)
{
    if (state != 2)
        return;
    on_click(child("twittBtn"), &TitleMenu::twittBtnClick);
    clip().stop();
    appid = application_id();
    so = open_record();
    // Reads as 0 before the first run has been counted, so the menu then shows "0日".
    senka = so.read_int(record_keys::senka);
    text_field("best").text = std::to_string(senka) + "日";
    on_click(child("startBtn"), &TitleMenu::startBtnClick);
    on_click(child("setBtn"), &TitleMenu::setBtnClick);
    on_click(child("albumBtn"), &TitleMenu::albumBtnClick);
}

void TitleMenu::describe(engine::FieldVisitor& v)
{
    v.field("appid", appid);
    v.field("senka", senka);
}

// Each of these three ends the menu as AppRoot moves: nothing of it is
// touched after the move.
void TitleMenu::startBtnClick()
{
    // Comes first because it looks up the buttons, which are gone once the root has moved.
    reset();
    root().goto_and_stop("game");
}

void TitleMenu::setBtnClick()
{
    reset();
    root().goto_and_stop("setup");
}

void TitleMenu::albumBtnClick()
{
    reset();
    root().goto_and_stop("album");
}

void TitleMenu::twittBtnClick()
{
    // Runs before the checks, so the button reacts even where sharing is not possible.
    play_off(child("twittBtn"));
    auto& social = device().social;
    if (!social.started() || !social.composer_available())
        return;
    // Made only after both checks, so no card is built when there is no composer to show it.
    auto picture = makeSharePicture();
    // What the composer reports later is not acted on.
    social.open_composer(share_text(senka, settings().share_link), picture, [](platform::ShareResult) { });
}

// Removes the tweet handler too, although that button never calls this: every way out of the menu
// passes through here.
void TitleMenu::reset()
{
    playClickSound();
    off_click(child("startBtn"), &TitleMenu::startBtnClick);
    off_click(child("setBtn"), &TitleMenu::setBtnClick);
    off_click(child("albumBtn"), &TitleMenu::albumBtnClick);
    off_click(child("twittBtn"), &TitleMenu::twittBtnClick);
}

void TitleMenu::playClickSound() const { play_sound(sounds::click); }

platform::Picture TitleMenu::makeSharePicture() const
{
    // Capturing a separate card keeps the menu and its buttons out of the picture.
    auto card = stage().make_detached("cgMc");
    return device().capture.capture(*card, picture_size, picture_size);
}

}
