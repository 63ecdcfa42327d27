#include "WindowSupport.h"

#include "engine/Stage.h"
#include "platform/desktop/Startup.h"
#include "render/Renderer.h"

#include <gdk/x11/gdkx.h>

#include <dlfcn.h>

#include <cmath>
#include <cstring>

namespace testing_support {

bool start_gtk()
{
    static const bool started = [] {
        desktop::prefer_shared_memory_web_rendering();
        return gtk_init_check();
    }();
    return started;
}

PageServer::PageServer()
{
    m_server = soup_server_new(nullptr, nullptr);
    // A null path makes this the handler for every address, so pages can be added while the server
    // runs. The server keeps `this` as plain data, which is why a PageServer must not be copied or
    // moved.
    soup_server_add_handler(m_server, nullptr, &PageServer::handle, this, nullptr);
    GError* error = nullptr;
    // Port 0 lets the system choose a free port, so tests running side by side do not collide. If
    // listening fails, m_port stays 0.
    if (!soup_server_listen_local(m_server, 0, SOUP_SERVER_LISTEN_IPV4_ONLY, &error)) {
        g_printerr("page server: %s\n", error->message);
        g_error_free(error);
        return;
    }
    // The chosen port is known only once the server listens. The caller owns both the list and its
    // URIs.
    GSList* uris = soup_server_get_uris(m_server);
    if (uris)
        m_port = g_uri_get_port(static_cast<GUri*>(uris->data));
    g_slist_free_full(uris, reinterpret_cast<GDestroyNotify>(g_uri_unref));
}

PageServer::~PageServer()
{
    // Stops listening and drops open connections first, so that no request reaches handle() with a
    // destroyed object.
    soup_server_disconnect(m_server);
    g_object_unref(m_server);
}

void PageServer::page(const std::string& path, const std::string& body) { m_pages[path] = body; }

std::string PageServer::url(const std::string& path) const
{
    return "http://127.0.0.1:" + std::to_string(m_port) + path;
}

std::string PageServer::host() const { return "127.0.0.1:" + std::to_string(m_port); }

int PageServer::requests(const std::string& path) const
{
    auto it = m_requests.find(path);
    return it == m_requests.end() ? 0 : it->second;
}

void PageServer::handle(SoupServer*, SoupServerMessage* message, const char* path, GHashTable*, gpointer data)
{
    auto* self = static_cast<PageServer*>(data);
    // Counted before the lookup, so requests for pages that do not exist count too.
    ++self->m_requests[path];
    auto it = self->m_pages.find(path);
    if (it == self->m_pages.end()) {
        soup_server_message_set_status(message, SOUP_STATUS_NOT_FOUND, nullptr);
        return;
    }
    soup_server_message_set_status(message, SOUP_STATUS_OK, nullptr);
    // The copy lets page() replace the body while an earlier response is still being sent.
    soup_server_message_set_response(message, "text/html; charset=utf-8", SOUP_MEMORY_COPY, it->second.data(),
        it->second.size());
}

// Binding to port 0 reserves a free port, whose number is read back before the socket closes.
// Since the socket never listens, connections to that port are refused. Gives 0 when no socket
// could be bound.
int closed_port()
{
    GSocket* socket = g_socket_new(G_SOCKET_FAMILY_IPV4, G_SOCKET_TYPE_STREAM, G_SOCKET_PROTOCOL_TCP, nullptr);
    GInetAddress* loopback = g_inet_address_new_loopback(G_SOCKET_FAMILY_IPV4);
    GSocketAddress* address = g_inet_socket_address_new(loopback, 0);
    int port = 0;
    if (socket && g_socket_bind(socket, address, FALSE, nullptr)) {
        GSocketAddress* bound = g_socket_get_local_address(socket, nullptr);
        port = g_inet_socket_address_get_port(G_INET_SOCKET_ADDRESS(bound));
        g_object_unref(bound);
    }
    g_object_unref(address);
    g_object_unref(loopback);
    if (socket) {
        g_socket_close(socket, nullptr);
        g_object_unref(socket);
    }
    return port;
}

// Searches depth first and tests `root` itself before its children, so among widgets with the same
// name the first in tree order wins. A widget that was given no name answers with its type's name.
GtkWidget* find_named(GtkWidget* root, const std::string& name)
{
    if (!root)
        return nullptr;
    if (name == gtk_widget_get_name(root))
        return root;
    for (GtkWidget* c = gtk_widget_get_first_child(root); c; c = gtk_widget_get_next_sibling(c)) {
        if (GtkWidget* found = find_named(c, name))
            return found;
    }
    return nullptr;
}

namespace {

// libXtst is loaded when needed: its development files are not among the
// build's packages, and only these tests use it.
using FakeMotion = int (*)(Display*, int screen, int x, int y, unsigned long delay);
using FakeButton = int (*)(Display*, unsigned int button, int is_press, unsigned long delay);
using FakeKey = int (*)(Display*, unsigned int keycode, int is_press, unsigned long delay);

struct XTest {
    FakeMotion motion = nullptr;
    FakeButton button = nullptr;
    FakeKey key = nullptr;
};

// Looked up once and kept. The library stays open because the function pointers lead into it, and
// a missing library or symbol leaves null pointers for screen_point to catch.
const XTest& xtest()
{
    static XTest x = [] {
        XTest t;
        void* lib = dlopen("libXtst.so.6", RTLD_NOW);
        if (!lib)
            return t;
        t.motion = reinterpret_cast<FakeMotion>(dlsym(lib, "XTestFakeMotionEvent"));
        t.button = reinterpret_cast<FakeButton>(dlsym(lib, "XTestFakeButtonEvent"));
        t.key = reinterpret_cast<FakeKey>(dlsym(lib, "XTestFakeKeyEvent"));
        return t;
    }();
    return x;
}

// Where (x, y) of `widget` lies on the X screen.
bool screen_point(GtkWidget* widget, double x, double y, Display*& xdisplay, int& px, int& py)
{
    const XTest& t = xtest();
    GdkDisplay* display = gtk_widget_get_display(widget);
    // Every input function goes through this check first, so none of them calls a null pointer or
    // sends X requests on another kind of display.
    if (!t.motion || !t.button || !t.key || !GDK_IS_X11_DISPLAY(display))
        return false;
    GtkNative* native = gtk_widget_get_native(widget);
    graphene_point_t in_widget = GRAPHENE_POINT_INIT(static_cast<float>(x), static_cast<float>(y));
    graphene_point_t in_native;
    if (!gtk_widget_compute_point(widget, GTK_WIDGET(native), &in_widget, &in_native))
        return false;
    double sx = 0, sy = 0;
    // The native widget need not start at its surface's corner, for example when the window draws
    // its own shadow; this is the distance between the two.
    gtk_native_get_surface_transform(native, &sx, &sy);
    xdisplay = gdk_x11_display_get_xdisplay(display);
    const Window xid = gdk_x11_surface_get_xid(gtk_native_get_surface(native));
    int root_x = 0, root_y = 0;
    Window child = 0;
    XTranslateCoordinates(xdisplay, xid, DefaultRootWindow(xdisplay), 0, 0, &root_x, &root_y, &child);
    // The sum is rounded once. With root_x 100, in_native.x 20.4 and sx 5.2, 25.6 rounds to 26 and
    // px is 126; rounding each part alone would give 125.
    px = root_x + static_cast<int>(std::lround(in_native.x + sx));
    py = root_y + static_cast<int>(std::lround(in_native.y + sy));
    return true;
}

}

bool click_at(GtkWidget* widget, double x, double y)
{
    Display* xdisplay = nullptr;
    int px = 0, py = 0;
    if (!screen_point(widget, x, y, xdisplay, px, py))
        return false;
    const XTest& t = xtest();
    // Screen -1 means the one the pointer is on. The motion comes first because a button event
    // carries no position of its own.
    t.motion(xdisplay, -1, px, py, 0);
    t.button(xdisplay, 1, 1, 0);
    // The release waits 30 ms in the X server, so the press has a duration without holding up the
    // test.
    t.button(xdisplay, 1, 0, 30);
    // Sends the buffered requests. True means only that they are on their way; GTK handles the
    // click when the loop next runs.
    XFlush(xdisplay);
    return true;
}

bool drag_at(GtkWidget* widget, double x0, double y0, double x1, double y1, int steps, unsigned step_ms)
{
    Display* xdisplay = nullptr;
    int px = 0, py = 0;
    if (!screen_point(widget, x0, y0, xdisplay, px, py))
        return false;
    const XTest& t = xtest();
    t.motion(xdisplay, -1, px, py, 0);
    t.button(xdisplay, 1, 1, 0);
    XFlush(xdisplay);
    // The moves are paced in real time, as a hand makes them, with the loop
    // running in between so that each reaches GTK with its own time.
    auto pause = [step_ms] {
        const auto until = std::chrono::steady_clock::now() + std::chrono::milliseconds(step_ms);
        // The clock is looked at after each loop event, at the latest every 50 ms, so a short
        // pause can last longer than step_ms. The limit ends any pause after about a second.
        run_until([&] { return std::chrono::steady_clock::now() >= until; }, 1000);
    };
    for (int i = 1; i <= steps; ++i) {
        pause();
        const double f = static_cast<double>(i) / steps;
        // Worked out again for each move, in case the widget has shifted meanwhile. From x0 = 10
        // to x1 = 110 in 4 steps the pointer visits 35, 60, 85 and 110, so the last move lands on
        // the end point.
        screen_point(widget, x0 + (x1 - x0) * f, y0 + (y1 - y0) * f, xdisplay, px, py);
        t.motion(xdisplay, -1, px, py, 0);
        XFlush(xdisplay);
    }
    t.button(xdisplay, 1, 0, 0);
    XFlush(xdisplay);
    return true;
}

bool press_keys(GtkWidget* widget, const std::vector<std::string>& keys)
{
    Display* xdisplay = nullptr;
    int px = 0, py = 0;
    if (!screen_point(widget, 10, 10, xdisplay, px, py))
        return false;
    const XTest& t = xtest();
    // With no window manager to give the focus, the test takes it.
    t.motion(xdisplay, -1, px, py, 0);
    GtkNative* native = gtk_widget_get_native(widget);
    XSetInputFocus(xdisplay, gdk_x11_surface_get_xid(gtk_native_get_surface(native)), RevertToParent, CurrentTime);
    std::vector<unsigned> codes;
    for (const auto& k : keys) {
        const KeySym sym = XStringToKeysym(k.c_str());
        const unsigned code = sym == NoSymbol ? 0 : XKeysymToKeycode(xdisplay, sym);
        // All names are translated before any key goes down, so an unknown one ends the call with
        // no key left held.
        if (code == 0)
            return false;
        codes.push_back(code);
    }
    for (unsigned code : codes)
        t.key(xdisplay, code, 1, 20);
    // For "Control_L" and "q", q is released while Control is still down, as with a shortcut typed
    // by hand.
    for (auto it = codes.rbegin(); it != codes.rend(); ++it)
        t.key(xdisplay, *it, 0, 20);
    XFlush(xdisplay);
    return true;
}

GameUnderTest::GameUnderTest(int width, int height, const std::string& server_host)
{
    m_library = game::load_game_library(MV_DATA_DIR);
    if (!m_library.library)
        return;
    desktop::DesktopOptions options;
    options.settings = game::build_settings();
    options.settings.server = server_host.empty() ? "127.0.0.1:" + std::to_string(closed_port()) : server_host;
    options.data_folder = MV_DATA_DIR;
    options.record_folder = record_folder();
    options.pictures_folder = m_folder.path() / "pictures";
    options.audio_sink = "fakesink sync=true";
    options.persistent_web = false;
    options.launcher = [this](const std::string& url) { opened.push_back(url); };
    m_window = std::make_unique<desktop::GameWindow>(nullptr, *m_library.library, options);
    m_window->set_area_size(width, height);
    m_window->present();
}

GameUnderTest::~GameUnderTest()
{
    // Destroyed by hand, before the members, so that the loop can finish the window's pending work
    // while the library and the temporary folder still exist.
    m_window.reset();
    // Let the views' last references go.
    run_until([] { return !g_main_context_pending(nullptr); }, 5000);
}

engine::Clip* GameUnderTest::clip(const std::string& path) const
{
    engine::Clip* root = m_window ? m_window->game().stage().root() : nullptr;
    return root ? root->find(path) : nullptr;
}

std::string GameUnderTest::root_label() const
{
    engine::Clip* root = m_window ? m_window->game().stage().root() : nullptr;
    return root ? root->current_label() : "";
}

bool GameUnderTest::wait_for_label(const std::string& label, int limit_ms)
{
    if (!m_window)
        return false;
    // Both have to hold in the same check, so a label shown before the launch does not end the
    // wait.
    return run_until([&] { return m_window->launched() && root_label() == label; }, limit_ms);
}

bool GameUnderTest::wait_frames(std::uint64_t frames)
{
    const std::uint64_t until = m_window->view().frames_stepped() + frames;
    if (!run_until([&] { return m_window->view().frames_stepped() >= until; }))
        return false;
    // The game's frames come from a timer, apart from GTK's frame clock,
    // which runs only when something asks for it: let it lay out and paint
    // once more, so that the window shows what those frames left.
    GdkFrameClock* clock = gtk_widget_get_frame_clock(m_window->view().drawing_area());
    if (!clock)
        return true;
    bool painted = false;
    const gulong id = g_signal_connect_swapped(clock, "after-paint", G_CALLBACK(+[](bool* done) { *done = true; }), &painted);
    gdk_frame_clock_request_phase(clock, GDK_FRAME_CLOCK_PHASE_PAINT);
    const bool ok = run_until([&] { return painted; });
    g_signal_handler_disconnect(clock, id);
    return ok;
}

platform::Picture reference_drawing(desktop::GameWindow& window)
{
    const int scale = gtk_widget_get_scale_factor(window.view().drawing_area());
    // Device pixels: a view 800 wide at scale factor 2 gives an image 1600 wide.
    const int width = static_cast<int>(window.view().width()) * scale;
    const int height = static_cast<int>(window.view().height()) * scale;
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, width, height);
    cairo_t* cr = cairo_create(surface);
    cairo_scale(cr, scale, scale);
    cairo_set_source_rgb(cr, desktop::stage_background.r, desktop::stage_background.g, desktop::stage_background.b);
    // Painted before the stage's offset and scale apply, so the margins around the stage get the
    // background too.
    cairo_paint(cr);
    const desktop::StageFit f = window.view().fit();
    // The order counts: the offset is in view units, so it comes before the fit's scale. With
    // scale factor 2, offset 10 and fit scale 1.5, stage x = 100 lands at 2 * (10 + 150) = 320.
    cairo_translate(cr, f.offset_x, f.offset_y);
    cairo_scale(cr, f.scale, f.scale);
    render::draw_stage(cr, window.game().stage());
    cairo_destroy(cr);
    // Cairo may still hold drawing back; the pixels can be read only after a flush.
    cairo_surface_flush(surface);
    platform::Picture p;
    p.width = width;
    p.height = height;
    p.rgb.resize(static_cast<size_t>(width) * height * 3);
    const unsigned char* data = cairo_image_surface_get_data(surface);
    // Rows may be padded, so they are stepped by the stride and not by width * 4.
    const int stride = cairo_image_surface_get_stride(surface);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            std::uint32_t px = 0;
            // An RGB24 pixel is a 32-bit word in the machine's byte order with its top byte
            // unused. Reading it whole and shifting gives the same channels on any machine:
            // 0x336699 becomes 0x33, 0x66, 0x99.
            std::memcpy(&px, data + y * stride + x * 4, sizeof px);
            std::uint8_t* out = p.pixel(x, y);
            out[0] = static_cast<std::uint8_t>((px >> 16) & 0xff);
            out[1] = static_cast<std::uint8_t>((px >> 8) & 0xff);
            out[2] = static_cast<std::uint8_t>(px & 0xff);
        }
    }
    cairo_surface_destroy(surface);
    return p;
}

}
