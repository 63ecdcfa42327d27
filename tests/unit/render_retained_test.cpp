// The retained picture against a fresh full draw of the same tree, after every
// frame and every action of the monkey's random play: equal pixel for pixel,
// and untouched (no draw, no changed pixel) where a step left no damage. On
// a frame where a moving layer was composited (at whole device pixels, so
// up to half a pixel from its place), the full draw puts that clip where the
// layer went, and each pixel may differ by `layer_tolerance` levels (the
// rounding of a subtree drawn apart and then composited) from its pixel or
// from the range of the 3 x 3 pixels around it (a glyph that rounds to the
// next pixel).
// RETAINED_FRAMES=N sets the length of each seed's run, RETAINED_SEED=N
// replays one seed.

#include "monkey.h"
#include "render/Renderer.h"
#include "render/Retained.h"

#include <cairo.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <tuple>
#include <vector>

namespace {

// A small picture with the stage off its corner by a fraction of a pixel,
// so that damage boxes land between pixels.
const render::Placement placement { 250, 360, 0.375, 4.5, 0.25, 0.99, 0.95, 0.87 };
constexpr int layer_tolerance = 2;
constexpr int glyph_reach = 2;
constexpr size_t max_off_per_mille = 2;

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
        const auto& shifts = m_retained.layer_shifts();
        m_layered += !shifts.empty();
        // The full draw puts each composited layer where the picture put it.
        auto moved = shift(stage, shifts);
        draw_full(stage);
        for (auto& [clip, x, y] : moved) {
            clip->set_x(x);
            clip->set_y(y);
        }
        stage.take_damage(); // the moves there and back, not the game's
        auto full = pixels(m_full);
        if (full == now)
            return std::nullopt;
        const int stride = cairo_image_surface_get_stride(m_full);
        if (shifts.empty()) {
            for (size_t i = 0; i < full.size(); ++i)
                if (full[i] != now[i])
                    return failure(stage, "", i, full[i], now[i], stride);
            return std::nullopt;
        }
        // Glyphs that round to the next pixel: few, and like their neighbours.
        size_t off = 0;
        for (size_t i = 0; i < full.size(); ++i)
            if (std::abs(full[i] - now[i]) > layer_tolerance) {
                if (!near(full, i, now[i], stride))
                    return failure(stage, "with layers, ", i, full[i], now[i], stride);
                ++off;
            }
        m_worst = std::max(m_worst, static_cast<double>(off) / static_cast<double>(full.size()));
        if (off > full.size() * max_off_per_mille / 1000)
            return "with layers, " + std::to_string(off) + " bytes beyond the tolerance on " + stage.root()->current_label();
        return std::nullopt;
    }

    long compared() const { return m_compared; }
    long layered() const { return m_layered; }
    double worst() const { return m_worst; }

private:
    // Within the tolerance of the range of the full draw's pixels at most
    // `glyph_reach` pixels away.
    static bool near(const std::vector<unsigned char>& full, size_t i, int value, int stride)
    {
        const int x = static_cast<int>(i) % stride / 4, y = static_cast<int>(i) / stride, channel = static_cast<int>(i) % 4;
        int lo = 255, hi = 0;
        for (int ny = std::max(y - glyph_reach, 0); ny <= std::min(y + glyph_reach, placement.height - 1); ++ny)
            for (int nx = std::max(x - glyph_reach, 0); nx <= std::min(x + glyph_reach, placement.width - 1); ++nx) {
                const int v = full[static_cast<size_t>(ny * stride + nx * 4 + channel)];
                lo = std::min(lo, v);
                hi = std::max(hi, v);
            }
        return value >= lo - layer_tolerance && value <= hi + layer_tolerance;
    }

    static std::string failure(const engine::Stage& stage, const char* what, size_t i, int full, int now, int stride)
    {
        const auto px = static_cast<int>(i) % stride / 4, py = static_cast<int>(i) / stride;
        return std::string(what) + "retained and full pictures differ first at pixel (" + std::to_string(px) + ", "
            + std::to_string(py) + "): " + std::to_string(now) + " for " + std::to_string(full) + " on "
            + (stage.root() ? stage.root()->current_label() : "no root");
    }

    void draw_full(engine::Stage& stage)
    {
        cairo_t* cr = cairo_create(m_full);
        cairo_set_source_rgb(cr, placement.background_r, placement.background_g, placement.background_b);
        cairo_paint(cr);
        cairo_translate(cr, placement.offset_x, placement.offset_y);
        cairo_scale(cr, placement.scale, placement.scale);
        render::draw_stage(cr, stage);
        cairo_destroy(cr);
    }

    // Moves the clips of the layers by their shifts; gives their places before.
    static std::vector<std::tuple<engine::Clip*, double, double>> shift(
        engine::Stage& stage, const std::vector<render::RetainedPicture::LayerShift>& shifts)
    {
        std::vector<std::tuple<engine::Clip*, double, double>> moved;
        std::function<void(engine::Clip&)> visit = [&](engine::Clip& c) {
            for (const auto& s : shifts)
                if (s.clip == c.id() && c.parent()) {
                    // Device pixels into the parent's units.
                    const engine::Transform t = c.parent()->global_transform();
                    moved.emplace_back(&c, c.x(), c.y());
                    c.set_x(c.x() + s.dx / (t.a * placement.scale));
                    c.set_y(c.y() + s.dy / (t.d * placement.scale));
                }
            for (auto& child : c.children())
                visit(*child);
        };
        if (stage.root())
            visit(*stage.root());
        return moved;
    }

    render::RetainedPicture m_retained;
    cairo_surface_t* m_full;
    std::vector<unsigned char> m_last;
    long m_compared = 0;
    long m_layered = 0;
    double m_worst = 0; // the largest share of bytes beyond the tolerance in a layered frame
};

TEST(RetainedPicture, EqualsAFullDrawAfterEveryStepOfRandomPlay)
{
    auto loaded = game::load_game_library(MV_DATA_DIR);
    ASSERT_TRUE(loaded.library) << loaded.error;
    const long frames = monkey::env_number("RETAINED_FRAMES", 2000);
    long layered = 0;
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
        layered += check.layered();
        RecordProperty("worst share off, seed " + std::to_string(seed), std::to_string(check.worst()));
        for (const char* screen : { "title", "game", "album" })
            EXPECT_TRUE(m.reached().screens.count(screen)) << "seed " << seed << " never showed " << screen;
    }
    EXPECT_GT(layered, 0) << "no frame composited a moving layer";
}

}
