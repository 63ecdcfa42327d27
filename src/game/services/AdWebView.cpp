/*
 * Takes one web view from opening to disposal on behalf of a slot. The view's callbacks pass
 * through the owner's guard to the slot's notices, and the slots answer by calling back in:
 * completion leads to start_catching(), a caught change to open_outside(), an error to dispose().
 */
#include "game/services/AdWebView.h"

#include <cassert>

namespace game {

AdWebView::AdWebView(const engine::Behavior& owner, platform::Device& device, const Settings& settings)
    : m_owner(owner)
    , m_device(device)
    , m_settings(settings)
{
}

void AdWebView::open(std::string_view page, platform::StageRect rect, Notices notices)
{
    if (!m_device.web_views.supported())
        return;
    assert(!m_view && "a slot opens a view only when it holds none");
    m_view = m_device.web_views.create();
    m_address = ad_page_address(m_settings, m_device.system.platform_name(), m_device.system.now_ms(), page);
    m_rect = rect;
    m_catching = false;
    m_notices = std::move(notices);
    m_view->on_error = m_owner.guard(std::function<void(const std::string&)>([this](const std::string&) {
        if (m_notices.error)
            m_notices.error();
    }));
    m_view->on_complete = m_owner.guard(std::function<void()>([this] {
        if (m_notices.complete)
            m_notices.complete();
    }));
    // Comes last, so the handlers and the rectangle are in place before any notice of this load.
    m_view->load(m_address, m_rect);
}

void AdWebView::start_catching()
{
    if (!m_view || m_catching)
        return;
    m_catching = true;
    // The guard cannot return a value, so the verdict comes back through a
    // flag; a change that reaches a gone slot is let pass.
    auto caught = m_owner.guard(std::function<void(const std::string&, bool&)>([this](const std::string& url, bool& cancel) {
        cancel = true;
        if (m_notices.update)
            m_notices.update(url);
    }));
    m_view->on_navigate = [caught](const std::string& url) {
        bool cancel = false;
        caught(url, cancel);
        return cancel;
    };
}

void AdWebView::open_outside(const std::string& url)
{
    if (may_open_outside(url))
        m_device.opener.open(url, "");
}

void AdWebView::reload()
{
    if (m_view)
        m_view->reload();
}

void AdWebView::dispose()
{
    // Lets a slot dispose twice: a banner that dropped its view on an error disposes again at the
    // next activation.
    if (!m_view)
        return;
    m_rect = {};
    m_view->set_rect(m_rect);
    m_catching = false;
    m_view.reset();
}

}
