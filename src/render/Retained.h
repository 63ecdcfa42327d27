#pragma once
// The stage's picture kept between frames, in device pixels. Only the region
// that the stage's damage covers is drawn again, clipped to it; a frame
// without damage costs nothing. Captures do not use this: they draw anew.

#include "engine/Stage.h"

#include <cstdint>

typedef struct _cairo_surface cairo_surface_t;

namespace render {

// Where the stage lies on the picture: its size in device pixels, the
// stage's scale and offset in device pixels, and the background around and
// under it.
struct Placement {
    int width = 0, height = 0;
    double scale = 1, offset_x = 0, offset_y = 0;
    double background_r = 1, background_g = 1, background_b = 1;

    bool operator==(const Placement&) const = default;
};

class RetainedPicture {
public:
    // At most this many separate rectangles are redrawn one by one; a region
    // of more is redrawn as its bounding box.
    static constexpr int max_rects = 8;

    RetainedPicture() = default;
    ~RetainedPicture();
    RetainedPicture(const RetainedPicture&) = delete;
    RetainedPicture& operator=(const RetainedPicture&) = delete;

    // Takes the stage's damage into the picture's own; true when the
    // picture is out of date.
    bool take_damage(engine::Stage&);
    // Brings the picture up to date: the damaged region, or all of it when
    // the placement changed or nothing was drawn yet.
    void update(engine::Stage&, const Placement&);
    // Forgets the picture; the next update draws everything.
    void drop();

    cairo_surface_t* surface() const { return m_surface; }
    // Updates that drew something.
    std::uint64_t draws() const { return m_draws; }

private:
    cairo_surface_t* m_surface = nullptr;
    cairo_surface_t* m_scratch = nullptr; // where regions are drawn before they are copied
    Placement m_placement;
    engine::Damage m_damage { true, {} };
    std::uint64_t m_draws = 0;
};

}
