#include "game/services/BannerAd.h"

#include "game/services/SlotMetrics.h"

namespace game {

BannerAd::BannerAd(Context& ctx)
    : GameBehavior(ctx)
    , m_swv(*this, ctx.device, ctx.settings)
{
}

void BannerAd::enter(int state)
{
    // States 1 to 4 have no steps: the clip plays on to its 5th.
    if (state == build_state)
        build();
}

void BannerAd::describe(engine::FieldVisitor& v) { v.field("adtm", adtm); }

void BannerAd::build()
{
    clip().stop();
    auto m = slot_metrics(device().screen);
    if (device().web_views.supported()) {
        AdWebView::Notices notices {
            [this] { onComplete(); },
            [this](const std::string& url) { update(url); },
            [this] { onError(); },
        };
        if (m.wide()) {
            // Across the whole visible width, which the stored sw and ps give
            // in pixels; the view's rectangle is in stage units.
            auto span = screen_span(m);
            m_swv.open("ad2.html", { span.x, m.ssh - 100, span.width, 100 }, notices);
        } else {
            m_swv.open("ad.html", { 0, m.hhhhh - 100, 640, 100 }, notices);
        }
        m_adtimer = std::make_unique<engine::Timer>(stage(), tick_ms, 0);
        m_adtimer->add_handler(this, &BannerAd::AdTime);
        adtm = 0;
        m_adtimer->start();
    }
    // Adding a handler that is there already changes nothing, so a rebuild
    // keeps one of each.
    stage().add_deactivate_handler(this, &BannerAd::onDeactivate);
    stage().add_activate_handler(this, &BannerAd::onActivate);
}

void BannerAd::AdTime()
{
    ++adtm;
    if (adtm > ticks_between_reloads) {
        m_swv.reload();
        adtm = 0;
    }
}

void BannerAd::onDeactivate()
{
    // The banner and its tick go on while the app is in the background.
}

void BannerAd::onActivate()
{
    m_swv.dispose();
    drop_tick();
    clip().goto_and_play(1);
}

void BannerAd::onComplete() { m_swv.start_catching(); }

void BannerAd::update(const std::string& url) { m_swv.open_outside(url); }

void BannerAd::onError()
{
    if (!m_swv.has_view())
        return;
    m_swv.dispose();
    // Without its tick the banner stays away until the next activation.
    drop_tick();
}

void BannerAd::drop_tick()
{
    if (!m_adtimer)
        return;
    m_adtimer->stop();
    m_adtimer->remove_handler(this, &BannerAd::AdTime);
    m_adtimer.reset();
}

}
