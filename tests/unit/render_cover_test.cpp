// Art under an opaque rect that fills the whole picture is left out of the
// drawing. Each case lays a red square under something that nearly, or
// truly, covers the 100 x 100 picture, and looks at one pixel: red must show
// wherever the cover lets it through, and what comes after a cover is drawn.

#include "engine/Library.h"
#include "engine/Stage.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

const char* library_text = R"({
  "format": 1,
  "symbols": {
    "Red": { "items": [ { "rect": [0, 0, 100, 100], "fill": "#ff0000" } ] },
    "White": { "items": [ { "rect": [0, 0, 100, 100], "fill": "#ffffff" } ] },
    "Short": { "items": [ { "clip": "Red", "name": "red" }, { "rect": [0, 0, 99.5, 100], "fill": "#0000ff" } ] },
    "Rounded": { "items": [ { "clip": "Red", "name": "red" }, { "rect": [0, 0, 100, 100], "fill": "#0000ff", "radius": 20 } ] },
    "Faded": { "items": [ { "clip": "Red", "name": "red" }, { "clip": "White", "name": "veil", "alpha": 0.5 } ] },
    "Hidden": { "items": [ { "clip": "Red", "name": "red" }, { "clip": "White", "name": "veil", "visible": false } ] },
    "Mirrored": { "items": [ { "clip": "Red", "name": "red" }, { "clip": "White", "name": "veil", "at": [100, 0], "scale": [-1, 1] },
      { "rect": [40, 40, 20, 20], "fill": "#00ff00" } ] },
    "Nested": { "items": [ { "clip": "Red", "name": "red" }, { "clip": "Mirrored", "name": "inner" } ] }
  }
})";

TEST(Cover, ArtShowsWhereverTheCoverLetsItThrough)
{
    engine::ClassRegistry classes;
    auto loaded = engine::parse_library(library_text, "cover.json", {});
    ASSERT_TRUE(loaded.library) << loaded.error;
    engine::Stage stage(*loaded.library, classes);
    render::CairoCapture capture;

    struct Case {
        const char* symbol;
        int x, y;
        uint32_t colour;
        const char* what;
    };
    const Case cases[] = {
        { "Short", 99, 50, 0x800080, "a rect half a pixel short of the edge" },
        { "Short", 50, 50, 0x0000ff, "inside that rect" },
        { "Rounded", 0, 0, 0xff0000, "the corner beside a rounded rect" },
        { "Faded", 50, 50, 0xff8080, "a cover inside a faded clip" },
        { "Hidden", 50, 50, 0xff0000, "a hidden cover" },
        { "Mirrored", 10, 10, 0xffffff, "a mirrored cover" },
        { "Mirrored", 50, 50, 0x00ff00, "art after the cover" },
        { "Nested", 50, 50, 0x00ff00, "art after a cover deeper in the tree" },
        { "Nested", 90, 90, 0xffffff, "a cover deeper in the tree" },
    };
    for (const Case& c : cases) {
        auto clip = stage.make_detached(c.symbol);
        platform::Picture p = capture.capture(*clip, 100, 100);
        const uint8_t* px = p.pixel(c.x, c.y);
        EXPECT_NEAR(px[0], (c.colour >> 16) & 0xff, 1) << c.what;
        EXPECT_NEAR(px[1], (c.colour >> 8) & 0xff, 1) << c.what;
        EXPECT_NEAR(px[2], c.colour & 0xff, 1) << c.what;
    }
}

}
