#include "platform/desktop/WebKitViews.h"

#include <gtk/gtk.h>
#include <webkit/webkit.h>

#include <algorithm>
#include <memory>

namespace desktop {

namespace {

bool has_scheme(const std::string& uri, std::initializer_list<const char*> schemes)
{
    gchar* scheme = g_uri_parse_scheme(uri.c_str());
    if (!scheme)
        return false;
    gchar* lower = g_ascii_strdown(scheme, -1);
    bool found = false;
    for (const char* s : schemes)
        found = found || g_str_equal(lower, s);
    g_free(lower);
    g_free(scheme);
    return found;
}

bool is_web(const std::string& uri) { return has_scheme(uri, { "http", "https" }); }
// What a page's own frames load besides web addresses.
bool is_inner(const std::string& uri) { return has_scheme(uri, { "about", "data", "blob" }); }

}

class WebKitView final : public platform::WebView {
public:
    explicit WebKitView(WebKitViews& owner)
        : m_owner(owner)
        , m_alive(std::make_shared<bool>(true))
    {
        // The pages all come from one server: every view after the first
        // shares its web process (and with it the session) instead of
        // starting one of its own.
        const auto open = owner.widgets();
        m_widget = open.empty()
            ? GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "network-session", owner.session(), nullptr))
            : GTK_WIDGET(g_object_new(WEBKIT_TYPE_WEB_VIEW, "related-view", open.front(), nullptr));
        g_object_ref_sink(m_widget);
        gtk_widget_set_visible(m_widget, FALSE);
        g_signal_connect(m_widget, "decide-policy", G_CALLBACK(&WebKitView::on_decide_policy), this);
        g_signal_connect(m_widget, "load-changed", G_CALLBACK(&WebKitView::on_load_changed), this);
        g_signal_connect(m_widget, "load-failed", G_CALLBACK(&WebKitView::on_load_failed), this);
        // A page whose process ended (a crash, memory) shows nothing more: an
        // error, as a failed load is.
        g_signal_connect(m_widget, "web-process-terminated",
            G_CALLBACK(+[](WebKitWebView*, WebKitWebProcessTerminationReason, gpointer data) {
                static_cast<WebKitView*>(data)->report_error("the page's process ended");
            }),
            this);
        gtk_overlay_add_overlay(GTK_OVERLAY(owner.overlay()), m_widget);
        gtk_overlay_set_clip_overlay(GTK_OVERLAY(owner.overlay()), m_widget, TRUE);
        m_owner.add(m_widget, this);
    }

    ~WebKitView() override
    {
        *m_alive = false;
        m_owner.remove(m_widget);
        g_signal_handlers_disconnect_by_data(m_widget, this);
        webkit_web_view_stop_loading(WEBKIT_WEB_VIEW(m_widget));
        gtk_overlay_remove_overlay(GTK_OVERLAY(m_owner.overlay()), m_widget);
        // The view may be disposed from inside one of its own signals: the
        // last reference goes only once the main loop is idle again.
        g_idle_add_full(
            G_PRIORITY_DEFAULT_IDLE,
            [](gpointer w) {
                g_object_unref(w);
                return G_SOURCE_REMOVE;
            },
            m_widget, nullptr);
    }

    WebKitView(const WebKitView&) = delete;
    WebKitView& operator=(const WebKitView&) = delete;

    void load(const std::string& url, platform::StageRect rect) override
    {
        set_rect(rect);
        gtk_widget_set_visible(m_widget, TRUE);
        m_own_pending = true;
        webkit_web_view_load_uri(WEBKIT_WEB_VIEW(m_widget), url.c_str());
    }

    void reload() override
    {
        m_own_pending = true;
        webkit_web_view_reload(WEBKIT_WEB_VIEW(m_widget));
    }

    void set_rect(platform::StageRect rect) override
    {
        m_rect = rect;
        update_size();
    }

    PixelRect pixels() const { return m_owner.fit().to_pixels(m_rect); }

    void update_size()
    {
        const PixelRect p = pixels();
        gtk_widget_set_size_request(m_widget, p.width, p.height);
        gtk_widget_queue_allocate(m_owner.overlay());
    }

private:
    // Each notice runs from a copy of its handler, since the handler may
    // dispose of the view.
    bool report_navigation(const std::string& uri)
    {
        if (!on_navigate)
            return false;
        auto handler = on_navigate;
        bool cancel = false;
        m_owner.host().deliver([&] { cancel = handler(uri); });
        return cancel;
    }

    void report_complete()
    {
        if (!on_complete)
            return;
        auto handler = on_complete;
        m_owner.host().deliver([&] { handler(); });
    }

    void report_error(const std::string& message)
    {
        if (!on_error)
            return;
        auto handler = on_error;
        m_owner.host().deliver([&] { handler(message); });
    }

    static gboolean on_decide_policy(WebKitWebView*, WebKitPolicyDecision* decision, WebKitPolicyDecisionType type,
        gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        if (type == WEBKIT_POLICY_DECISION_TYPE_RESPONSE)
            return FALSE;
        auto* action = webkit_navigation_policy_decision_get_navigation_action(WEBKIT_NAVIGATION_POLICY_DECISION(decision));
        const std::string uri = webkit_uri_request_get_uri(webkit_navigation_action_get_request(action));
        const auto kind = webkit_navigation_action_get_navigation_type(action);
        const bool scripted = kind == WEBKIT_NAVIGATION_TYPE_OTHER || kind == WEBKIT_NAVIGATION_TYPE_RELOAD;

        if (type == WEBKIT_POLICY_DECISION_TYPE_NEW_WINDOW_ACTION) {
            // A view over the stage opens no windows: the target is offered
            // as a location change, and shown inside the view when the game
            // lets it go on.
            webkit_policy_decision_ignore(decision);
            if (!is_web(uri))
                return TRUE;
            auto alive = self->m_alive;
            const bool cancel = self->report_navigation(uri);
            if (*alive && !cancel) {
                self->m_own_pending = true;
                webkit_web_view_load_uri(WEBKIT_WEB_VIEW(self->m_widget), uri.c_str());
            }
            return TRUE;
        }

        if (self->m_own_pending && scripted && !webkit_navigation_action_is_user_gesture(action)) {
            // The view's own load or reload: the first main-frame decision
            // after it comes before any frame of the page could navigate.
            self->m_own_pending = false;
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        if (webkit_navigation_action_is_redirect(action)) {
            webkit_policy_decision_use(decision);
            return TRUE;
        }
        if (scripted && !webkit_navigation_action_is_user_gesture(action)) {
            // A frame's own load, or a script's change that no action of the
            // player started. WebKitGTK does not tell which frame such a
            // decision is for, so these go on: catching them would break
            // every frame of an ad page.
            if (is_web(uri) || is_inner(uri))
                webkit_policy_decision_use(decision);
            else
                webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        // A link followed, a form sent, a step back or forth, or a script's
        // change on the player's action (a click handler).
        if (!is_web(uri)) {
            webkit_policy_decision_ignore(decision);
            return TRUE;
        }
        if (self->report_navigation(uri))
            webkit_policy_decision_ignore(decision);
        else
            webkit_policy_decision_use(decision);
        return TRUE;
    }

    static void on_load_changed(WebKitWebView*, WebKitLoadEvent event, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        if (event == WEBKIT_LOAD_STARTED) {
            self->m_failed = false;
        } else if (event == WEBKIT_LOAD_FINISHED) {
            const bool failed = self->m_failed;
            self->m_failed = false;
            if (!failed)
                self->report_complete();
        }
    }

    static gboolean on_load_failed(WebKitWebView*, WebKitLoadEvent, gchar*, GError* error, gpointer data)
    {
        auto* self = static_cast<WebKitView*>(data);
        self->m_failed = true;
        // A load given up for another (a reload, a cancelled change) is no
        // fault of the page.
        if (g_error_matches(error, WEBKIT_NETWORK_ERROR, WEBKIT_NETWORK_ERROR_CANCELLED))
            return TRUE;
        self->report_error(error ? error->message : "load failed");
        // TRUE: no WebKit error page inside the view.
        return TRUE;
    }

    WebKitViews& m_owner;
    std::shared_ptr<bool> m_alive;
    GtkWidget* m_widget = nullptr;
    platform::StageRect m_rect;
    bool m_own_pending = false;
    bool m_failed = false;
};

WebKitViews::WebKitViews(GtkWidget* overlay, std::function<StageFit()> fit, Host& host, const std::string& data_dir,
    const std::string& cache_dir)
    : m_overlay(overlay)
    , m_fit(std::move(fit))
    , m_host(host)
{
    g_object_ref(m_overlay);
    if (data_dir.empty() && cache_dir.empty())
        m_session = webkit_network_session_new_ephemeral();
    else
        m_session = webkit_network_session_new(data_dir.c_str(), cache_dir.c_str());
    m_position_handler = g_signal_connect(m_overlay, "get-child-position",
        G_CALLBACK(+[](GtkOverlay*, GtkWidget* widget, GdkRectangle* allocation, gpointer data) -> gboolean {
            auto* views = static_cast<WebKitViews*>(data);
            WebKitView* view = views->view_of(widget);
            if (!view)
                return FALSE;
            const PixelRect p = view->pixels();
            allocation->x = p.x;
            allocation->y = p.y;
            allocation->width = p.width;
            allocation->height = p.height;
            return TRUE;
        }),
        this);
}

WebKitViews::~WebKitViews()
{
    if (m_relayout)
        g_source_remove(m_relayout);
    g_signal_handler_disconnect(m_overlay, m_position_handler);
    g_object_unref(m_session);
    g_object_unref(m_overlay);
}

std::unique_ptr<platform::WebView> WebKitViews::create() { return std::make_unique<WebKitView>(*this); }

void WebKitViews::relayout()
{
    // Called from the stage's resize, inside an allocation: the new size
    // requests are given once that is over.
    if (m_relayout)
        return;
    m_relayout = g_idle_add(
        +[](gpointer data) -> gboolean {
            auto* self = static_cast<WebKitViews*>(data);
            self->m_relayout = 0;
            for (auto& [widget, view] : self->m_views)
                view->update_size();
            return G_SOURCE_REMOVE;
        },
        this);
}

std::vector<GtkWidget*> WebKitViews::widgets() const { return m_order; }

void WebKitViews::add(GtkWidget* w, WebKitView* v)
{
    m_views[w] = v;
    m_order.push_back(w);
}

void WebKitViews::remove(GtkWidget* w)
{
    m_views.erase(w);
    m_order.erase(std::remove(m_order.begin(), m_order.end(), w), m_order.end());
}

WebKitView* WebKitViews::view_of(GtkWidget* w) const
{
    auto it = m_views.find(w);
    return it == m_views.end() ? nullptr : it->second;
}

}
