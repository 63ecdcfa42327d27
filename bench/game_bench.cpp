// Speed of the game on the headless platform: start-up, the frame step of
// busy screens, drawing whole frames with Cairo, changing frames drawn into
// the retained picture, the share captures, long runs of simulated days and
// the memory of a long run. Drawing figures carry their ratio to a memset of
// one 640 x 960 frame taken in the same process. Figures and how to read
// them: bench/README.md.

#include "engine/Stage.h"
#include "game/Game.h"
#include "game/app/AppRoot.h"
#include "game/app/BootScreen.h"
#include "game/services/AdWindow.h"
#include "platform/fake/FakePlatform.h"
#include "render/Renderer.h"
#include "render/Retained.h"

#include <benchmark/benchmark.h>
#include <cairo.h>
#include <malloc.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <string>
#include <variant>
#include <vector>

namespace {

// The fill limit: one 640 x 960 RGBA frame written by memset.
constexpr size_t frame_bytes = 640 * 960 * 4;

void memset_frame(std::vector<unsigned char>& frame, int value)
{
    std::memset(frame.data(), value, frame.size());
    benchmark::ClobberMemory();
}

// The memset's time in ns, the median of many runs, taken once per process
// so that every drawing figure of the run is divided by the same anchor.
double memset_ns()
{
    static const double ns = [] {
        std::vector<unsigned char> frame(frame_bytes);
        std::vector<double> runs;
        for (int i = 0; i < 201; ++i) {
            auto start = std::chrono::steady_clock::now();
            memset_frame(frame, i & 0xff);
            runs.push_back(std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - start).count());
        }
        std::nth_element(runs.begin(), runs.begin() + 100, runs.end());
        return runs[100];
    }();
    return ns;
}

// Times the loop of a drawing benchmark and sets its ratio to the memset.
class MemsetRatio {
public:
    explicit MemsetRatio(benchmark::State& state)
        : m_state(state)
    {
        memset_ns();
    }
    void start() { m_start = std::chrono::steady_clock::now(); }
    void stop()
    {
        double ns = std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - m_start).count();
        if (m_state.iterations() > 0)
            m_state.counters["x memset"] = ns / static_cast<double>(m_state.iterations()) / memset_ns();
    }

private:
    benchmark::State& m_state;
    std::chrono::steady_clock::time_point m_start;
};

// Anchor: the memset of one frame.
void BM_MemsetFrame(benchmark::State& state)
{
    std::vector<unsigned char> frame(frame_bytes);
    int value = 0;
    MemsetRatio ratio(state);
    ratio.start();
    for (auto _ : state)
        memset_frame(frame, ++value & 0xff);
    ratio.stop();
    state.counters["memset ns"] = memset_ns();
}
BENCHMARK(BM_MemsetFrame)->Unit(benchmark::kMicrosecond);

// Anchor: Cairo paints a 640 x 960 frame and fills 20 rects on it.
void BM_CairoPaint20Rects(benchmark::State& state)
{
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 960);
    MemsetRatio ratio(state);
    ratio.start();
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        for (int i = 0; i < 20; ++i) {
            cairo_set_source_rgb(cr, i / 20.0, 0.5, 1 - i / 20.0);
            cairo_rectangle(cr, 10 + i * 30, 20 + i * 45, 120, 80);
            cairo_fill(cr);
        }
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    ratio.stop();
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_CairoPaint20Rects)->Unit(benchmark::kMicrosecond);

const engine::Library& game_library()
{
    static auto loaded = game::load_game_library(MV_DATA_DIR);
    if (!loaded.library) {
        std::fprintf(stderr, "%s\n", loaded.error.c_str());
        std::exit(1);
    }
    return *loaded.library;
}

// The whole game on a fresh headless device, launched.
struct Session {
    fake::Platform platform;
    std::unique_ptr<game::Game> game;

    Session()
    {
        auto settings = game::build_settings();
        platform.set_application_id(settings.app_id);
        platform.set_web_views_supported(false); // web views are not drawn nor timed here
        game = std::make_unique<game::Game>(game_library(), platform.device(), settings);
        game->launch();
    }

    engine::Clip& root() { return *game->stage().root(); }
    engine::Clip& at(const char* path)
    {
        engine::Clip* c = root().find(path);
        if (!c) {
            std::fprintf(stderr, "no clip at %s\n", path);
            std::exit(1);
        }
        return *c;
    }
    void tap(const char* path)
    {
        auto& c = at(path);
        game->stage().press(c);
        game->stage().release(c);
    }
    // Frames until AppRoot shows `label`; gives up after a minute of frames.
    void run_to(const char* label)
    {
        for (int i = 0; i < 30 * 60 && root().current_label() != label; ++i)
            game->step_frame();
        if (root().current_label() != label) {
            std::fprintf(stderr, "the game never reached \"%s\"\n", label);
            std::exit(1);
        }
    }
    // Settles a screen: its opening animations have played.
    void settle(int frames = 60)
    {
        for (int i = 0; i < frames; ++i)
            game->step_frame();
    }
};

// Slots 1 to 10 of the item list, filled with the item types 1 to 9 and 1.
void fill_item_slots(Session& s)
{
    const char* keys[] = { "ita", "itb", "itc", "itd", "ite", "itf", "itg", "ith", "iti", "itj" };
    for (int k = 0; k < 10; ++k)
        s.platform.preset(s.game->settings().app_id, keys[k], std::int64_t { k % 9 + 1 });
}

// Goes to a screen from the title, as a player would, and lets it settle:
// "notice" is the title under the notice window shown at launch, which the
// other screens close first; "use" is the first day's item list with every
// slot filled and the third slot chosen.
void open_screen(Session& s, const std::string& screen)
{
    s.run_to("title");
    s.settle();
    if (screen == "notice")
        return;
    if (s.at("adwindow").state() == game::AdWindow::shown_state)
        s.tap("adwindow.cmwind_btn");
    s.settle();
    if (screen == "title")
        return;
    if (screen == "album") {
        s.tap("title.albumBtn");
        s.run_to("album");
    } else {
        // The title empties the slots as it shows, so they are filled after it.
        if (screen == "use")
            fill_item_slots(s);
        s.tap("title.startBtn");
        s.run_to("game");
    }
    s.settle();
    if (screen == "use") {
        s.tap("game.scene.itemBtn");
        s.game->step_frame();
        s.tap("game.scene.itcBtn");
        if (s.at("game.scene").current_label() != "use" || s.at("game.scene.itjBtn").state() != 1) {
            std::fprintf(stderr, "the item list did not open with its slots filled\n");
            std::exit(1);
        }
    }
    s.settle();
}

const char* screens[] = { "notice", "title", "game", "use", "album" };

// Reading and checking the library file, as the program does before launch.
void BM_LoadLibrary(benchmark::State& state)
{
    for (auto _ : state) {
        auto loaded = game::load_game_library(MV_DATA_DIR);
        if (!loaded.library) {
            state.SkipWithError(loaded.error.c_str());
            break;
        }
        benchmark::DoNotOptimize(loaded.library.get());
    }
}
BENCHMARK(BM_LoadLibrary)->Unit(benchmark::kMillisecond);

// From a fresh tree in AppRoot's state 1 to the title menu: the boot screen's
// states, played one a frame, and the start-up work in its last.
void BM_StartUpToTitle(benchmark::State& state)
{
    for (auto _ : state) {
        Session s;
        s.run_to("title");
        benchmark::DoNotOptimize(s.root().state());
    }
}
BENCHMARK(BM_StartUpToTitle)->Unit(benchmark::kMillisecond);

void BM_FrameStep(benchmark::State& state)
{
    Session s;
    open_screen(s, screens[state.range(0)]);
    state.SetLabel(screens[state.range(0)]);
    for (auto _ : state)
        s.game->step_frame();
}
BENCHMARK(BM_FrameStep)->DenseRange(0, 4)->Unit(benchmark::kMicrosecond);

// The album while its pages ease: a swipe every 8 frames, from page 1 to
// page 4 and back, so that the strip, the pager and the pages' states change
// on every frame and the easing never comes to rest.
void BM_FrameStepAlbumTurning(benchmark::State& state)
{
    Session s;
    open_screen(s, "album");
    int page = 1, direction = -1; // a swipe to the left turns to the next page
    std::int64_t frames = 0;
    for (auto _ : state) {
        if (frames++ % 8 == 0) {
            direction = page == 4 ? 1 : page == 1 ? -1 : direction;
            s.game->stage().swipe(direction);
            page -= direction;
        }
        s.game->step_frame();
    }
    if (s.at("album.st").state() != page)
        state.SkipWithError("the pages did not turn as swiped");
}
BENCHMARK(BM_FrameStepAlbumTurning)->Unit(benchmark::kMicrosecond);

// One whole frame drawn into an image surface at `width` pixels, the stage
// scaled to fit, as the window draws it.
void BM_DrawFrame(benchmark::State& state)
{
    Session s;
    open_screen(s, screens[state.range(0)]);
    int width = static_cast<int>(state.range(1));
    int height = width * 3 / 2;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, width, height);
    state.SetLabel(std::string(screens[state.range(0)]) + " " + std::to_string(width) + "x" + std::to_string(height));
    MemsetRatio ratio(state);
    ratio.start();
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, width / engine::Stage::width, height / engine::Stage::height);
        render::draw_stage(cr, s.game->stage());
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    ratio.stop();
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_DrawFrame)->ArgsProduct({ { 0, 1, 2, 3, 4 }, { 640, 1080 } })->Unit(benchmark::kMillisecond);

// Screens whose picture changes from frame to frame in play, each set up by
// `open` and moved on by `step` before every frame.
struct ChangingScreen {
    const char* name;
    void (*open)(Session&);
    void (*step)(Session&, std::int64_t frame);
};

const ChangingScreen changing_screens[] = {
    // The album while its pages ease: a swipe every 8 frames, from page 1 to
    // page 4 and back.
    { "album-turning", [](Session& s) { open_screen(s, "album"); },
        [](Session& s, std::int64_t frame) {
            if (frame % 8 != 0)
                return;
            const std::int64_t turn = frame / 8 % 6; // three turns on, three back
            s.game->stage().swipe(turn < 3 ? -1 : 1);
        } },
    // The floating number rising and fading over the encounter after a won
    // fight, played anew when it has ended.
    { "floating-number",
        [](Session& s) {
            open_screen(s, "game");
            s.platform.queue_random({ 0.0 }); // the fight is won
            s.tap("game.scene.batBtn");
            s.settle(4);
        },
        [](Session& s, std::int64_t frame) {
            if (frame % 30 == 0)
                s.at("game.ten1").goto_and_play(2);
        } },
    // The boot screen's bar, sent back to its start before it would end.
    { "boot-bar", [](Session&) {},
        [](Session& s, std::int64_t) {
            engine::Clip& boot = s.at("boot");
            if (boot.state() >= game::BootScreen::state_count - 1)
                boot.goto_and_play(1);
        } },
};

// One stepped frame of a changing screen and its redraw into the retained
// picture at `width` pixels: only the damaged region is drawn again.
void BM_DrawChangingFrame(benchmark::State& state)
{
    const ChangingScreen& screen = changing_screens[state.range(0)];
    Session s;
    screen.open(s);
    int width = static_cast<int>(state.range(1));
    render::Placement placement { width, width * 3 / 2, width / engine::Stage::width, 0, 0, 1, 1, 1 };
    render::RetainedPicture picture;
    picture.update(s.game->stage(), placement);
    state.SetLabel(std::string(screen.name) + " " + std::to_string(width) + "x" + std::to_string(placement.height));
    std::int64_t frame = 0;
    const auto draws = picture.draws();
    MemsetRatio ratio(state);
    ratio.start();
    for (auto _ : state) {
        screen.step(s, frame++);
        s.game->step_frame();
        picture.update(s.game->stage(), placement);
    }
    ratio.stop();
    // A screen that stopped changing would measure nothing.
    if (picture.draws() - draws < static_cast<std::uint64_t>(frame) / 2)
        state.SkipWithError("the picture did not change on most frames");
}
BENCHMARK(BM_DrawChangingFrame)->ArgsProduct({ { 0, 1, 2 }, { 640, 1080 } })->Unit(benchmark::kMillisecond);

// The longest frame drawn (from scratch, at 640 pixels) over the first
// second of the album with its first 16 entries unlocked, just after the
// boot screen: cold (fonts and glyphs load on the way), or after the text
// warm-up that the window runs in the boot screen's frames. The caches are
// the process's, so run each alone:
//   morvaletzu-bench --benchmark_filter=BM_FirstAlbumSecond/0
void BM_FirstAlbumSecond(benchmark::State& state)
{
    const bool warmed = state.range(0) == 1;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, 640, 960);
    for (auto _ : state) {
        Session s;
        for (int e = 1; e <= 16; ++e)
            s.platform.preset(s.game->settings().app_id, "e" + std::to_string(e), std::int64_t { 1 });
        double warm_ms = 0;
        if (warmed) {
            auto start = std::chrono::steady_clock::now();
            render::TextWarmUp(game_library(), 1).run(1e9);
            warm_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
        }
        open_screen(s, "title");
        s.tap("title.albumBtn");
        double longest = 0;
        for (int frame = 0; frame < 30; ++frame) {
            s.game->step_frame();
            auto start = std::chrono::steady_clock::now();
            cairo_t* cr = cairo_create(surface);
            render::draw_stage(cr, s.game->stage());
            cairo_destroy(cr);
            longest = std::max(longest, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count());
        }
        state.counters["longest frame ms"] = longest;
        state.counters["warm-up ms"] = warm_ms;
    }
    state.SetLabel(warmed ? "after the warm-up" : "cold");
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_FirstAlbumSecond)->DenseRange(0, 1)->Unit(benchmark::kMillisecond)->Iterations(1);

// The in-game share picture: `game` of AppRoot, 640 x 730.
void BM_CaptureGame(benchmark::State& state)
{
    Session s;
    open_screen(s, "game");
    render::CairoCapture capture;
    for (auto _ : state) {
        auto picture = capture.capture(s.at("game"), 640, 730);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_CaptureGame)->Unit(benchmark::kMillisecond);

// The tweet card: a new `cgMc` clip drawn into 512 x 512.
void BM_CaptureCard(benchmark::State& state)
{
    Session s;
    s.run_to("title");
    render::CairoCapture capture;
    for (auto _ : state) {
        auto card = s.game->stage().make_detached("cgMc");
        auto picture = capture.capture(*card, 512, 512);
        benchmark::DoNotOptimize(picture);
    }
}
BENCHMARK(BM_CaptureCard)->Unit(benchmark::kMillisecond);

// One day won: a fight, its close button and the reward's close button, with
// a frame after every tap. A lost fight (the generator's draws are not
// steered) goes back to the title and starts a new run, as the run-end
// screen would; false then.
bool play_day(Session& s)
{
    s.platform.queue_random({ 0.0 }); // the fight is won
    s.tap("game.scene.batBtn");
    s.game->step_frame();
    if (s.at("game.scene").current_label() == "make") {
        s.root().goto_and_stop("title");
        s.tap("title.startBtn");
        s.game->step_frame();
        return false;
    }
    s.tap("game.scene.tojiBtn");
    s.game->step_frame();
    s.tap("game.reward.closebtn");
    s.game->step_frame();
    return true;
}

void BM_SimulatedDays(benchmark::State& state)
{
    const auto days = state.range(0);
    for (auto _ : state) {
        Session s;
        open_screen(s, "game");
        std::int64_t lost = 0;
        for (std::int64_t day = 0; day < days; ++day)
            lost += play_day(s) ? 0 : 1;
        state.counters["lost runs"] = static_cast<double>(lost);
        // The best record is the last day begun: proof that the days were played.
        auto best = s.platform.live(s.game->settings().app_id, "senka");
        auto* senka = std::get_if<std::int64_t>(&best);
        if (lost == 0 && (!senka || *senka != days + 1)) {
            state.SkipWithError("the days did not advance as tapped");
            break;
        }
    }
    state.SetItemsProcessed(state.iterations() * days);
}
BENCHMARK(BM_SimulatedDays)->Arg(100000)->Unit(benchmark::kMillisecond)->Iterations(1);

// Resident set size of the process, in MB.
double resident_mb()
{
    long pages = 0, resident = 0;
    std::ifstream("/proc/self/statm") >> pages >> resident;
    return static_cast<double>(resident) * static_cast<double>(::sysconf(_SC_PAGESIZE)) / 1e6;
}

// Heap in use, in MB.
double heap_mb() { return static_cast<double>(::mallinfo2().uordblks) / 1e6; }

// Memory over a long run: rounds of 1,000 days, each round ending in a visit
// to the album that turns all its pages; the retained picture is brought up
// to date every 10 days and on every frame of the album, as the window does,
// with its layers. The counters give the resident set and the heap in use
// after the first rounds, which fill the renderer's caches of day and HP
// texts, and at the end, and the layers' bytes at the end; equal figures
// mean that nothing grows with the length of a run.
void BM_LongRunMemory(benchmark::State& state)
{
    constexpr std::int64_t warm_up = 5;
    const auto rounds = warm_up + state.range(0);
    const render::Placement placement { 640, 960, 1, 0, 0, 1, 1, 1 };
    for (auto _ : state) {
        Session s;
        render::RetainedPicture picture;
        auto draw = [&] { picture.update(s.game->stage(), placement); };
        open_screen(s, "game");
        for (std::int64_t round = 1; round <= rounds; ++round) {
            for (int day = 0; day < 1000; ++day) {
                play_day(s);
                if (day % 10 == 0)
                    draw();
            }
            s.root().goto_and_stop("title");
            s.settle(); // the title's buttons take clicks once it has played in
            s.tap("title.albumBtn");
            s.run_to("album");
            for (int turn = 0; turn < 6; ++turn) {
                s.game->stage().swipe(turn < 3 ? -1 : 1);
                for (int frame = 0; frame < 10; ++frame) {
                    s.game->step_frame();
                    draw();
                }
            }
            s.tap("album.backBtn");
            s.run_to("title");
            s.settle();
            s.tap("title.startBtn");
            s.run_to("game");
            if (round == warm_up) {
                state.counters["rss start MB"] = resident_mb();
                state.counters["heap start MB"] = heap_mb();
            }
        }
        state.counters["rss end MB"] = resident_mb();
        state.counters["heap end MB"] = heap_mb();
        state.counters["layers end MB"] = static_cast<double>(picture.layer_bytes()) / 1e6;
    }
}
BENCHMARK(BM_LongRunMemory)->Arg(50)->Unit(benchmark::kMillisecond)->Iterations(1);

}
