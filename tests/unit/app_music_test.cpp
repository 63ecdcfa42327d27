// The music player in the game's tree: its start, the volume, the
// application's notices, the end of a play, Reset and the replay from its
// first state.

#include "app_fixture.h"

#include "game/app/run/MusicPlayer.h"

namespace {

using app_test::AppFixture;
using app_test::Lines;

class AppMusic : public AppFixture {
protected:
    game::MusicPlayer& player() { return app().bgmc2(); }
    Lines music_and_volume() { return only_any(take(), { "music ", "volume " }); }

    static Lines only_any(const Lines& from, std::initializer_list<std::string> prefixes)
    {
        Lines out;
        for (auto& l : from)
            for (auto& p : prefixes)
                if (l.starts_with(p)) {
                    out.push_back(l);
                    break;
                }
        return out;
    }

    // Lost fight and run-end close, as the scene and the ad screen do it.
    void reset_and_replay()
    {
        player().Reset();
        clip("bgmc2")->goto_and_play(1);
        frames(1);
    }
};

TEST_F(AppMusic, StartsOneFrameAfterTheTitleWithTheVolumeOfTheRecord)
{
    struct Case {
        platform::StoredValue soundd;
        const char* volume;
    };
    const Case cases[] = { { platform::StoredValue {}, "volume 0.4" }, { false, "volume 0.4" }, { true, "volume 0" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.volume);
        preset("soundd", c.soundd);
        game->launch();
        take(); // the previous launch's player goes here
        frames(15);
        ASSERT_EQ(root().current_label(), "title");
        EXPECT_EQ(clip("bgmc2")->state(), 1);
        EXPECT_TRUE(only(take(), "music ").empty());
        frames(1);
        EXPECT_EQ(music_and_volume(), (Lines { "music open bgm.mp3", c.volume, "music play 0 10" }));
        EXPECT_EQ(clip("bgmc2")->state(), 2);
        EXPECT_FALSE(clip("bgmc2")->playing());
    }
}

TEST_F(AppMusic, SameClipOnEveryLabel)
{
    to_title();
    engine::Clip* first = clip("bgmc2");
    for (const char* label : { "game", "title", "setup", "title", "album", "title", "cm" }) {
        root().goto_and_stop(label);
        EXPECT_EQ(clip("bgmc2"), first) << label;
    }
    EXPECT_TRUE(only(take(), "music ").empty());
}

TEST_F(AppMusic, BackgroundStopsAndForegroundStartsFromTheBeginning)
{
    to_title();
    game->stage().deactivate();
    EXPECT_EQ(music_and_volume(), (Lines { "music stop" }));
    EXPECT_TRUE(player().has_channel()); // the stopped channel stays
    // A stopped channel sends no end notice.
    EXPECT_FALSE(platform.end_music());
    game->stage().activate();
    EXPECT_EQ(music_and_volume(), (Lines { "music play 0 10" }));
    EXPECT_TRUE(platform.end_music());
}

TEST_F(AppMusic, EveryEndNoticeStartsANewPlay)
{
    to_title();
    for (int i = 0; i < 3; ++i) {
        ASSERT_TRUE(platform.end_music());
        EXPECT_EQ(music_and_volume(), (Lines { "music play 0 10" }));
    }
    // The replayed channel is the one the notices act on.
    game->stage().deactivate();
    EXPECT_EQ(music_and_volume(), (Lines { "music stop" }));
}

TEST_F(AppMusic, MutingSetsOnlyTheVolume)
{
    to_title();
    for (bool muted : { true, false, true }) {
        platform.preset(app_id, "soundd", muted);
        player().SoundSwich();
        EXPECT_EQ(player().sound, muted);
        EXPECT_EQ(music_and_volume(), (Lines { muted ? "volume 0" : "volume 0.4" }));
    }
    EXPECT_TRUE(platform.end_music()); // still playing, at volume 0
}

TEST_F(AppMusic, ResetTurnsTheMusicOffAndDetachesTheNotices)
{
    to_title();
    player().Reset();
    EXPECT_EQ(music_and_volume(), (Lines { "music stop", "music drop" }));
    EXPECT_FALSE(player().has_music());
    EXPECT_FALSE(player().has_channel());
    EXPECT_EQ(clip("bgmc2")->state(), 2);
    EXPECT_FALSE(clip("bgmc2")->playing());
    // Neither the application's notices nor an end reach it now.
    game->stage().deactivate();
    game->stage().activate();
    EXPECT_FALSE(platform.end_music());
    EXPECT_TRUE(music_and_volume().empty());
    // The volume and the record handle stay: a mute toggle still works.
    platform.preset(app_id, "soundd", true);
    player().SoundSwich();
    EXPECT_EQ(music_and_volume(), (Lines { "volume 0" }));
}

TEST_F(AppMusic, CallsOutOfTheirOrderDoNoHarm)
{
    game->launch();
    frames(15);
    take();
    // Before the first start: the volume from the record, nothing else.
    platform.preset(app_id, "soundd", true);
    player().SoundSwich();
    EXPECT_EQ(music_and_volume(), (Lines { "volume 0" }));
    frames(1);
    take();
    player().Reset();
    player().Reset();
    EXPECT_EQ(music_and_volume(), (Lines { "music stop", "music drop" }));
}

TEST_F(AppMusic, ReplayFromTheFirstStateStartsAgainInFull)
{
    to_title();
    player().Reset();
    take();
    platform.preset(app_id, "soundd", true);
    clip("bgmc2")->goto_and_play(1);
    EXPECT_TRUE(music_and_volume().empty()); // state 1 has no setup
    frames(1);
    EXPECT_EQ(music_and_volume(), (Lines { "music open bgm.mp3", "volume 0", "music play 0 10" }));
    EXPECT_EQ(player().appid, app_id);
    EXPECT_TRUE(platform.end_music());
}

TEST_F(AppMusic, AfterManyRunsOneNoticeActsOnce)
{
    to_title();
    for (int run = 0; run < 3; ++run)
        reset_and_replay();
    take();
    game->stage().deactivate();
    EXPECT_EQ(music_and_volume(), (Lines { "music stop" }));
    game->stage().activate();
    EXPECT_EQ(music_and_volume(), (Lines { "music play 0 10" }));
}

}
