#pragma once
// Opens addresses outside the game with GIO: the default browser for web
// pages, the program that owns the scheme for others. No shell is involved.

#include "platform/WebView.h"

#include <functional>
#include <string>

namespace desktop {

// Whether the opener hands `url` on: http, https and line addresses only, so
// that a page cannot make the game open a local file or run a program.
bool may_open_outside(const std::string& url);

class GioOpener final : public platform::Opener {
public:
    // Replaces the launch, for tests: receives every address that would open.
    using Launcher = std::function<void(const std::string& url)>;
    explicit GioOpener(Launcher launcher = {});

    // The window name has no meaning on the desktop: every page opens in the
    // browser's own window.
    void open(const std::string& url, const std::string& window) override;
    std::string escape_component(const std::string& text) const override;

private:
    Launcher m_launcher;
};

}
