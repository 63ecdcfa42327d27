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

// Subtrees tracked for layers at most (most have no picture).
constexpr size_t max_layers = 64;

// Through the scratch picture, for a rect whose edge cuts curved shapes.
void draw_rect_apart(cairo_t* cr, cairo_t* scratch, engine::Stage& stage, const Placement& p, const cairo_rectangle_int_t& r,
    LayerSource* layers)
{
    cairo_save(scratch);
    cairo_rectangle(scratch, r.x - margin_px, r.y - margin_px, r.width + 2 * margin_px, r.height + 2 * margin_px);
    cairo_clip(scratch);
    cairo_translate(scratch, p.offset_x, p.offset_y);
    cairo_scale(scratch, p.scale, p.scale);
    draw_stage_part(scratch, stage, { p.background_r, p.background_g, p.background_b }, layers);
    cairo_restore(scratch);

    cairo_save(cr);
    cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
    cairo_set_source_surface(cr, cairo_get_target(scratch), 0, 0);
    cairo_rectangle(cr, r.x, r.y, r.width, r.height);
    cairo_fill(cr);
    cairo_restore(cr);
}

// A rect of the picture whose pixels are all opaque, found from its middle
// row and grown up and down: the whole of a page without its rounded corners.
cairo_rectangle_int_t opaque_rect(cairo_surface_t* picture)
{
    const int w = cairo_image_surface_get_width(picture), h = cairo_image_surface_get_height(picture);
    const int stride = cairo_image_surface_get_stride(picture);
    const unsigned char* data = cairo_image_surface_get_data(picture);
    auto row = [&](int y) { return reinterpret_cast<const std::uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride); };
    auto opaque = [](std::uint32_t px) { return (px >> 24) == 0xff; };
    if (w <= 0 || h <= 0)
        return {};
    // The longest opaque run of the middle row.
    const int mid = h / 2;
    const std::uint32_t* r = row(mid);
    int x0 = 0, x1 = 0;
    for (int x = 0; x < w;) {
        if (!opaque(r[x])) {
            ++x;
            continue;
        }
        int end = x;
        while (end < w && opaque(r[end]))
            ++end;
        if (end - x > x1 - x0) {
            x0 = x;
            x1 = end;
        }
        x = end;
    }
    if (x1 <= x0)
        return {};
    auto row_opaque = [&](int y) { return std::all_of(row(y) + x0, row(y) + x1, opaque); };
    int y0 = mid, y1 = mid + 1;
    while (y0 > 0 && row_opaque(y0 - 1))
        --y0;
    while (y1 < h && row_opaque(y1))
        ++y1;
    return { x0, y0, x1 - x0, y1 - y0 };
}

// Times a rect is grown to hold the curved shapes that its edge cuts before
// it is drawn apart instead.
constexpr int max_grow = 2;
// A rect grown to more than this many times its area is drawn apart instead:
// a large curved shape that its edge cuts would be drawn all over again.
constexpr double max_grown_share = 2;

}

void RetainedPicture::draw_rect(cairo_t* cr, cairo_t* scratch, engine::Stage& stage, const cairo_rectangle_int_t& r)
{
    // Straight into the picture, clipped to the rect, when its edge cuts no
    // curved shape: upright rects, glyphs and layers at whole pixels come out
    // the same cut by a clip at whole pixels. Curved shapes that the edge
    // cuts grow the rect to hold them.
    const Placement& p = m_placement;
    cairo_rectangle_int_t grown = r;
    // Grows `grown` to hold the box; false when that changes nothing (the box
    // is cut by the picture's edge) or would draw much more than the rect.
    auto grow = [&](double bx0, double by0, double bx1, double by1) {
        const int x0 = std::max(std::min(grown.x, static_cast<int>(std::floor(bx0))), 0);
        const int y0 = std::max(std::min(grown.y, static_cast<int>(std::floor(by0))), 0);
        const int x1 = std::min(std::max(grown.x + grown.width, static_cast<int>(std::ceil(bx1))), p.width);
        const int y1 = std::min(std::max(grown.y + grown.height, static_cast<int>(std::ceil(by1))), p.height);
        const cairo_rectangle_int_t next { x0, y0, x1 - x0, y1 - y0 };
        const bool same = next.x == grown.x && next.y == grown.y && next.width == grown.width && next.height == grown.height;
        const double area = static_cast<double>(next.width) * next.height;
        if (same || area > max_grown_share * r.width * r.height)
            return false;
        grown = next;
        return true;
    };
    // The shapes cut last time are most often cut again (static art beside
    // the moving one): taken in at once, they spare a walk; one that would
    // grow the rect too much sends it apart at once.
    auto note_cut = [&](const CutBox& c) {
        if (m_cuts_next.size() < max_rects)
            m_cuts_next.push_back(c);
    };
    auto holds = [&](const CutBox& c) {
        return std::floor(c.x0) >= grown.x && std::floor(c.y0) >= grown.y && std::ceil(c.x1) <= grown.x + grown.width
            && std::ceil(c.y1) <= grown.y + grown.height;
    };
    bool apart = false; // not noted: the next update looks again
    for (const CutBox& c : m_cuts)
        if (!apart && c.x0 < grown.x + grown.width && grown.x < c.x1 && c.y0 < grown.y + grown.height && grown.y < c.y1
            && !holds(c)) {
            apart = !grow(c.x0, c.y0, c.x1, c.y1);
            if (!apart)
                note_cut(c);
        }
    for (int attempt = 0; !apart && attempt <= max_grow; ++attempt) {
        cairo_save(cr);
        cairo_rectangle(cr, grown.x, grown.y, grown.width, grown.height);
        cairo_clip(cr);
        cairo_translate(cr, p.offset_x, p.offset_y);
        cairo_scale(cr, p.scale, p.scale);
        // Shapes lifted off a clip of the whole picture are cut by its edge
        // as in a full draw.
        const bool whole = grown.width == p.width && grown.height == p.height;
        m_probing = true;
        hidden.clear();
        const std::optional<CutBox> cut = whole ? std::nullopt : cut_shapes(cr, stage, this);
        m_probing = false;
        if (!cut) {
            draw_stage_part(cr, stage, { p.background_r, p.background_g, p.background_b }, this);
            cairo_restore(cr);
            hidden.clear();
            return;
        }
        cairo_restore(cr);
        note_cut(*cut);
        if (!grow(cut->x0, cut->y0, cut->x1, cut->y1))
            break;
    }
    hidden.clear();
    draw_rect_apart(cr, scratch, stage, p, r, this);
}

RetainedPicture::~RetainedPicture() { drop(); }

void RetainedPicture::drop_layer(std::uint64_t id)
{
    auto it = m_layers.find(id);
    if (it == m_layers.end())
        return;
    drop_picture(it->second);
    m_layer_use.erase(it->second.use);
    m_layers.erase(it);
}

void RetainedPicture::drop_picture(Layer& layer)
{
    if (!layer.picture)
        return;
    m_layer_bytes -= static_cast<size_t>(cairo_image_surface_get_stride(layer.picture))
        * cairo_image_surface_get_height(layer.picture);
    cairo_surface_destroy(layer.picture);
    layer.picture = nullptr;
}

void RetainedPicture::drop_layers()
{
    while (!m_layer_use.empty())
        drop_layer(m_layer_use.front());
}

bool RetainedPicture::draw_layer(cairo_t* cr, const engine::Clip& clip, double x0, double y0, double x1, double y1)
{
    const double picture_px = static_cast<double>(m_placement.width) * m_placement.height;
    if ((x1 - x0) * (y1 - y0) < min_layer_share * picture_px)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    auto [it, fresh] = m_layers.try_emplace(clip.id());
    Layer& layer = it->second;
    if (fresh)
        layer.use = m_layer_use.insert(m_layer_use.end(), clip.id());
    else
        m_layer_use.splice(m_layer_use.end(), m_layer_use, layer.use);
    const bool same = !fresh && layer.content == clip.content_version() && layer.xx == m.xx && layer.yx == m.yx && layer.xy == m.xy
        && layer.yy == m.yy;
    // Decided once an update, for all the rectangles of its region.
    if (!fresh && layer.update == m_updates)
        return layer.moved && composite(cr, clip, layer, m);
    const bool moved = same && (layer.tx != m.x0 || layer.ty != m.y0);
    layer.update = m_updates;
    layer.moved = moved;
    if (!same) {
        drop_picture(layer);
        layer.content = clip.content_version();
        layer.xx = m.xx;
        layer.yx = m.yx;
        layer.xy = m.xy;
        layer.yy = m.yy;
    }
    layer.tx = m.x0;
    layer.ty = m.y0;
    while (m_layers.size() > max_layers && m_layer_use.front() != clip.id())
        drop_layer(m_layer_use.front());
    // Still (or new, or changed): drawn as usual, exactly.
    if (!moved)
        return false;
    if (!layer.picture) {
        const int px0 = static_cast<int>(std::floor(x0)), py0 = static_cast<int>(std::floor(y0));
        const int w = static_cast<int>(std::ceil(x1)) - px0, h = static_cast<int>(std::ceil(y1)) - py0;
        const size_t bytes = static_cast<size_t>(w) * h * 4;
        const size_t cap = static_cast<size_t>(picture_px) * 4 * max_layer_pictures;
        if (bytes > cap / 2) {
            layer.moved = false; // drawn as usual in every rect of this update
            return false;
        }
        while (m_layer_bytes + bytes > cap && m_layer_use.front() != clip.id())
            drop_layer(m_layer_use.front());
        layer.picture = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        m_layer_bytes += static_cast<size_t>(cairo_image_surface_get_stride(layer.picture)) * h;
        cairo_t* lc = cairo_create(layer.picture);
        cairo_translate(lc, -px0, -py0);
        cairo_transform(lc, &m);
        draw_clip(lc, clip);
        cairo_destroy(lc);
        cairo_surface_flush(layer.picture);
        const cairo_rectangle_int_t inner = opaque_rect(layer.picture);
        layer.opaque_x = inner.x;
        layer.opaque_y = inner.y;
        layer.opaque_w = inner.width;
        layer.opaque_h = inner.height;
        layer.picture_tx = m.x0;
        layer.picture_ty = m.y0;
        layer.x = px0;
        layer.y = py0;
    }
    return composite(cr, clip, layer, m);
}

std::optional<bool> RetainedPicture::draw_decided_layer(cairo_t* cr, const engine::Clip& clip)
{
    auto it = m_layers.find(clip.id());
    if (it == m_layers.end() || it->second.update != m_updates)
        return std::nullopt;
    if (!it->second.moved)
        return false;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    return composite(cr, clip, it->second, m);
}

bool RetainedPicture::composite(cairo_t* cr, const engine::Clip& clip, Layer& layer, const cairo_matrix_t& m)
{
    // At whole device pixels from where it was drawn.
    const long dx = std::lround(m.x0 - layer.picture_tx), dy = std::lround(m.y0 - layer.picture_ty);
    const int x = layer.x + static_cast<int>(dx), y = layer.y + static_cast<int>(dy);
    if (std::none_of(m_shifts.begin(), m_shifts.end(), [&](const LayerShift& s) { return s.clip == clip.id(); }))
        m_shifts.push_back({ clip.id(), layer.picture_tx + static_cast<double>(dx) - m.x0,
        layer.picture_ty + static_cast<double>(dy) - m.y0 });
    if (m_probing) {
        // Its opaque middle, where nothing drawn before it shows.
        const cairo_rectangle_int_t o { x + layer.opaque_x, y + layer.opaque_y, layer.opaque_w, layer.opaque_h };
        auto overlaps = [&](const Hidden& h) {
            return o.x < h.x + h.width && h.x < o.x + o.width && o.y < h.y + h.height && h.y < o.y + o.height;
        };
        if (clip.alpha() >= 1 && o.width > 0 && o.height > 0 && std::none_of(hidden.begin(), hidden.end(), overlaps))
            hidden.push_back({ clip.id(), o.x, o.y, o.width, o.height });
        return true;
    }
    std::erase_if(hidden, [&](const Hidden& h) { return h.clip == clip.id(); });
    const cairo_rectangle_int_t area { x, y, cairo_image_surface_get_width(layer.picture),
        cairo_image_surface_get_height(layer.picture) };
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_set_source_surface(cr, layer.picture, x, y);
    if (clip.alpha() >= 1 && layer.opaque_w > 0 && layer.opaque_h > 0) {
        // Its opaque part is copied (what it covers does not show), the
        // rest blended.
        const int ox = x + layer.opaque_x, oy = y + layer.opaque_y;
        cairo_save(cr);
        cairo_rectangle(cr, ox, oy, layer.opaque_w, layer.opaque_h);
        cairo_clip(cr);
        cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
        cairo_paint(cr);
        cairo_restore(cr);
        cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
        cairo_rectangle(cr, area.x, area.y, area.width, area.height);
        cairo_rectangle(cr, ox, oy, layer.opaque_w, layer.opaque_h);
        cairo_clip(cr);
        cairo_paint(cr);
    } else {
        cairo_paint_with_alpha(cr, clip.alpha());
    }
    cairo_restore(cr);
    cairo_region_union_rectangle(m_inexact_next, &area);
    return true;
}

void RetainedPicture::drop()
{
    if (m_surface)
        cairo_surface_destroy(m_surface);
    if (m_scratch)
        cairo_surface_destroy(m_scratch);
    m_surface = m_scratch = nullptr;
    m_damage = { true, {} };
    if (m_inexact)
        cairo_region_destroy(m_inexact);
    m_inexact = nullptr;
    drop_layers();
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
    return m_damage.any() || (m_inexact && !cairo_region_is_empty(m_inexact));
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
    m_shifts.clear();
    art_boxes.clear();
    m_cuts.swap(m_cuts_next);
    m_cuts_next.clear();
    ++m_updates;
    const bool inexact = m_inexact && !cairo_region_is_empty(m_inexact);
    if (!m_damage.any() && !inexact)
        return;
    m_inexact_next = cairo_region_create();
    cairo_t* cr = cairo_create(m_surface);
    cairo_t* scratch = cairo_create(m_scratch);
    cairo_rectangle_int_t all { 0, 0, placement.width, placement.height };
    if (m_damage.full) {
        draw_rect(cr, scratch, stage, all);
    } else {
        cairo_region_t* region = inexact ? cairo_region_copy(m_inexact) : cairo_region_create();
        cairo_region_intersect_rectangle(region, &all);
        for (const engine::Rect& r : m_damage.boxes) {
            cairo_rectangle_int_t d = device_rect(r, placement);
            if (d.width > 0 && d.height > 0)
                cairo_region_union_rectangle(region, &d);
        }
        int n = cairo_region_num_rectangles(region);
        if (n > max_rects) {
            cairo_rectangle_int_t extents;
            cairo_region_get_extents(region, &extents);
            draw_rect(cr, scratch, stage, extents);
        } else {
            for (int i = 0; i < n; ++i) {
                cairo_rectangle_int_t r;
                cairo_region_get_rectangle(region, i, &r);
                draw_rect(cr, scratch, stage, r);
            }
        }
        cairo_region_destroy(region);
    }
    cairo_destroy(scratch);
    cairo_destroy(cr);
    cairo_surface_flush(m_surface);
    m_damage = {};
    if (m_inexact)
        cairo_region_destroy(m_inexact);
    m_inexact = m_inexact_next;
    m_inexact_next = nullptr;
    ++m_draws;
}

}
