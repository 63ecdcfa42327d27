#include "game/services/SlotMetrics.h"

#include <algorithm>

namespace game {

ScreenMetrics slot_metrics(const platform::Screen& screen)
{
    auto m = compute_metrics(screen, Fallbacks::None);
    if (m.sw > 0 && m.sh > 0)
        return m;
    const platform::Size design { 640, 960 };
    return compute_metrics(design, design, design, Fallbacks::None);
}

ScreenSpan screen_span(const ScreenMetrics& m)
{
    const double pixels_per_unit = std::min(m.sw / m.ssw, m.sh / m.ssh);
    const double width = m.sw / pixels_per_unit;
    return { -(width - m.ssw) / 2, width };
}

}
