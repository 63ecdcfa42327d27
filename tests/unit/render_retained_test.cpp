// The retained picture against a fresh full draw of the same tree, after every
// frame and every action of the monkey's random play: equal pixel for pixel,
// and untouched (no draw, no changed pixel) where a step left no damage.
// RETAINED_FRAMES=N sets the length of each seed's run, RETAINED_SEED=N
// replays one seed.

#include "monkey.h"
#include "render/Renderer.h"
#include "render/Retained.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

// A small picture with the stage off its corner by a fraction of a pixel,
// so that damage boxes land between pixels.
const render::Placement placement { 250, 360, 0.375, 4.5, 0.25, 0.99, 0.95, 0.87 };

std::vector<unsigned char> pixels(cairo_surface_t* s)
{
    cairo_surface_flush(s);
    const unsigned char* data = cairo_image_surface_get_data(s);
    return { data, data + static_cast<size_t>(cairo_image_surface_get_stride(s)) * cairo_image_surface_get_height(s) };
}

class RetainedCheck {
public:
    RetainedCheck()
        : m_full(cairo_image_surface_create(CAIRO_FORMAT_RGB24, placement.width, placement.height))
    {
    }
    ~RetainedCheck() { cairo_surface_destroy(m_full); }
    RetainedCheck(const RetainedCheck&) = delete;
    RetainedCheck& operator=(const RetainedCheck&) = delete;

    std::optional<std::string> step(engine::Stage& stage)
    {
        const auto draws = m_retained.draws();
        const bool damaged = m_retained.take_damage(stage);
        m_retained.update(stage, placement);
        auto now = pixels(m_retained.surface());
        if (!damaged) {
            if (m_retained.draws() != draws)
                return "an update without damage drew";
            if (now != m_last)
                return "the picture changed without damage";
            return std::nullopt;
        }
        ++m_compared;
        m_last = now;
        cairo_t* cr = cairo_create(m_full);
        cairo_set_source_rgb(cr, placement.background_r, placement.background_g, placement.background_b);
        cairo_paint(cr);
        cairo_translate(cr, placement.offset_x, placement.offset_y);
        cairo_scale(cr, placement.scale, placement.scale);
        render::draw_stage(cr, stage);
        cairo_destroy(cr);
        auto full = pixels(m_full);
        if (full == now)
            return std::nullopt;
        const int stride = cairo_image_surface_get_stride(m_full);
        for (size_t i = 0; i < full.size(); ++i)
            if (full[i] != now[i]) {
                const auto px = static_cast<int>(i) % stride / 4, py = static_cast<int>(i) / stride;
                return "retained and full pictures differ first at pixel (" + std::to_string(px) + ", "
                    + std::to_string(py) + ") on " + (stage.root() ? stage.root()->current_label() : "no root");
            }
        return std::nullopt;
    }

    long compared() const { return m_compared; }

private:
    render::RetainedPicture m_retained;
    cairo_surface_t* m_full;
    std::vector<unsigned char> m_last;
    long m_compared = 0;
};

TEST(RetainedPicture, EqualsAFullDrawAfterEveryStepOfRandomPlay)
{
    auto loaded = game::load_game_library(MV_DATA_DIR);
    ASSERT_TRUE(loaded.library) << loaded.error;
    const long frames = monkey::env_number("RETAINED_FRAMES", 3000);
    std::vector<std::uint64_t> seeds = { 11, 12, 13, 14 };
    if (const char* one = std::getenv("RETAINED_SEED"))
        seeds = { std::strtoull(one, nullptr, 10) };
    for (std::uint64_t seed : seeds) {
        monkey::Monkey m(*loaded.library, seed);
        RetainedCheck check;
        m.after_step = [&] { return check.step(m.stage()); };
        auto fault = m.run(frames);
        EXPECT_FALSE(fault) << *fault;
        EXPECT_GT(check.compared(), 0) << "seed " << seed;
        for (const char* screen : { "title", "game", "album" })
            EXPECT_TRUE(m.reached().screens.count(screen)) << "seed " << seed << " never showed " << screen;
    }
}

}
