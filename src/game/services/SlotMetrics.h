#pragma once
// The screen metrics that the banner, the icon ad slot and the settings screen
// compute for themselves each time they act: the formulas of start-up without
// its fallbacks.

#include "game/common/ScreenMetrics.h"

namespace game {

// A visible width or height that reads 0 (or less) gives no usable metrics:
// the ratios become infinite or not-a-number and would put views and buttons
// nowhere. Such a screen is laid out as if it showed the design stage exactly
// (640 x 960 visible, 640 x 960 stage): the tall layout with nothing beyond
// the stage, so the banner lies on the stage's bottom edge and the back
// button at its design height.
ScreenMetrics slot_metrics(const platform::Screen&);

// The visible screen's width in stage units and the stage x of its left edge.
// The platform shows the stage whole and centred, as large as fits: full width
// on a tall screen, full height on a wide one, where the visible width holds
// more than the stage width. Only where one unit is one pixel are these -ps
// and sw.
struct ScreenSpan {
    double x = 0;
    double width = 0;
};
ScreenSpan screen_span(const ScreenMetrics&);

}
