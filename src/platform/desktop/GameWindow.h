#pragma once
// The game's window: the stage view in a GtkWindow, the desktop device and
// the running game, with the window conventions (Ctrl+Q and Ctrl+W quit, F11
// toggles fullscreen) and the application's activation notices.
//
// The game is launched on the first frame at which the stage area has its
// size, so that start-up reads the real visible bounds.

#include "engine/Library.h"
#include "game/Game.h"
#include "game/common/Settings.h"
#include "platform/Device.h"
#include "platform/desktop/DesktopScreen.h"
#include "platform/desktop/DesktopSocial.h"
#include "platform/desktop/DesktopSystem.h"
#include "platform/desktop/GioOpener.h"
#include "platform/desktop/GstAudio.h"
#include "platform/desktop/Host.h"
#include "platform/desktop/StageView.h"
#include "platform/desktop/WebKitViews.h"
#include "render/Renderer.h"

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

typedef struct _GtkApplication GtkApplication;
typedef struct _GtkWindow GtkWindow;
typedef struct _GtkWidget GtkWidget;

namespace desktop {

// Sizes `window` so that its child `area`, below any title bar that the
// window draws itself (on Wayland, and on X with a compositing window
// manager), is `width` x `height`: at its first showing, or now when shown.
void set_area_size(GtkWindow* window, GtkWidget* area, int width, int height);

struct DesktopOptions {
    game::Settings settings;
    std::filesystem::path data_folder;
    // Where the record lives; empty: the user's data folder under the app id.
    std::filesystem::path record_folder;
    // Where shared pictures are saved; empty: the user's Pictures folder.
    std::filesystem::path pictures_folder;
    // A gst-launch sink description for every sound; empty: the system's.
    std::string audio_sink;
    // Keep the pages' cookies and cache on disk (under the app id).
    bool persistent_web = true;
    // Replaces opening outside with GIO (tests).
    GioOpener::Launcher launcher;
};

class GameWindow {
public:
    // `app` may be null (tests): the window is then a plain toplevel.
    GameWindow(GtkApplication* app, const engine::Library&, DesktopOptions);
    ~GameWindow();
    GameWindow(const GameWindow&) = delete;
    GameWindow& operator=(const GameWindow&) = delete;

    GtkWindow* window() const { return m_window; }
    game::Game& game() { return *m_game; }
    StageView& view() { return m_view; }
    WebKitViews& web_views() { return *m_web_views; }
    GstAudio& audio() { return *m_audio; }
    DesktopSocial& social() { return *m_social; }
    platform::Storage& storage() { return *m_storage; }

    void present();
    // Sizes the window so that the stage's area is `width` x `height`.
    void set_area_size(int width, int height) { desktop::set_area_size(m_window, m_view.widget(), width, height); }
    // Ends the game and closes the window (and with it the application).
    void quit();
    void toggle_fullscreen();
    bool launched() const { return m_launched; }
    // Runs once the game has been launched.
    std::function<void()> on_launched;

    // The application became active (true) or inactive (false): notices go
    // to the running game on every change of this, and only then.
    void set_application_active(bool active);
    bool application_active() const { return m_active; }

private:
    void launch();
    void watch_activation(GtkWindow*);
    void schedule_activation_check();

    GtkWindow* m_window = nullptr;
    StageView m_view;
    Host m_host;
    DesktopOptions m_options;
    std::unique_ptr<platform::Storage> m_storage;
    DesktopSystem m_system;
    std::unique_ptr<GstAudio> m_audio;
    DesktopScreen m_screen;
    std::unique_ptr<WebKitViews> m_web_views;
    GioOpener m_opener;
    std::unique_ptr<DesktopSocial> m_social;
    render::CairoCapture m_capture;
    std::unique_ptr<platform::Device> m_device;
    std::unique_ptr<game::Game> m_game;

    std::vector<GtkWindow*> m_watched;
    bool m_launched = false;
    bool m_active = true; // a game starts in the foreground
    unsigned m_activation_check = 0;
};

}
