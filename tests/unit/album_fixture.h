#pragma once

#include <glib.h>
// A headless album: the game's library and classes, a recording device, and
// a host root with the labels "title" (1) and "album" (2) in place of the
// app's root, so that the album can be shown, used and left on its own.

#include "engine/Stage.h"
#include "game/Game.h"
#include "game/Registrar.h"
#include "game/album/AlbumScreen.h"
#include "platform/Device.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <memory>
#include <string>
#include <vector>

namespace album_test {

class FakeRecord final : public platform::Record {
public:
    platform::StoredValue get(std::string_view key) const override
    {
        auto it = values.find(std::string(key));
        return it == values.end() ? platform::StoredValue {} : it->second;
    }
    void set(std::string_view key, platform::StoredValue v) override
    {
        values[std::string(key)] = v;
        ++writes;
    }
    void flush() override { ++flushes; }

    std::map<std::string, platform::StoredValue> values;
    int writes = 0;
    int flushes = 0;
};

class FakeStorage final : public platform::Storage {
public:
    platform::Record& open(std::string_view name) override { return records[std::string(name)]; }
    std::map<std::string, FakeRecord> records;
};

class FakeSystem final : public platform::System {
public:
    std::string application_id() const override { return "test.album"; }
    std::string platform_name() const override { return "Linux"; }
    std::int64_t now_ms() const override { return 1700000000000; }
    double random() override { return 0.5; }
    void trace(const std::string& line) override { traces.push_back(line); }
    std::vector<std::string> traces;
};

class FakeAudio final : public platform::Audio {
public:
    void set_mix_with_others() override { }
    void set_volume(double) override { }
    void play_effect(const std::string& name) override { effects.push_back(name); }
    std::unique_ptr<platform::Music> open_stream(const std::string&) override { return nullptr; }
    std::vector<std::string> effects;
};

class FakeScreen final : public platform::Screen {
public:
    platform::Size visible_bounds() const override { return { 640, 960 }; }
    platform::Size resolution() const override { return { 640, 960 }; }
    platform::Size stage_size() const override { return { 640, 960 }; }
};

class NoWebViews final : public platform::WebViews {
public:
    bool supported() const override { return false; }
    std::unique_ptr<platform::WebView> create() override { return nullptr; }
};

class FakeOpener final : public platform::Opener {
public:
    void open(const std::string& url, const std::string& window) override { opened.push_back({ url, window }); }
    std::string escape_component(const std::string& text) const override
    {
        char* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
        std::string out = escaped;
        g_free(escaped);
        return out;
    }
    std::vector<std::pair<std::string, std::string>> opened;
};

class FakeSocial final : public platform::Social {
public:
    struct Composed {
        std::string text;
        int width, height;
    };
    bool supported() const override { return is_supported; }
    void start() override { is_started = true; }
    bool started() const override { return is_started; }
    bool composer_available() const override { return has_composer; }
    void open_composer(const std::string& text, const platform::Picture& pic,
        std::function<void(platform::ShareResult)> done) override
    {
        composed.push_back({ text, pic.width, pic.height });
        if (done)
            done(platform::ShareResult::Finished);
    }
    void open_share_sheet(const std::string&, const std::string&, const platform::Picture&,
        std::function<void(platform::ShareResult)>) override
    {
        ++sheets;
    }

    bool is_supported = true;
    bool is_started = true;
    bool has_composer = true;
    std::vector<Composed> composed;
    int sheets = 0;
};

// Records which symbol it was asked to draw; the picture is plain white.
class FakeCapture final : public platform::Capture {
public:
    platform::Picture capture(const engine::Clip& clip, int width, int height) override
    {
        captured.push_back(clip.symbol().name);
        platform::Picture p;
        p.width = width;
        p.height = height;
        p.rgb.assign(static_cast<size_t>(width) * static_cast<size_t>(height) * 3, 0xff);
        return p;
    }
    std::vector<std::string> captured;
};

// Stands in for the icon ad slot: notes what the album looks like at the
// moment the slot is sent to a state.
class IconSlotSpy final : public engine::Behavior {
public:
    struct Entry {
        int state;
        bool album_handlers; // any click handler left on the album's buttons
        size_t swipe_handlers, frame_handlers;
        std::string host_label;
    };
    void enter(int state) override
    {
        clip().stop();
        engine::Clip& album = *clip().parent();
        bool handlers = false;
        for (const char* b : { "twittBtn", "lineBtn", "backBtn", "st.leftBtn", "st.rightBtn" })
            handlers = handlers || album.find(b)->has_any_handler(engine::PointerEvent::Click);
        log().push_back({ state, handlers, stage().swipe_handler_count(), stage().frame_handler_count(),
            stage().root()->current_label() });
    }
    static std::vector<Entry>& log()
    {
        static std::vector<Entry> entries;
        return entries;
    }
};

// The album on a host root, with the game's library from the data folder.
// The icon ad slot is replaced by a spy, so that the album is tested apart
// from the slot's own work.
class AlbumFixture : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto loaded = load_for_album();
        ASSERT_TRUE(loaded.library) << loaded.error;
        library = std::move(loaded.library);
        engine::Symbol host;
        host.name = "AlbumTestHost";
        host.states = 2;
        host.labels = { { "title", 1 }, { "album", 2 } };
        host.actions = { { 1, { engine::Action::Kind::Stop, 1 } }, { 2, { engine::Action::Kind::Stop, 2 } } };
        engine::Item album;
        album.kind = engine::ItemKind::Clip;
        album.name = "album";
        album.symbol = "AlbumScreen";
        album.span = { 2, 2 };
        host.items.push_back(album);
        library->add(host);

        engine::Symbol slot;
        slot.name = "IconAdSlot";
        slot.class_name = "AlbumTestIconSlotSpy";
        slot.states = 2;
        library->add(slot);

        game::game_classes().bind(registry, context);
        registry.add("AlbumTestIconSlotSpy", [] { return std::make_unique<IconSlotSpy>(); });
        IconSlotSpy::log().clear();
        relaunch();
    }

    // The game's library, checked against the needs of every game class;
    // classes of the file that the game does not (yet) register are let
    // through, since the album never makes their clips.
    static engine::LoadResult load_for_album()
    {
        const std::filesystem::path file = std::filesystem::path(MV_DATA_DIR) / "library.json";
        std::ifstream in(file);
        std::stringstream text;
        text << in.rdbuf();
        auto needs = game::class_needs();
        auto json = nlohmann::json::parse(text.str(), nullptr, false);
        if (json.is_object() && json.contains("symbols") && json["symbols"].is_object())
            for (auto& [name, symbol] : json["symbols"].items())
                if (symbol.is_object() && symbol.contains("class") && symbol["class"].is_string())
                    needs.try_emplace(symbol["class"].get<std::string>());
        return engine::parse_library(text.str(), file.string(), needs);
    }

    // A fresh tree on the same library, on the host's title state.
    void relaunch()
    {
        stage.reset();
        stage = std::make_unique<engine::Stage>(*library, registry);
        stage->create_root("AlbumTestHost");
        audio.effects.clear();
    }

    void TearDown() override { stage.reset(); }

    // Shows the album, as the title menu's album button does.
    void show() { stage->root()->goto_and_stop("album"); }

    void frames(int n = 1)
    {
        for (int i = 0; i < n; ++i) {
            stage->advance(engine::Stage::frame_ms);
            stage->frame();
        }
    }

    // Presses and releases at the centre of the clip's bounds, through hit
    // testing; returns what the press reached.
    engine::Clip* tap(const std::string& path)
    {
        engine::Clip* c = stage->root()->find(path);
        EXPECT_NE(c, nullptr) << path;
        if (!c)
            return nullptr;
        engine::Rect b = c->bounds();
        engine::Point centre = c->global_transform().apply({ b.x + b.w / 2, b.y + b.h / 2 });
        engine::Clip* hit = stage->hit_test(centre);
        stage->press_at(centre);
        stage->release_at(centre);
        return hit;
    }

    engine::Clip* clip(const std::string& path) const { return stage->root()->find(path); }
    game::AlbumScreen& album() const { return *clip("album")->as<game::AlbumScreen>(); }
    double x_of(const std::string& path) const { return clip(path)->x(); }
    int state_of(const std::string& path) const { return clip(path)->state(); }
    FakeRecord& record() { return storage.records["test.album"]; }
    std::vector<std::string> take_effects() { return std::exchange(audio.effects, {}); }

    FakeSystem system;
    FakeAudio audio;
    FakeStorage storage;
    FakeScreen screen;
    NoWebViews web_views;
    FakeOpener opener;
    FakeSocial social;
    FakeCapture capture;
    platform::Device device { system, audio, storage, screen, web_views, opener, social, capture };
    game::Settings settings { "test.album", "ads.example", "share.example/s", "line.example/l" };
    game::Context context { device, settings };

    std::unique_ptr<engine::Library> library;
    engine::ClassRegistry registry;
    std::unique_ptr<engine::Stage> stage;
};

}
