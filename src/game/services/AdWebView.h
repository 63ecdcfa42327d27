#pragma once
// One ad page of the maker's server in a web view laid over the stage.
//
// none -> loading (opened) -> shown (first load completed: catching on) ->
// disposed. Until the first load completes, location changes go on inside the
// view; from then on each one is cancelled and its target opened outside the
// app with no window name (http and https only). A disposed view is never
// opened again; a slot that shows its page again opens a new view.
//
// The slot that holds an AdWebView is its only owner and names the notice
// handlers; every notice is guarded by the owner, so none reaches a gone slot.
// Disposing from inside one of the view's own notices is allowed: the
// platforms copy a handler before they call it.

#include "engine/Behavior.h"
#include "game/common/Settings.h"
#include "game/services/ServerPages.h"
#include "platform/Device.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

namespace game {

class AdWebView {
public:
    struct Notices {
        std::function<void()> complete;                  // the slot's onComplete
        std::function<void(const std::string&)> update; // the slot's update: a caught change
        std::function<void()> error;                     // the slot's onError
    };

    AdWebView(const engine::Behavior& owner, platform::Device&, const Settings&);
    AdWebView(const AdWebView&) = delete;
    AdWebView& operator=(const AdWebView&) = delete;

    // Opening: where web views are supported, creates the view, builds the
    // address with the platform folder and the current time, sets the
    // rectangle, attaches the completion and error notices and starts the load.
    // Elsewhere nothing happens. The slot holds no view when it opens one.
    void open(std::string_view page, platform::StageRect, Notices);

    // The pattern's completion step: from now on location changes are caught.
    // Later completions change nothing.
    void start_catching();
    // The pattern's catch of a location change (already cancelled): the target
    // goes outside the app, with no window name, when its scheme allows it.
    void open_outside(const std::string& url);
    // Asks again for the address the view shows; the address is not rebuilt.
    void reload();
    // Clears the rectangle, disposes of the view and holds none. Without a
    // view nothing happens.
    void dispose();

    bool has_view() const { return m_view != nullptr; }
    bool catching() const { return m_catching; }
    const std::string& address() const { return m_address; }
    const platform::StageRect& rect() const { return m_rect; }

private:
    const engine::Behavior& m_owner;
    platform::Device& m_device;
    const Settings& m_settings;
    std::unique_ptr<platform::WebView> m_view;
    Notices m_notices;
    std::string m_address;
    platform::StageRect m_rect;
    bool m_catching = false;
};

}
