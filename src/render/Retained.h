#pragma once
// The stage's picture kept between frames, in device pixels. Only the region
// that the stage's damage covers is drawn again, clipped to it; a frame
// without damage costs nothing. Captures do not use this: they draw anew.
//
// Layers: a large subtree that moves or fades while its content stays the
// same (the album's pages as they ease, the floating number) is drawn once
// into a picture of its own and composited from it, at whole device pixels,
// for as long as it keeps moving. Such a frame is close to a full draw, not
// equal to it (up to half a pixel of shift, and rounding); the frame after
// the motion ends draws that area again exactly.

#include "engine/Stage.h"
#include "render/Renderer.h"

#include <cstdint>
#include <list>
#include <unordered_map>
#include <vector>

typedef struct _cairo_surface cairo_surface_t;
typedef struct _cairo_region cairo_region_t;
typedef struct _cairo_matrix cairo_matrix_t;
typedef struct _cairo_rectangle_int cairo_rectangle_int_t;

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

class RetainedPicture final : private LayerSource {
public:
    // At most this many separate rectangles are redrawn one by one; a region
    // of more is redrawn as its bounding box.
    static constexpr int max_rects = 8;
    // A subtree gets a layer once its art covers this share of the picture.
    static constexpr double min_layer_share = 1.0 / 16;
    // The layers together hold at most this many times the picture's own
    // pixels; the least recently used go first. (At 640 x 960 that is 9.8 MB.)
    static constexpr int max_layer_pictures = 4;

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
    // The layers the last update composited, each with how far (in device
    // pixels) it lies from where a full draw would put it; and the bytes
    // the layers hold.
    struct LayerShift {
        std::uint64_t clip; // its id
        double dx, dy;
    };
    const std::vector<LayerShift>& layer_shifts() const { return m_shifts; }
    size_t layer_bytes() const { return m_layer_bytes; }

private:
    struct Layer {
        std::uint64_t content = 0;
        double xx = 0, yx = 0, xy = 0, yy = 0; // the device matrix's linear part
        double tx = 0, ty = 0;                 // and its translation, when last drawn
        cairo_surface_t* picture = nullptr;    // null until the subtree moved unchanged
        double picture_tx = 0, picture_ty = 0; // the translation it was drawn at
        int x = 0, y = 0;                      // its device origin then
        int opaque_x = 0, opaque_y = 0, opaque_w = 0, opaque_h = 0; // a rect of it without transparency
        std::list<std::uint64_t>::iterator use;
        std::uint64_t update = 0; // the update that last decided
        bool moved = false;       // whether it composited then
    };
    bool draw_layer(cairo_t*, const engine::Clip&, double x0, double y0, double x1, double y1) override;
    std::optional<bool> draw_decided_layer(cairo_t*, const engine::Clip&) override;
    bool composite(cairo_t*, const engine::Clip&, Layer&, const cairo_matrix_t&);
    void draw_rect(cairo_t*, cairo_t* scratch, engine::Stage&, const cairo_rectangle_int_t&);
    void drop_layer(std::uint64_t id);
    // Frees a layer's picture, if it has one, and counts its bytes out.
    void drop_picture(Layer&);
    void drop_layers();

    cairo_surface_t* m_surface = nullptr;
    cairo_surface_t* m_scratch = nullptr; // where rects that cut curved shapes are drawn before they are copied
    Placement m_placement;
    engine::Damage m_damage { true, {} };
    cairo_region_t* m_inexact = nullptr; // composited from layers, to draw exactly when they rest
    cairo_region_t* m_inexact_next = nullptr;
    std::uint64_t m_draws = 0;
    std::unordered_map<std::uint64_t, Layer> m_layers; // by clip id
    std::list<std::uint64_t> m_layer_use;               // least recently used first
    size_t m_layer_bytes = 0;
    std::vector<LayerShift> m_shifts;
    std::uint64_t m_updates = 0;
    bool m_probing = false; // layers decide, and composite nothing
    std::vector<CutBox> m_cuts, m_cuts_next; // shapes that rects cut in the last update, and in this one
};

}
