#pragma once
// The album's icon ad (`iconad` of the AlbumScreen): a small page at the top
// right, with the library clip `Adm` beneath it, at a height that the screen
// metrics give; it moves the album's two share buttons to the same height.
// The album sends it to state 2 as it leaves.

#include "game/common/GameBehavior.h"
#include "game/services/AdWebView.h"

#include <string>

namespace game {

class IconAdSlot final : public GameBehavior {
public:
    explicit IconAdSlot(Context&);

    static constexpr int shown_state = 1;
    static constexpr int ended_state = 2;
    static constexpr double icon_x = 450;

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    // Handlers.
    void onComplete4();
    void update4(const std::string& url);
    void onError4();

    const AdWebView& icon4() const { return m_icon4; }

    engine::Clip* parentObject = nullptr; // the AlbumScreen's clip
    int i2y = 0;                          // the y of the icon
    engine::Clip* adm4_mc = nullptr;      // the Adm clip beneath the page

private:
    void show();
    void end();

    AdWebView m_icon4;
};

}
