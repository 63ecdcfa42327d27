#include "platform/desktop/StageFit.h"

#include "engine/Stage.h"

#include <algorithm>
#include <cmath>

namespace desktop {

StageFit StageFit::into(double width, double height)
{
    if (width <= 0 || height <= 0)
        return {};
    StageFit fit;
    fit.scale = std::min(width / engine::Stage::width, height / engine::Stage::height);
    fit.offset_x = (width - engine::Stage::width * fit.scale) / 2;
    fit.offset_y = (height - engine::Stage::height * fit.scale) / 2;
    return fit;
}

engine::Point StageFit::to_stage(double x, double y) const
{
    return { (x - offset_x) / scale, (y - offset_y) / scale };
}

PixelRect StageFit::to_pixels(const platform::StageRect& r) const
{
    // Rounding both edges (not the size) keeps neighbouring rectangles flush.
    const long x0 = std::lround(offset_x + r.x * scale);
    const long y0 = std::lround(offset_y + r.y * scale);
    const long x1 = std::lround(offset_x + (r.x + r.width) * scale);
    const long y1 = std::lround(offset_y + (r.y + r.height) * scale);
    return { static_cast<int>(x0), static_cast<int>(y0), static_cast<int>(std::max(0L, x1 - x0)),
        static_cast<int>(std::max(0L, y1 - y0)) };
}

WindowSize initial_window_size(int monitor_width, int monitor_height)
{
    // Panels, docks and the title bar take about a tenth of a small screen.
    constexpr double room = 0.88;
    constexpr double tall = engine::Stage::height / engine::Stage::width;
    if (monitor_height <= 0)
        return { static_cast<int>(engine::Stage::width * 0.7), static_cast<int>(engine::Stage::height * 0.7) };
    // Whole pixels are rounded towards the taller side: a window a pixel
    // wider than 2:3 would take the wide layout.
    int height = static_cast<int>(std::min(engine::Stage::height, std::floor(monitor_height * room)));
    int width = static_cast<int>(std::floor(height / tall));
    if (monitor_width > 0 && width > monitor_width * room) {
        width = static_cast<int>(std::floor(monitor_width * room));
        height = static_cast<int>(std::ceil(width * tall));
    }
    return { width, height };
}

}
