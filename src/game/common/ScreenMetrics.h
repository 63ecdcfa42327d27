#pragma once
// Layout values computed from the screen's visible bounds and the stage size.

#include "platform/Screen.h"

namespace game {

struct ScreenMetrics {
    int sh = 0, sw = 0;          // visible height and width, whole pixels
    double ssw = 0, ssh = 0;     // stage width and height
    double ss = 0;               // stage units per pixel of visible width
    double hh = 0;               // visible height in stage units
    double hhh = 0;              // how much that exceeds the stage height
    double hhhh = 0;             // half of it
    double hhhhh = 0;            // stage height plus half of it
    double pad = 0;              // sh / sw
    double ps = 0;               // (sw - ssw) / 2

    // Below 1.5 the wide layout, from 1.5 on the tall one.
    bool wide() const { return pad < 1.5; }
};

enum class Fallbacks { None, StartUp };

// Start-up alone falls back when a size reads 0: the visible size to the
// resolution and then to 640 x 960, the stage size to 640 x 960.
ScreenMetrics compute_metrics(const platform::Screen&, Fallbacks);
ScreenMetrics compute_metrics(platform::Size visible, platform::Size resolution, platform::Size stage, Fallbacks);

}
