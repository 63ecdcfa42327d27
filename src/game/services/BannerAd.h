#pragma once
// The bottom banner over every screen. It plays through its states 1 to 4 and
// builds itself in its 5th: a page 100 units high at the bottom of the visible
// screen, reloaded on every 46th tick of a one-second timer, and built anew
// (new view, new address, new tick) whenever the application is activated.

#include "engine/Stage.h"
#include "game/common/GameBehavior.h"
#include "game/services/AdWebView.h"

#include <memory>
#include <string>

namespace game {

class BannerAd final : public GameBehavior {
public:
    explicit BannerAd(Context&);

    static constexpr int build_state = 5;
    static constexpr double tick_ms = 1000;
    // A reload follows the tick that takes the count above this.
    static constexpr int ticks_between_reloads = 45;

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    // Handlers.
    void AdTime();
    void onDeactivate();
    void onActivate();
    void onComplete();
    void update(const std::string& url);
    void onError();

    const AdWebView& swv() const { return m_swv; }
    const engine::Timer* adtimer() const { return m_adtimer.get(); }

    int adtm = 0; // ticks since the build or the last reload

private:
    void build();
    void drop_tick();

    AdWebView m_swv;
    std::unique_ptr<engine::Timer> m_adtimer;
};

}
