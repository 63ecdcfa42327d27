/*
 * Builds addresses from the configured server, the platform's name and, for ad and review pages,
 * the current time, and tells by scheme which caught targets may leave the app; it keeps no state.
 */
#include "game/services/ServerPages.h"

#include <cctype>

namespace game {

bool is_ios_platform(std::string_view platform_name) { return platform_name.find("iOS") != std::string_view::npos; }

std::string ad_page_address(const Settings& settings, std::string_view platform_name, std::int64_t now_ms,
    std::string_view page)
{
    std::string url = "https://" + settings.server;
    url += is_ios_platform(platform_name) ? "/ad/ios/morvaletzu/" : "/ad/android/morvaletzu/";
    url += page;
    url += '?';
    url += std::to_string(now_ms);
    return url;
}

std::string review_page_address(const Settings& settings, std::int64_t now_ms)
{
    return "https://" + settings.server + "/review/morvaletzu/index.html?" + std::to_string(now_ms);
}

std::string app_list_address(const Settings& settings, std::string_view platform_name)
{
    return "https://" + settings.server + (is_ios_platform(platform_name) ? "/apple" : "/android") + "/index.html";
}

std::string privacy_policy_address(const Settings& settings, std::string_view platform_name)
{
    return "https://" + settings.server + (is_ios_platform(platform_name) ? "/apple" : "/android")
        + "/privacy-policy.html";
}

bool may_open_outside(std::string_view url)
{
    // A target without a colon, such as "page.html", names no scheme and is refused.
    auto colon = url.find(':');
    if (colon == std::string_view::npos)
        return false;
    std::string scheme;
    // The cast comes first because tolower is undefined for negative values, which a signed char
    // holds for bytes above 127.
    for (char c : url.substr(0, colon))
        scheme += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return scheme == "http" || scheme == "https";
}

}
