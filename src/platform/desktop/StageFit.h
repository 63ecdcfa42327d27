#pragma once
// How the 640 x 960 stage sits in a drawing area: scaled to fit whole, full
// width on a tall area and full height on a wide one, centred. Everything the
// desktop maps between pixels and stage units goes through this.

#include "engine/Clip.h"
#include "platform/WebView.h"

namespace desktop {

struct PixelRect {
    int x = 0, y = 0, width = 0, height = 0;
};

struct StageFit {
    double scale = 1;    // pixels per stage unit
    double offset_x = 0; // pixels from the area's left edge to stage x = 0
    double offset_y = 0; // pixels from the area's top edge to stage y = 0

    // The fit of the stage into an area of `width` x `height` pixels. An empty
    // area gives scale 1 at the origin.
    static StageFit into(double width, double height);

    engine::Point to_stage(double x, double y) const;
    // A stage rectangle in pixels, edges rounded to whole pixels.
    PixelRect to_pixels(const platform::StageRect&) const;
};

struct WindowSize {
    int width = 0, height = 0;
};

// The window's size at start: the stage's proportion, as large as fits on a
// monitor of the given size with room for panels and the title bar, and never
// larger than the stage itself.
WindowSize initial_window_size(int monitor_width, int monitor_height);

}
