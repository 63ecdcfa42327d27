#pragma once
// The title screen on AppRoot's label "title": the best record, a start,
// settings, album and tweet button, and the privacy link `pBtn`, which works by
// itself. State 1 has no setup and plays on; state 2 reads the record, fills
// `best` and adds the four click handlers.
//
// Start, settings and album play the click sound (no "off"), remove all four
// handlers and move AppRoot, which ends this menu at once. The tweet button
// plays "off" (no click sound) and shares the best record through the Twitter
// composer where the sharing service was started and the composer is there.

#include "game/common/GameBehavior.h"
#include "platform/Picture.h"

#include <string>

namespace game {

class TitleMenu final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    static constexpr int picture_size = 512;

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    void startBtnClick();
    void setBtnClick();
    void albumBtnClick();
    void twittBtnClick();
    void reset();
    void playClickSound() const;
    // A new card `cgMc` in its first state, drawn unscaled on a white,
    // opaque 512 x 512 picture.
    platform::Picture makeSharePicture() const;

    // The share text for a best record of `days`.
    static std::string share_text(int days, const std::string& share_link);

    std::string appid;
    SaveRecord so;
    int senka = 0;
};

}
