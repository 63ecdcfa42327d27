#include "game/services/SettingsScreen.h"

#include "game/app/AppRoot.h"
#include "game/app/run/MusicPlayer.h"
#include "game/common/RecordKeys.h"
#include "game/services/ServerPages.h"
#include "game/services/SlotMetrics.h"

namespace game {

namespace {

constexpr std::string_view mute_key = record_keys::soundd;
constexpr int sound_on_state = 1;
constexpr int muted_state = 2;

}

SettingsScreen::SettingsScreen(Context& ctx)
    : GameBehavior(ctx)
    , m_cm1(*this, ctx.device, ctx.settings)
{
}

void SettingsScreen::enter(int state)
{
    (void)state; // the screen has one state
    clip().stop();
    auto m = slot_metrics(device().screen);
    child("backBtn").set_y((m.wide() ? m.ssh : m.hhhhh) - back_button_rise);
    m_cm1.open("ad8.html", { 128, 23, 390, 325 },
        { [this] { onComplete9(); }, [this](const std::string& url) { update9(url); }, [this] { onError9(); } });
    appid = application_id();
    so = open_record();
    parentObject = &root();
    sound = so.read_bool(mute_key);
    child("myuBtn").goto_and_stop(sound ? muted_state : sound_on_state);
    on_click(child("myuBtn"), &SettingsScreen::myuBtnClick);
    on_click(child("reBtn"), &SettingsScreen::relink);
    on_click(child("jisyaBtn"), &SettingsScreen::jisyaCLICK);
    on_click(child("backBtn"), &SettingsScreen::backBtnClick);
}

void SettingsScreen::describe(engine::FieldVisitor& v)
{
    v.field("appid", appid);
    v.field("sound", sound);
}

void SettingsScreen::myuBtnClick()
{
    // The click sounds at the volume of before the change.
    playClickSound();
    // The record decides the direction of the toggle, not the field. The field keeps the value
    // from before the change: after a click that mutes, it is false while the record holds true.
    sound = so.read_bool(mute_key);
    if (!sound) {
        so.write(mute_key, true);
        so.flush();
        child("myuBtn").goto_and_stop(muted_state);
    } else {
        so.write(mute_key, false);
        so.flush();
        child("myuBtn").goto_and_stop(sound_on_state);
    }
    // Comes after the write and the flush, so that whatever reads the record from here on finds
    // the new value.
    app_root().bgmc2().SoundSwich();
}

void SettingsScreen::relink()
{
    play_off(child("reBtn"));
    playClickSound();
    device().opener.open(review_page_address(settings(), device().system.now_ms()), "_self");
}

void SettingsScreen::jisyaCLICK()
{
    play_off(child("jisyaBtn"));
    playClickSound();
    device().opener.open(app_list_address(settings(), device().system.platform_name()), "_self");
}

void SettingsScreen::backBtnClick()
{
    play_off(child("backBtn"));
    playClickSound();
    reset();
    // The screen goes with this send: nothing may follow it.
    parentObject->goto_and_stop("title");
}

void SettingsScreen::reset()
{
    off_click(child("jisyaBtn"), &SettingsScreen::jisyaCLICK);
    off_click(child("reBtn"), &SettingsScreen::relink);
    off_click(child("myuBtn"), &SettingsScreen::myuBtnClick);
    off_click(child("backBtn"), &SettingsScreen::backBtnClick);
    adOff();
}

void SettingsScreen::adOff() { m_cm1.dispose(); }

void SettingsScreen::onComplete9() { m_cm1.start_catching(); }

void SettingsScreen::update9(const std::string& url) { m_cm1.open_outside(url); }

void SettingsScreen::onError9() { m_cm1.dispose(); }

}
