#include "platform/desktop/DesktopSystem.h"

#include <glib.h>

#include <cstdio>

namespace desktop {

DesktopSystem::DesktopSystem(std::string application_id)
    : m_app_id(std::move(application_id))
    , m_random(std::random_device {}())
{
}

std::string DesktopSystem::platform_name() const
{
    gchar* name = g_get_os_info(G_OS_INFO_KEY_NAME);
    std::string result = name && *name ? name : "Linux";
    g_free(name);
    return result;
}

std::int64_t DesktopSystem::now_ms() const { return g_get_real_time() / 1000; }

double DesktopSystem::random()
{
    return std::uniform_real_distribution<double>(0.0, 1.0)(m_random);
}

void DesktopSystem::trace(const std::string& line)
{
    std::printf("%s\n", line.c_str());
    std::fflush(stdout);
}

}
