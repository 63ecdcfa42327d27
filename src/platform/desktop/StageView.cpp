#include "platform/desktop/StageView.h"

#include "engine/Stage.h"
#include "game/Game.h"
#include "render/Renderer.h"
#include "render/Retained.h"

#include <gtk/gtk.h>

#include <algorithm>
#include <cmath>

namespace desktop {

namespace {

// Slower than this (pixels a second) a drag is no swipe.
constexpr double min_swipe_speed = 250;

// Of a frame's 33 ms, what the warm-up of texts may take.
constexpr double warm_up_ms_per_frame = 8;

}

int FramePacer::frames_due(double elapsed_us)
{
    constexpr double frame_us = engine::Stage::frame_ms * 1000.0;
    if (elapsed_us > 0)
        m_backlog += elapsed_us;
    int due = static_cast<int>(m_backlog / frame_us);
    if (due > max_catch_up) {
        // Drop what cannot be caught up with; keep the phase of the clock.
        m_backlog = std::fmod(m_backlog, frame_us);
        return max_catch_up;
    }
    m_backlog -= due * frame_us;
    return due;
}

std::optional<int> swipe_direction(double vx, double vy)
{
    if (std::hypot(vx, vy) < min_swipe_speed)
        return std::nullopt;
    if (std::fabs(vx) <= std::fabs(vy))
        return 0;
    return vx > 0 ? 1 : -1;
}

StageView::StageView()
    : m_picture(std::make_unique<render::RetainedPicture>())
{
    m_overlay = gtk_overlay_new();
    g_object_ref_sink(m_overlay);
    m_area = gtk_drawing_area_new();
    gtk_widget_set_hexpand(m_area, TRUE);
    gtk_widget_set_vexpand(m_area, TRUE);
    gtk_widget_set_focusable(m_area, TRUE);
    gtk_overlay_set_child(GTK_OVERLAY(m_overlay), m_area);

    gtk_drawing_area_set_draw_func(
        GTK_DRAWING_AREA(m_area),
        [](GtkDrawingArea*, cairo_t* cr, int width, int height, gpointer data) {
            static_cast<StageView*>(data)->draw(cr, width, height);
        },
        this, nullptr);

    g_signal_connect(m_area, "resize", G_CALLBACK(+[](GtkDrawingArea*, int, int, gpointer data) {
        auto* self = static_cast<StageView*>(data);
        if (self->on_resize)
            self->on_resize();
    }),
        this);

    // A new scale factor gives the picture a new size in device pixels.
    g_signal_connect(m_area, "notify::scale-factor", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
        gtk_widget_queue_draw(static_cast<StageView*>(data)->m_area);
    }),
        this);

    // Presses and releases: a drag gesture reports both ends wherever the
    // pointer goes in between (a click gesture gives up on a long move).
    GtkGesture* drag = gtk_gesture_drag_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(drag), GDK_BUTTON_PRIMARY);
    g_signal_connect(drag, "drag-begin", G_CALLBACK(+[](GtkGestureDrag*, double x, double y, gpointer data) {
        auto* self = static_cast<StageView*>(data);
        gtk_widget_grab_focus(self->m_area);
        if (self->m_game && self->m_game->running()) {
            self->m_game->stage().press_at(self->fit().to_stage(x, y));
            self->redraw();
        }
    }),
        this);
    g_signal_connect(drag, "drag-end", G_CALLBACK(+[](GtkGestureDrag* gesture, double dx, double dy, gpointer data) {
        auto* self = static_cast<StageView*>(data);
        double x = 0;
        double y = 0;
        gtk_gesture_drag_get_start_point(gesture, &x, &y);
        if (self->m_game && self->m_game->running()) {
            self->m_game->stage().release_at(self->fit().to_stage(x + dx, y + dy));
            self->redraw();
        }
    }),
        this);
    gtk_widget_add_controller(m_area, GTK_EVENT_CONTROLLER(drag));

    GtkGesture* swipe = gtk_gesture_swipe_new();
    gtk_gesture_single_set_button(GTK_GESTURE_SINGLE(swipe), GDK_BUTTON_PRIMARY);
    g_signal_connect(swipe, "swipe", G_CALLBACK(+[](GtkGestureSwipe*, double vx, double vy, gpointer data) {
        auto* self = static_cast<StageView*>(data);
        const auto direction = swipe_direction(vx, vy);
        if (direction && self->m_game && self->m_game->running()) {
            self->m_game->stage().swipe(*direction);
            self->redraw();
        }
    }),
        this);
    gtk_widget_add_controller(m_area, GTK_EVENT_CONTROLLER(swipe));

    GtkEventController* motion = gtk_event_controller_motion_new();
    g_signal_connect(motion, "motion", G_CALLBACK(+[](GtkEventControllerMotion*, double x, double y, gpointer data) {
        auto* self = static_cast<StageView*>(data);
        if (self->m_game && self->m_game->running())
            self->m_game->stage().move_to(self->fit().to_stage(x, y));
    }),
        this);
    g_signal_connect(motion, "leave", G_CALLBACK(+[](GtkEventControllerMotion*, gpointer data) {
        auto* self = static_cast<StageView*>(data);
        if (self->m_game && self->m_game->running()) {
            self->m_game->stage().pointer_left();
            self->redraw();
        }
    }),
        this);
    gtk_widget_add_controller(m_area, motion);

    m_tick_id = gtk_widget_add_tick_callback(m_area, &StageView::on_tick, this, nullptr);
}

StageView::~StageView()
{
    if (m_tick_id)
        gtk_widget_remove_tick_callback(m_area, m_tick_id);
    if (m_timer_id)
        g_source_remove(m_timer_id);
    gtk_drawing_area_set_draw_func(GTK_DRAWING_AREA(m_area), nullptr, nullptr, nullptr);
    g_signal_handlers_disconnect_by_data(m_area, this);
    // The controllers' handlers point here too.
    GListModel* controllers = gtk_widget_observe_controllers(m_area);
    for (guint i = 0; i < g_list_model_get_n_items(controllers); ++i) {
        auto* c = static_cast<GObject*>(g_list_model_get_item(controllers, i));
        g_signal_handlers_disconnect_by_data(c, this);
        g_object_unref(c);
    }
    g_object_unref(controllers);
    g_object_unref(m_overlay);
}

void StageView::set_game(game::Game* game)
{
    m_game = game;
    m_picture->drop();
    gtk_widget_queue_draw(m_area);
}

double StageView::width() const { return gtk_widget_get_width(m_area); }
double StageView::height() const { return gtk_widget_get_height(m_area); }
StageFit StageView::fit() const { return StageFit::into(width(), height()); }

void StageView::redraw()
{
    if (!m_game || !m_game->running()) {
        // Once, for the background alone.
        if (m_picture->surface()) {
            m_picture->drop();
            gtk_widget_queue_draw(m_area);
        }
        return;
    }
    if (m_picture->take_damage(m_game->stage()))
        gtk_widget_queue_draw(m_area);
}

void StageView::draw(cairo_t* cr, int width, int height)
{
    if (!m_game || !m_game->running()) {
        cairo_set_source_rgb(cr, stage_background.r, stage_background.g, stage_background.b);
        cairo_paint(cr);
        return;
    }
    // The picture is kept in device pixels, so vector art and text come out
    // crisp at every scale factor. Nothing is clipped to the stage: the game
    // lays things beyond it (the banner below on a tall window) that the
    // visible area shows.
    const int scale = std::max(gtk_widget_get_scale_factor(m_area), 1);
    const StageFit f = StageFit::into(width, height);
    render::Placement placement { width * scale, height * scale, f.scale * scale, f.offset_x * scale,
        f.offset_y * scale, stage_background.r, stage_background.g, stage_background.b };
    m_picture->update(m_game->stage(), placement);
    if (!m_warm_up && !m_warmed)
        m_warm_up = std::make_unique<render::TextWarmUp>(m_game->stage().library(), placement.scale);
    if (!m_picture->surface())
        return;
    cairo_save(cr);
    cairo_scale(cr, 1.0 / scale, 1.0 / scale);
    cairo_set_source_surface(cr, m_picture->surface(), 0, 0);
    cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_NEAREST);
    cairo_paint(cr);
    cairo_restore(cr);
}

// The frame clock is only watched until the area has a size. From then on a
// timer steps the game's frames: the frame clock ticks at the display's rate
// and costs a busy main loop even when nothing is drawn, whereas the game
// needs 30 wake-ups a second, and a draw only when its picture changed.
gboolean StageView::on_tick(GtkWidget*, GdkFrameClock*, void* data)
{
    auto* self = static_cast<StageView*>(data);
    if (self->width() <= 0 || self->height() <= 0)
        return G_SOURCE_CONTINUE;
    self->m_tick_id = 0;
    self->m_ready = true;
    self->m_last_frame_us = g_get_monotonic_time();
    if (self->on_ready)
        self->on_ready();
    self->redraw();
    self->schedule_frame();
    return G_SOURCE_REMOVE;
}

void StageView::schedule_frame()
{
    // Wakes when the next frame falls due on the pacer's clock.
    constexpr double frame_us = engine::Stage::frame_ms * 1000.0;
    const double wait_ms = std::max(frame_us - m_pacer.backlog_us(), 0.0) / 1000.0;
    m_timer_id = g_timeout_add(static_cast<guint>(std::ceil(wait_ms)), &StageView::on_timer, this);
}

gboolean StageView::on_timer(void* data)
{
    auto* self = static_cast<StageView*>(data);
    self->tick(g_get_monotonic_time());
    self->schedule_frame();
    return G_SOURCE_REMOVE;
}

void StageView::tick(gint64 now_us)
{
    const double elapsed = static_cast<double>(now_us - m_last_frame_us);
    m_last_frame_us = now_us;
    const int due = m_pacer.frames_due(elapsed);
    for (int i = 0; i < due && m_game && m_game->running(); ++i) {
        m_game->step_frame();
        ++m_frames;
    }
    // Also without a frame: timers and notices of the platform change the
    // clips between wake-ups. A still picture queues no draw.
    redraw();
    // The first frames (the boot screen's) are cheap to draw; the time left
    // in them loads the fonts and glyphs that the screens after them need.
    if (m_warm_up && m_warm_up->run(warm_up_ms_per_frame)) {
        m_warm_up.reset();
        m_warmed = true;
    }
}

}
