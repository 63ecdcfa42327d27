#pragma once
// The headless platform: every device interface, deterministic and scripted,
// recording what the game gives it as transcript lines.
//
// Lines (one event each, as it happens):
//   sound NAME | volume V | music open FILE | music play FROM LOOPS | music stop
//   music drop (a Music destroyed) | write KEY V | flush | open URL WINDOW
//   webview open PAGE URL X Y W H | webview reload PAGE | webview dispose PAGE
//   webview cancel PAGE URL | composer WxH TEXT | sheet WxH TITLE | TEXT
//   trace LINE
// PAGE is the file name of the view's address path ("ad.html"); an empty
// WINDOW or PAGE prints as "-". A line break inside a text prints as "\n" so
// that every event stays on one line. Values print as fake::format_value does.
//
// A web view keeps the page it was loaded with as its name; a location change
// that the game lets pass does not rename it.
//
// The game should go before the platform; views, channels and music it still
// holds when the platform goes are let go silently.

#include "platform/Device.h"
#include "platform/Picture.h"
#include "platform/Social.h"
#include "platform/Storage.h"
#include "platform/WebView.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace fake {

class Platform {
public:
    using Sink = std::function<void(const std::string&)>;

    static constexpr std::int64_t default_clock_ms = 1700000000000;

    Platform();
    ~Platform();
    Platform(const Platform&) = delete;
    Platform& operator=(const Platform&) = delete;

    platform::Device& device();

    // Where transcript lines go; without a sink they are dropped.
    void set_sink(Sink);
    // Called with every picture handed to the composer or the share sheet.
    void set_picture_sink(std::function<void(const platform::Picture&)>);

    // Screen; all default to 640 x 960.
    void set_visible_bounds(platform::Size);
    void set_resolution(platform::Size);
    void set_stage_size(platform::Size);

    // System.
    void set_platform_name(std::string); // default "Linux"
    void set_application_id(std::string);
    // Sets the current time; the stage time told through advance_clock adds to it.
    void set_clock(std::int64_t ms_since_1970);
    void advance_clock(double ms);
    // The next draws of random(), in order; after them a fixed-seed generator.
    void queue_random(std::vector<double>);

    // What the device supports; all default to true.
    void set_web_views_supported(bool);
    void set_social_supported(bool);
    void set_composer_available(bool);

    // Store. A preset value is both live and as last flushed.
    void preset(std::string_view record, std::string_view key, platform::StoredValue);
    platform::StoredValue live(std::string_view record, std::string_view key) const;
    platform::StoredValue saved(std::string_view record, std::string_view key) const;

    // Audio: fires the end notice of the newest playing channel that has an end
    // handler. False when there is none.
    bool end_music();
    double volume() const;
    bool mixing_with_others() const;

    // Web views that exist and have been given an address, oldest first.
    struct OpenView {
        std::string page;
        std::string url;
        platform::StageRect rect;
    };
    std::vector<OpenView> open_views() const;
    // Reports reach the newest open view showing `page`; false when there is none.
    bool web_complete(std::string_view page);
    bool web_error(std::string_view page, const std::string& message);
    // Calls the view's location-change handler and logs "webview cancel" when
    // it cancels the change.
    bool web_navigate(std::string_view page, const std::string& url);

    // Social: reports a result to the last composer or share sheet opened; each
    // opening reports once. False when there is nothing to report to.
    bool share(platform::ShareResult);
    bool social_started() const;

    // The file name of a URL's path, without query or fragment.
    static std::string page_of(std::string_view url);

    // The shared state of the device objects; defined in the source file.
    struct Impl;

private:
    std::unique_ptr<Impl> m;
};

}
