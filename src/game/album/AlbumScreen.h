#pragma once
// The album on AppRoot's label "album": four pages side by side on one strip,
// turned by swipes and by the pager's arrows and eased into place one step
// per displayed frame; the entry detail; the tweet and LINE shares; the way
// back to the title menu.

#include "game/common/GameBehavior.h"
#include "platform/Picture.h"

#include <string>

namespace game {

// "極限の三択問題で生き伸びろ！ LINK #モルバレット！"
std::string album_tweet_text(const Settings&);
// "line://msg/text/?" followed by the LINE text, percent-encoded.
std::string album_line_link(const Settings&, const platform::Opener&);

class AlbumScreen final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    // One new play of the click sound se1; the pages and the detail's back
    // control call it too.
    void playClickSound();

    // Children that other clips of the album use: the detail, which the
    // pages open, and the share buttons, which the icon ad slot moves.
    engine::Clip& phot() const { return child("phot"); }
    engine::Clip& twittBtn() const { return child("twittBtn"); }
    engine::Clip& lineBtn() const { return child("lineBtn"); }

    // Handlers.
    void twittBtnClick();
    void lineBtnClick();
    void backBtnClick();
    void leftBtnClick();
    void rightBtnClick();
    void swipePage(int direction);
    void eMove();

    // Fields; describe() lists them under these names.
    int p = 1;
    int pMax = 4;
    double w = 720;
    double textCalm = 1.8;
    engine::Clip* parentObject = nullptr;
    std::string appid;
    SaveRecord so; // opened with the screen; the album reads no key itself
    bool easing = false; // whether eMove is attached to the frames

private:
    void fMove();
    void idou();
    void place_followers();
    void next_page();
    void previous_page();
    void attach_easing();
    void detach_easing();
    void reset();
    platform::Picture makeSharePicture();

    double target_x() const { return -w * (p - 1); }
    engine::Clip& page(int k) const;
    engine::Clip& pager() const { return child("st"); }
    engine::Clip& arrow(const char* name) const;
};

}
