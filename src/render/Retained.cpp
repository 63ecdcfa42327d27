#include "render/Retained.h"

#include "render/Renderer.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace render {

namespace {

// Antialiasing reaches less than this many device pixels beyond the boxes.
constexpr int edge_px = 2;

cairo_rectangle_int_t device_rect(const engine::Rect& r, const Placement& p)
{
    int x0 = static_cast<int>(std::floor(r.x * p.scale + p.offset_x)) - edge_px;
    int y0 = static_cast<int>(std::floor(r.y * p.scale + p.offset_y)) - edge_px;
    int x1 = static_cast<int>(std::ceil((r.x + r.w) * p.scale + p.offset_x)) + edge_px;
    int y1 = static_cast<int>(std::ceil((r.y + r.h) * p.scale + p.offset_y)) + edge_px;
    x0 = std::max(x0, 0);
    y0 = std::max(y0, 0);
    x1 = std::min(x1, p.width);
    y1 = std::min(y1, p.height);
    return { x0, y0, std::max(x1 - x0, 0), std::max(y1 - y0, 0) };
}

// Cairo cuts shapes at the edges of the clip that it draws in, which moves
// antialiased edges there by a level now and then. So a region is drawn into
// a scratch picture with a clip this much larger on every side, and only the
// region itself is copied over. The scratch picture is as large as the
// picture (same device coordinates, so glyphs round to the same pixels).
constexpr int margin_px = 4;

void draw_rect(cairo_t* cr, cairo_t* scratch, engine::Stage& stage, const Placement& p, const cairo_rectangle_int_t& r)
{
    cairo_save(scratch);
    cairo_rectangle(scratch, r.x - margin_px, r.y - margin_px, r.width + 2 * margin_px, r.height + 2 * margin_px);
    cairo_clip(scratch);
    cairo_set_source_rgb(scratch, p.background_r, p.background_g, p.background_b);
    cairo_paint(scratch);
    cairo_translate(scratch, p.offset_x, p.offset_y);
    cairo_scale(scratch, p.scale, p.scale);
    draw_stage_part(scratch, stage);
    cairo_restore(scratch);

    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, cairo_get_target(scratch), 0, 0);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

}

RetainedPicture::~RetainedPicture() { drop(); }

void RetainedPicture::drop()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
    if (m_scratch)
        cairo_surface_destroy(m_scratch);
    m_surface = m_scratch = nullptr;
    m_damage = { true, {} };
}

bool RetainedPicture::take_damage(engine::Stage& stage)
{
    // Boxes noted from here on measure texts as they are drawn.
    stage.set_text_measure(&text_measure());
    engine::Damage d = stage.take_damage();
    if (d.full)
        m_damage.full = true;
    for (const engine::Rect& r : d.boxes)
        m_damage.add(r);
    return m_damage.any();
}

void RetainedPicture::update(engine::Stage& stage, const Placement& placement)
{
    take_damage(stage);
    if (placement.width <= 0 || placement.height <= 0)
        return;
    if (!m_surface || !(placement == m_placement)) {
        drop();
        m_surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, placement.width, placement.height);
        m_scratch = cairo_image_surface_create(CAIRO_FORMAT_RGB24, placement.width, placement.height);
        m_placement = placement;
    }
    if (!m_damage.any())
        return;
    cairo_t* cr = cairo_create(m_surface);
    cairo_t* scratch = cairo_create(m_scratch);
    cairo_rectangle_int_t all { 0, 0, placement.width, placement.height };
    if (m_damage.full) {
        draw_rect(cr, scratch, stage, placement, all);
    } else {
        cairo_region_t* region = cairo_region_create();
        for (const engine::Rect& r : m_damage.boxes) {
            cairo_rectangle_int_t d = device_rect(r, placement);
            if (d.width > 0 && d.height > 0)
                cairo_region_union_rectangle(region, &d);
        }
        int n = cairo_region_num_rectangles(region);
        if (n > max_rects) {
            cairo_rectangle_int_t extents;
            cairo_region_get_extents(region, &extents);
            draw_rect(cr, scratch, stage, placement, extents);
        } else {
            for (int i = 0; i < n; ++i) {
                cairo_rectangle_int_t r;
                cairo_region_get_rectangle(region, i, &r);
                draw_rect(cr, scratch, stage, placement, r);
            }
        }
        cairo_region_destroy(region);
    }
    cairo_destroy(scratch);
    cairo_destroy(cr);
    cairo_surface_flush(m_surface);
    m_damage = {};
    ++m_draws;
}

}
