/*
 * Draws in memory and writes the file at the end: a white page, then the stage, then the boxes.
 * The transform set after the white page maps stage units to window pixels, so the boxes'
 * rectangles are used as they come.
 */
#include "sim/Shot.h"

#include "render/Renderer.h"

#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace sim {

bool write_shot(const std::string& file, platform::Size window, const engine::Stage* stage,
    const std::vector<ShotBox>& boxes)
{
    // At least one pixel each way, even for a window of size zero.
    int width = std::max(1, static_cast<int>(std::lround(window.width)));
    int height = std::max(1, static_cast<int>(std::lround(window.height)));
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_set_source_rgb(cr, 1, 1, 1);
    cairo_paint(cr);

    // The smaller ratio lets the whole stage fit; the spare room is split evenly between two
    // opposite sides. The shift comes before the scaling, so it counts in window pixels.
    double scale = std::min(width / engine::Stage::width, height / engine::Stage::height);
    cairo_translate(cr, (width - engine::Stage::width * scale) / 2, (height - engine::Stage::height * scale) / 2);
    cairo_scale(cr, scale, scale);
    if (stage)
        render::draw_stage(cr, *stage);

    // An own font map, let go below, keeps the fonts from outliving the shot.
    PangoFontMap* map = pango_cairo_font_map_new();
    PangoContext* context = pango_font_map_create_context(map);
    PangoLayout* layout = pango_layout_new(context);
    PangoFontDescription* font = pango_font_description_from_string("IPAGothic");
    // An absolute size is in drawing units, not points, so the names scale with the stage.
    pango_font_description_set_absolute_size(font, 20 * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);
    for (const ShotBox& box : boxes) {
        const auto& r = box.rect;
        cairo_rectangle(cr, r.x, r.y, r.width, r.height);
        cairo_set_source_rgba(cr, 0.85, 0.9, 1, 0.6);
        // Keeps the path for the outline below.
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0, 0.35, 0.8);
        cairo_set_line_width(cr, 3);
        cairo_stroke(cr);
        pango_layout_set_text(layout, box.page.c_str(), -1);
        pango_cairo_update_layout(cr, layout);
        cairo_move_to(cr, r.x + 6, r.y + 4);
        pango_cairo_show_layout(cr, layout);
        cairo_new_path(cr);
    }
    g_object_unref(layout);
    g_object_unref(context);
    g_object_unref(map);
    // The surface outlives its context, and is let go only after the write.
    cairo_destroy(cr);
    bool ok = cairo_surface_write_to_png(surface, file.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    return ok;
}

}
