#pragma once
// Screen metrics: the visible bounds, the resolution and the stage size.

namespace platform {

struct Size {
    double width = 0;
    double height = 0;
};

class Screen {
public:
    virtual ~Screen() = default;
    // The size of the screen's visible area in pixels (may be fractional).
    virtual Size visible_bounds() const = 0;
    virtual Size resolution() const = 0;
    virtual Size stage_size() const = 0;
};

}
