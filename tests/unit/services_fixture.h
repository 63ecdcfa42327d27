#pragma once
// The service clips on a small host library of their own: an AppRoot with the
// labels "title", "setup", "cm" and "album", the music player, the banner and
// the pop-up window on every screen, a title with the privacy link, and an
// album stand-in with the two share buttons and the icon ad slot. Everything
// runs on the headless platform, whose transcript lines the tests read.

#include "engine/Library.h"
#include "engine/Stage.h"
#include "game/Game.h"
#include "platform/fake/FakePlatform.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

namespace services_test {

inline constexpr const char* host_library = R"json({
  "format": 1,
  "symbols": {
    "AppRoot": { "class": "AppRoot", "states": 5,
      "labels": { "title": 2, "setup": 3, "cm": 4, "album": 5 },
      "items": [
        { "clip": "Title", "name": "title", "states": 2 },
        { "clip": "SettingsScreen", "name": "setup", "states": 3 },
        { "clip": "GameOverAd", "name": "gameover", "states": 4 },
        { "clip": "Album", "name": "album", "states": 5 },
        { "clip": "Music", "name": "bgmc2", "states": [2, 5] },
        { "clip": "BannerAd", "name": "banner", "states": [2, 5] },
        { "clip": "AdWindow", "name": "adwindow", "states": [2, 5] }
      ] },
    "Music": { "class": "MusicPlayer", "states": 2, "items": [] },
    "Button": { "states": 4, "labels": { "off": 2 }, "actions": { "1": "stop", "4": { "goto": 1 } },
      "items": [ { "rect": [-60, -20, 120, 40], "fill": "#ff8800" } ] },
    "Mute": { "states": 2, "actions": { "1": "stop", "2": "stop" },
      "items": [ { "rect": [-60, -20, 120, 40], "fill": "#00aa00" } ] },
    "Title": { "actions": { "1": "stop" },
      "items": [ { "clip": "PrivacyLink", "name": "pBtn", "at": [470, 808] } ] },
    "PrivacyLink": { "class": "PrivacyLink", "states": 2, "labels": { "off": 1, "on": 2 },
      "items": [ { "rect": [-140, -24, 280, 48], "fill": "#ffffff" } ] },
    "SettingsScreen": { "class": "SettingsScreen",
      "items": [
        { "clip": "Mute", "name": "myuBtn", "at": [320, 480] },
        { "clip": "Button", "name": "reBtn", "at": [320, 590] },
        { "clip": "Button", "name": "jisyaBtn", "at": [320, 700] },
        { "clip": "Button", "name": "backBtn", "at": [320, 10] }
      ] },
    "GameOverAd": { "class": "GameOverAd",
      "items": [
        { "clip": "Button", "name": "reBtn", "at": [320, 718] },
        { "clip": "Button", "name": "closebtn", "at": [320, 812] }
      ] },
    "BannerAd": { "class": "BannerAd", "states": 5, "items": [] },
    "AdWindow": { "class": "AdWindow", "states": 3,
      "items": [ { "clip": "Button", "name": "cmwind_btn", "at": [320, 782], "states": 3 } ] },
    "Album": { "actions": { "1": "stop" },
      "items": [
        { "clip": "Button", "name": "twittBtn", "at": [225, 0] },
        { "clip": "Button", "name": "lineBtn", "at": [375, 0] },
        { "clip": "IconAdSlot", "name": "iconad" }
      ] },
    "IconAdSlot": { "class": "IconAdSlot", "states": 2, "items": [] },
    "Adm": { "items": [ { "rect": [0, 0, 160, 120], "fill": "#ffee00" } ] }
  }
})json";

inline constexpr std::int64_t clock_at_launch = fake::Platform::default_clock_ms;

class ServicesFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Every class the host names must be known; the host's AppRoot is
        // smaller than the game's, so its own needs are not held against it.
        auto needs = game::class_needs();
        needs["AppRoot"] = {};
        auto loaded = engine::parse_library(host_library, "services-host.json", needs);
        ASSERT_TRUE(loaded.library) << loaded.error;
        library = std::move(loaded.library);
        platform.set_application_id("test.services");
        platform.set_sink([this](const std::string& line) { lines.push_back(line); });
    }

    // The views log as they go, so the tree goes before the lines do.
    void TearDown() override { game.reset(); }

    // A fresh tree in AppRoot's state 1 (the launch), then the title.
    void launch()
    {
        game.reset();
        platform.set_clock(clock_at_launch);
        game = std::make_unique<game::Game>(*library, platform.device(), settings);
        game->launch();
        stage().root()->goto_and_stop("title");
        stage().collect();
    }

    // A new launch of the same game on the same record; the clock runs on.
    void relaunch()
    {
        game->quit();
        game->launch();
        stage().root()->goto_and_stop("title");
        stage().collect();
    }

    void go(const char* label)
    {
        stage().root()->goto_and_stop(label);
        stage().collect();
    }

    // Displayed frames, the clock and the stage's timers moving together.
    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            platform.advance_clock(engine::Stage::frame_ms);
            game->step_frame();
        }
    }
    void seconds(double s) { frames(static_cast<int>(std::lround(s * 30))); }

    engine::Stage& stage() { return game->stage(); }
    engine::Clip* find(const std::string& path) { return stage().root()->find(path); }
    engine::Clip& at(const std::string& path)
    {
        auto* c = find(path);
        if (!c)
            throw std::runtime_error("no clip at " + path);
        return *c;
    }

    // A press and a release on the clip, as a finger would make them.
    void click(const std::string& path)
    {
        auto& c = at(path);
        stage().press(c);
        stage().release(c);
    }

    std::vector<std::string> take()
    {
        auto out = std::move(lines);
        lines.clear();
        return out;
    }
    // The lines that start with `prefix`, in order.
    std::vector<std::string> take(const std::string& prefix)
    {
        std::vector<std::string> out;
        for (auto& l : take())
            if (l.rfind(prefix, 0) == 0)
                out.push_back(l);
        return out;
    }

    fake::Platform platform;
    game::Settings settings { "test.services", "ads.test:8080", "example.com/m", "example.com/m/line" };
    std::unique_ptr<engine::Library> library;
    std::unique_ptr<game::Game> game;
    std::vector<std::string> lines;
};

}
