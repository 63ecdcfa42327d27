// Real WebKit views over the stage, against pages served on 127.0.0.1:
// completion, caught location changes, errors with disposal, placement.

#include "WindowSupport.h"

#include "platform/desktop/GameWindow.h"
#include "platform/desktop/GioOpener.h"
#include "platform/desktop/StageView.h"
#include "platform/desktop/WebKitViews.h"

#include <gtest/gtest.h>
#include <webkit/webkit.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>

using namespace testing_support;

namespace {

// A window with the stage's overlay and the web views on it; no game.
class WebViewTest : public testing::Test {
protected:
    void SetUp() override
    {
        if (!start_gtk())
            FAIL() << no_display;
        server.page("/page.html",
            "<html><body><a id='web' href='/elsewhere.html'>web</a>"
            "<a id='file' href='file:///etc/hostname'>file</a>"
            "<a id='blank' href='/blank.html' target='_blank'>blank</a>"
            "<script>function go() { location.href = '/scripted.html'; }</script></body></html>");
        server.page("/elsewhere.html", "<html><body>elsewhere</body></html>");
        server.page("/scripted.html", "<html><body>scripted</body></html>");
        server.page("/blank.html", "<html><body>blank</body></html>");
        stage_view = std::make_unique<desktop::StageView>();
        window = GTK_WINDOW(gtk_window_new());
        gtk_window_set_child(window, stage_view->widget());
        desktop::set_area_size(window, stage_view->widget(), 320, 480);
        gtk_window_present(window);
        views = std::make_unique<desktop::WebKitViews>(stage_view->widget(), [this] { return stage_view->fit(); }, host);
        stage_view->on_resize = [this] { views->relayout(); };
        ASSERT_TRUE(run_until([&] { return stage_view->width() == 320 && stage_view->height() == 480; }));
    }

    void TearDown() override
    {
        // Views go before the window and the stage view, because they sit on the stage's widget
        // and their fit callback reads stage_view.
        view.reset();
        views.reset();
        // TearDown also runs after a skipped SetUp, when no window was made.
        if (window)
            gtk_window_destroy(window);
        stage_view.reset();
        // Lets work queued by the destruction run now rather than in the next test.
        run_until([] { return !g_main_context_pending(nullptr); }, 5000);
    }

    // Opens a view that behaves as the game's ad views do: nothing is
    // caught until the first load has completed, then every change is
    // cancelled and opened outside.
    void open(const std::string& url, platform::StageRect rect = { 0, 0, 640, 960 })
    {
        // The callbacks are set before load, so no notice can come too early for them. The default
        // rectangle covers the whole 640 x 960 stage.
        view = views->create();
        view->on_complete = [this] { ++completes; };
        view->on_error = [this](const std::string& message) {
            // The message is copied before the reset, as the reference may not outlive the view.
            errors.push_back(message);
            view.reset(); // disposed from inside its own notice
        };
        view->on_navigate = [this](const std::string& target) {
            // Recorded before the decision, so changes that are let through are listed too.
            navigations.push_back(target);
            // Returning false lets the change load in the view; returning true cancels it.
            if (completes == 0 || !catching)
                return false;
            opener.open(target, "");
            return true;
        };
        view->load(url, rect);
    }

    void run_script(const char* script)
    {
        // Needs at least one open view and acts on the last widget in the list.
        auto* web = WEBKIT_WEB_VIEW(views->widgets().back());
        // Length -1 means the script is null-terminated. No callback is passed, so the call
        // returns before the script has run and tests must wait for its effects.
        webkit_web_view_evaluate_javascript(web, script, -1, nullptr, nullptr, nullptr, nullptr, nullptr);
    }

    std::string shown_uri() const
    {
        const char* uri = webkit_web_view_get_uri(WEBKIT_WEB_VIEW(views->widgets().back()));
        // The URI can be null, which std::string must not be built from.
        return uri ? uri : "";
    }

    PageServer server;
    desktop::Host host;
    std::unique_ptr<desktop::StageView> stage_view;
    GtkWindow* window = nullptr;
    std::unique_ptr<desktop::WebKitViews> views;
    std::unique_ptr<platform::WebView> view;
    int completes = 0;
    bool catching = true;
    std::vector<std::string> errors;
    std::vector<std::string> navigations;
    std::vector<std::string> opened;
    desktop::GioOpener opener { [this](const std::string& url) { opened.push_back(url); } };
};

}

namespace {

// WebKit's web processes below this one (children, and theirs).
int web_processes()
{
    std::map<int, std::vector<int>> children;
    std::map<int, std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
        const std::string name = entry.path().filename();
        if (name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::ifstream in(entry.path() / "stat");
        std::string stat;
        std::getline(in, stat);
        // pid (comm) state ppid ...
        const auto open = stat.find('('), close = stat.rfind(')');
        if (open == std::string::npos || close == std::string::npos)
            continue;
        const int pid = std::stoi(name);
        names[pid] = stat.substr(open + 1, close - open - 1);
        std::istringstream rest(stat.substr(close + 2));
        char state = 0;
        int ppid = 0;
        rest >> state >> ppid;
        children[ppid].push_back(pid);
    }
    int count = 0;
    std::vector<int> todo { static_cast<int>(getpid()) };
    while (!todo.empty()) {
        const int pid = todo.back();
        todo.pop_back();
        for (int child : children[pid]) {
            count += names[child].rfind("WebKitWebProces", 0) == 0; // the name is cut at 15 characters
            todo.push_back(child);
        }
    }
    return count;
}

}

TEST_F(WebViewTest, ViewsShareOneWebProcess)
{
    open(server.url("/page.html"));
    ASSERT_TRUE(run_until([&] { return completes == 1; }));
    const int before = web_processes();
    EXPECT_GE(before, 1);

    auto second = views->create();
    int second_completes = 0;
    second->on_complete = [&] { ++second_completes; };
    second->load(server.url("/elsewhere.html"), { 0, 860, 640, 100 });
    ASSERT_TRUE(run_until([&] { return second_completes == 1; }));
    EXPECT_EQ(web_processes(), before);
    second.reset();
}

TEST_F(WebViewTest, CompletesThenCatchesLinksAndHandsThemToTheOpener)
{
    open(server.url("/page.html"));
    ASSERT_TRUE(run_until([&] { return completes == 1; }));
    EXPECT_TRUE(navigations.empty()) << "the view's own load is no location change";

    // A link to a local file is dropped without a word; the web link after
    // it is reported, cancelled and opened outside.
    run_script("document.getElementById('file').click(); document.getElementById('web').click();");
    ASSERT_TRUE(run_until([&] { return !navigations.empty(); }));
    // The file link was clicked first, so had it been reported it would stand ahead of the web
    // link and break this equality.
    EXPECT_EQ(navigations, std::vector<std::string> { server.url("/elsewhere.html") });
    EXPECT_EQ(opened, navigations);

    // A reload is the view's own as well; it completes again on the same page.
    view->reload();
    ASSERT_TRUE(run_until([&] { return completes == 2; }));
    EXPECT_EQ(navigations.size(), 1u);
    // No request reached the server, so the change was cancelled before any fetch. The completed
    // reload gave a stray load time to appear.
    EXPECT_EQ(server.requests("/elsewhere.html"), 0);
    EXPECT_EQ(server.requests("/page.html"), 2);
    EXPECT_EQ(shown_uri(), server.url("/page.html"));
    EXPECT_TRUE(errors.empty());
}

TEST_F(WebViewTest, ScriptedChangesOnThePlayersActionAndNewWindowsAreCaught)
{
    open(server.url("/page.html"));
    ASSERT_TRUE(run_until([&] { return completes == 1; }));
    // A script run from outside counts as the player's action, as a click
    // handler of the page would.
    run_script("go();");
    ASSERT_TRUE(run_until([&] { return navigations.size() == 1; }));
    EXPECT_EQ(navigations.back(), server.url("/scripted.html"));
    run_script("document.getElementById('blank').click();");
    // A link with target _blank arrives through the same on_navigate as a change in place.
    ASSERT_TRUE(run_until([&] { return navigations.size() == 2; }));
    EXPECT_EQ(navigations.back(), server.url("/blank.html"));

    view->reload();
    ASSERT_TRUE(run_until([&] { return completes == 2; }));
    EXPECT_EQ(server.requests("/scripted.html"), 0);
    EXPECT_EQ(server.requests("/blank.html"), 0);
    EXPECT_EQ(shown_uri(), server.url("/page.html"));
    EXPECT_EQ(opened.size(), 2u);
    // The streamed message is evaluated only on failure, so front() is never called on an empty
    // list.
    EXPECT_TRUE(errors.empty()) << errors.front();
}

TEST_F(WebViewTest, AChangeTheGameLetsGoOnLoadsInsideTheView)
{
    // With catching off the handler returns false even after the first completion, so the second
    // completion below belongs to the linked page.
    catching = false;
    open(server.url("/page.html"));
    ASSERT_TRUE(run_until([&] { return completes == 1; }));
    run_script("document.getElementById('web').click();");
    ASSERT_TRUE(run_until([&] { return completes == 2; }));
    EXPECT_EQ(navigations, std::vector<std::string> { server.url("/elsewhere.html") });
    EXPECT_EQ(shown_uri(), server.url("/elsewhere.html"));
    EXPECT_EQ(server.requests("/elsewhere.html"), 1);
    EXPECT_TRUE(opened.empty());
    EXPECT_TRUE(errors.empty());
}

TEST_F(WebViewTest, PageThatCannotLoadIsReportedAndDisposed)
{
    const std::string failing[] = {
        // TLS against a server that speaks plain HTTP.
        "https://" + server.host() + "/page.html",
        // Nothing listens there.
        "http://127.0.0.1:" + std::to_string(closed_port()) + "/page.html",
    };
    for (const auto& url : failing) {
        SCOPED_TRACE(url);
        // Without this, the error from the previous address would satisfy the wait at once.
        errors.clear();
        open(url);
        ASSERT_TRUE(run_until([&] { return !errors.empty(); }));
        EXPECT_EQ(view, nullptr);
        EXPECT_EQ(views->open_views(), 0u);
        // The counter is not reset between rounds, so zero here covers both addresses.
        EXPECT_EQ(completes, 0);
    }
}

TEST_F(WebViewTest, PageWhoseProcessEndsIsReportedAndDisposed)
{
    open(server.url("/page.html"));
    ASSERT_TRUE(run_until([&] { return completes == 1; }));
    // The page has completed by now, so the error can only come from the ended process and not
    // from loading.
    webkit_web_view_terminate_web_process(WEBKIT_WEB_VIEW(views->widgets().back()));
    ASSERT_TRUE(run_until([&] { return !errors.empty(); }));
    EXPECT_EQ(views->open_views(), 0u);
}

TEST_F(WebViewTest, PlacedAtItsStageRectangleAndKeptThereOnResize)
{
    open(server.url("/elsewhere.html"), { 52, 280, 540, 450 });
    GtkWidget* widget = views->widgets().back();
    auto bounds = [&] {
        graphene_rect_t r;
        if (!gtk_widget_compute_bounds(widget, stage_view->widget(), &r))
            return desktop::PixelRect {};
        return desktop::PixelRect { static_cast<int>(r.origin.x), static_cast<int>(r.origin.y),
            static_cast<int>(r.size.width), static_cast<int>(r.size.height) };
    };
    auto placed_at = [&](desktop::PixelRect want) {
        const bool ok = run_until([&] {
            const auto b = bounds();
            return b.x == want.x && b.y == want.y && b.width == want.width && b.height == want.height;
        },
            15000);
        const auto b = bounds();
        if (!ok)
            ADD_FAILURE() << "at " << b.x << "," << b.y << " " << b.width << "x" << b.height << " in a stage of "
                          << stage_view->width() << "x" << stage_view->height();
        return ok;
    };
    EXPECT_TRUE(placed_at({ 26, 140, 270, 225 })); // 320 x 480: half scale
    desktop::set_area_size(window, stage_view->widget(), 640, 960);
    EXPECT_TRUE(placed_at({ 52, 280, 540, 450 }));
    desktop::set_area_size(window, stage_view->widget(), 960, 480); // wide: half scale, 320 px to the left
    EXPECT_TRUE(placed_at({ 346, 140, 270, 225 }));
    view->set_rect({ 0, 0, 640, 100 });
    EXPECT_TRUE(placed_at({ 320, 0, 320, 50 }));
}
