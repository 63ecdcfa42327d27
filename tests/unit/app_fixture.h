#pragma once
// The whole game on the headless platform with the game's own library: the
// shell's classes are tested in the tree they live in. Transcript lines of
// the platform are collected in `lines`.

#include "engine/Stage.h"
#include "game/Game.h"
#include "game/app/AppRoot.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace app_test {

using Lines = std::vector<std::string>;

// Adds "enter PATH N" for every class-bound clip entering a state, as the
// scenario runner prints it (without the label).
class EnterLog final : public engine::StageObserver {
public:
    explicit EnterLog(Lines& lines)
        : m_lines(lines)
    {
    }
    void on_enter(const engine::Clip& clip, int state) override
    {
        m_lines.push_back("enter " + clip.path() + " " + std::to_string(state));
    }

private:
    Lines& m_lines;
};

class AppFixture : public ::testing::Test {
protected:
    static constexpr const char* app_id = "test.app";

    void SetUp() override
    {
        auto loaded = game::load_game_library(MV_DATA_DIR);
        ASSERT_TRUE(loaded.library) << loaded.error;
        library = std::move(loaded.library);
        platform.set_application_id(app_id);
        platform.set_sink([this](const std::string& line) { lines.push_back(line); });
        game = std::make_unique<game::Game>(*library, platform.device(), settings);
        game->stage().set_observer(&enter_log);
    }

    // The game goes before the platform that its channels and views use.
    void TearDown() override { game.reset(); }

    void frames(int n = 1)
    {
        for (int i = 0; i < n; ++i)
            game->step_frame();
    }

    // Launches and plays until the title menu and the music have set
    // themselves up; the pop-up window's page is left open.
    void to_title()
    {
        game->launch();
        frames(15); // the splash reaches its state 15 and hands over to "title"
        frames(1);  // the menu and the player enter their state 2
        ASSERT_EQ(root().current_label(), "title");
        lines.clear();
    }

    // Starts a run as the title's start button does, without the menu.
    void to_game()
    {
        root().goto_and_stop("game");
        ASSERT_NE(clip("game"), nullptr);
    }

    void click(const std::string& path)
    {
        engine::Clip* c = clip(path);
        ASSERT_NE(c, nullptr) << path;
        game->stage().press(*c);
        game->stage().release(*c);
    }

    engine::Clip& root() const { return *game->stage().root(); }
    engine::Clip* clip(const std::string& path) const { return root().find(path); }
    game::AppRoot& app() const { return *root().as<game::AppRoot>(); }

    void preset(const char* key, platform::StoredValue v) { platform.preset(app_id, key, v); }
    platform::StoredValue live(std::string_view key) const { return platform.live(app_id, key); }

    Lines take()
    {
        Lines out = std::move(lines);
        lines.clear();
        return out;
    }
    // The lines of `from` that begin with `prefix`, in order.
    static Lines only(const Lines& from, const std::string& prefix)
    {
        Lines out;
        std::copy_if(from.begin(), from.end(), std::back_inserter(out),
            [&](const std::string& l) { return l.starts_with(prefix); });
        return out;
    }

    fake::Platform platform;
    game::Settings settings { app_id, "ads.example", "share.example/s", "line.example/l" };
    std::unique_ptr<engine::Library> library;
    std::unique_ptr<game::Game> game;
    Lines lines;
    EnterLog enter_log { lines };
};

}
