#include "game/app/run/MusicPlayer.h"

#include "game/common/RecordKeys.h"
#include "game/common/Sounds.h"

namespace game {

namespace {

constexpr double volume_on = 0.4;
constexpr double volume_muted = 0;

}

void MusicPlayer::enter(int state)
{
    if (state == 2)
        start();
}

void MusicPlayer::describe(engine::FieldVisitor& v)
{
    v.field("appid", appid);
    v.field("sound", sound);
}

void MusicPlayer::start()
{
    clip().stop();
    appid = application_id();
    so = open_record();
    bgm = device().audio.open_stream(sounds::music_file);
    SoundSwich();
    stage().add_deactivate_handler(this, &MusicPlayer::onDeactivate);
    stage().add_activate_handler(this, &MusicPlayer::onActivate);
    play_from_start();
}

void MusicPlayer::SoundSwich()
{
    // Before the first start there is no handle yet; the record is the same
    // one either way.
    if (!so.is_open())
        so = open_record();
    sound = so.read_bool(record_keys::soundd);
    device().audio.set_volume(sound ? volume_muted : volume_on);
}

void MusicPlayer::Reset()
{
    moff();
    // Reset comes once per run, after a start; a second call finds nothing
    // left to stop.
    if (bgm_channel) {
        bgm_channel->clear_end_handler();
        bgm_channel->stop();
    }
    bgm_channel.reset();
    bgm.reset();
}

void MusicPlayer::onDeactivate() { Pause(); }
void MusicPlayer::onActivate() { unPause(); }
void MusicPlayer::rePlayBGM() { play_from_start(); }

void MusicPlayer::Pause()
{
    bgm_channel->clear_end_handler();
    bgm_channel->stop();
}

void MusicPlayer::unPause() { play_from_start(); }

void MusicPlayer::moff()
{
    stage().remove_deactivate_handler(this, &MusicPlayer::onDeactivate);
    stage().remove_activate_handler(this, &MusicPlayer::onActivate);
}

void MusicPlayer::play_from_start()
{
    // The end notice may be what called us: the old channel goes only once the
    // new one is in place, and the platform runs the notice from a copy.
    bgm_channel = bgm->play(0, loops);
    bgm_channel->set_end_handler(guard(std::function<void()>([this] { rePlayBGM(); })));
}

}
