// The game in a real window: what it shows, where a press lands, and the
// application's activation notices.

#include "WindowSupport.h"

#include "engine/Stage.h"
#include "platform/desktop/Snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <set>

using namespace testing_support;

namespace {

struct Difference {
    double share = 0; // of pixels off by more than the tolerance
};

Difference compare(const platform::Picture& a, const platform::Picture& b, int tolerance)
{
    size_t off = 0;
    for (int y = 0; y < a.height; ++y)
        for (int x = 0; x < a.width; ++x) {
            const auto* p = a.pixel(x, y);
            const auto* q = b.pixel(x, y);
            for (int c = 0; c < 3; ++c)
                if (std::abs(p[c] - q[c]) > tolerance) {
                    ++off;
                    break;
                }
        }
    return { static_cast<double>(off) / (static_cast<double>(a.width) * a.height) };
}

class TitleTest : public testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        if (!start_gtk())
            FAIL() << no_display;
    }
};

}

TEST_P(TitleTest, WindowShowsTheTitleScreenScaledToFit)
{
    const auto [width, height] = GetParam();
    GameUnderTest game(width, height);
    ASSERT_TRUE(game.wait_for_label("title"));
    // The ads of the title fail to load from a closed port; once they are
    // gone, the window shows the stage's own drawing alone.
    ASSERT_TRUE(run_until([&] { return game.window().web_views().open_views() == 0; }));
    ASSERT_TRUE(game.wait_frames(5));

    auto shot = desktop::snapshot_widget(game.window().view().widget());
    ASSERT_TRUE(shot);
    const platform::Picture expected = reference_drawing(game.window());
    ASSERT_EQ(shot->width, expected.width);
    ASSERT_EQ(shot->height, expected.height);
    // At a scale factor of 2 (GDK_SCALE=2) the window has twice the pixels,
    // and a blurred, enlarged drawing would differ from the reference.
    const int scale = gtk_widget_get_scale_factor(game.window().view().drawing_area());
    EXPECT_EQ(shot->width, width * scale);
    EXPECT_EQ(shot->height, height * scale);
    EXPECT_LT(compare(*shot, expected, 24).share, 0.01);

    // The title is really there: the stage's area holds many colours, not
    // one flat fill, and nothing is left black around it.
    const desktop::StageFit f = game.window().view().fit();
    std::set<std::uint32_t> colours;
    for (int y = static_cast<int>(f.offset_y * scale); y < static_cast<int>((f.offset_y + 960 * f.scale) * scale); y += 3)
        for (int x = static_cast<int>(f.offset_x * scale); x < static_cast<int>((f.offset_x + 640 * f.scale) * scale);
             x += 3) {
            const auto* p = shot->pixel(x, y);
            colours.insert(static_cast<std::uint32_t>(p[0] << 16 | p[1] << 8 | p[2]));
        }
    EXPECT_GT(colours.size(), 20u);
    for (const auto& [x, y] : { std::pair { 1, 1 }, std::pair { shot->width - 2, shot->height - 2 } }) {
        const auto* p = shot->pixel(x, y);
        EXPECT_GT(p[0] + p[1] + p[2], 60) << "black at " << x << ", " << y;
    }
}

TEST(StartupTitleTest, StartUpWritesTheRecordNamedByTheApplicationId)
{
    if (!start_gtk())
        FAIL() << no_display;
    GameUnderTest game(480, 720);
    ASSERT_TRUE(game.wait_for_label("title"));
    const auto file = game.record_folder() / (game::build_settings().app_id + ".record");
    ASSERT_TRUE(std::filesystem::exists(file)) << file;
    std::ifstream in(file);
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // Start-up's own keys: the default of ct and the window's metrics.
    EXPECT_NE(text.find("ct=1800"), std::string::npos) << text;
    EXPECT_NE(text.find("sw=480"), std::string::npos) << text;
    EXPECT_NE(text.find("sh=720"), std::string::npos) << text;
}

INSTANTIATE_TEST_SUITE_P(Sizes, TitleTest,
    testing::Values(std::pair { 480, 720 }, std::pair { 900, 600 }, std::pair { 400, 760 }));

namespace {

class InputTest : public testing::TestWithParam<std::pair<int, int>> {
protected:
    void SetUp() override
    {
        if (!start_gtk())
            FAIL() << no_display;
    }
};

}

TEST_P(InputTest, PressThroughTheScalingReachesTheStartButton)
{
    const auto [width, height] = GetParam();
    GameUnderTest game(width, height);
    ASSERT_TRUE(game.wait_for_label("title"));
    // The pop-up ad covers the title until it is closed; both buttons are
    // pressed the way a player would.
    ASSERT_TRUE(run_until([&] { return game.window().web_views().open_views() == 0; }));
    ASSERT_TRUE(game.wait_frames(3));

    auto press = [&](const std::string& path) {
        engine::Clip* button = game.clip(path);
        if (!button)
            return false;
        const engine::Rect b = button->bounds();
        const engine::Point centre = button->global_transform().apply({ b.x + b.w / 2, b.y + b.h / 2 });
        // Where the window shows that point: the stage scaled to fit whole
        // and centred.
        const double scale = std::min(width / 640.0, height / 960.0);
        const double x = (width - 640 * scale) / 2 + centre.x * scale;
        const double y = (height - 960 * scale) / 2 + centre.y * scale;
        return click_at(game.window().view().drawing_area(), x, y);
    };

    if (engine::Clip* close = game.clip("adwindow.cmwind_btn"); close && close->visible()) {
        if (!press("adwindow.cmwind_btn"))
            FAIL() << "no XTest extension to click with";
        ASSERT_TRUE(game.wait_frames(10));
    }
    if (!press("title.startBtn"))
        FAIL() << "no XTest extension to click with";
    EXPECT_TRUE(game.wait_for_label("game", 30000)) << "still on " << game.root_label();
}

INSTANTIATE_TEST_SUITE_P(Sizes, InputTest, testing::Values(std::pair { 480, 720 }, std::pair { 960, 600 }));

namespace {

struct NoticeSpy {
    int activated = 0;
    int deactivated = 0;
    void on_activate() { ++activated; }
    void on_deactivate() { ++deactivated; }
};

}

TEST(ActivationTest, OnlyChangesOfTheApplicationsActivationReachTheGame)
{
    if (!start_gtk())
        FAIL() << no_display;
    GameUnderTest game(480, 720);
    // Focus lost and found while the game starts up is not noted at all.
    game.window().set_application_active(false);
    ASSERT_TRUE(game.wait_for_label("title"));
    engine::Stage& stage = game.window().game().stage();
    NoticeSpy spy;
    stage.add_activate_handler(&spy, &NoticeSpy::on_activate);
    stage.add_deactivate_handler(&spy, &NoticeSpy::on_deactivate);

    // The game starts in the foreground: being active again is no notice
    // (the music would start a second time).
    game.window().set_application_active(true);
    EXPECT_EQ(spy.activated, 0);
    game.window().set_application_active(false);
    game.window().set_application_active(false);
    EXPECT_EQ(spy.deactivated, 1);
    game.window().set_application_active(true);
    EXPECT_EQ(spy.activated, 1);

    stage.remove_activate_handler(&spy, &NoticeSpy::on_activate);
    stage.remove_deactivate_handler(&spy, &NoticeSpy::on_deactivate);
}

namespace {

// A player's hand takes a moment between two gestures. Under Xvfb a press
// that follows the last gesture within a fraction of a second is at times
// not delivered at all, so the gestures here are a second apart.
void pause_ms(int ms)
{
    const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(ms);
    run_until([&] { return std::chrono::steady_clock::now() >= until; });
}

struct SwipeSpy {
    std::vector<int> directions;
    void on_swipe(int direction) { directions.push_back(direction); }
};

}

TEST(SwipeInputTest, DragsAcrossTheWindowAreSwipes)
{
    if (!start_gtk())
        FAIL() << no_display;
    GameUnderTest game(480, 720);
    ASSERT_TRUE(game.wait_for_label("title"));
    // Presses on a web view are the page's; these go to the stage.
    ASSERT_TRUE(run_until([&] { return game.window().web_views().open_views() == 0; }));
    engine::Stage& stage = game.window().game().stage();
    SwipeSpy spy;
    stage.add_swipe_handler(&spy, &SwipeSpy::on_swipe);
    GtkWidget* area = game.window().view().drawing_area();

    // Every drag ends in the bottom 100 units of the stage (y > 654 here),
    // where no button lies, so that no release clicks anything on the title.
    struct Case {
        double x0, y0, x1, y1;
        std::vector<int> expected; // after this drag
    };
    const Case cases[] = {
        { 400, 690, 80, 700, { -1 } },        // quick, leftwards
        { 80, 690, 400, 680, { -1, 1 } },     // quick, rightwards
        { 460, 150, 465, 700, { -1, 1, 0 } }, // quick, but downwards
    };
    for (const auto& c : cases) {
        pause_ms(1000);
        if (!drag_at(area, c.x0, c.y0, c.x1, c.y1, 6, 12))
            FAIL() << "no XTest extension to drag with";
        EXPECT_TRUE(run_until([&] { return spy.directions.size() == c.expected.size(); }, 15000));
        EXPECT_EQ(spy.directions, c.expected);
    }
    // A click is no swipe; the swipe seen after it comes from the next drag.
    pause_ms(1000);
    ASSERT_TRUE(click_at(area, 240, 700));
    pause_ms(1000);
    ASSERT_TRUE(drag_at(area, 400, 690, 80, 700, 6, 12));
    EXPECT_TRUE(run_until([&] { return spy.directions.size() == 4; }, 15000));
    EXPECT_EQ(spy.directions.back(), -1);
    stage.remove_swipe_handler(&spy, &SwipeSpy::on_swipe);
}

TEST(KeyInputTest, ControlQAndControlWQuit)
{
    if (!start_gtk())
        FAIL() << no_display;
    for (const char* key : { "q", "w" }) {
        SCOPED_TRACE(key);
        GameUnderTest game(480, 720);
        ASSERT_TRUE(game.wait_for_label("title"));
        GtkWidget* window = GTK_WIDGET(game.window().window());
        pause_ms(1000);
        if (!press_keys(window, { "Control_L", key }))
            FAIL() << "no XTest extension to type with";
        // Closed: gone from the screen, and the game ended with it.
        EXPECT_TRUE(run_until([&] { return !gtk_widget_get_mapped(window); }, 15000));
        EXPECT_FALSE(game.window().game().running());
    }
}


TEST(ActivationTest, MusicStopsInTheBackgroundAndComesBackOnce)
{
    if (!start_gtk())
        FAIL() << no_display;
    GameUnderTest game(480, 720);
    ASSERT_TRUE(game.wait_for_label("title"));
    desktop::GstAudio& audio = game.window().audio();
    // A first launch has no mute setting: everything sounds at 0.4.
    ASSERT_TRUE(run_until([&] { return audio.music_playing() == 1; }));
    EXPECT_NEAR(audio.volume(), 0.4, 1e-9);
    for (double v : audio.player_volumes())
        EXPECT_NEAR(v, 0.4, 1e-6);

    for (int round = 0; round < 2; ++round) {
        game.window().set_application_active(false);
        EXPECT_EQ(audio.music_playing(), 0u);
        game.window().set_application_active(true);
        EXPECT_EQ(audio.music_playing(), 1u);
    }
}
