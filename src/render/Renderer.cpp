#include "render/Renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <list>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <tuple>
#include <unordered_map>

// Index: boxes in device space, the text cache (Pango context and layouts),
// the image cache, shapes, the clip walk (with what lies outside the target
// or under an opaque cover left out), capture and PNG output.

// Fontconfig keeps a few patterns for the life of the process that the leak
// checker of sanitized builds would report at exit; they are not ours to free.
// LeakSanitizer asks for these hooks by name (and is kept from listing the
// suppressions on every exit); other builds never call them.
extern "C" const char* __lsan_default_suppressions();
extern "C" const char* __lsan_default_suppressions() { return "leak:libfontconfig.so\n"; }
extern "C" const char* __lsan_default_options();
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

namespace render {

namespace {

constexpr double pi = std::numbers::pi;

// Emoji are not in IPAGothic; Pango gives runs of emoji the colour emoji font
// by itself. Naming that font here would make it draw digits too, since it
// holds digit glyphs for keycaps.
constexpr const char* font_families = "IPAGothic";

void set_source(cairo_t* cr, uint32_t rgb)
{
    cairo_set_source_rgb(cr, ((rgb >> 16) & 0xff) / 255.0, ((rgb >> 8) & 0xff) / 255.0, (rgb & 0xff) / 255.0);
}

// An axis-aligned box in device space: the space that the cairo context's
// matrix maps user space into, where its clip extents are measured too.
struct Box {
    double x0 = 0, y0 = 0, x1 = 0, y1 = 0;

    bool empty() const { return x0 >= x1 || y0 >= y1; }
    bool meets(const Box& o) const { return x0 < o.x1 && o.x0 < x1 && y0 < o.y1 && o.y0 < y1; }
    bool holds(const Box& o) const { return x0 <= o.x0 && y0 <= o.y0 && o.x1 <= x1 && o.y1 <= y1; }
    void add(const Box& o)
    {
        if (o.empty())
            return;
        if (empty()) {
            *this = o;
            return;
        }
        x0 = std::min(x0, o.x0);
        y0 = std::min(y0, o.y0);
        x1 = std::max(x1, o.x1);
        y1 = std::max(y1, o.y1);
    }
};

// The device box of a user-space rectangle under `m`, grown by `pad` user
// units on every side and then by two device pixels, more than antialiasing
// ever reaches.
Box device_box(const cairo_matrix_t& m, double x, double y, double w, double h, double pad = 0)
{
    double xa = std::min(x, x + w) - pad, xb = std::max(x, x + w) + pad;
    double ya = std::min(y, y + h) - pad, yb = std::max(y, y + h) + pad;
    const double xs[] = { xa, xb, xa, xb }, ys[] = { ya, ya, yb, yb };
    Box b { HUGE_VAL, HUGE_VAL, -HUGE_VAL, -HUGE_VAL };
    for (int i = 0; i < 4; ++i) {
        double dx = xs[i], dy = ys[i];
        cairo_matrix_transform_point(&m, &dx, &dy);
        b.x0 = std::min(b.x0, dx);
        b.y0 = std::min(b.y0, dy);
        b.x1 = std::max(b.x1, dx);
        b.y1 = std::max(b.y1, dy);
    }
    return { b.x0 - 2, b.y0 - 2, b.x1 + 2, b.y1 + 2 };
}

// What the context can still change: its clip extents in device space.
Box clip_box(cairo_t* cr)
{
    Box b;
    cairo_save(cr);
    cairo_identity_matrix(cr);
    cairo_clip_extents(cr, &b.x0, &b.y0, &b.x1, &b.y1);
    cairo_restore(cr);
    return b;
}

// One Pango context for every frame, and laid-out texts kept by what shapes
// them, so that an unchanged text is not shaped again on each frame. The
// renderer runs on the game's one thread.
class TextCache {
public:
    TextCache()
    {
        // An own font map rather than the default one, so that it and the
        // fonts it holds are let go at exit.
        m_map = pango_cairo_font_map_new();
        m_context = pango_font_map_create_context(m_map);
        // Fixed options keep pictures the same whatever the desktop's settings.
        cairo_font_options_t* options = cairo_font_options_create();
        cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
        cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
        cairo_font_options_set_antialias(options, CAIRO_ANTIALIAS_GRAY);
        pango_cairo_context_set_font_options(m_context, options);
        cairo_font_options_destroy(options);
    }
    ~TextCache()
    {
        for (auto& [key, entry] : m_layouts)
            g_object_unref(entry.text.layout);
        g_object_unref(m_context);
        g_object_unref(m_map);
    }
    TextCache(const TextCache&) = delete;
    TextCache& operator=(const TextCache&) = delete;

    // A laid-out text with what the walk needs of it each frame, in stage
    // units from the layout's origin.
    struct Text {
        PangoLayout* layout = nullptr;
        double height = 0;           // of the logical extents
        double ink_x = 0, ink_y = 0; // the ink extents
        double ink_w = 0, ink_h = 0;
    };

    const Text& layout(const std::string& text, double size, bool bold, engine::Item::Align align, double width)
    {
        Key key { text, size, bold, static_cast<int>(align), width };
        auto it = m_layouts.find(key);
        if (it != m_layouts.end()) {
            m_order.splice(m_order.end(), m_order, it->second.place);
            return it->second.text;
        }
        PangoLayout* layout = pango_layout_new(m_context);
        PangoFontDescription* font = pango_font_description_from_string(font_families);
        pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
        pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
        pango_layout_set_font_description(layout, font);
        pango_font_description_free(font);
        if (width > 0)
            pango_layout_set_width(layout, static_cast<int>(width * PANGO_SCALE));
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_alignment(layout,
            align == engine::Item::Align::Center      ? PANGO_ALIGN_CENTER
                : align == engine::Item::Align::Right ? PANGO_ALIGN_RIGHT
                                                      : PANGO_ALIGN_LEFT);
        pango_layout_set_text(layout, text.c_str(), static_cast<int>(text.size()));
        PangoRectangle ink, logical;
        pango_layout_get_extents(layout, &ink, &logical);
        constexpr double unit = PANGO_SCALE;
        Text entry { layout, logical.height / unit, ink.x / unit, ink.y / unit, ink.width / unit, ink.height / unit };

        if (m_layouts.size() >= max_layouts) {
            auto oldest = m_layouts.find(m_order.front());
            g_object_unref(oldest->second.text.layout);
            m_layouts.erase(oldest);
            m_order.pop_front();
        }
        m_order.push_back(key);
        return m_layouts.emplace(key, Entry { entry, std::prev(m_order.end()) }).first->second.text;
    }

private:
    static constexpr size_t max_layouts = 512;
    using Key = std::tuple<std::string, double, bool, int, double>;
    struct KeyHash {
        size_t operator()(const Key& k) const
        {
            size_t h = std::hash<std::string>()(std::get<0>(k));
            auto mix = [&](size_t v) { h ^= v + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2); };
            mix(std::hash<double>()(std::get<1>(k)));
            mix(std::get<2>(k));
            mix(static_cast<size_t>(std::get<3>(k)));
            mix(std::hash<double>()(std::get<4>(k)));
            return h;
        }
    };
    struct Entry {
        Text text;
        std::list<Key>::iterator place;
    };
    PangoFontMap* m_map;
    PangoContext* m_context;
    std::unordered_map<Key, Entry, KeyHash> m_layouts;
    std::list<Key> m_order; // least recently used first
};

TextCache& text_cache()
{
    static TextCache cache;
    return cache;
}

// PNG files by path; a file that cannot be read is remembered as missing so
// that it is not tried on every frame.
cairo_surface_t* image(const std::filesystem::path& path)
{
    struct Surfaces {
        std::unordered_map<std::string, cairo_surface_t*> map;
        ~Surfaces()
        {
            for (auto& [k, s] : map)
                if (s)
                    cairo_surface_destroy(s);
        }
    };
    static Surfaces cache;
    auto key = path.string();
    auto it = cache.map.find(key);
    if (it != cache.map.end())
        return it->second;
    cairo_surface_t* s = cairo_image_surface_create_from_png(key.c_str());
    if (cairo_surface_status(s) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(s);
        s = nullptr;
    }
    cache.map.emplace(key, s);
    return s;
}

void rounded_rect(cairo_t* cr, double x, double y, double w, double h, double r)
{
    r = std::min({ r, w / 2, h / 2 });
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -pi / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, pi / 2);
    cairo_arc(cr, x + r, y + h - r, r, pi / 2, pi);
    cairo_arc(cr, x + r, y + r, r, pi, 3 * pi / 2);
    cairo_close_path(cr);
}

void ellipse(cairo_t* cr, double x, double y, double w, double h)
{
    if (w <= 0 || h <= 0)
        return;
    cairo_save(cr);
    cairo_translate(cr, x + w / 2, y + h / 2);
    cairo_scale(cr, w / 2, h / 2);
    cairo_new_sub_path(cr);
    cairo_arc(cr, 0, 0, 1, 0, 2 * pi);
    cairo_restore(cr);
}

// `whole`: the shape is drawn with the clip lifted (see draw_stage_part).
void fill_and_stroke(cairo_t* cr, const engine::Item& item, bool whole)
{
    if (whole) {
        cairo_save(cr);
        cairo_reset_clip(cr);
    }
    if (item.fill) {
        set_source(cr, *item.fill);
        cairo_fill_preserve(cr);
    }
    if (item.stroke && item.stroke_width > 0) {
        set_source(cr, *item.stroke);
        cairo_set_line_width(cr, item.stroke_width);
        cairo_stroke_preserve(cr);
    }
    if (whole)
        cairo_restore(cr);
    cairo_new_path(cr);
}

// The last item in drawing order that paints every pixel of the target in
// an opaque colour: a filled rect without rounded corners, upright, outside
// any faded clip, whose box holds the whole target. Whatever is drawn before
// it is painted over, so the walk draws from it on.
struct Cover {
    const engine::Clip* clip = nullptr;
    size_t item = 0;
};

// One walk over a clip tree: the context and the part of its target that can
// still change. Art that lies wholly outside that part, or wholly under the
// cover, is not drawn: none of its pixels would remain, so the picture
// stays the same.
struct Walk {
    cairo_t* cr;
    Box target;
    Cover cover;
    bool painting = true; // false until the walk reaches the cover
    // Shapes that the target's edge would cut are drawn whole (see
    // draw_stage_part), but for upright plain rects, which Cairo cuts exactly.
    bool whole_shapes = false;
    LayerSource* layers = nullptr;
    // A probe draws nothing: it joins here the boxes of the shapes it would
    // draw whole.
    Box* cut = nullptr;
};

// Strokes reach half their width beyond the path.
double stroke_pad(const engine::Item& item)
{
    return item.stroke && item.stroke_width > 0 ? item.stroke_width / 2 : 0;
}

// The text a text item shows and its colour: a field's own, or the item's
// text with the instance values put in. Null for a named item whose field
// does not stand on this state.
const std::string* shown_text(const engine::Clip& clip, int index, const engine::Item& item, std::string& expanded, uint32_t& color)
{
    if (const engine::TextField* field = clip.text_for_item(index)) {
        color = field->color;
        return &field->text;
    }
    if (!item.name.empty())
        return nullptr;
    expanded = clip.expand(item.text);
    color = item.color;
    return &expanded;
}

const TextCache::Text& laid_out(const engine::Item& item, const std::string& text)
{
    // Layouts are made in stage units with an identity matrix and drawn under
    // the clip's transform; with hinting off they scale without a new layout.
    return text_cache().layout(text, item.size, item.bold, item.align, item.w);
}

// Texts sit in the middle of their box, which the content sizes to them.
double text_top(const engine::Item& item, const TextCache::Text& t)
{
    return item.y + (item.h > 0 ? (item.h - t.height) / 2 : 0);
}

Box text_box(const cairo_matrix_t& m, const engine::Item& item, const TextCache::Text& t)
{
    return device_box(m, item.x + t.ink_x, text_top(item, t) + t.ink_y, t.ink_w, t.ink_h, 1);
}

// The device box of everything `clip` draws under `m`, its own transform
// already applied; empty when it draws nothing. Follows draw_tree's rules of
// what is drawn.
Box art_box(const engine::Clip& clip, const cairo_matrix_t& m);

Box child_box(const engine::Clip& child, const cairo_matrix_t& m)
{
    if (!child.visible() || child.alpha() <= 0)
        return {};
    engine::Transform t = child.local_transform();
    if (t.a == 0 || t.d == 0)
        return {};
    cairo_matrix_t local, inner;
    cairo_matrix_init(&local, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_matrix_multiply(&inner, &local, &m);
    return art_box(child, inner);
}

Box art_box(const engine::Clip& clip, const cairo_matrix_t& m)
{
    Box box;
    if (!clip.visible())
        return box;
    const auto& items = clip.symbol().items;
    std::string expanded;
    for (size_t i = 0; i < items.size(); ++i) {
        const engine::Item& item = items[i];
        int index = static_cast<int>(i);
        if (item.kind == engine::ItemKind::Clip) {
            if (const engine::Clip* child = clip.child_for_item(index))
                box.add(child_box(*child, m));
            continue;
        }
        if (!item.span.holds(clip.state()))
            continue;
        uint32_t color = 0;
        if (item.kind != engine::ItemKind::Text)
            box.add(device_box(m, item.x, item.y, item.w, item.h, stroke_pad(item)));
        else if (const std::string* text = shown_text(clip, index, item, expanded, color); text && !text->empty())
            box.add(text_box(m, item, laid_out(item, *text)));
    }
    for (const auto& child : clip.children())
        if (child->placement_index() < 0)
            box.add(child_box(*child, m));
    return box;
}

void find_cover(const engine::Clip&, const cairo_matrix_t&, const Box& target, Cover&);

void find_cover_below(const engine::Clip& child, const cairo_matrix_t& m, const Box& target, Cover& cover)
{
    engine::Transform t = child.local_transform();
    if (!child.visible() || child.alpha() < 1 || t.a == 0 || t.d == 0)
        return;
    cairo_matrix_t local, inner;
    cairo_matrix_init(&local, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_matrix_multiply(&inner, &local, &m);
    find_cover(child, inner, target, cover);
}

void find_cover(const engine::Clip& clip, const cairo_matrix_t& m, const Box& target, Cover& cover)
{
    if (!clip.visible())
        return;
    const auto& items = clip.symbol().items;
    bool upright = m.xy == 0 && m.yx == 0;
    for (size_t i = 0; i < items.size(); ++i) {
        const engine::Item& item = items[i];
        if (item.kind == engine::ItemKind::Clip) {
            if (const engine::Clip* child = clip.child_for_item(static_cast<int>(i)))
                find_cover_below(*child, m, target, cover);
            continue;
        }
        if (!upright || item.kind != engine::ItemKind::Rect || !item.fill || item.radius > 0 || item.w <= 0
            || item.h <= 0 || !item.span.holds(clip.state()))
            continue;
        double x0 = item.x, y0 = item.y, x1 = item.x + item.w, y1 = item.y + item.h;
        cairo_matrix_transform_point(&m, &x0, &y0);
        cairo_matrix_transform_point(&m, &x1, &y1);
        if (std::min(x0, x1) <= target.x0 && std::max(x0, x1) >= target.x1 && std::min(y0, y1) <= target.y0
            && std::max(y0, y1) >= target.y1)
            cover = { &clip, i };
    }
    for (const auto& child : clip.children())
        if (child->placement_index() < 0)
            find_cover_below(*child, m, target, cover);
}

// A walk over `clip`, drawn in its own coordinates or, as a child, under its
// own transform.
Walk start_walk(cairo_t* cr, const engine::Clip& clip, bool as_child)
{
    Walk walk { cr, clip_box(cr), {}, true };
    if (walk.target.empty())
        return walk;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    if (as_child)
        find_cover_below(clip, m, walk.target, walk.cover);
    else
        find_cover(clip, m, walk.target, walk.cover);
    walk.painting = walk.cover.clip == nullptr;
    return walk;
}

void draw_text(Walk& walk, const cairo_matrix_t& m, const engine::Item& item, const std::string& text, uint32_t color)
{
    if (text.empty())
        return;
    const TextCache::Text& t = laid_out(item, text);
    if (!text_box(m, item, t).meets(walk.target))
        return;
    cairo_t* cr = walk.cr;
    set_source(cr, color);
    cairo_move_to(cr, item.x, text_top(item, t));
    pango_cairo_show_layout(cr, t.layout);
    cairo_new_path(cr);
}

void draw_image(cairo_t* cr, const engine::Clip& clip, const engine::Item& item)
{
    cairo_surface_t* s = image(clip.stage().library().folder() / item.file);
    if (!s || item.w <= 0 || item.h <= 0)
        return;
    int iw = cairo_image_surface_get_width(s), ih = cairo_image_surface_get_height(s);
    if (iw <= 0 || ih <= 0)
        return;
    cairo_save(cr);
    cairo_rectangle(cr, item.x, item.y, item.w, item.h);
    cairo_clip(cr);
    cairo_translate(cr, item.x, item.y);
    cairo_scale(cr, item.w / iw, item.h / ih);
    cairo_set_source_surface(cr, s, 0, 0);
    // Padding keeps the scaled edges opaque; the clip above cuts at the box.
    cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
    cairo_paint(cr);
    cairo_restore(cr);
}

void draw_tree(Walk&, const engine::Clip&);

// Clips out what layers still to come paint opaque.
void clip_hidden(cairo_t* cr, const LayerSource* layers)
{
    if (!layers || layers->hidden.empty())
        return;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    cairo_identity_matrix(cr);
    const Box target = clip_box(cr);
    cairo_rectangle(cr, target.x0, target.y0, target.x1 - target.x0, target.y1 - target.y0);
    for (const LayerSource::Hidden& h : layers->hidden)
        cairo_rectangle(cr, h.x, h.y, h.width, h.height);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_EVEN_ODD);
    cairo_clip(cr);
    cairo_set_fill_rule(cr, CAIRO_FILL_RULE_WINDING);
    cairo_set_matrix(cr, &m);
}

Box layer_art_box(LayerSource& layers, const engine::Clip& clip, const cairo_matrix_t& m)
{
    const double matrix[6] = { m.xx, m.yx, m.xy, m.yy, m.x0, m.y0 };
    auto [it, fresh] = layers.art_boxes.try_emplace(clip.id());
    LayerSource::ArtBox& a = it->second;
    if (fresh || !std::equal(matrix, matrix + 6, a.matrix)) {
        const Box b = art_box(clip, m);
        std::copy(matrix, matrix + 6, a.matrix);
        a.x0 = b.x0;
        a.y0 = b.y0;
        a.x1 = b.x1;
        a.y1 = b.y1;
    }
    return { a.x0, a.y0, a.x1, a.y1 };
}

void draw_child(Walk& walk, const engine::Clip& child)
{
    if (!child.visible() || child.alpha() <= 0)
        return;
    engine::Transform t = child.local_transform();
    if (t.a == 0 || t.d == 0)
        return; // a clip scaled to nothing draws nothing (and cairo rejects the matrix)
    cairo_t* cr = walk.cr;
    cairo_save(cr);
    cairo_matrix_t m;
    cairo_matrix_init(&m, t.a, t.b, t.c, t.d, t.tx, t.ty);
    cairo_transform(cr, &m);
    if (walk.layers && walk.painting && child.children().size() >= LayerSource::min_children) {
        std::optional<bool> drawn = walk.layers->draw_decided_layer(cr, child);
        if (!drawn) {
            cairo_get_matrix(cr, &m);
            const Box art = layer_art_box(*walk.layers, child, m);
            if (!art.meets(walk.target)) {
                // None of it shows: its items need not be looked at one by one.
                cairo_restore(cr);
                return;
            }
            drawn = walk.layers->draw_layer(cr, child, art.x0, art.y0, art.x1, art.y1);
        }
        if (*drawn) {
            cairo_restore(cr);
            return;
        }
    }
    if (child.alpha() < 1 && !walk.painting) {
        // A faded clip never holds the cover: it lies wholly under it.
    } else if (child.alpha() < 1) {
        // The group takes the size of the clip extents: cut them to the
        // child's art, in whole pixels, so that only that much is cleared
        // and blended instead of the whole target.
        cairo_get_matrix(cr, &m);
        Box art = art_box(child, m);
        if (art.meets(walk.target)) {
            Walk inner { cr,
                { std::floor(std::max(art.x0, walk.target.x0)), std::floor(std::max(art.y0, walk.target.y0)),
                    std::ceil(std::min(art.x1, walk.target.x1)), std::ceil(std::min(art.y1, walk.target.y1)) },
                {}, true, walk.whole_shapes, nullptr, walk.cut };
            if (walk.cut) {
                draw_tree(inner, child);
                cairo_restore(cr);
                return;
            }
            cairo_identity_matrix(cr);
            cairo_rectangle(cr, inner.target.x0, inner.target.y0, inner.target.x1 - inner.target.x0, inner.target.y1 - inner.target.y0);
            cairo_clip(cr);
            cairo_set_matrix(cr, &m);
            cairo_push_group(cr);
            draw_tree(inner, child);
            cairo_pop_group_to_source(cr);
            cairo_paint_with_alpha(cr, child.alpha());
        }
    } else {
        draw_tree(walk, child);
    }
    cairo_restore(cr);
}

void draw_tree(Walk& walk, const engine::Clip& clip)
{
    if (!clip.visible())
        return;
    cairo_t* cr = walk.cr;
    cairo_matrix_t m;
    cairo_get_matrix(cr, &m);
    const auto& items = clip.symbol().items;
    int state = clip.state();
    std::string expanded;
    for (size_t i = 0; i < items.size(); ++i) {
        const engine::Item& item = items[i];
        int index = static_cast<int>(i);
        if (item.kind == engine::ItemKind::Clip) {
            if (const engine::Clip* child = clip.child_for_item(index))
                draw_child(walk, *child);
            continue;
        }
        if (!item.span.holds(state))
            continue;
        if (!walk.painting) {
            if (&clip != walk.cover.clip || i != walk.cover.item)
                continue;
            walk.painting = true;
        }
        if (item.kind == engine::ItemKind::Text) {
            if (walk.cut)
                continue;
            uint32_t color = 0;
            if (const std::string* text = shown_text(clip, index, item, expanded, color))
                draw_text(walk, m, item, *text, color);
            continue;
        }
        const Box box = device_box(m, item.x, item.y, item.w, item.h, stroke_pad(item));
        if (!box.meets(walk.target))
            continue;
        const bool plain = item.kind == engine::ItemKind::Rect && item.radius <= 0 && !item.stroke && m.xy == 0 && m.yx == 0;
        const bool whole = walk.whole_shapes && !walk.target.holds(box) && !plain;
        if (walk.cut) {
            if (whole && item.kind != engine::ItemKind::Image)
                walk.cut->add(box);
            continue;
        }
        switch (item.kind) {
        case engine::ItemKind::Rect:
            if (plain && walk.layers && !walk.layers->hidden.empty()) {
                cairo_save(cr);
                clip_hidden(cr, walk.layers);
                cairo_rectangle(cr, item.x, item.y, item.w, item.h);
                fill_and_stroke(cr, item, false);
                cairo_restore(cr);
                break;
            }
            rounded_rect(cr, item.x, item.y, item.w, item.h, item.radius);
            fill_and_stroke(cr, item, whole);
            break;
        case engine::ItemKind::Ellipse:
            ellipse(cr, item.x, item.y, item.w, item.h);
            fill_and_stroke(cr, item, whole);
            break;
        case engine::ItemKind::Image:
            draw_image(cr, clip, item);
            break;
        case engine::ItemKind::Text:
        case engine::ItemKind::Clip:
            break;
        }
    }
    // Clips added at run time lie above the editor's art.
    for (const auto& child : clip.children())
        if (child->placement_index() < 0)
            draw_child(walk, *child);
}

class LaidOutMeasure final : public engine::TextMeasure {
public:
    engine::Rect text_box(const engine::Item& item, const std::string& text) const override
    {
        const TextCache::Text& t = laid_out(item, text);
        return { item.x + t.ink_x - 1, text_top(item, t) + t.ink_y - 1, t.ink_w + 2, t.ink_h + 2 };
    }
};

}

const engine::TextMeasure& text_measure()
{
    static const LaidOutMeasure measure;
    return measure;
}

TextWarmUp::TextWarmUp(const engine::Library& library, double scale)
    : m_scale(scale)
{
    // Every set of values a placement gives, for texts that name them.
    std::vector<const std::map<std::string, std::string>*> values;
    for (const auto& [name, symbol] : library.symbols())
        for (const engine::Item& item : symbol.items)
            if (item.kind == engine::ItemKind::Clip && !item.vars.empty())
                values.push_back(&item.vars);
    auto expand = [](const std::string& text, const std::map<std::string, std::string>& vars) {
        return engine::expand_values(text, [&](std::string_view name) {
            auto it = vars.find(std::string(name));
            return it == vars.end() ? std::string() : it->second;
        });
    };
    std::set<std::tuple<std::string, double, bool, int, double>> seen;
    auto add = [&](const engine::Item& item, std::string text) {
        if (!text.empty() && seen.emplace(text, item.size, item.bold, static_cast<int>(item.align), item.w).second)
            m_texts.emplace_back(&item, std::move(text));
    };
    for (const auto& [name, symbol] : library.symbols())
        for (const engine::Item& item : symbol.items) {
            if (item.kind != engine::ItemKind::Text)
                continue;
            if (item.text.find("${") == std::string::npos)
                add(item, item.text);
            else
                for (size_t v = 0; v < std::min(values.size(), TextWarmUp::max_values); ++v)
                    add(item, expand(item.text, *values[v]));
        }
}

bool TextWarmUp::run(double budget_ms)
{
    const auto start = std::chrono::steady_clock::now();
    while (m_next < m_texts.size()
        && std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count() < budget_ms) {
        const auto& [item, text] = m_texts[m_next++];
        const TextCache::Text& t = laid_out(*item, text);
        // A picture just large enough for the ink, so that no glyph is left
        // out as lying outside it.
        const int w = std::clamp(static_cast<int>(std::ceil((t.ink_w + 2) * m_scale)), 1, 4096);
        const int h = std::clamp(static_cast<int>(std::ceil((t.ink_h + 2) * m_scale)), 1, 4096);
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, w, h);
        cairo_t* cr = cairo_create(surface);
        cairo_scale(cr, m_scale, m_scale);
        cairo_translate(cr, 1 - t.ink_x, 1 - t.ink_y);
        pango_cairo_show_layout(cr, t.layout);
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
    }
    return m_next >= m_texts.size();
}

void draw_clip(cairo_t* cr, const engine::Clip& clip)
{
    Walk walk = start_walk(cr, clip, false);
    draw_tree(walk, clip);
}

void draw_stage(cairo_t* cr, const engine::Stage& stage)
{
    if (const engine::Clip* root = stage.root()) {
        Walk walk = start_walk(cr, *root, true);
        draw_child(walk, *root);
    }
}

void draw_stage_part(cairo_t* cr, const engine::Stage& stage, const Background& background, LayerSource* layers)
{
    const engine::Clip* root = stage.root();
    Walk walk = root ? start_walk(cr, *root, true) : Walk { cr, clip_box(cr), {}, true };
    // An opaque rect over all of it paints the background over anyway.
    if (!walk.cover.clip) {
        cairo_save(cr);
        clip_hidden(cr, layers);
        cairo_set_source_rgb(cr, background.r, background.g, background.b);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    if (root) {
        walk.whole_shapes = true;
        walk.layers = layers;
        draw_child(walk, *root);
    }
}

std::optional<CutBox> cut_shapes(cairo_t* cr, const engine::Stage& stage, LayerSource* layers)
{
    const engine::Clip* root = stage.root();
    if (!root)
        return std::nullopt;
    Box cut;
    Walk walk = start_walk(cr, *root, true);
    walk.whole_shapes = true;
    walk.layers = layers;
    walk.cut = &cut;
    draw_child(walk, *root);
    if (cut.empty())
        return std::nullopt;
    return CutBox { cut.x0, cut.y0, cut.x1, cut.y1 };
}

platform::Picture CairoCapture::capture(const engine::Clip& clip, int width, int height)
{
    platform::Picture picture;
    if (width <= 0 || height <= 0)
        return picture;
    picture.width = width;
    picture.height = height;
    picture.rgb.assign(static_cast<size_t>(width) * height * 3, 0xff);

    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return picture;
    }
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);
    draw_clip(cr, clip);
    cairo_destroy(cr);
    cairo_surface_flush(surface);

    const unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        const auto* row = reinterpret_cast<const uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < width; ++x) {
            uint32_t px = row[x];
            uint8_t* out = picture.pixel(x, y);
            out[0] = static_cast<uint8_t>(px >> 16);
            out[1] = static_cast<uint8_t>(px >> 8);
            out[2] = static_cast<uint8_t>(px);
        }
    }
    cairo_surface_destroy(surface);
    return picture;
}

bool write_png(const platform::Picture& picture, const std::string& path)
{
    if (picture.width <= 0 || picture.height <= 0
        || picture.rgb.size() < static_cast<size_t>(picture.width) * picture.height * 3)
        return false;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, picture.width, picture.height);
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        return false;
    }
    cairo_surface_flush(surface);
    unsigned char* data = cairo_image_surface_get_data(surface);
    int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < picture.height; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(data + static_cast<ptrdiff_t>(y) * stride);
        for (int x = 0; x < picture.width; ++x) {
            const uint8_t* in = picture.pixel(x, y);
            row[x] = 0xff000000u | (uint32_t { in[0] } << 16) | (uint32_t { in[1] } << 8) | in[2];
        }
    }
    cairo_surface_mark_dirty(surface);
    bool ok = cairo_surface_write_to_png(surface, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}
