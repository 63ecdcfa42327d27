// morvaletzu: the game in a window of its own.
//
//   morvaletzu [--data FOLDER] [--screenshot FILE [--screenshot-after MS]]
//
// --data names the game data folder (the clip library, the sounds and the
// music); without it the one installed beside the program is used
// (<prefix>/share/morvaletzu), or the source tree's for the program in its
// build folder. --screenshot writes a PNG of the window once the game has run
// for the given time (3000 ms unless told) and then quits: a check that the
// game comes up and shows its screen.

#include "game/Game.h"
#include "game/common/Settings.h"
#include "morvaletzu/BuildSettings.h"
#include "platform/desktop/GameWindow.h"
#include "platform/desktop/Snapshot.h"
#include "platform/desktop/Startup.h"

#include <gst/gst.h>
#include <gtk/gtk.h>

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>

namespace {

int fail(const std::string& message)
{
    std::fprintf(stderr, "morvaletzu: %s\n", message.c_str());
    return 1;
}

struct Arguments {
    std::string data;
    std::string screenshot;
    int screenshot_after_ms = 3000;
    std::string error;
    bool help = false;
    bool version = false;
};

Arguments parse(int argc, char** argv)
{
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string arg = argv[i];
        auto value = [&](std::string& out) {
            if (i + 1 >= argc) {
                a.error = arg + " needs a value";
                return;
            }
            out = argv[++i];
        };
        if (arg == "--data")
            value(a.data);
        else if (arg.rfind("--data=", 0) == 0)
            a.data = arg.substr(7);
        else if (arg == "--screenshot")
            value(a.screenshot);
        else if (arg == "--screenshot-after") {
            std::string ms;
            value(ms);
            char* end = nullptr;
            const long n = std::strtol(ms.c_str(), &end, 10);
            if (ms.empty() || *end || n < 0 || n > 600000)
                a.error = "--screenshot-after needs a number of milliseconds";
            a.screenshot_after_ms = static_cast<int>(n);
        } else if (arg == "--help" || arg == "-h")
            a.help = true;
        else if (arg == "--version")
            a.version = true;
        else
            a.error = "unknown argument " + arg + " (try --help)";
        if (!a.error.empty())
            break;
    }
    return a;
}

struct App {
    const engine::Library* library = nullptr;
    desktop::DesktopOptions options;
    Arguments args;
    std::unique_ptr<desktop::GameWindow> window;
    int status = 0;
};

void activate(GtkApplication* gtk_app, gpointer data)
{
    auto* app = static_cast<App*>(data);
    if (app->window) {
        app->window->present();
        return;
    }
    app->window = std::make_unique<desktop::GameWindow>(gtk_app, *app->library, app->options);
    if (!app->args.screenshot.empty()) {
        app->window->on_launched = [app] {
            g_timeout_add(static_cast<guint>(app->args.screenshot_after_ms), +[](gpointer p) -> gboolean {
                auto* a = static_cast<App*>(p);
                if (!desktop::save_widget_png(GTK_WIDGET(a->window->window()), a->args.screenshot)) {
                    std::fprintf(stderr, "morvaletzu: cannot write the screenshot %s\n", a->args.screenshot.c_str());
                    a->status = 1;
                }
                a->window->quit();
                return G_SOURCE_REMOVE;
            }, app);
        };
    }
    app->window->present();
}

}

int main(int argc, char** argv)
{
    Arguments args = parse(argc, argv);
    if (!args.error.empty())
        return fail(args.error);
    if (args.help) {
        std::printf("usage: morvaletzu [--data FOLDER] [--screenshot FILE [--screenshot-after MS]]\n");
        return 0;
    }
    const game::Settings settings = game::build_settings();
    if (args.version) {
        std::printf("morvaletzu %s (%s)\n", MORVALETZU_VERSION, settings.app_id.c_str());
        return 0;
    }

    // WebKit's sandbox cannot run as root; only then is it given up.
    if (geteuid() == 0)
        g_setenv("WEBKIT_DISABLE_SANDBOX_THIS_IS_DANGEROUS", "1", FALSE);

    if (auto problem = desktop::check_app_id(settings.app_id); !problem.empty())
        return fail(problem);
    const auto data = desktop::data_folder(args.data);
    auto loaded = game::load_game_library(data);
    if (!loaded.library)
        return fail("the game data cannot be used: " + loaded.error);
    if (auto problem = desktop::check_font(desktop::required_font); !problem.empty())
        return fail(problem);
    desktop::prefer_shared_memory_web_rendering();
    if (!gtk_init_check())
        return fail("cannot open a display: the game needs a graphical session (DISPLAY or WAYLAND_DISPLAY)");
    gst_init(nullptr, nullptr);

    App app;
    app.library = loaded.library.get();
    app.args = args;
    app.options.settings = settings;
    app.options.data_folder = data;

    // A test run (a screenshot) does not hand over to a game already open.
    const auto flags = args.screenshot.empty() ? G_APPLICATION_DEFAULT_FLAGS : G_APPLICATION_NON_UNIQUE;
    GtkApplication* gtk_app = gtk_application_new(settings.app_id.c_str(), flags);
    g_signal_connect(gtk_app, "activate", G_CALLBACK(activate), &app);
    char* run_argv[] = { argv[0], nullptr };
    const int run_status = g_application_run(G_APPLICATION(gtk_app), 1, run_argv);
    app.window.reset();
    g_object_unref(gtk_app);
    return run_status != 0 ? run_status : app.status;
}
