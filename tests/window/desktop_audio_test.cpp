// GStreamer sound with a clocked fake sink: effects overlap and rewind, the
// music repeats and sends one end notice, the volume reaches every player,
// and faults leave the game silent instead of failing.

#include "Loop.h"

#include "platform/desktop/GstAudio.h"
#include "platform/desktop/Host.h"

#include <gst/gst.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>

using namespace desktop;
using testing_support::run_until;

namespace {

const std::filesystem::path sounds = std::filesystem::path(MV_WINDOW_FIXTURES_DIR) / "sound";
// The fixtures: se1.wav lasts about 0.28 s, bgm.mp3 about 0.3 s.
constexpr const char* clocked_sink = "fakesink sync=true";

class AudioTest : public testing::Test {
protected:
    Host host;
    GstAudio audio { sounds, host, clocked_sink };
};

}

TEST_F(AudioTest, EffectsOverlapAndReuseFinishedPlayers)
{
    ASSERT_FALSE(audio.effect_file("se1").empty());
    audio.play_effect("se1");
    audio.play_effect("se1");
    EXPECT_EQ(audio.effect_players("se1"), 2u);
    EXPECT_EQ(audio.effects_playing("se1"), 2u);
    ASSERT_TRUE(run_until([&] { return audio.effects_playing("se1") == 0; }));
    // Both are rewound and ready: a third play takes one of them.
    audio.play_effect("se1");
    EXPECT_EQ(audio.effect_players("se1"), 2u);
    EXPECT_EQ(audio.effects_playing("se1"), 1u);
    ASSERT_TRUE(run_until([&] { return audio.effects_playing("se1") == 0; }));
}

TEST_F(AudioTest, UnknownEffectsAndFilesAreSilent)
{
    audio.play_effect("se7");
    audio.play_effect("../se1");
    EXPECT_EQ(audio.effect_players("se7"), 0u);
    EXPECT_EQ(audio.effect_players("../se1"), 0u);
    auto music = audio.open_stream("missing.mp3");
    auto channel = music->play(0, 1);
    bool ended = false;
    channel->set_end_handler([&] { ended = true; });
    // A real play started beside it ends; the missing one never does.
    auto real = audio.open_stream("bgm.mp3");
    bool real_ended = false;
    auto real_channel = real->play(0, 1);
    real_channel->set_end_handler([&] { real_ended = true; });
    ASSERT_TRUE(run_until([&] { return real_ended; }));
    EXPECT_FALSE(ended);
}

TEST_F(AudioTest, MusicRepeatsItsLoopsThenSendsOneEndNotice)
{
    auto music = audio.open_stream("bgm.mp3");
    int ends = 0;
    const auto start = std::chrono::steady_clock::now();
    auto channel = music->play(0, 3);
    channel->set_end_handler([&] { ++ends; });
    ASSERT_TRUE(run_until([&] { return ends > 0; }));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    // A clocked sink plays in real time: three repetitions of 0.3 s cannot
    // end sooner than about 0.8 s (one would end after 0.3 s).
    EXPECT_GT(seconds, 0.75);
    // No second notice follows.
    auto other = music->play(0, 1);
    bool other_ended = false;
    other->set_end_handler([&] { other_ended = true; });
    ASSERT_TRUE(run_until([&] { return other_ended; }));
    EXPECT_EQ(ends, 1);
}

TEST_F(AudioTest, StoppedOrClearedChannelsSendNoNotice)
{
    auto music = audio.open_stream("bgm.mp3");
    bool stopped_ended = false, cleared_ended = false, sentinel_ended = false;
    auto stopped = music->play(0, 1);
    stopped->set_end_handler([&] { stopped_ended = true; });
    auto cleared = music->play(0, 1);
    cleared->set_end_handler([&] { cleared_ended = true; });
    cleared->clear_end_handler();
    auto sentinel = music->play(0, 2);
    sentinel->set_end_handler([&] { sentinel_ended = true; });
    stopped->stop();
    stopped->stop(); // twice is once
    ASSERT_TRUE(run_until([&] { return sentinel_ended; }));
    EXPECT_FALSE(stopped_ended);
    EXPECT_FALSE(cleared_ended);
}

TEST_F(AudioTest, EndHandlerMayReplaceItsOwnChannel)
{
    // The music player's pattern: the end notice starts the next play and
    // drops the channel that sent it, from inside the notice.
    auto music = audio.open_stream("bgm.mp3");
    std::unique_ptr<platform::Channel> channel;
    int plays = 0;
    std::function<void()> replay = [&] {
        ++plays;
        channel = music->play(0, 1);
        if (plays < 3)
            channel->set_end_handler(replay);
    };
    channel = music->play(0, 1);
    channel->set_end_handler(replay);
    ASSERT_TRUE(run_until([&] { return plays == 3; }));
}

TEST_F(AudioTest, VolumeReachesEveryPlayerAlsoThosePlaying)
{
    auto music = audio.open_stream("bgm.mp3");
    auto channel = music->play(0, 10);
    audio.play_effect("se1");
    audio.set_volume(0.4);
    EXPECT_DOUBLE_EQ(audio.volume(), 0.4);
    auto volumes = audio.player_volumes();
    ASSERT_GE(volumes.size(), 2u);
    for (double v : volumes)
        EXPECT_NEAR(v, 0.4, 1e-6); // the volume element keeps a float
    // A player made later starts at the same volume.
    audio.play_effect("se1");
    audio.play_effect("se1");
    for (double v : audio.player_volumes())
        EXPECT_NEAR(v, 0.4, 1e-6); // the volume element keeps a float
    audio.set_volume(0);
    for (double v : audio.player_volumes())
        EXPECT_NEAR(v, 0, 1e-6);
}

TEST_F(AudioTest, MusicOpenedBeforeAVolumeChangePlaysAtTheNewVolume)
{
    // The music player opens the file, then sets the volume, then plays.
    auto music = audio.open_stream("bgm.mp3");
    audio.set_volume(0.4);
    auto channel = music->play(0, 1);
    for (double v : audio.player_volumes())
        EXPECT_NEAR(v, 0.4, 1e-6);
}

TEST(AudioOutputTest, NoUsableOutputMeansSilence)
{
    // An output that cannot open stands for a machine without a sound card.
    Host host;
    GstAudio audio(sounds, host, "pulsesink server=unix:/nonexistent/morvaletzu-no-sound-server");
    audio.play_effect("se1");
    ASSERT_TRUE(run_until([&] { return audio.silent(); }));
    audio.play_effect("se1");
    auto music = audio.open_stream("bgm.mp3");
    bool ended = false;
    auto channel = music->play(0, 1);
    channel->set_end_handler([&] { ended = true; });
    channel->stop();
    EXPECT_FALSE(ended);
}

TEST(AudioOutputTest, TheSystemsFallbackOnNoOutputMeansSilenceAndNoDecoding)
{
    // With no sink it may use, autoaudiosink plays into a fakesink of its
    // own, as on a machine without a sound card or sound server.
    GList* sinks = gst_element_factory_list_get_elements(GST_ELEMENT_FACTORY_TYPE_SINK | GST_ELEMENT_FACTORY_TYPE_MEDIA_AUDIO, GST_RANK_NONE);
    std::vector<std::pair<GstPluginFeature*, guint>> ranks;
    for (GList* l = sinks; l; l = l->next) {
        auto* f = GST_PLUGIN_FEATURE(l->data);
        ranks.emplace_back(f, gst_plugin_feature_get_rank(f));
        gst_plugin_feature_set_rank(f, GST_RANK_NONE);
    }
    {
        Host host;
        GstAudio audio(sounds, host, "autoaudiosink");
        auto music = audio.open_stream("bgm.mp3");
        auto channel = music->play(0, 100);
        ASSERT_TRUE(run_until([&] { return audio.silent(); }));
        EXPECT_TRUE(run_until([&] { return audio.music_playing() == 0; }));
        audio.play_effect("se1");
        EXPECT_EQ(audio.effects_playing("se1"), 0u);
    }
    for (auto [f, rank] : ranks)
        gst_plugin_feature_set_rank(f, rank);
    gst_plugin_feature_list_free(sinks);
}
