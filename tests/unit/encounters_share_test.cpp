// The share button of album entry 1's run-over state: presses share until
// `Reset`, after which they do nothing, a second `Reset` included.

#include "engine/Stage.h"
#include "game/Game.h"
#include "game/app/run/DayLoop.h"
#include "game/services/ShareButton.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Runs the real game on the library in MV_DATA_DIR, with a fake platform that writes what it is
// asked to do into `lines`. The tests judge a press by the lines it adds.
class EncounterShare : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto loaded = game::load_game_library(MV_DATA_DIR);
        ASSERT_TRUE(loaded.library) << loaded.error;
        library = std::move(loaded.library);
        platform.set_application_id("test.encounters");
        platform.set_sink([this](const std::string& line) { lines.push_back(line); });
        game = std::make_unique<game::Game>(*library, platform.device(), game::Settings { "test.encounters", "localhost", "s.example/x", "l.example/y" });
        game->launch();
        for (int i = 0; i < 20; ++i)
            game->step_frame();
        ASSERT_EQ(game->stage().root()->current_label(), "title");
    }

    // Members are destroyed in reverse order, so `lines` would go before `game`. Ending the game
    // here keeps the vector alive for whatever the sink still receives.
    void TearDown() override { game.reset(); }

    // Shows the run-over state of the encounter on cha17 on day 6.
    engine::Clip& lost_on_cha17()
    {
        auto& root = *game->stage().root();
        // The draws are fixed before the game is entered. 16.5 / 53 is the middle of the
        // seventeenth of 53 equal parts, so rounding cannot push it into a neighbour: times 53 it
        // gives 16, counted from 0, which is cha17.
        platform.queue_random({ 0, 16.5 / 53 });
        root.goto_and_stop("game");
        auto* loop = root.child("game");
        EXPECT_NE(loop, nullptr);
        // The day's field must be set before the loop goes to state 1, because that move already
        // ends on the drawn encounter.
        loop->as<game::DayLoop>()->senme = 5;
        loop->goto_and_stop(1);
        EXPECT_EQ(loop->current_label(), "cha17");
        auto* scene = loop->child("scene");
        scene->goto_and_stop("make");
        game->stage().collect();
        return *scene;
    }

    int count(const std::string& prefix) const
    {
        return static_cast<int>(std::count_if(lines.begin(), lines.end(), [&](const std::string& l) { return l.starts_with(prefix); }));
    }

    // A click needs both halves on the same clip, so press and release are sent as a pair.
    void click(engine::Clip& c)
    {
        game->stage().press(c);
        game->stage().release(c);
    }

    fake::Platform platform;
    std::unique_ptr<engine::Library> library;
    std::unique_ptr<game::Game> game;
    std::vector<std::string> lines;
};

TEST_F(EncounterShare, PressesShareUntilReset)
{
    auto& scene = lost_on_cha17();
    auto* tw = scene.child("tw");
    ASSERT_NE(tw, nullptr);
    auto* share = tw->as<game::ShareButton>();
    ASSERT_NE(share, nullptr);
    auto* button = tw->child("twBtn");
    ASSERT_NE(button, nullptr);

    click(*button);
    // The second press shows that sharing once does not use the button up.
    click(*button);
    EXPECT_EQ(count("sheet 640x730 #モルバレット！ | 極限の三択問題で生き伸びろ！s.example/x"), 2);

    share->Reset();
    // The log is emptied after the first Reset, so anything found at the end comes from the later
    // presses or the second Reset.
    lines.clear();
    click(*button);
    share->Reset();
    click(*button);
    // The message is built only if the check fails, and then `lines` has a front to read.
    EXPECT_TRUE(lines.empty()) << lines.front();
}

TEST_F(EncounterShare, TheResultIsTracedAlsoOnceTheButtonHasGone)
{
    for (auto [result, trace] : { std::pair { platform::ShareResult::Finished, "trace composer finished!" },
             std::pair { platform::ShareResult::Cancelled, "trace Facebook composer canceled." } }) {
        SCOPED_TRACE(trace);
        auto& scene = lost_on_cha17();
        click(*scene.find("tw.twBtn"));
        game->stage().root()->goto_and_stop("title");
        game->stage().collect();
        ASSERT_EQ(game->stage().root()->find("game"), nullptr);
        lines.clear();
        EXPECT_TRUE(platform.share(result));
        EXPECT_EQ(count(trace), 1);
    }
}

}
