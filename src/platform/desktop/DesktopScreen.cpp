#include "platform/desktop/DesktopScreen.h"

#include "engine/Stage.h"
#include "platform/desktop/StageView.h"

#include <gtk/gtk.h>

namespace desktop {

platform::Size DesktopScreen::visible_bounds() const { return { m_view.width(), m_view.height() }; }

platform::Size DesktopScreen::resolution() const
{
    GdkDisplay* display = gtk_widget_get_display(m_view.drawing_area());
    if (!display)
        return {};
    GdkMonitor* monitor = nullptr;
    if (GtkNative* native = gtk_widget_get_native(m_view.drawing_area())) {
        if (GdkSurface* surface = gtk_native_get_surface(native))
            monitor = gdk_display_get_monitor_at_surface(display, surface);
    }
    GListModel* monitors = gdk_display_get_monitors(display);
    GdkMonitor* first = nullptr;
    if (!monitor && g_list_model_get_n_items(monitors) > 0) {
        first = static_cast<GdkMonitor*>(g_list_model_get_item(monitors, 0));
        monitor = first;
    }
    platform::Size size;
    if (monitor) {
        GdkRectangle geometry {};
        gdk_monitor_get_geometry(monitor, &geometry);
        const int scale = gdk_monitor_get_scale_factor(monitor);
        size = { static_cast<double>(geometry.width) * scale, static_cast<double>(geometry.height) * scale };
    }
    if (first)
        g_object_unref(first);
    return size;
}

platform::Size DesktopScreen::stage_size() const { return { engine::Stage::width, engine::Stage::height }; }

}
