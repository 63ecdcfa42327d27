#include "game/services/GameOverAd.h"

#include "engine/Check.h"
#include "game/services/ServerPages.h"

namespace game {

GameOverAd::GameOverAd(Context& ctx)
    : GameBehavior(ctx)
    , m_cm1(*this, ctx.device, ctx.settings)
{
}

void GameOverAd::enter(int state)
{
    (void)state; // the screen has one state
    clip().stop();
    m_cm1.open("ad7.html", { 52, 200, 540, 450 },
        { [this] { onComplete9(); }, [this](const std::string& url) { update9(url); }, [this] { onError9(); } });
    // The layout shows the close button; the entry inverts that. While hidden
    // it takes no presses, though its handler is attached below.
    auto& close = child("closebtn");
    close.set_visible(!close.visible());
    m_textTimer = std::make_unique<engine::Timer>(stage(), close_delay_ms, 1);
    m_textTimer->add_handler(this, &GameOverAd::textRTimer);
    m_textTimer->start();
    on_click(close, &GameOverAd::closebtnClick);
    on_click(child("reBtn"), &GameOverAd::relink);
}

void GameOverAd::textRTimer() { child("closebtn").set_visible(true); }

void GameOverAd::onComplete9() { m_cm1.start_catching(); }

void GameOverAd::update9(const std::string& url)
{
    m_cm1.open_outside(url);
    if (m_textTimer)
        m_textTimer->stop();
    child("closebtn").set_visible(true);
}

void GameOverAd::onError9() { m_cm1.dispose(); }

void GameOverAd::relink()
{
    play_off(child("reBtn"));
    playClickSound();
    device().opener.open(review_page_address(settings(), device().system.now_ms()), "_self");
}

void GameOverAd::closebtnClick()
{
    play_off(child("closebtn"));
    playClickSound();
    reset();
    // The player passes its first state and starts the music from its
    // beginning in its second, one displayed frame later.
    auto& app = root();
    auto* music = app.child("bgmc2");
    MV_CHECK(music, engine::clip_fault(app, "has no child 'bgmc2' in state " + std::to_string(app.state())));
    music->goto_and_play(1);
    // The screen goes with this send: nothing may follow it.
    app.goto_and_stop("title");
}

void GameOverAd::reset()
{
    m_cm1.dispose();
    if (m_textTimer) {
        m_textTimer->stop();
        m_textTimer->remove_handler(this, &GameOverAd::textRTimer);
        m_textTimer.reset();
    }
    off_click(child("reBtn"), &GameOverAd::relink);
    off_click(child("closebtn"), &GameOverAd::closebtnClick);
}

}
