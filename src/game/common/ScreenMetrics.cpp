#include "game/common/ScreenMetrics.h"

#include <cmath>
#include <limits>

namespace game {

namespace {

// Storing a real into an integer field cuts the fraction off.
int truncate(double v)
{
    if (!(v > std::numeric_limits<int>::min()) || !(v < std::numeric_limits<int>::max()))
        return 0;
    return static_cast<int>(std::trunc(v));
}

}

ScreenMetrics compute_metrics(const platform::Screen& screen, Fallbacks fb)
{
    return compute_metrics(screen.visible_bounds(), screen.resolution(), screen.stage_size(), fb);
}

ScreenMetrics compute_metrics(platform::Size visible, platform::Size resolution, platform::Size stage, Fallbacks fb)
{
    ScreenMetrics m;
    m.sh = truncate(visible.height);
    m.sw = truncate(visible.width);
    if (fb == Fallbacks::StartUp) {
        if (m.sw == 0)
            m.sw = truncate(resolution.width) != 0 ? truncate(resolution.width) : 640;
        if (m.sh == 0)
            m.sh = truncate(resolution.height) != 0 ? truncate(resolution.height) : 960;
    }
    m.ssw = stage.width;
    m.ssh = stage.height;
    if (fb == Fallbacks::StartUp) {
        if (m.ssw == 0)
            m.ssw = 640;
        if (m.ssh == 0)
            m.ssh = 960;
    }
    // Every division is a real division; without fallbacks a zero size gives
    // infinities or not-a-number, which the callers handle.
    m.ss = m.ssw / static_cast<double>(m.sw);
    m.hh = m.sh * m.ss;
    m.hhh = m.hh - m.ssh;
    m.hhhh = m.hhh / 2;
    m.hhhhh = m.ssh + m.hhhh;
    m.pad = static_cast<double>(m.sh) / static_cast<double>(m.sw);
    m.ps = (m.sw - m.ssw) / 2;
    return m;
}

}
