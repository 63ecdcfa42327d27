// Captures of a small library: what is drawn where, what is skipped, alpha,
// transforms, cuts at the edges and text colours; PNG output read back.

#include "engine/Library.h"
#include "engine/Stage.h"
#include "render/Renderer.h"

#include <gtest/gtest.h>

#include <cairo.h>

#include <cstdlib>
#include <filesystem>

namespace {

// Draws a small JSON library with cairo and compares chosen pixels with the coordinates and
// colours written in it. For each test the fixture parses the library, builds a stage on it and
// makes a detached Scene, so changes to the clips do not carry over to the next test. A capture
// shows the clip as it stands at the call, which is why tests change a clip and then capture
// again. The image test also writes a PNG for a library to draw, and the last test reads one back.
const char* library_text = R"({
  "format": 1,
  "symbols": {
    "Scene": {
      "states": 2,
      "actions": { "1": "stop" },
      "items": [
        { "rect": [10, 10, 20, 10], "fill": "#ff0000" },
        { "clip": "Square", "name": "hidden", "at": [40, 0], "visible": false },
        { "clip": "Square", "name": "faded", "at": [0, 40], "alpha": 0.5 },
        { "clip": "Square", "name": "big", "at": [40, 40], "scale": [2, 1] },
        { "clip": "Square", "name": "edge", "at": [90, 90] },
        { "rect": [60, 0, 10, 10], "fill": "#00ff00", "states": 2 },
        { "text": "■■■", "name": "label", "box": [0, 70, 100, 30], "size": 24, "color": "#0000ff", "align": "left" }
      ]
    },
    "Square": {
      "items": [ { "rect": [0, 0, 10, 10], "fill": "#ff0000" } ]
    },
    "Ring": {
      "items": [ { "ellipse": [0, 0, 40, 40], "stroke": "#000000", "line": 4 } ]
    }
  }
})";

class Capture : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes gtest skip the test body, so no test runs with a null stage
        // or scene.
        auto loaded = engine::parse_library(library_text, "render.json", {});
        ASSERT_TRUE(loaded.library) << loaded.error;
        library = std::move(loaded.library);
        stage = std::make_unique<engine::Stage>(*library, classes);
        scene = stage->make_detached("Scene");
    }

    // Packs the three bytes as 0xRRGGBB, the same order as the "#rrggbb" colours in the library.
    static uint32_t rgb(const platform::Picture& p, int x, int y)
    {
        const uint8_t* px = p.pixel(x, y);
        return (uint32_t { px[0] } << 16) | (uint32_t { px[1] } << 8) | px[2];
    }

    // Members are destroyed in reverse order: the scene goes before its stage, and the stage
    // before the library and the classes it was built on.
    engine::ClassRegistry classes;
    std::unique_ptr<engine::Library> library;
    std::unique_ptr<engine::Stage> stage;
    std::unique_ptr<engine::Clip> scene;
    render::CairoCapture capture;
};

TEST_F(Capture, ShapesLandOnTheirPixelsOnWhite)
{
    platform::Picture p = capture.capture(*scene, 100, 100);
    ASSERT_EQ(p.width, 100);
    ASSERT_EQ(p.height, 100);
    ASSERT_EQ(p.rgb.size(), 100u * 100 * 3);
    struct Case {
        int x, y;
        uint32_t colour;
        const char* what;
    };
    // Far edges are exclusive. The rect [10, 10, 20, 10] fills x 10 to 29 and y 10 to 19, so x =
    // 30 and y = 20 are already white. "big" is 10 wide, doubled from x = 40, and ends at 59.
    const Case cases[] = {
        { 10, 10, 0xff0000, "the rect's first pixel" },
        { 29, 19, 0xff0000, "the rect's last pixel" },
        { 30, 15, 0xffffff, "right of the rect" },
        { 15, 20, 0xffffff, "below the rect" },
        { 45, 5, 0xffffff, "a hidden child" },
        { 65, 5, 0xffffff, "art of state 2 while state 1 shows" },
        { 59, 45, 0xff0000, "a child scaled twice as wide" },
        { 61, 45, 0xffffff, "beyond the scaled child" },
        { 99, 99, 0xff0000, "a child cut at the edge" },
        { 0, 0, 0xffffff, "nothing drawn" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(rgb(p, c.x, c.y), c.colour) << c.what;

    scene->goto_and_stop(2);
    p = capture.capture(*scene, 100, 100);
    EXPECT_EQ(rgb(p, 65, 5), 0x00ff00u);
}

TEST_F(Capture, AlphaBlendsOverWhite)
{
    platform::Picture p = capture.capture(*scene, 100, 100);
    // Red at 0.5 over white keeps red at 255 and gives 0.5 * 0 + 0.5 * 255 = 127.5 for green and
    // blue, so 127 and 128 both pass. The pointer reaches into p and must be read before p is
    // assigned again.
    const uint8_t* px = p.pixel(5, 45);
    EXPECT_EQ(px[0], 255);
    EXPECT_NEAR(px[1], 128, 1);
    EXPECT_NEAR(px[2], 128, 1);

    scene->child("faded")->set_alpha(0);
    p = capture.capture(*scene, 100, 100);
    EXPECT_EQ(rgb(p, 5, 45), 0xffffffu);
}

TEST_F(Capture, ChildrenMoveWithTheirTransform)
{
    // At the origin and three times its size, the square fills 0 to 29 both ways. The Scene's own
    // rect ends at y = 19, so the red at (29, 29) can only come from this clip.
    engine::Clip* big = scene->child("big");
    big->set_x(0);
    big->set_y(0);
    big->set_scale(3, 3);
    platform::Picture p = capture.capture(*scene, 100, 100);
    EXPECT_EQ(rgb(p, 29, 29), 0xff0000u);
    EXPECT_EQ(rgb(p, 31, 31), 0xffffffu);
}

TEST_F(Capture, TextFieldIsDrawnInItsColourInsideItsBox)
{
    scene->text("label")->color = 0x00aa00;
    platform::Picture p = capture.capture(*scene, 100, 100);
    int inked = 0, outside = 0;
    // No other art in the Scene has this green, so a match is the label's ink. Blended glyph edges
    // differ from it and are not counted. The box is as wide as the picture and reaches its
    // bottom, so y >= 70 alone tells inside from outside.
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 100; ++x)
            if (rgb(p, x, y) == 0x00aa00)
                ++(y >= 70 ? inked : outside);
    EXPECT_EQ(outside, 0);
    EXPECT_GT(inked, 50);

    scene->text("label")->text.clear();
    p = capture.capture(*scene, 100, 100);
    // This part of the box holds no other art: "faded" ends at y = 49 and "edge" starts at x = 90.
    // Any colour left here would be text.
    for (int y = 70; y < 90; ++y)
        for (int x = 0; x < 40; ++x)
            ASSERT_EQ(rgb(p, x, y), 0xffffffu) << x << "," << y;
}

TEST_F(Capture, ClipsAddedAtRunTimeLieOnTop)
{
    engine::Clip& added = scene->add_child("Square", "added");
    added.set_x(10);
    added.set_y(10);
    added.set_scale(0.5, 0.5);
    scene->text("label")->text.clear();
    platform::Picture p = capture.capture(*scene, 100, 100);
    EXPECT_EQ(rgb(p, 12, 12), 0xff0000u);
    // A line of 4 centred on the outline reaches 2 pixels inwards, so at the top of the ring rows
    // 0 and 1 are black.
    auto ring = stage->make_detached("Ring");
    p = capture.capture(*ring, 40, 40);
    EXPECT_EQ(rgb(p, 20, 1), 0x000000u); // on the stroke
    EXPECT_EQ(rgb(p, 20, 20), 0xffffffu); // an unfilled ellipse
}

TEST_F(Capture, ImagesBesideTheLibraryAreScaledIntoTheirBox)
{
    // The process id keeps test runs going on at the same time out of each other's folder.
    auto folder = std::filesystem::temp_directory_path() / ("mv-render-images-" + std::to_string(::getpid()));
    std::filesystem::create_directories(folder);
    // A 2 x 1 picture: red, then blue.
    platform::Picture dots { 2, 1, { 255, 0, 0, 0, 0, 255 } };
    ASSERT_TRUE(render::write_png(dots, (folder / "dots.png").string()));
    auto loaded = engine::parse_library(R"({ "format": 1, "symbols": { "Pic": { "items": [
        { "image": "dots.png", "box": [10, 10, 40, 20] }, { "image": "none.png", "box": [60, 0, 10, 10] } ] } } })",
        "images.json", {});
    ASSERT_TRUE(loaded.library) << loaded.error;
    // The image names are relative, so the library needs its folder before the capture draws them.
    loaded.library->set_origin(folder, "images.json");
    engine::Stage pictures(*loaded.library, classes);
    auto pic = pictures.make_detached("Pic");
    platform::Picture p = capture.capture(*pic, 80, 40);
    // The box stretches 2 x 1 to 40 x 20, so red takes x 10 to 29 and blue 30 to 49. The probes
    // stay far from x = 30, where scaling may mix the two.
    EXPECT_EQ(rgb(p, 12, 20), 0xff0000u);
    EXPECT_EQ(rgb(p, 47, 20), 0x0000ffu);
    EXPECT_EQ(rgb(p, 5, 20), 0xffffffu);
    EXPECT_EQ(rgb(p, 65, 5), 0xffffffu); // a missing file draws nothing
    std::filesystem::remove_all(folder);
}

TEST_F(Capture, PngRoundTrip)
{
    platform::Picture p = capture.capture(*scene, 100, 100);
    auto path = std::filesystem::temp_directory_path() / ("mv-render-" + std::to_string(::getpid()) + ".png");
    ASSERT_TRUE(render::write_png(p, path.string()));
    // Cairo returns an error surface rather than null on failure, so the status has to be checked
    // before the pixels are read.
    cairo_surface_t* s = cairo_image_surface_create_from_png(path.c_str());
    ASSERT_EQ(cairo_surface_status(s), CAIRO_STATUS_SUCCESS);
    EXPECT_EQ(cairo_image_surface_get_width(s), 100);
    cairo_surface_flush(s);
    // The stride is in bytes and may include padding, so the row is found before the cast to
    // 32-bit pixels. The top byte is not colour and is masked off below. Row 15 crosses the rect
    // at x = 15 and is white at x = 35.
    auto* row = reinterpret_cast<const uint32_t*>(cairo_image_surface_get_data(s) + 15 * cairo_image_surface_get_stride(s));
    EXPECT_EQ(row[15] & 0xffffffu, 0xff0000u);
    EXPECT_EQ(row[35] & 0xffffffu, 0xffffffu);
    cairo_surface_destroy(s);
    std::filesystem::remove(path);

    // Both failures are reported by the return value: a folder that does not exist, and an empty
    // picture even though its path can be written.
    EXPECT_FALSE(render::write_png(p, "/nonexistent-folder/x.png"));
    EXPECT_FALSE(render::write_png(platform::Picture {}, path.string()));
}

}
