// Speed of the game on the headless platform: start-up, the frame step of
// busy screens, drawing whole frames with Cairo, the share captures and long
// runs of simulated days. Figures and how to read them: bench/README.md.

#include "engine/Stage.h"
#include "game/Game.h"
#include "game/app/AppRoot.h"
#include "platform/fake/FakePlatform.h"
#include "render/Renderer.h"

#include <benchmark/benchmark.h>
#include <cairo.h>

#include <cstdio>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <variant>

namespace {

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

// Goes to a screen from the title and lets it settle.
void open_screen(Session& s, const std::string& screen)
{
    s.run_to("title");
    s.settle();
    if (screen == "game")
        s.tap("title.startBtn");
    else if (screen == "album")
        s.tap("title.albumBtn");
    if (screen != "title")
        s.run_to(screen.c_str());
    s.settle();
}

const char* screens[] = { "title", "game", "album" };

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
BENCHMARK(BM_FrameStep)->DenseRange(0, 2)->Unit(benchmark::kMicrosecond);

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
    for (auto _ : state) {
        cairo_t* cr = cairo_create(surface);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_paint(cr);
        cairo_scale(cr, width / engine::Stage::width, height / engine::Stage::height);
        render::draw_stage(cr, s.game->stage());
        cairo_destroy(cr);
        cairo_surface_flush(surface);
    }
    cairo_surface_destroy(surface);
}
BENCHMARK(BM_DrawFrame)->ArgsProduct({ { 0, 1, 2 }, { 640, 1080 } })->Unit(benchmark::kMillisecond);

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

// Simulated days, each a fight that is won and a reward closed, with a frame
// after every tap. A lost fight (the generator's draws are not steered) goes
// back to the title and starts a new run, as the run-end screen would.
void BM_SimulatedDays(benchmark::State& state)
{
    const auto days = state.range(0);
    for (auto _ : state) {
        Session s;
        open_screen(s, "game");
        std::int64_t lost = 0;
        for (std::int64_t day = 0; day < days; ++day) {
            s.platform.queue_random({ 0.0 }); // the fight is won
            s.tap("game.scene.batBtn");
            s.game->step_frame();
            if (s.at("game.scene").current_label() == "make") {
                ++lost;
                s.root().goto_and_stop("title");
                s.tap("title.startBtn");
                s.game->step_frame();
                continue;
            }
            s.tap("game.scene.tojiBtn");
            s.game->step_frame();
            s.tap("game.reward.closebtn");
            s.game->step_frame();
        }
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

}
