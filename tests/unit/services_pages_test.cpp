// Addresses of the maker's pages, the schemes a caught link may open with, and
// the metrics the slots lay themselves out by.

#include "game/services/ServerPages.h"
#include "game/services/SlotMetrics.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Calls the address builders, the scheme check and the slot metrics directly, with no stage and no
// launched game. The address tests share this one Settings value, whose second field gives the
// host and port in each expected address. Platform name and time are passed in as arguments, so
// whole addresses can be compared exactly. The metrics test feeds its sizes through FixedScreen
// instead.
const game::Settings settings { "test.services", "ads.test:8080", "example.com/m", "example.com/m/line" };

TEST(ServicesPages, AdAddressPicksTheFolderByACaseSensitiveSearchForIOS)
{
    struct Case {
        const char* platform;
        const char* page;
        const char* address;
    };
    // The search finds "iOS" at any position but only in this casing: "iPhone OS iOS" gets the ios
    // folder, while "IOS" and "ios" get android. An empty name falls to android too, so there is
    // no failing case.
    const Case cases[] = {
        { "iOS 17.2", "ad.html", "https://ads.test:8080/ad/ios/morvaletzu/ad.html?1700000000123" },
        { "iPhone OS iOS", "cm1.html", "https://ads.test:8080/ad/ios/morvaletzu/cm1.html?1700000000123" },
        { "IOS", "ad.html", "https://ads.test:8080/ad/android/morvaletzu/ad.html?1700000000123" },
        { "ios", "ad7.html", "https://ads.test:8080/ad/android/morvaletzu/ad7.html?1700000000123" },
        { "Linux", "ad2.html", "https://ads.test:8080/ad/android/morvaletzu/ad2.html?1700000000123" },
        { "", "ad8.html", "https://ads.test:8080/ad/android/morvaletzu/ad8.html?1700000000123" },
        // The icon page too: no ad page is fetched in the clear.
        { "iOS", "ad9.html", "https://ads.test:8080/ad/ios/morvaletzu/ad9.html?1700000000123" },
    };
    for (auto& c : cases)
        EXPECT_EQ(game::ad_page_address(settings, c.platform, 1700000000123, c.page), c.address)
            << c.platform << " " << c.page;
}

TEST(ServicesPages, OutsidePagesCarryATimeOnlyOnTheReviewPage)
{
    // The time goes in unchanged as the whole query, so 42 ends the address with "?42". The other
    // two builders take no time, and their folders are apple and android, not the ios and android
    // of the ad pages.
    EXPECT_EQ(game::review_page_address(settings, 42), "https://ads.test:8080/review/morvaletzu/index.html?42");
    EXPECT_EQ(game::app_list_address(settings, "iOS"), "https://ads.test:8080/apple/index.html");
    EXPECT_EQ(game::app_list_address(settings, "IOS"), "https://ads.test:8080/android/index.html");
    EXPECT_EQ(game::privacy_policy_address(settings, "iPadOS iOS"), "https://ads.test:8080/apple/privacy-policy.html");
    EXPECT_EQ(game::privacy_policy_address(settings, "Linux"), "https://ads.test:8080/android/privacy-policy.html");
}

TEST(ServicesPages, OnlyWebSchemesMayOpenOutside)
{
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        { "https://shop.example/app", true },
        { "http://shop.example/app", true },
        { "HTTPS://shop.example/", true },
        { "javascript:alert(1)", false },
        { "file:///etc/passwd", false },
        { "mailto:a@example.com", false },
        { "intent://scan#Intent;end", false },
        { "data:text/html,hi", false },
        { "shop.example/no-scheme", false },
        { "", false },
        { "https", false },
    };
    for (auto& c : cases)
        EXPECT_EQ(game::may_open_outside(c.url), c.opens) << c.url;
}

class FixedScreen final : public platform::Screen {
public:
    FixedScreen(platform::Size visible, platform::Size stage)
        : m_visible(visible)
        , m_stage(stage)
    {
    }
    platform::Size visible_bounds() const override { return m_visible; }
    // Differs from the stage on purpose: a fallback to this resolution would show up as a width of
    // 1080 where the cases expect 640.
    platform::Size resolution() const override { return { 1080, 1920 }; }
    platform::Size stage_size() const override { return m_stage; }

private:
    platform::Size m_visible, m_stage;
};

TEST(ServicesPages, SlotMetricsUseNoStartUpFallbackButLayAZeroScreenOnTheStage)
{
    struct Case {
        platform::Size visible;
        bool wide;
        double hhhh, hhhhh, ps;
        int sw;
    };
    // For 600 x 800 the scale is 640 / 600, so the height becomes 853.33 and hhhh = (853.33 - 960)
    // / 2 = -53.33; ps = (600 - 640) / 2 = -20. A screen of half a unit a side counts as empty:
    // its square shape would otherwise be wide, yet the stage's values are expected.
    const Case cases[] = {
        { { 600, 800 }, true, -160.0 / 3, 960 - 160.0 / 3, -20, 600 },
        { { 640, 960 }, false, 0, 960, 0, 640 },
        { { 320, 512 }, false, 32, 992, -160, 320 },
        // A zero side would fall back to the resolution at start-up; here it
        // gives the design stage instead.
        { { 0, 960 }, false, 0, 960, 0, 640 },
        { { 640, 0 }, false, 0, 960, 0, 640 },
        { { 0.5, 0.5 }, false, 0, 960, 0, 640 },
    };
    for (auto& c : cases) {
        auto m = game::slot_metrics(FixedScreen(c.visible, { 640, 960 }));
        EXPECT_EQ(m.wide(), c.wide) << c.visible.width << "x" << c.visible.height;
        // Thirds such as -160 / 3 have no exact binary form, so these are compared within a small
        // tolerance.
        EXPECT_NEAR(m.hhhh, c.hhhh, 1e-9) << c.visible.width << "x" << c.visible.height;
        EXPECT_NEAR(m.hhhhh, c.hhhhh, 1e-9) << c.visible.width << "x" << c.visible.height;
        EXPECT_NEAR(m.ps, c.ps, 1e-9) << c.visible.width << "x" << c.visible.height;
        EXPECT_EQ(m.sw, c.sw) << c.visible.width << "x" << c.visible.height;
    }
}

}
