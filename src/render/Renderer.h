#pragma once
// Draws clip trees with Cairo and Pango, and captures clips into pictures.
// Web views are the platform's and are never drawn here.

#include "engine/Clip.h"
#include "engine/Stage.h"
#include "platform/Capture.h"
#include "platform/Picture.h"

#include <optional>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

typedef struct _cairo cairo_t;

namespace render {

// Draws `clip` and everything below it in the clip's own coordinates (the
// clip's own position, scale and alpha are not applied). Hidden clips and
// everything under them are skipped.
void draw_clip(cairo_t*, const engine::Clip&);

// Draws the stage's root with its own transform, in stage units.
void draw_stage(cairo_t*, const engine::Stage&);
// Composites whole subtrees from pictures of them kept elsewhere.
class LayerSource {
public:
    // Only subtrees of at least this many children are offered.
    static constexpr size_t min_children = 4;

    virtual ~LayerSource() = default;
    // Draws `clip` and its children, with its alpha, where the context's
    // matrix (the clip's own transform applied) puts it; false to leave it
    // to the walk. `art` is its device box.
    virtual bool draw_layer(cairo_t*, const engine::Clip&, double art_x0, double art_y0, double art_x1, double art_y1) = 0;
    // The same for a clip already decided on in this draw, without its box;
    // none when it was not.
    virtual std::optional<bool> draw_decided_layer(cairo_t*, const engine::Clip&) = 0;

    // The art boxes of offered subtrees by clip id, each with the matrix it
    // was measured under, kept here by the walks: the owner clears them
    // whenever the tree may have changed.
    struct ArtBox {
        double matrix[6];
        double x0, y0, x1, y1;
    };
    std::unordered_map<std::uint64_t, ArtBox> art_boxes;
    // Device rects at whole pixels that layers still to come in this draw
    // paint opaque: plain rects and the background are not filled there.
    struct Hidden {
        std::uint64_t clip;
        int x, y, width, height;
    };
    std::vector<Hidden> hidden;
};

// The same, for a part of a picture (the context's clip) whose pixels must
// come out as in a whole draw: Cairo cuts a curved shape's path at the clip,
// which moves its antialiased edges by a level here and there, so shapes that
// cross the clip's edge are drawn with the clip lifted and may paint outside
// it. The background is painted first where no opaque rect of the stage's
// covers the clip. Children may come from `layers`.
struct Background {
    double r = 1, g = 1, b = 1;
};
void draw_stage_part(cairo_t*, const engine::Stage&, const Background&, LayerSource* layers = nullptr);

// The device box of the shapes that draw_stage_part would draw with the clip
// lifted, found by the same walk without drawing (`layers` are asked as in
// the draw); none when every shape it draws lies inside the clip or is an
// upright plain rect. Such a draw paints nothing outside the clip.
struct CutBox {
    double x0, y0, x1, y1;
};
std::optional<CutBox> cut_shapes(cairo_t*, const engine::Stage&, LayerSource* layers);

// Measures texts as this renderer lays them out, for the stage's damage
// boxes: the ink grown by one stage unit.
const engine::TextMeasure& text_measure();

// Lays out and draws, into a scratch picture, the texts that the library's
// symbols show (their own texts, and those with ${name} filled in from
// placements' values), at `scale` device pixels a stage unit: the first
// draw of a screen then finds its fonts loaded and its glyphs (emoji above
// all) rendered. Works in turns, so that frames stay short while it runs.
class TextWarmUp {
public:
    // A text that names values is warmed with those of the first placements
    // in the library only: each glyph drawn stays in Cairo's caches, and all
    // of them (every encounter's words and emoji) would hold some 60 MB more
    // at scale 1. Sixteen is the album's first page.
    static constexpr size_t max_values = 16;

    TextWarmUp(const engine::Library&, double scale);
    // Works for about `budget_ms`; true once every text is done.
    bool run(double budget_ms);
    size_t remaining() const { return m_texts.size() - m_next; }

private:
    std::vector<std::pair<const engine::Item*, std::string>> m_texts;
    size_t m_next = 0;
    double m_scale;
};

// Captures into an opaque picture, white where nothing is drawn.
class CairoCapture final : public platform::Capture {
public:
    platform::Picture capture(const engine::Clip&, int width, int height) override;
};

// Writes a picture as a PNG file; false when the file cannot be written.
bool write_png(const platform::Picture&, const std::string& path);

}
