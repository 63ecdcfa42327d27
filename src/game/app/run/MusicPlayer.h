#pragma once
// The background music of the whole app: "bgm.mp3" looping without end, the
// global volume from the mute setting, a stop while the app is in the
// background and a fresh start from the beginning when it comes back.
//
// States: 1 has no setup and plays on; 2 is the start (open the stream, set
// the volume, attach the notices, play). The clip stays the same on every
// screen label of AppRoot. `Reset` turns the music off until the clip is sent
// back to state 1 and played, which starts it again one frame later.
//
// The game calls `Reset` only after a start and `SoundSwich` only once the
// player has started; both still behave when called otherwise (a second
// `Reset` does nothing, an early `SoundSwich` opens the record itself).

#include "game/common/GameBehavior.h"
#include "platform/Audio.h"

#include <memory>
#include <string>

namespace game {

class MusicPlayer final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    static constexpr int loops = 10;

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    // Sets the global volume from `soundd`: 0.4 with sound on, 0 when muted.
    // The music is not touched.
    void SoundSwich();
    // The music off: the notices detached, the channel stopped and dropped,
    // the stream dropped.
    void Reset();

    // The application's notices and the end of a play.
    void onDeactivate();
    void onActivate();
    void rePlayBGM();

    void Pause();
    void unPause();
    void moff();

    bool has_music() const { return bgm != nullptr; }
    bool has_channel() const { return bgm_channel != nullptr; }

    std::string appid;
    SaveRecord so;
    std::unique_ptr<platform::Music> bgm;
    std::unique_ptr<platform::Channel> bgm_channel;
    bool sound = false;

private:
    void start();
    // Plays `bgm` from its beginning on a new channel that replays on its end.
    void play_from_start();
};

}
