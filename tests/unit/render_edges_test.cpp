// Art at the edge of the picture: what lies beyond the target is left out of
// the drawing, so everything whose ink reaches in must still be drawn. Each
// case is captured small, with its art straddling the edge, and again large,
// with all of it inside; the two must agree on every pixel they share.

#include "engine/Library.h"
#include "engine/Stage.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

// Every item reaches into the 100 x 100 square from outside it, or lies
// across its edge.
const char* library_text = R"({
  "format": 1,
  "symbols": {
    "Stroke": { "items": [ { "rect": [-12, 20, 10, 40], "stroke": "#0000ff", "line": 8 } ] },
    "Overflow": { "items": [
      { "text": "■", "box": [10, 104, 80, 10], "size": 60, "color": "#00aa00", "align": "center" } ] },
    "Emoji": { "items": [ { "text": "🍎", "box": [70, 30, 20, 40], "size": 60, "align": "left" } ] },
    "Faded": { "items": [ { "clip": "Disc", "name": "disc", "at": [70, 60], "alpha": 0.5 } ] },
    "Nested": { "items": [ { "clip": "Faded", "name": "inner", "at": [-40, -30], "alpha": 0.5, "scale": [1.5, 1.5] } ] },
    "Mirrored": { "items": [ { "clip": "Disc", "name": "disc", "at": [110, 10], "scale": [-1, 1] } ] },
    "Disc": { "items": [ { "ellipse": [0, 0, 40, 40], "fill": "#ff0000", "stroke": "#000000", "line": 3 } ] }
  }
})";

class Edges : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto loaded = engine::parse_library(library_text, "edges.json", {});
        ASSERT_TRUE(loaded.library) << loaded.error;
        library = std::move(loaded.library);
        stage = std::make_unique<engine::Stage>(*library, classes);
    }

    engine::ClassRegistry classes;
    std::unique_ptr<engine::Library> library;
    std::unique_ptr<engine::Stage> stage;
    render::CairoCapture capture;
};

TEST_F(Edges, ArtReachingInFromBeyondTheTargetIsDrawnAsInAWholePicture)
{
    for (const char* symbol : { "Stroke", "Overflow", "Emoji", "Faded", "Nested", "Mirrored" }) {
        SCOPED_TRACE(symbol);
        auto clip = stage->make_detached(symbol);
        platform::Picture small = capture.capture(*clip, 100, 100);
        platform::Picture whole = capture.capture(*clip, 200, 200);
        int inked = 0, differing = 0;
        for (int y = 0; y < 100; ++y)
            for (int x = 0; x < 100; ++x) {
                const uint8_t* a = small.pixel(x, y);
                const uint8_t* b = whole.pixel(x, y);
                if (a[0] != b[0] || a[1] != b[1] || a[2] != b[2])
                    ++differing;
                if (a[0] != 0xff || a[1] != 0xff || a[2] != 0xff)
                    ++inked;
            }
        EXPECT_EQ(differing, 0);
        EXPECT_GT(inked, 0) << "nothing of the case reaches the small picture";
    }
}

TEST_F(Edges, AFadedClipIsBlendedOnceOverWhatLiesBelow)
{
    // The disc's fill at half opacity over white, also where it is cut off.
    auto clip = stage->make_detached("Faded");
    platform::Picture p = capture.capture(*clip, 100, 100);
    const uint8_t* px = p.pixel(95, 80);
    EXPECT_EQ(px[0], 255);
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_NEAR(px[2], 128, 1);
}

}
