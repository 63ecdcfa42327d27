#pragma once
// Support of the window tests: GTK started once, a page server on
// 127.0.0.1, the game in a real window with a test device, widgets by name,
// and pointer clicks through the X server (XTest), so that a click travels
// the whole way from the server through GTK to the game.

#include "Loop.h"

#include "engine/Clip.h"
#include "platform/Picture.h"
#include "platform/desktop/GameWindow.h"

#include <gtk/gtk.h>
#include <libsoup/soup.h>

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace testing_support {

// GTK on the test's display, the web views set up as the program sets them;
// false when there is no display, which fails the test.
bool start_gtk();
constexpr const char* no_display = "no display: the window tests need an X server or a Wayland compositor";

// Serves fixed pages on 127.0.0.1 at a port of its own, counting requests.
class PageServer {
public:
    PageServer();
    ~PageServer();
    PageServer(const PageServer&) = delete;
    PageServer& operator=(const PageServer&) = delete;

    // Serves `body` as HTML at `path` ("/page.html").
    void page(const std::string& path, const std::string& body);
    std::string url(const std::string& path) const;
    // host:port, as the game's server setting.
    std::string host() const;
    int requests(const std::string& path) const;

private:
    static void handle(SoupServer*, SoupServerMessage*, const char* path, GHashTable*, gpointer self);
    SoupServer* m_server = nullptr;
    int m_port = 0;
    std::map<std::string, std::string> m_pages;
    std::map<std::string, int> m_requests;
};

// A port on 127.0.0.1 that nothing listens on (it was free a moment ago).
int closed_port();

// The widget named `name` (gtk_widget_set_name) inside `root`, or null.
GtkWidget* find_named(GtkWidget* root, const std::string& name);

// Clicks at (x, y) of `widget`'s own coordinates with the primary button, by
// the X server's test extension. False when it is not at hand.
bool click_at(GtkWidget* widget, double x, double y);

// Drags from (x0, y0) to (x1, y1) of `widget` in `steps` moves `step_ms`
// apart, with the primary button held.
bool drag_at(GtkWidget* widget, double x0, double y0, double x1, double y1, int steps, unsigned step_ms);

// Presses the keys named (X keysym names: "Control_L", "q") together over
// `widget`, then lets them go in reverse order.
bool press_keys(GtkWidget* widget, const std::vector<std::string>& keys);

// The game in a window with a device fit for tests: the record and the
// pictures in a temporary folder, sound into a clocked fake sink, web pages
// from a server on 127.0.0.1, addresses opened outside recorded.
class GameUnderTest {
public:
    // `server_host` is the maker's server; by default a closed port, where
    // every ad fails at once.
    GameUnderTest(int width, int height, const std::string& server_host = {});
    ~GameUnderTest();

    desktop::GameWindow& window() { return *m_window; }
    engine::Clip* clip(const std::string& path) const;
    std::string root_label() const;
    // Runs the loop until the game is launched and shows AppRoot's `label`.
    bool wait_for_label(const std::string& label, int limit_ms = 60000);
    // Runs the loop for at least `frames` more stepped frames.
    bool wait_frames(std::uint64_t frames);

    std::vector<std::string> opened;
    std::filesystem::path record_folder() const { return m_folder.path() / "record"; }

private:
    TempFolder m_folder;
    engine::LoadResult m_library;
    std::unique_ptr<desktop::GameWindow> m_window;
};

// The stage drawn by the renderer straight into an image the way the window
// should show it (in device pixels), to compare the window's pixels with.
platform::Picture reference_drawing(desktop::GameWindow&);

}
