#pragma once
// Web views laid over the stage.

#include <functional>
#include <memory>
#include <string>

namespace platform {

// A rectangle in stage units.
struct StageRect {
    double x = 0, y = 0, width = 0, height = 0;
};

// One view. Destroying it disposes of it. Notices arrive on the game's thread.
class WebView {
public:
    virtual ~WebView() = default;
    virtual void load(const std::string& url, StageRect) = 0;
    // Asks again for the address the view shows.
    virtual void reload() = 0;
    virtual void set_rect(StageRect) = 0;

    std::function<void()> on_complete;
    std::function<void(const std::string& message)> on_error;
    // A location change the page starts; returning true cancels it.
    std::function<bool(const std::string& url)> on_navigate;
};

class WebViews {
public:
    virtual ~WebViews() = default;
    virtual bool supported() const = 0;
    virtual std::unique_ptr<WebView> create() = 0;
};

// Opens a URL outside the app: in the browser or the app that owns its scheme.
class Opener {
public:
    virtual ~Opener() = default;
    // `window` is "_self" or empty for no window name.
    virtual void open(const std::string& url, const std::string& window) = 0;
    // Percent-encodes a text as UTF-8 for one component of a URL: everything
    // but letters, digits and "-._~" is escaped.
    virtual std::string escape_component(const std::string& text) const = 0;
};

}
