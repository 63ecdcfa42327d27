#pragma once
// The monkey: the whole game on the headless platform under seeded random
// input, with the game's invariants checked after every step.

#include "engine/Stage.h"
#include "game/Game.h"
#include "game/common/RecordKeys.h"
#include "platform/fake/FakePlatform.h"

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace monkey {

// Reads one field of a class object by its name in the code.
class FieldReader final : public engine::FieldVisitor {
public:
    explicit FieldReader(std::string_view name)
        : m_name(name)
    {
    }
    void field(std::string_view n, int& v) override { take(n, v); }
    void field(std::string_view n, bool& v) override { take(n, v ? 1 : 0); }
    void field(std::string_view n, double& v) override { take(n, static_cast<long long>(v)); }
    void field(std::string_view, std::string&) override { }
    std::optional<long long> value;

private:
    void take(std::string_view n, long long v)
    {
        if (n == m_name)
            value = v;
    }
    std::string_view m_name;
};

inline std::optional<long long> field_of(const engine::Clip* clip, std::string_view name)
{
    if (!clip || !clip->behavior())
        return std::nullopt;
    FieldReader r(name);
    clip->behavior()->describe(r);
    return r.value;
}

inline long long as_int(const platform::StoredValue& v)
{
    if (auto* i = std::get_if<std::int64_t>(&v))
        return *i;
    return 0;
}

// Notes every scene that enters its "win" state, and the screens shown.
class WinWatch final : public engine::StageObserver {
public:
    void on_enter(const engine::Clip& clip, int state) override
    {
        if (clip.symbol().class_name == "EncounterScene" && clip.symbol().label_state("win") == state) {
            ++wins;
            ++all_wins;
        }
        if (!clip.parent())
            screens.insert(clip.symbol().label_at(state));
    }
    int wins = 0;
    int all_wins = 0;
    std::set<std::string> screens;
};

class Monkey {
public:
    Monkey(const engine::Library& library, std::uint64_t seed)
        : m_rng(seed)
        , m_seed(seed)
    {
        m_platform.set_application_id(game::build_settings().app_id);
        m_platform.set_sink([this](const std::string& line) {
            if (line == "flush")
                m_flushed = true;
        });
        m_game = std::make_unique<game::Game>(library, m_platform.device(), game::build_settings());
        m_game->stage().set_observer(&m_watch);
        m_game->launch();
    }

    // Runs until `frames` displayed frames have passed; returns a failure
    // message, or nothing.
    std::optional<std::string> run(long frames)
    {
        snapshot();
        long step = 0;
        while (m_frames < frames) {
            ++step;
            m_action.clear();
            act();
            if (!m_fault && after_step)
                m_fault = after_step();
            auto fault = m_fault ? m_fault : check();
            if (fault) {
                std::ostringstream out;
                out << "seed " << m_seed << ", step " << step << " (" << m_action << "): " << *fault;
                return out.str();
            }
        }
        return std::nullopt;
    }

    // What the run reached, so that a monkey stuck on one screen shows.
    const WinWatch& reached() const { return m_watch; }
    engine::Stage& stage() { return m_game->stage(); }

    // Runs after every displayed frame and every other action, with the
    // game's state as it then stands; a message it returns ends the run.
    std::function<std::optional<std::string>()> after_step;

private:
    engine::Clip* root() { return stage().root(); }
    double uniform() { return std::uniform_real_distribution<double>(0, 1)(m_rng); }
    int pick(int n) { return std::uniform_int_distribution<int>(0, n - 1)(m_rng); }

    void frames(int n)
    {
        for (int i = 0; i < n; ++i) {
            m_game->step_frame();
            m_platform.advance_clock(engine::Stage::frame_ms);
            ++m_frames;
            if (!m_fault && after_step)
                m_fault = after_step();
        }
    }

    // Clips that are shown and take clicks or presses.
    void buttons(engine::Clip& c, std::vector<engine::Clip*>& out)
    {
        if (!c.visible())
            return;
        if (c.has_any_handler(engine::PointerEvent::Click) || c.has_any_handler(engine::PointerEvent::Press))
            out.push_back(&c);
        for (auto& child : c.children())
            buttons(*child, out);
    }

    void tap(engine::Point p)
    {
        stage().press_at(p);
        stage().release_at(p);
    }

    void act()
    {
        // Keep the game's draws varied with the seed.
        std::vector<double> draws(8);
        for (auto& d : draws)
            d = uniform() * 0.999999;
        m_platform.queue_random(draws);

        double r = uniform();
        if (!root()) {
            m_action = "launch";
            m_game->launch();
            return;
        }
        if (r < 0.45) {
            std::vector<engine::Clip*> list;
            buttons(*root(), list);
            if (!list.empty()) {
                engine::Clip* b = list[static_cast<size_t>(pick(static_cast<int>(list.size())))];
                engine::Rect box = b->bounds();
                engine::Point centre = b->global_transform().apply({ box.x + box.w / 2, box.y + box.h / 2 });
                m_action = "tap " + b->path();
                tap(centre);
            }
            frames(1 + pick(3));
        } else if (r < 0.52) {
            m_action = "tap a point";
            tap({ uniform() * 640, uniform() * 960 });
        } else if (r < 0.75) {
            m_action = "frames";
            frames(1 + pick(40));
        } else if (r < 0.80) {
            m_action = "swipe";
            stage().swipe(pick(3) - 1);
        } else if (r < 0.83) {
            m_action = "deactivate and activate";
            stage().deactivate();
            frames(pick(3));
            stage().activate();
        } else if (r < 0.90) {
            auto views = m_platform.open_views();
            if (!views.empty()) {
                auto& v = views[static_cast<size_t>(pick(static_cast<int>(views.size())))];
                int what = pick(4);
                m_action = "web " + v.page + " " + std::to_string(what);
                if (what == 0 || what == 3)
                    m_platform.web_complete(v.page);
                else if (what == 1)
                    m_platform.web_error(v.page, "failed");
                else
                    m_platform.web_navigate(v.page, pick(2) ? "https://example.org/x" : "javascript:alert(1)");
            }
        } else if (r < 0.93) {
            m_action = "share";
            m_platform.share(static_cast<platform::ShareResult>(pick(3)));
        } else if (r < 0.96) {
            m_action = "music end";
            m_platform.end_music();
        } else if (r < 0.985) {
            m_action = "press, move, release";
            engine::Point p { uniform() * 640, uniform() * 960 };
            stage().press_at(p);
            stage().move_to({ uniform() * 640, uniform() * 960 });
            stage().release_at({ uniform() * 640, uniform() * 960 });
        } else {
            m_action = "quit and relaunch";
            m_game->quit();
            m_left_boot = false;
            m_game->launch();
        }
    }

    platform::StoredValue live(const std::string& key) const { return m_platform.live(m_game->settings().app_id, key); }
    platform::StoredValue saved(const std::string& key) const
    {
        return m_platform.saved(m_game->settings().app_id, key);
    }

    void snapshot()
    {
        for (int i = 1; i <= 53; ++i)
            m_wins[i] = as_int(live("e" + std::to_string(i)));
        m_senka = as_int(live("senka"));
        m_watch.wins = 0;
    }

    std::optional<std::string> check()
    {
        if (auto hp = field_of(root(), "hp"); hp && (*hp < 0 || *hp > 100))
            return "hp " + std::to_string(*hp);

        if (root()) {
            static const std::vector<int> label_states = { 10, 15, 20, 25, 30, 35 };
            int s = root()->state();
            if (s != 1)
                m_left_boot = true;
            bool on_label = std::find(label_states.begin(), label_states.end(), s) != label_states.end();
            if (!(on_label || (s == 1 && !m_left_boot)))
                return "AppRoot shows state " + std::to_string(s);
        }

        long long senka = as_int(live("senka"));
        if (senka < m_senka)
            return "senka fell from " + std::to_string(m_senka) + " to " + std::to_string(senka);
        if (root())
            if (auto day = field_of(root()->child("game"), "senme"); day && senka < *day)
                return "senka " + std::to_string(senka) + " below day " + std::to_string(*day);

        int rises = 0;
        for (int i = 1; i <= 53; ++i) {
            long long now = as_int(live("e" + std::to_string(i)));
            if (now != m_wins[i] && now != m_wins[i] + 1)
                return "e" + std::to_string(i) + " went from " + std::to_string(m_wins[i]) + " to " + std::to_string(now);
            rises += now != m_wins[i];
        }
        if (rises > m_watch.wins)
            return std::to_string(rises) + " win counters rose after " + std::to_string(m_watch.wins) + " won fights";

        for (auto key : game::item_slot_keys) {
            long long slot = as_int(live(std::string(key)));
            if (slot < 0 || slot > 9)
                return "slot " + std::string(key) + " holds " + std::to_string(slot);
        }

        int banners = 0;
        for (auto& v : m_platform.open_views())
            banners += v.page == "ad.html" || v.page == "ad2.html";
        if (banners > 1)
            return std::to_string(banners) + " banner views";
        if (stage().running_timer_count() > 2)
            return std::to_string(stage().running_timer_count()) + " timers running";

        if (m_flushed) {
            m_flushed = false;
            for (auto& key : game::all_record_keys)
                if (live(std::string(key.name)) != saved(std::string(key.name)))
                    return "after a flush the stored " + std::string(key.name) + " differs from the live one";
        }
        snapshot();
        return std::nullopt;
    }

    fake::Platform m_platform;
    std::unique_ptr<game::Game> m_game;
    WinWatch m_watch;
    std::mt19937_64 m_rng;
    std::uint64_t m_seed;
    long m_frames = 0;
    bool m_flushed = false;
    bool m_left_boot = false;
    std::string m_action;
    std::optional<std::string> m_fault;
    std::map<int, long long> m_wins;
    long long m_senka = 0;
};

inline long env_number(const char* name, long fallback)
{
    const char* v = std::getenv(name);
    return v ? std::strtol(v, nullptr, 10) : fallback;
}

}
