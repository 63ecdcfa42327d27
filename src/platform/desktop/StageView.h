#pragma once
// The stage in the window: a GtkDrawingArea inside a GtkOverlay (on which
// the web views lie). It steps the game's frames at 30 a second from a timer,
// draws the game scaled to fit with background around it from a picture kept
// between frames (a draw is queued only when the picture changed), and maps
// pointer input and swipes to stage units.

#include "platform/desktop/StageFit.h"

#include <glib.h>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

typedef struct _GtkWidget GtkWidget;
typedef struct _GdkFrameClock GdkFrameClock;
typedef struct _cairo cairo_t;

namespace game {
class Game;
}

namespace render {
class RetainedPicture;
class TextWarmUp;
}

namespace desktop {

// Drawn around the stage: the cream of the game's flat art, so that a wide
// or tall window shows a calm frame rather than black bars.
struct Rgb {
    double r, g, b;
};
constexpr Rgb stage_background { 0.99, 0.95, 0.87 };

// The frames due after `elapsed_us` of real time: a fixed 30 a second from
// an accumulator, at most a few at once so that a stall (a busy machine, a
// suspended laptop) is not replayed in a burst.
class FramePacer {
public:
    static constexpr int max_catch_up = 3;
    int frames_due(double elapsed_us);
    double backlog_us() const { return m_backlog; }

private:
    double m_backlog = 0;
};

// The direction reported for a swipe of pointer velocity (vx, vy) in pixels
// a second: +1 rightwards, -1 leftwards, 0 for a mostly vertical one; none
// for a movement too slow to be a swipe at all (a plain click).
std::optional<int> swipe_direction(double vx, double vy);

class StageView {
public:
    StageView();
    ~StageView();
    StageView(const StageView&) = delete;
    StageView& operator=(const StageView&) = delete;

    // The GtkOverlay to put in a window, and the drawing area in it.
    GtkWidget* widget() const { return m_overlay; }
    GtkWidget* drawing_area() const { return m_area; }

    // The game that this view shows and drives; null for none.
    void set_game(game::Game*);

    // The area's size in pixels, and the stage's fit in it.
    double width() const;
    double height() const;
    StageFit fit() const;

    // Runs once, on the first frame at which the area has a size (so that
    // the game's screen metrics read the real window).
    std::function<void()> on_ready;
    // Runs after every change of the area's size.
    std::function<void()> on_resize;

    // Queues a draw when the game's clips changed the picture.
    void redraw();
    std::uint64_t frames_stepped() const { return m_frames; }
    const render::RetainedPicture& picture() const { return *m_picture; }

private:
    static gboolean on_tick(GtkWidget*, GdkFrameClock*, void* self);
    static gboolean on_timer(void* self);
    void schedule_frame();
    void tick(gint64 now_us);
    void draw(cairo_t*, int width, int height);

    GtkWidget* m_overlay = nullptr;
    GtkWidget* m_area = nullptr;
    game::Game* m_game = nullptr;
    std::unique_ptr<render::RetainedPicture> m_picture;
    std::unique_ptr<render::TextWarmUp> m_warm_up; // made at the first draw, at its scale
    bool m_warmed = false;
    FramePacer m_pacer;
    gint64 m_last_frame_us = -1;
    bool m_ready = false;
    std::uint64_t m_frames = 0;
    unsigned m_tick_id = 0;  // until the area has a size
    unsigned m_timer_id = 0; // the next frame's wake-up
};

}
