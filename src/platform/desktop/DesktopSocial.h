#pragma once
// The social-sharing service on the desktop, in small windows of the game.
//
// The Twitter composer shows the picture and the text; its Post button opens
// the composer page of the web (the text escaped into the address) in the
// browser and saves the picture into the Pictures folder, for the player to
// attach. The share sheet shows the title, the text and the picture, with
// Copy text, Copy picture and Save. Each reports once: finished after Post,
// or after the sheet was used (a copy or a save), cancelled when closed
// without; a save that fails reports failed.

#include <cstddef> // platform/Picture.h uses size_t without it
#include "platform/Social.h"
#include "platform/WebView.h"
#include "platform/desktop/Host.h"

#include <filesystem>
#include <functional>
#include <string>

typedef struct _GtkWidget GtkWidget;
typedef struct _GtkWindow GtkWindow;

namespace desktop {

// The address of the web composer for `text`.
std::string tweet_intent_url(const std::string& text);

class DesktopSocial final : public platform::Social {
public:
    // Pages open through `opener`; pictures are saved into `pictures`.
    DesktopSocial(platform::Opener& opener, Host&, std::filesystem::path pictures);
    ~DesktopSocial() override;
    DesktopSocial(const DesktopSocial&) = delete;
    DesktopSocial& operator=(const DesktopSocial&) = delete;

    // The game's window, which the share windows stand over.
    void set_parent(GtkWindow* parent) { m_parent = parent; }
    // Every window this service opens is announced here (for the
    // application's activation).
    std::function<void(GtkWindow*)> on_window;

    bool supported() const override { return true; }
    void start() override { m_started = true; }
    bool started() const override { return m_started; }
    bool composer_available() const override { return true; }
    void open_composer(const std::string& text, const platform::Picture&,
        std::function<void(platform::ShareResult)> done) override;
    void open_share_sheet(const std::string& title, const std::string& text, const platform::Picture&,
        std::function<void(platform::ShareResult)> done) override;

    // The open window, if any: a new share replaces it (the old one reports
    // cancelled first). Its buttons are named "post", "cancel", "copy-text",
    // "copy-picture", "save" and "close".
    GtkWidget* window() const { return m_window; }

    class Sheet;

private:
    friend class Sheet;
    void show(Sheet*);
    void closed(Sheet*);

    platform::Opener& m_opener;
    Host& m_host;
    std::filesystem::path m_pictures;
    GtkWindow* m_parent = nullptr;
    GtkWidget* m_window = nullptr;
    Sheet* m_sheet = nullptr;
    bool m_started = false;
};

}
