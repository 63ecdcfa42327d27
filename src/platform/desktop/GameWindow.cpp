#include "platform/desktop/GameWindow.h"

#include "platform/desktop/PictureFiles.h"
#include "platform/desktop/Startup.h"
#include "platform/store/KeyFileStore.h"

#include <gtk/gtk.h>

#include <algorithm>

namespace desktop {

namespace {

// Focus moving between two windows of the game passes through a moment in
// which neither is active; the activation is judged once that has settled.
constexpr guint activation_settle_ms = 150;

std::string web_folder(const char* base, const std::string& app_id)
{
    return (std::filesystem::path(base) / app_id / "web").string();
}

}

void set_area_size(GtkWindow* window, GtkWidget* area, int width, int height)
{
    // A window's default size holds its own title bar, which is made when
    // the window is realized.
    gtk_widget_realize(GTK_WIDGET(window));
    int window_height = 0, area_height = 0;
    gtk_widget_measure(GTK_WIDGET(window), GTK_ORIENTATION_VERTICAL, -1, &window_height, nullptr, nullptr, nullptr);
    gtk_widget_measure(area, GTK_ORIENTATION_VERTICAL, -1, &area_height, nullptr, nullptr, nullptr);
    gtk_window_set_default_size(window, width, height + std::max(0, window_height - area_height));
}

GameWindow::GameWindow(GtkApplication* app, const engine::Library& library, DesktopOptions options)
    : m_options(std::move(options))
    , m_system(m_options.settings.app_id)
    , m_screen(m_view)
    , m_opener(m_options.launcher)
{
    m_window = GTK_WINDOW(app ? gtk_application_window_new(app) : gtk_window_new());
    g_object_ref(m_window);
    gtk_window_set_title(m_window, "モルバレット");
    gtk_window_set_icon_name(m_window, m_options.settings.app_id.c_str());
    gtk_window_set_resizable(m_window, TRUE);
    gtk_window_set_child(m_window, m_view.widget());

    // Fit a small (768 pixels high) screen at start.
    int mw = 0, mh = 0;
    GdkDisplay* display = gdk_display_get_default();
    GListModel* monitors = display ? gdk_display_get_monitors(display) : nullptr;
    if (monitors && g_list_model_get_n_items(monitors) > 0) {
        auto* monitor = static_cast<GdkMonitor*>(g_list_model_get_item(monitors, 0));
        GdkRectangle geometry {};
        gdk_monitor_get_geometry(monitor, &geometry);
        mw = geometry.width;
        mh = geometry.height;
        g_object_unref(monitor);
    }
    const WindowSize size = initial_window_size(mw, mh > 0 ? mh : 768);
    set_area_size(size.width, size.height);

    m_host.set_redraw([this] { m_view.redraw(); });

    const auto records
        = m_options.record_folder.empty() ? record_folder(m_options.settings.app_id) : m_options.record_folder;
    make_private_folder(records);
    m_storage = std::make_unique<store::KeyFileStorage>(records);
    m_audio = std::make_unique<GstAudio>(m_options.data_folder, m_host, m_options.audio_sink);
    if (m_options.persistent_web)
        m_web_views = std::make_unique<WebKitViews>(
            m_view.widget(), [this] { return m_view.fit(); }, m_host,
            web_folder(g_get_user_data_dir(), m_options.settings.app_id),
            web_folder(g_get_user_cache_dir(), m_options.settings.app_id));
    else
        m_web_views = std::make_unique<WebKitViews>(m_view.widget(), [this] { return m_view.fit(); }, m_host);
    m_social = std::make_unique<DesktopSocial>(
        m_opener, m_host, m_options.pictures_folder.empty() ? pictures_folder() : m_options.pictures_folder);
    m_social->set_parent(m_window);
    m_social->on_window = [this](GtkWindow* w) { watch_activation(w); };

    m_device.reset(new platform::Device {
        .system = m_system,
        .audio = *m_audio,
        .storage = *m_storage,
        .screen = m_screen,
        .web_views = *m_web_views,
        .opener = m_opener,
        .social = *m_social,
        .capture = m_capture,
    });
    m_game = std::make_unique<game::Game>(library, *m_device, m_options.settings);
    m_host.set_stage(&m_game->stage());
    m_view.set_game(m_game.get());
    m_view.on_ready = [this] { launch(); };
    m_view.on_resize = [this] { m_web_views->relayout(); };

    // Shortcuts are caught before any child (a focused web view) sees them.
    GtkEventController* keys = gtk_shortcut_controller_new();
    gtk_event_controller_set_propagation_phase(keys, GTK_PHASE_CAPTURE);
    gtk_shortcut_controller_set_scope(GTK_SHORTCUT_CONTROLLER(keys), GTK_SHORTCUT_SCOPE_LOCAL);
    auto add_shortcut = [&](const char* trigger, GtkShortcutFunc func) {
        gtk_shortcut_controller_add_shortcut(GTK_SHORTCUT_CONTROLLER(keys),
            gtk_shortcut_new(gtk_shortcut_trigger_parse_string(trigger), gtk_callback_action_new(func, this, nullptr)));
    };
    for (const char* trigger : { "<Control>q", "<Control>w" })
        add_shortcut(trigger, +[](GtkWidget*, GVariant*, gpointer data) -> gboolean {
            static_cast<GameWindow*>(data)->quit();
            return TRUE;
        });
    add_shortcut("F11", +[](GtkWidget*, GVariant*, gpointer data) -> gboolean {
        static_cast<GameWindow*>(data)->toggle_fullscreen();
        return TRUE;
    });
    gtk_widget_add_controller(GTK_WIDGET(m_window), keys);

    g_signal_connect(m_window, "close-request", G_CALLBACK(+[](GtkWindow*, gpointer data) -> gboolean {
        auto* self = static_cast<GameWindow*>(data);
        // The game goes first, while the overlay its web views lie on stands.
        self->m_game->quit();
        return FALSE;
    }),
        this);
    watch_activation(m_window);
}

GameWindow::~GameWindow()
{
    if (m_activation_check)
        g_source_remove(m_activation_check);
    for (GtkWindow* w : m_watched)
        g_signal_handlers_disconnect_by_data(w, this);
    m_view.set_game(nullptr);
    m_game.reset();
    m_host.set_stage(nullptr);
    m_social.reset();
    m_web_views.reset();
    m_audio.reset();
    g_signal_handlers_disconnect_by_data(m_window, this);
    gtk_window_destroy(m_window); // does nothing when closed already
    g_object_unref(m_window);
}

void GameWindow::present() { gtk_window_present(m_window); }

void GameWindow::launch()
{
    if (m_launched)
        return;
    m_launched = true;
    m_game->launch();
    if (on_launched)
        on_launched();
}

void GameWindow::quit()
{
    m_game->quit();
    m_view.redraw();
    gtk_window_close(m_window);
}

void GameWindow::toggle_fullscreen()
{
    if (gtk_window_is_fullscreen(m_window))
        gtk_window_unfullscreen(m_window);
    else
        gtk_window_fullscreen(m_window);
}

void GameWindow::set_application_active(bool active)
{
    // Before the launch nothing is noted: the game starts as if in the
    // foreground, and an activate notice must always follow a deactivate.
    if (active == m_active || !m_launched || !m_game->running())
        return;
    m_active = active;
    if (active)
        m_game->stage().activate();
    else
        m_game->stage().deactivate();
    m_view.redraw();
}

void GameWindow::watch_activation(GtkWindow* w)
{
    m_watched.push_back(w);
    g_signal_connect(w, "notify::is-active", G_CALLBACK(+[](GObject*, GParamSpec*, gpointer data) {
        static_cast<GameWindow*>(data)->schedule_activation_check();
    }),
        this);
    g_signal_connect(w, "destroy", G_CALLBACK(+[](GtkWidget* gone, gpointer data) {
        auto* self = static_cast<GameWindow*>(data);
        auto& list = self->m_watched;
        list.erase(std::remove(list.begin(), list.end(), GTK_WINDOW(gone)), list.end());
        self->schedule_activation_check();
    }),
        this);
}

void GameWindow::schedule_activation_check()
{
    if (m_activation_check)
        return;
    m_activation_check = g_timeout_add(activation_settle_ms, +[](gpointer data) -> gboolean {
        auto* self = static_cast<GameWindow*>(data);
        self->m_activation_check = 0;
        bool any = false;
        for (GtkWindow* w : self->m_watched)
            any = any || gtk_window_is_active(w);
        self->set_application_active(any);
        return G_SOURCE_REMOVE;
    }, this);
}

}
