#pragma once
// Sound output: effects by name, a streamed music file, one global volume.

#include <functional>
#include <memory>
#include <string>

namespace platform {

// One play of a music stream. It sends its end notice once, after its last
// repetition, unless it was stopped.
class Channel {
public:
    virtual ~Channel() = default;
    virtual void stop() = 0;
    virtual void set_end_handler(std::function<void()>) = 0;
    virtual void clear_end_handler() = 0;
};

// A music file opened as a stream. Destroying it drops the sound.
class Music {
public:
    virtual ~Music() = default;
    // Plays from `from_ms`, repeating the file `loops` times in all.
    virtual std::unique_ptr<Channel> play(double from_ms, int loops) = 0;
};

class Audio {
public:
    virtual ~Audio() = default;
    // The app's sounds mix with those of other apps.
    virtual void set_mix_with_others() = 0;
    // Scales every sound, those playing included.
    virtual void set_volume(double) = 0;
    // Plays a new instance of the effect `name` (se1 ... se8) from its start.
    virtual void play_effect(const std::string& name) = 0;
    // Opens a music file relative to the game's data folder.
    virtual std::unique_ptr<Music> open_stream(const std::string& file) = 0;
};

}
