#pragma once
// Sound with GStreamer on the GLib main loop.
//
// Effects: one prerolled playbin per effect, rewound with a flushing seek, so
// a click sounds at once; when it is still playing, another one is made (up
// to a few per effect), so effects overlap. Music: a playbin per play,
// streamed from the file, repeated with segment seeks so the loop has no gap;
// its end notice comes after the last repetition. One volume scales every
// player, those playing included.
//
// A missing audio device, a missing file or a file that does not decode make
// no error: the sound concerned stays silent, and the game goes on.

#include "platform/Audio.h"
#include "platform/desktop/Host.h"

#include <filesystem>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

typedef struct _GstElement GstElement;

namespace desktop {

class GstPlayer;

class GstAudio final : public platform::Audio {
public:
    // `sink` is a gst-launch description of the sink each player gets
    // ("fakesink sync=true"), empty for the system's own output.
    GstAudio(std::filesystem::path data_folder, Host&, std::string sink = {});
    ~GstAudio() override;
    GstAudio(const GstAudio&) = delete;
    GstAudio& operator=(const GstAudio&) = delete;

    // The desktop sound server mixes every program's sound already.
    void set_mix_with_others() override { }
    void set_volume(double) override;
    void play_effect(const std::string& name) override;
    std::unique_ptr<platform::Music> open_stream(const std::string& file) override;

    double volume() const { return m_volume; }
    // The effect file for `name` in the data folder, empty when there is none.
    std::filesystem::path effect_file(const std::string& name) const;
    // Players made so far for effect `name`, and of them those now playing.
    size_t effect_players(const std::string& name) const;
    size_t effects_playing(const std::string& name) const;
    // Music plays under way (not ended, not stopped).
    size_t music_playing() const;
    // Every live player's volume, for checks.
    std::vector<double> player_volumes() const;

    // Used by the players.
    GstElement* make_playbin(const std::filesystem::path& file);
    void forget(GstPlayer*);
    void remember(GstPlayer*);
    Host& host() { return m_host; }
    // An output fault (no device): every later sound is skipped.
    void set_silent();
    bool silent() const { return m_silent; }

private:
    std::filesystem::path m_folder;
    Host& m_host;
    std::string m_sink;
    double m_volume = 1.0;
    bool m_silent = false;
    std::set<GstPlayer*> m_players;
    std::map<std::string, std::vector<std::unique_ptr<GstPlayer>>, std::less<>> m_effects;
};

}
