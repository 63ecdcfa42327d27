#include "sim/Runner.h"

#include "engine/Behavior.h"
#include "engine/Stage.h"
#include "game/Game.h"
#include "platform/fake/FakePlatform.h"
#include "platform/fake/Values.h"
#include "render/Renderer.h"
#include "sim/Script.h"
#include "sim/Shot.h"

#include <cctype>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <functional>
#include <limits>
#include <map>
#include <optional>

// Index: argument readers, the enter log and field lookup, then Session: the
// state of one script's run, its steps and its checks.

namespace sim {

namespace {

// One `frame` or `wait` step covers at most an hour of stage time: a longer
// one would run for hours, and past some length 33 ms no longer changes a
// remaining time held as a double, so it would never end.
constexpr std::int64_t max_frames = 108'000;
constexpr std::int64_t max_wait_ms = 3'600'000;

// A script that cannot be run from this line on.
struct ScriptError {
    std::string message;
};

// A check that did not hold.
struct Failure {
    std::string expected;
    std::string got;
};

// Takes the whole word or throws, so "12px" is refused rather than read as 12. from_chars knows no
// leading plus sign, so one is skipped by hand; it does accept "inf" and "nan", which the isfinite
// test turns away.
double read_real(const std::string& word, const char* what)
{
    double v = 0;
    const char* first = word.data();
    const char* last = word.data() + word.size();
    if (first != last && *first == '+')
        ++first;
    auto [end, ec] = std::from_chars(first, last, v);
    if (word.empty() || ec != std::errc {} || end != last || !std::isfinite(v))
        throw ScriptError { std::string(what) + " must be a number, not '" + word + "'" };
    return v;
}

// Like read_real, but a leading plus sign is not skipped, so "+5" throws. A number beyond 64 bits
// makes from_chars report an error and throws as well.
std::int64_t read_int(const std::string& word, const char* what)
{
    std::int64_t v = 0;
    auto [end, ec] = std::from_chars(word.data(), word.data() + word.size(), v);
    if (word.empty() || ec != std::errc {} || end != word.data() + word.size())
        throw ScriptError { std::string(what) + " must be an integer, not '" + word + "'" };
    return v;
}

// The match is exact, case included: "On" is neither "on" nor "off" and throws.
bool read_switch(const std::string& word, const char* on, const char* off)
{
    if (word == on)
        return true;
    if (word == off)
        return false;
    throw ScriptError { "expected '" + std::string(on) + "' or '" + off + "', not '" + word + "'" };
}

// A text as a script would quote it.
std::string escaped(const std::string& text)
{
    std::string out;
    for (char c : text) {
        // A line break becomes two visible characters, so a quoted text stays on one line of a
        // message.
        if (c == '\n')
            out += "\\n";
        else if (c == '"' || c == '\\')
            out += std::string("\\") + c;
        else
            out += c;
    }
    return out;
}

// The words of a step as the script wrote them, quoted where they must be.
std::string join(const std::vector<std::string>& words, size_t from)
{
    std::string out;
    for (size_t i = from; i < words.size(); ++i) {
        if (i > from)
            out += ' ';
        const std::string& w = words[i];
        // An empty word has to be quoted or it would vanish from the message, and one with a blank
        // would read as two words.
        if (w.empty() || w.find_first_of(" \t\n\"\\#") != std::string::npos)
            out += "\"" + escaped(w) + "\"";
        else
            out += w;
    }
    return out;
}

// Turns each entered state into one line, such as "enter root.menu 3 open" for a clip with the
// label "open" at state 3. When several labels stand at the same state, only the first in the
// symbol's list is printed; without one the line ends at the number.
class EnterLog final : public engine::StageObserver {
public:
    explicit EnterLog(std::function<void(const std::string&)> emit)
        : m_emit(std::move(emit))
    {
    }
    void on_enter(const engine::Clip& clip, int state) override
    {
        std::string line = "enter " + clip.path() + " " + std::to_string(state);
        for (auto& [label, at] : clip.symbol().labels)
            if (at == state) {
                line += " " + label;
                break;
            }
        m_emit(line);
    }

private:
    std::function<void(const std::string&)> m_emit;
};

// Finds one field of a class object by its name in the code.
class FieldFinder final : public engine::FieldVisitor {
public:
    // Keeps a view of the name, not a copy, so the string must outlive the call to describe().
    explicit FieldFinder(std::string_view name)
        : m_name(name)
    {
    }
    void field(std::string_view name, int& v) override { take(name, &v, nullptr, nullptr, nullptr); }
    void field(std::string_view name, bool& v) override { take(name, nullptr, &v, nullptr, nullptr); }
    void field(std::string_view name, double& v) override { take(name, nullptr, nullptr, &v, nullptr); }
    void field(std::string_view name, std::string& v) override { take(name, nullptr, nullptr, nullptr, &v); }

    bool found() const { return m_found; }
    // The one pointer that is set tells the field's type. It points into the class object itself,
    // so it is good only while that object lives, and writing through it changes the game.
    int* as_int = nullptr;
    bool* as_bool = nullptr;
    double* as_real = nullptr;
    std::string* as_text = nullptr;

private:
    void take(std::string_view name, int* i, bool* b, double* d, std::string* s)
    {
        // The first field with the name wins; a later one of the same name must not replace the
        // pointers already taken.
        if (m_found || name != m_name)
            return;
        m_found = true;
        as_int = i;
        as_bool = b;
        as_real = d;
        as_text = s;
    }
    std::string_view m_name;
    bool m_found = false;
};

std::string hex_colour(uint32_t rgb)
{
    char buf[8];
    // The mask drops anything above 24 bits, which keeps the result at six digits; with the
    // closing zero that is seven of the eight bytes. For example, 255 gives "0000ff".
    std::snprintf(buf, sizeof buf, "%06x", rgb & 0xffffffu);
    return buf;
}

}

struct Runner::Session {
    Runner& runner;
    fake::Platform platform;
    // Declared after the platform so that it goes first: the game's views and
    // channels unregister from the platform as they go.
    std::unique_ptr<game::Game> game;
    // The game's stage is handed a plain pointer to this observer. The destructor resets the game
    // in its body, before any member goes, so the observer outlives the stage that uses it.
    std::unique_ptr<EnterLog> enter_log;
    // Between steps this stays below one frame's length, as wait() displays a frame whenever the
    // sum reaches it.
    double since_frame = 0; // stage time since the last displayed frame

    explicit Session(Runner& r)
        : runner(r)
    {
        platform.set_application_id(r.m_settings.app_id);
        platform.set_sink([this](const std::string& line) { emit(line); });
        platform.set_picture_sink([this](const platform::Picture& p) { write_picture(p); });
        enter_log = std::make_unique<EnterLog>([this](const std::string& line) { emit(line); });
    }
    // What the game lets go when a script ends is not part of its story.
    ~Session()
    {
        // The sink has to go before the game, or lines sent during the teardown would still reach
        // the transcript. A quit step destroys the game with the sink in place, so there they do
        // appear.
        platform.set_sink(nullptr);
        game.reset();
    }

    void emit(const std::string& line) { runner.m_out << line << '\n'; }

    void write_picture(const platform::Picture& picture)
    {
        if (runner.m_options.pictures.empty())
            return;
        // The counter belongs to the Runner and not to the session, so numbering goes on across
        // scripts: if the first writes three pictures, the next begins with 4.png. A failed write
        // uses up its number and is reported, but does not end the run.
        int n = ++runner.m_pictures_written;
        auto path = runner.m_options.pictures / (std::to_string(n) + ".png");
        if (!render::write_png(picture, path.string()))
            runner.m_err << "cannot write the picture " << path.string() << '\n';
    }

    // --- the tree ---

    engine::Stage& stage()
    {
        // Throws instead of returning null, so some steps call stage() for this test alone before
        // they touch `game` directly.
        if (!game || !game->running())
            throw ScriptError { "the app is not running (no launch)" };
        return game->stage();
    }

    // Both "root.menu" and "menu" lead to the same clip, since paths are searched from the root.
    // Gives null, and does not throw, when no app is running, so a check that something does not
    // exist also holds before a launch.
    engine::Clip* find(std::string_view path) const
    {
        if (!game || !game->running())
            return nullptr;
        engine::Clip* root = game->stage().root();
        if (path == "root")
            return root;
        if (path.starts_with("root."))
            path.remove_prefix(5);
        if (path.empty())
            return nullptr;
        return root->find(path);
    }

    // For steps that need the clip to be there. With no app running the message is still that the
    // path names no clip, because find() gives null in both cases.
    engine::Clip& clip(const std::string& path) const
    {
        engine::Clip* c = find(path);
        if (!c)
            throw ScriptError { "'" + path + "' names no clip" };
        return *c;
    }

    // The last component of `path` names a text field of the clip before it.
    engine::TextField& text_field(const std::string& path) const
    {
        // Splits at the last dot: "root.menu.title" is the field "title" of the clip "root.menu",
        // while a bare "title" is looked up on the root.
        auto dot = path.rfind('.');
        std::string owner = dot == std::string::npos ? "root" : path.substr(0, dot);
        std::string name = dot == std::string::npos ? path : path.substr(dot + 1);
        engine::Clip* c = find(owner);
        if (!c)
            throw ScriptError { "'" + owner + "' names no clip" };
        engine::TextField* f = c->text(name);
        if (!f)
            throw ScriptError { "'" + path + "' names no text field that stands now" };
        return *f;
    }

    // Lets the class object describe its fields to a finder and returns the finder, whose pointer
    // leads into that object. Callers use it at once, within the same step, before the game can
    // run again and drop the clip.
    FieldFinder field(const std::string& path, const std::string& name) const
    {
        engine::Clip& c = clip(path);
        if (!c.behavior())
            throw ScriptError { "'" + path + "' has no class object" };
        FieldFinder finder(name);
        c.behavior()->describe(finder);
        if (!finder.found())
            throw ScriptError { "the class of '" + path + "' has no field '" + name + "'" };
        return finder;
    }

    // --- time ---

    void one_frame()
    {
        // The clock moves first, so that code run by the frame reads the time at the frame's end.
        // There is no test for a game here; callers must have gone through stage() before.
        platform.advance_clock(engine::Stage::frame_ms);
        game->step_frame();
        since_frame = 0;
    }

    // Passes stage time and displays a frame each time a full frame's length has gathered,
    // carrying the rest over in since_frame. If a frame took 40 ms, a wait of 100 would run two
    // frames and keep 20; a wait of 30 after it would advance 20, display a frame and keep 10.
    void wait(double ms)
    {
        // Rounding can leave a sum a hair short of a frame, which would delay that frame to the
        // next wait. The tolerance counts it as full, and the max() below then stops `left` from
        // falling under zero.
        constexpr double eps = 1e-9;
        double left = ms;
        while (since_frame + left + eps >= engine::Stage::frame_ms) {
            double step = engine::Stage::frame_ms - since_frame;
            left = std::max(0.0, left - step);
            if (since_frame == 0) {
                one_frame();
            } else {
                // A frame already begun by an earlier wait: only its missing part is added before
                // it is displayed. stage() is asked again for each call, so an app that has
                // stopped in between ends the script with a message.
                platform.advance_clock(step);
                stage().advance(step);
                stage().frame();
                since_frame = 0;
            }
        }
        // What remains is shorter than a frame: time passes but nothing is displayed. A rest
        // within the tolerance is dropped.
        if (left > eps) {
            platform.advance_clock(left);
            stage().advance(left);
            since_frame += left;
        }
    }

    // --- steps ---

    void expect_args(const Step& s, size_t min, size_t max)
    {
        // The step's own word is not counted. For an expect step the name of the check is, so
        // "expect state root 3" has three arguments.
        size_t n = s.words.size() - 1;
        if (n < min || n > max)
            throw ScriptError { "'" + s.words[0] + "' takes " + (min == max ? std::to_string(min) : std::to_string(min) + " to " + std::to_string(max))
                + " argument" + (max == 1 ? "" : "s") + ", not " + std::to_string(n) };
    }

    platform::Size read_size(const Step& s)
    {
        expect_args(s, 2, 2);
        double w = read_real(s.words[1], "a width"), h = read_real(s.words[2], "a height");
        if (w < 0 || h < 0)
            throw ScriptError { "a size cannot be negative" };
        return { w, h };
    }

    // The hit test here serves the transcript only; the press and the release work from the point.
    void tap_at(engine::Point p, const std::string& what)
    {
        engine::Stage& st = stage();
        engine::Clip* hit = st.hit_test(p);
        // Logged before the press, which may change the tree so that the clip has another path or
        // is gone.
        emit(what + " -> " + (hit ? hit->path() : "nothing"));
        st.press_at(p);
        // The press can end the app, so the stage is fetched afresh and the release is left out
        // when nothing runs any more.
        if (game && game->running())
            game->stage().release_at(p);
    }

    void step(const Step& s)
    {
        const auto& w = s.words;
        const std::string& cmd = w[0];
        if (cmd == "screen") {
            platform.set_visible_bounds(read_size(s));
        } else if (cmd == "resolution") {
            platform.set_resolution(read_size(s));
        } else if (cmd == "stage") {
            platform.set_stage_size(read_size(s));
        } else if (cmd == "platform") {
            expect_args(s, 1, 1);
            platform.set_platform_name(w[1]);
        } else if (cmd == "webviews") {
            expect_args(s, 1, 1);
            platform.set_web_views_supported(read_switch(w[1], "on", "off"));
        } else if (cmd == "social") {
            expect_args(s, 1, 1);
            platform.set_social_supported(read_switch(w[1], "on", "off"));
        } else if (cmd == "composer") {
            expect_args(s, 1, 1);
            platform.set_composer_available(read_switch(w[1], "on", "off"));
        } else if (cmd == "random") {
            if (w.size() < 2)
                throw ScriptError { "'random' takes at least one value" };
            std::vector<double> values;
            for (size_t i = 1; i < w.size(); ++i) {
                double r = read_real(w[i], "a random value");
                if (r < 0 || r >= 1)
                    throw ScriptError { "a random value lies in [0, 1), not " + w[i] };
                values.push_back(r);
            }
            platform.queue_random(std::move(values));
        } else if (cmd == "clock") {
            expect_args(s, 1, 1);
            platform.set_clock(read_int(w[1], "the clock"));
        } else if (cmd == "record") {
            expect_args(s, 2, 2);
            auto v = fake::parse_value(w[2]);
            if (!v)
                throw ScriptError { "'" + w[2] + "' is not a stored value" };
            platform.preset(runner.m_settings.app_id, w[1], *v);
        } else if (cmd == "set") {
            expect_args(s, 3, 3);
            set_field(w[1], w[2], w[3]);
        } else if (cmd == "launch") {
            expect_args(s, 0, 0);
            game.reset();
            game = std::make_unique<game::Game>(runner.m_library, platform.device(), runner.m_settings);
            game->stage().set_observer(enter_log.get());
            since_frame = 0;
            game->launch();
        } else if (cmd == "quit") {
            expect_args(s, 0, 0);
            stage();
            game->quit();
            game.reset();
        } else if (cmd == "frame") {
            expect_args(s, 0, 1);
            std::int64_t n = w.size() > 1 ? read_int(w[1], "a frame count") : 1;
            if (n < 0)
                throw ScriptError { "a frame count cannot be negative" };
            if (n > max_frames)
                throw ScriptError { "a frame count is at most " + std::to_string(max_frames) + " (one hour), not " + w[1] };
            stage();
            for (std::int64_t i = 0; i < n; ++i)
                one_frame();
        } else if (cmd == "wait") {
            expect_args(s, 1, 1);
            double ms = read_real(w[1], "a time");
            if (ms < 0)
                throw ScriptError { "a time cannot be negative" };
            if (ms > max_wait_ms)
                throw ScriptError { "a time is at most " + std::to_string(max_wait_ms) + " ms (one hour), not " + w[1] };
            stage();
            wait(ms);
        } else if (cmd == "tap") {
            expect_args(s, 1, 1);
            engine::Clip& c = clip(w[1]);
            engine::Rect b = c.bounds();
            engine::Point p = c.global_transform().apply({ b.x + b.w / 2, b.y + b.h / 2 });
            tap_at(p, "tap " + w[1]);
        } else if (cmd == "tapat") {
            expect_args(s, 2, 2);
            engine::Point p { read_real(w[1], "x"), read_real(w[2], "y") };
            tap_at(p, "tapat " + w[1] + " " + w[2]);
        } else if (cmd == "press" || cmd == "release" || cmd == "leave") {
            expect_args(s, 1, 1);
            engine::Clip& c = clip(w[1]);
            if (cmd == "press")
                stage().press(c);
            else if (cmd == "release")
                stage().release(c);
            else
                stage().roll_out(c);
        } else if (cmd == "swipe") {
            expect_args(s, 1, 1);
            int dir = w[1] == "left" ? -1 : w[1] == "right" ? 1 : w[1] == "none" ? 0 : 2;
            if (dir == 2)
                throw ScriptError { "a swipe is left, right or none, not '" + w[1] + "'" };
            stage().swipe(dir);
        } else if (cmd == "deactivate") {
            expect_args(s, 0, 0);
            stage().deactivate();
        } else if (cmd == "activate") {
            expect_args(s, 0, 0);
            stage().activate();
        } else if (cmd == "web") {
            web(s);
        } else if (cmd == "share") {
            expect_args(s, 1, 1);
            platform::ShareResult r = w[1] == "finished" ? platform::ShareResult::Finished
                : w[1] == "cancelled"                    ? platform::ShareResult::Cancelled
                : w[1] == "failed"                       ? platform::ShareResult::Failed
                                                         : throw ScriptError { "a share result is finished, cancelled or failed, not '" + w[1] + "'" };
            std::optional<engine::Stage::Dispatch> busy;
            if (game && game->running())
                busy.emplace(game->stage());
            if (!platform.share(r))
                throw ScriptError { "no share sheet or composer is waiting for a result" };
        } else if (cmd == "music") {
            expect_args(s, 1, 1);
            if (w[1] != "end")
                throw ScriptError { "the music step is 'music end'" };
            // With no music playing (or none that listens for its end) there
            // is nothing to notify, which is what a scenario may check.
            std::optional<engine::Stage::Dispatch> busy;
            if (game && game->running())
                busy.emplace(game->stage());
            platform.end_music();
        } else if (cmd == "shot") {
            expect_args(s, 1, 1);
            std::vector<ShotBox> boxes;
            for (auto& v : platform.open_views())
                boxes.push_back({ v.page, v.rect });
            auto bounds = platform.device().screen.visible_bounds();
            if (!write_shot(w[1], bounds, game && game->running() ? &game->stage() : nullptr, boxes))
                throw ScriptError { "cannot write the picture '" + w[1] + "'" };
        } else if (cmd == "expect") {
            expect(s);
        } else {
            throw ScriptError { "unknown step '" + cmd + "'" };
        }
    }

    void web(const Step& s)
    {
        const auto& w = s.words;
        // Tested before w[2] is read; the exact count depends on the kind of report and is checked
        // after it.
        if (w.size() < 3)
            throw ScriptError { "'web' takes a page and complete, error or navigate URL" };
        const std::string& page = w[1];
        const std::string& what = w[2];
        if (what == "navigate")
            expect_args(s, 3, 3);
        else if (what == "complete" || what == "error")
            expect_args(s, 2, 2);
        else
            throw ScriptError { "a web report is complete, error or navigate, not '" + what + "'" };
        std::optional<engine::Stage::Dispatch> busy;
        if (game && game->running())
            busy.emplace(game->stage());
        // Reading w[3] is in bounds here, as only navigate gets to it and that form has just been
        // held to three arguments.
        bool reached = what == "complete" ? platform.web_complete(page)
            : what == "error"             ? platform.web_error(page, "the page could not be loaded")
                                          : platform.web_navigate(page, w[3]);
        if (!reached)
            throw ScriptError { "no open web view shows '" + page + "'" };
    }

    // The field's own type decides how the word is read, and a word that does not suit it throws
    // before anything is written.
    void set_field(const std::string& path, const std::string& name, const std::string& value)
    {
        FieldFinder f = field(path, name);
        if (f.as_int) {
            // Read as 64 bits and then compared with the limits of int, so 3000000000 is refused
            // instead of being cut down to another number.
            std::int64_t v = read_int(value, "the value");
            if (v < std::numeric_limits<int>::min() || v > std::numeric_limits<int>::max())
                throw ScriptError { "the value " + value + " does not fit the field" };
            *f.as_int = static_cast<int>(v);
        } else if (f.as_bool) {
            *f.as_bool = read_switch(value, "true", "false");
        } else if (f.as_real) {
            // A stored value may be an integer or a real; both are accepted for a real field and
            // the integer is converted.
            auto v = fake::parse_value(value);
            if (!v || !(std::holds_alternative<double>(*v) || std::holds_alternative<std::int64_t>(*v)))
                throw ScriptError { "the value must be a number, not '" + value + "'" };
            *f.as_real = std::holds_alternative<double>(*v) ? std::get<double>(*v)
                                                            : static_cast<double>(std::get<std::int64_t>(*v));
        } else {
            *f.as_text = value;
        }
    }

    // Text comes back bare, so it can be compared with a script's word; quotes are added only when
    // a message is built.
    std::string field_value(const FieldFinder& f) const
    {
        if (f.as_int)
            return std::to_string(*f.as_int);
        if (f.as_bool)
            return *f.as_bool ? "true" : "false";
        if (f.as_real)
            return fake::format_real(*f.as_real);
        return *f.as_text;
    }

    // --- checks ---

    static void check(bool held, const Step& s, const std::string& got)
    {
        // Joining from word 1 leaves out "expect" itself, so a failed "expect state root 3" reads
        // "expected state root 3, got 1".
        if (!held)
            throw Failure { join(s.words, 1), got };
    }

    // An absolute tolerance for positions, alpha and scales, which come out of arithmetic and
    // seldom match a written decimal to the last bit.
    static bool near(double a, double b) { return std::abs(a - b) <= 1e-6; }

    // Keeps two kinds of trouble apart: a badly written check throws ScriptError and ends the run
    // with 2, while a well-written one that does not hold throws Failure and ends it with 1.
    void expect(const Step& s)
    {
        const auto& w = s.words;
        if (w.size() < 2)
            throw ScriptError { "'expect' needs a check" };
        const std::string& what = w[1];
        if (what == "state") {
            expect_args(s, 3, 3);
            auto want = read_int(w[3], "a state");
            int got = clip(w[2]).state();
            check(got == want, s, std::to_string(got));
        } else if (what == "label") {
            expect_args(s, 3, 3);
            std::string got = clip(w[2]).current_label();
            check(got == w[3], s, got.empty() ? "no label" : got);
        } else if (what == "text") {
            expect_args(s, 3, 3);
            const std::string& got = text_field(w[2]).text;
            check(got == w[3], s, "\"" + escaped(got) + "\"");
        } else if (what == "color") {
            expect_args(s, 3, 3);
            // Brought to the form hex_colour prints, so "#FF00A0" is compared as "ff00a0".
            std::string want = w[3];
            if (want.starts_with("#"))
                want.erase(0, 1);
            for (char& c : want)
                c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
            if (want.size() != 6 || want.find_first_not_of("0123456789abcdef") != std::string::npos)
                throw ScriptError { "a colour is RRGGBB, not '" + w[3] + "'" };
            std::string got = hex_colour(text_field(w[2]).color);
            check(got == want, s, got);
        } else if (what == "visible") {
            expect_args(s, 3, 3);
            bool want = read_switch(w[3], "true", "false");
            bool got = clip(w[2]).shown();
            check(got == want, s, got ? "true" : "false");
        } else if (what == "exists") {
            expect_args(s, 3, 3);
            bool want = read_switch(w[3], "true", "false");
            // Uses find() and not clip(), because a missing clip is an answer here and not an
            // error.
            bool got = find(w[2]) != nullptr;
            check(got == want, s, got ? "true" : "false");
        } else if (what == "x" || what == "y" || what == "alpha") {
            expect_args(s, 3, 3);
            double want = read_real(w[3], "a value");
            engine::Clip& c = clip(w[2]);
            double got = what == "x" ? c.x() : what == "y" ? c.y() : c.alpha();
            check(near(got, want), s, fake::format_real(got));
        } else if (what == "scale") {
            expect_args(s, 3, 3);
            double want = read_real(w[3], "a scale");
            engine::Clip& c = clip(w[2]);
            std::string got = fake::format_real(c.scale_x());
            // Any difference between the axes shows both in the message, even one within
            // tolerance. The check itself holds only when both are near the wanted scale.
            if (c.scale_y() != c.scale_x())
                got += " and " + fake::format_real(c.scale_y());
            check(near(c.scale_x(), want) && near(c.scale_y(), want), s, got);
        } else if (what == "field") {
            expect_args(s, 4, 4);
            FieldFinder f = field(w[2], w[3]);
            // The results are thrown away: these calls only make a word of the wrong type a script
            // error. The comparison below is of text, so an integer has to be spelled as it
            // prints, 7 and not 07.
            if (f.as_int)
                read_int(w[4], "the value");
            else if (f.as_bool)
                read_switch(w[4], "true", "false");
            std::string got = field_value(f);
            bool held = got == w[4];
            // A real that does not match as text gets a second chance as a number, since one value
            // can be written in several ways.
            if (f.as_real && !held) {
                auto v = fake::parse_value(w[4]);
                if (!v || !(std::holds_alternative<double>(*v) || std::holds_alternative<std::int64_t>(*v)))
                    throw ScriptError { "the value must be a number, not '" + w[4] + "'" };
                double want = std::holds_alternative<double>(*v) ? std::get<double>(*v)
                                                                 : static_cast<double>(std::get<std::int64_t>(*v));
                held = fake::same_value(platform::StoredValue { want }, platform::StoredValue { *f.as_real });
            }
            check(held, s, f.as_text ? "\"" + escaped(got) + "\"" : got);
        } else if (what == "key" || what == "saved") {
            expect_args(s, 3, 3);
            auto want = fake::parse_value(w[3]);
            if (!want)
                throw ScriptError { "'" + w[3] + "' is not a stored value" };
            auto got = what == "key" ? platform.live(runner.m_settings.app_id, w[2])
                                     : platform.saved(runner.m_settings.app_id, w[2]);
            // Values compare as they print, so an integer and a real of the
            // same value both hold "1800", as the transcript shows them.
            check(fake::format_value(got) == fake::format_value(*want), s, fake::format_value(got));
        } else if (what == "webviews") {
            expect_args(s, 2, 2);
            auto want = read_int(w[2], "a count");
            // Made signed so that a negative count in the script compares as a number and simply
            // fails to match.
            auto got = static_cast<std::int64_t>(platform.open_views().size());
            check(got == want, s, std::to_string(got));
        } else {
            throw ScriptError { "unknown check '" + what + "'" };
        }
    }
};

Runner::Runner(const engine::Library& library, game::Settings settings, std::ostream& transcript,
    std::ostream& errors, Options options)
    : m_library(library)
    , m_settings(std::move(settings))
    , m_out(transcript)
    , m_err(errors)
    , m_options(std::move(options))
{
}

Runner::~Runner() = default;

// The text is parsed to its end before anything runs, so a mistake in the last line stops the
// script before its first step.
int Runner::run(const std::string& name, std::string_view text)
{
    ParsedScript script = parse_script(text);
    if (script.error_line) {
        m_err << name << " line " << script.error_line << ": " << script.error << '\n';
        return 2;
    }
    // A new platform and no game for each script, so stored values, clock and settings do not
    // carry over from one run to the next.
    Session session(*this);
    for (const Step& s : script.steps) {
        try {
            session.step(s);
        } catch (const ScriptError& e) {
            // The transcript is flushed before the message is written, so that it comes out first
            // when both streams end in the same place.
            m_out.flush();
            m_err << name << " line " << s.line << ": " << e.message << '\n';
            return 2;
        } catch (const Failure& f) {
            // The first failed check ends the script; the steps after it are not run.
            m_out.flush();
            m_err << "FAIL line " << s.line << ": expected " << f.expected << ", got " << f.got << '\n';
            return 1;
        }
    }
    m_out.flush();
    return 0;
}

}
