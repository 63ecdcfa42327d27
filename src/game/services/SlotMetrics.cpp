/*
 * Computes the metrics from the current screen and, where that gives nothing usable, from the
 * design size.
 */
#include "game/services/SlotMetrics.h"

namespace game {

ScreenMetrics slot_metrics(const platform::Screen& screen)
{
    auto m = compute_metrics(screen, Fallbacks::None);
    if (m.sw > 0 && m.sh > 0)
        return m;
    const platform::Size design { 640, 960 };
    return compute_metrics(design, design, design, Fallbacks::None);
}

}
