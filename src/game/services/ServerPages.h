#pragma once
// Addresses of the maker's server pages that the services open: the ad pages
// shown in web views, and the review page, app list and privacy policy opened
// outside the app. The server is a setting of the build (host[:port]).

#include "game/common/Settings.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace game {

// The platform test of every page: a case-sensitive search for "iOS" anywhere
// in the name the platform reports ("IOS" or "ios" is not it).
bool is_ios_platform(std::string_view platform_name);

// "https://SERVER/ad/{ios|android}/morvaletzu/PAGE?TIME". Every ad page,
// the icon's included, goes over HTTPS: a page fetched in the clear could be
// rewritten on the way, and its scripts run in a view whose links open in the
// player's browser.
std::string ad_page_address(const Settings&, std::string_view platform_name, std::int64_t now_ms,
    std::string_view page);

// "https://SERVER/review/morvaletzu/index.html?TIME".
std::string review_page_address(const Settings&, std::int64_t now_ms);

// "https://SERVER/{apple|android}/index.html", without a time.
std::string app_list_address(const Settings&, std::string_view platform_name);

// "https://SERVER/{apple|android}/privacy-policy.html", without a time.
std::string privacy_policy_address(const Settings&, std::string_view platform_name);

// Whether a navigation target caught in a web view may be opened outside the
// app: only http and https (schemes compare without case). Anything else
// (javascript:, file:, an app's own scheme) would let a page reach past the
// browser, so it is dropped.
bool may_open_outside(std::string_view url);

}
