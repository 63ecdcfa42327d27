#include "platform/desktop/GioOpener.h"

#include <gio/gio.h>

#include <cstdio>

namespace desktop {

bool may_open_outside(const std::string& url)
{
    gchar* scheme = g_uri_parse_scheme(url.c_str());
    if (!scheme)
        return false;
    gchar* lower = g_ascii_strdown(scheme, -1);
    const bool ok = g_str_equal(lower, "http") || g_str_equal(lower, "https") || g_str_equal(lower, "line");
    g_free(lower);
    g_free(scheme);
    return ok;
}

GioOpener::GioOpener(Launcher launcher)
    : m_launcher(std::move(launcher))
{
}

void GioOpener::open(const std::string& url, const std::string&)
{
    if (!may_open_outside(url)) {
        std::fprintf(stderr, "morvaletzu: not opening %s: only web and LINE addresses open outside\n", url.c_str());
        return;
    }
    if (m_launcher) {
        m_launcher(url);
        return;
    }
    auto* copy = new std::string(url);
    g_app_info_launch_default_for_uri_async(url.c_str(), nullptr, nullptr,
        [](GObject*, GAsyncResult* result, gpointer data) {
            auto* what = static_cast<std::string*>(data);
            GError* error = nullptr;
            if (!g_app_info_launch_default_for_uri_finish(result, &error)) {
                std::fprintf(stderr, "morvaletzu: cannot open %s: %s\n", what->c_str(), error->message);
                g_error_free(error);
            }
            delete what;
        },
        copy);
}

std::string GioOpener::escape_component(const std::string& text) const
{
    gchar* escaped = g_uri_escape_string(text.c_str(), nullptr, FALSE);
    std::string out = escaped;
    g_free(escaped);
    return out;
}

}
