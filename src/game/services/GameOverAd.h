#pragma once
// The run-end ad screen on AppRoot's label "cm": an ad page, a review button
// and a close button that shows one second after the entry, or at once when
// the page opens a link. Closing starts the music again from its beginning
// and returns to the title.

#include "engine/Stage.h"
#include "game/common/GameBehavior.h"
#include "game/services/AdWebView.h"

#include <memory>
#include <string>

namespace game {

class GameOverAd final : public GameBehavior {
public:
    explicit GameOverAd(Context&);

    static constexpr double close_delay_ms = 1000;

    void enter(int state) override;

    // Handlers.
    void closebtnClick();
    void relink();
    void textRTimer();
    void onComplete9();
    void update9(const std::string& url);
    void onError9();
    void playClickSound() const { play_sound("se1"); }

    const AdWebView& cm1() const { return m_cm1; }
    const engine::Timer* textTimer() const { return m_textTimer.get(); }

private:
    void reset();

    AdWebView m_cm1;
    std::unique_ptr<engine::Timer> m_textTimer;
};

}
