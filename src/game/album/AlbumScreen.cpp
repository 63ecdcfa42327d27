#include "game/album/AlbumScreen.h"

#include "engine/Check.h"

namespace game {

namespace {

constexpr const char* tagline = "極限の三択問題で生き伸びろ！";
constexpr const char* hashtag = "#モルバレット！";
constexpr const char* line_prefix = "line://msg/text/?";

}

std::string album_tweet_text(const Settings& s)
{
    return std::string(tagline) + " " + s.share_link + " " + hashtag;
}

std::string album_line_link(const Settings& s, const platform::Opener& opener)
{
    // The LINE app reads the text from the query; unencoded, the "#" would
    // start a fragment and cut the hashtag and the link off.
    return std::string(line_prefix) + opener.escape_component(std::string(tagline) + " " + hashtag + " " + s.line_share_link);
}

void AlbumScreen::enter(int state)
{
    (void)state;
    on_click(twittBtn(), &AlbumScreen::twittBtnClick);
    on_click(lineBtn(), &AlbumScreen::lineBtnClick);

    clip().stop();
    parentObject = clip().parent();
    appid = application_id();
    so = open_record();

    pMax = 4;
    p = 1;
    textCalm = 1.8;
    w = 720;

    fMove();

    // Swipes are always recognised by the platforms here; the stage reports
    // them to whoever listens.
    stage().add_swipe_handler(this, &AlbumScreen::swipePage);

    on_click(child("backBtn"), &AlbumScreen::backBtnClick);
    on_click(arrow("leftBtn"), &AlbumScreen::leftBtnClick);
    on_click(arrow("rightBtn"), &AlbumScreen::rightBtnClick);
}

void AlbumScreen::describe(engine::FieldVisitor& v)
{
    v.field("p", p);
    v.field("pMax", pMax);
    v.field("w", w);
    v.field("textCalm", textCalm);
    v.field("appid", appid);
    v.field("easing", easing);
}

void AlbumScreen::playClickSound() { play_sound("se1"); }

engine::Clip& AlbumScreen::page(int k) const { return child("level" + std::to_string(k)); }

engine::Clip& AlbumScreen::arrow(const char* name) const
{
    engine::Clip* c = pager().child(name);
    MV_CHECK(c,
        engine::clip_fault(pager(), "has no child '" + std::string(name) + "' in state " + std::to_string(pager().state())));
    return *c;
}

// Placement --------------------------------------------------------------

void AlbumScreen::fMove()
{
    page(1).set_x(target_x());
    place_followers();
}

void AlbumScreen::eMove()
{
    engine::Clip& first = page(1);
    first.set_x(first.x() + (target_x() - first.x()) / textCalm);
    place_followers();
}

// The tail that fMove and eMove share: the other pages follow level1, the
// pager shows the page, the pages' states follow. Both are sent on every
// step; sending a clip to the state it shows does nothing.
void AlbumScreen::place_followers()
{
    for (int k = 2; k <= pMax; ++k)
        page(k).set_x(page(k - 1).x() + w);
    pager().goto_and_stop(p);
    idou();
}

void AlbumScreen::idou()
{
    page(p).goto_and_stop(1);
    for (int k = 1; k <= pMax; ++k)
        if (k != p)
            page(k).goto_and_stop(2);
}

// Turning ----------------------------------------------------------------

void AlbumScreen::next_page()
{
    if (p < pMax) {
        attach_easing();
        ++p;
    } else {
        detach_easing();
    }
}

void AlbumScreen::previous_page()
{
    if (p > 1) {
        attach_easing();
        --p;
    } else {
        detach_easing();
    }
}

void AlbumScreen::attach_easing()
{
    stage().add_frame_handler(this, &AlbumScreen::eMove);
    easing = true;
}

void AlbumScreen::detach_easing()
{
    stage().remove_frame_handler(this, &AlbumScreen::eMove);
    easing = false;
}

void AlbumScreen::leftBtnClick()
{
    play_off(arrow("leftBtn"));
    playClickSound();
    next_page();
}

void AlbumScreen::rightBtnClick()
{
    play_off(arrow("rightBtn"));
    playClickSound();
    previous_page();
}

void AlbumScreen::swipePage(int direction)
{
    // +1: the finger moved to the right, which brings the previous page in.
    if (direction > 0)
        previous_page();
    else if (direction < 0)
        next_page();
}

// Leaving ----------------------------------------------------------------

void AlbumScreen::reset()
{
    off_click(twittBtn(), &AlbumScreen::twittBtnClick);
    off_click(lineBtn(), &AlbumScreen::lineBtnClick);
    off_click(child("backBtn"), &AlbumScreen::backBtnClick);
    off_click(arrow("leftBtn"), &AlbumScreen::leftBtnClick);
    off_click(arrow("rightBtn"), &AlbumScreen::rightBtnClick);
    stage().remove_swipe_handler(this, &AlbumScreen::swipePage);
    detach_easing();
    child("iconad").goto_and_stop(2);
}

void AlbumScreen::backBtnClick()
{
    play_off(child("backBtn"));
    playClickSound();
    reset();
    // The album and everything in it go with this send: nothing may follow it.
    parentObject->goto_and_stop("title");
}

// Sharing ----------------------------------------------------------------

platform::Picture AlbumScreen::makeSharePicture()
{
    // The card is made for the picture only and never joins the tree.
    auto card = stage().make_detached("cgMc");
    return device().capture.capture(*card, 512, 512);
}

void AlbumScreen::twittBtnClick()
{
    play_off(twittBtn());
    auto& social = device().social;
    if (!social.started() || !social.composer_available())
        return;
    social.open_composer(album_tweet_text(settings()), makeSharePicture(), [](platform::ShareResult) { });
}

void AlbumScreen::lineBtnClick()
{
    play_off(lineBtn());
    playClickSound();
    device().opener.open(album_line_link(settings(), device().opener), "_self");
}

}
