// The bottom banner: its layouts, its reload tick, errors, and the rebuild on
// activation; and the catching of the ad views, seen through the banner.

#include "services_fixture.h"

#include "game/services/BannerAd.h"

namespace {

using services_test::ServicesFixture;

// Runs the banner clip on the headless platform and checks its web view through the transcript
// lines, the clip's state and its timer. Reaching the 5th state opens the view and starts a
// one-second tick that reloads it. A load error ends both, and an activation sends the clip back
// to state 1 to build again. Since take() empties the whole transcript even when given a prefix,
// tests call it before a step to drop older lines and read each step's lines in one call.
class BannerTest : public ServicesFixture {
protected:
    // The reference belongs to the current game. launch() replaces the whole tree, so fetch the
    // banner again after it.
    game::BannerAd& banner() { return *at("banner").as<game::BannerAd>(); }
    // The banner builds itself in its 5th state: the title made it in its
    // 1st, which shows for one frame before the clip moves on.
    void launch_and_build()
    {
        launch();
        frames(5);
    }
    // Compares the whole page name, so the pop-up window's view is not counted with the banner's.
    // A rebuild that kept the old view would give 2.
    int views_showing(const std::string& page)
    {
        int n = 0;
        for (auto& v : platform.open_views())
            n += v.page == page ? 1 : 0;
        return n;
    }
};

TEST_F(BannerTest, BuildsInItsFifthStateInTheLayoutOfTheScreen)
{
    struct Case {
        platform::Size visible;
        const char* view; // page and rectangle
    };
    const Case cases[] = {
        // pad exactly 1.5 is the tall layout.
        { { 640, 960 }, "ad.html 0 860 640 100" },
        { { 320, 512 }, "ad.html 0 892 640 100" },
        // The wide layout spans the visible width in stage units: the stage
        // fills the height, 960 units, so 1440 x 720 pixels are 1920 units.
        { { 600, 800 }, "ad2.html -40 860 720 100" },
        { { 1440, 720 }, "ad2.html -640 860 1920 100" },
        { { 1280, 800 }, "ad2.html -448 860 1536 100" },
        // One unit is one pixel: the span is -ps and sw.
        { { 960, 960 }, "ad2.html -160 860 960 100" },
        { { 0, 0 }, "ad.html 0 860 640 100" },
    };
    for (auto& c : cases) {
        platform.set_visible_bounds(c.visible);
        launch();
        frames(4);
        EXPECT_EQ(at("banner").state(), 4);
        EXPECT_TRUE(take("webview open ad").empty());
        frames(1);
        EXPECT_EQ(at("banner").state(), 5);
        EXPECT_FALSE(at("banner").playing());
        auto opened = take("webview open ad");
        ASSERT_EQ(opened.size(), 1u) << c.view;
        std::string page = std::string(c.view).substr(0, std::string(c.view).find(' '));
        EXPECT_EQ(opened[0],
            "webview open " + page + " https://ads.test:8080/ad/android/morvaletzu/" + page + "?1700000000166"
                + std::string(c.view).substr(page.size()));
    }
}

TEST_F(BannerTest, ReloadsOnEvery46thTickWithTheAddressOfTheBuild)
{
    launch_and_build();
    auto built = platform.open_views();
    take();
    // The tick started at the build; its 46th falls 46 s later.
    frames(46 * 30 - 1);
    EXPECT_TRUE(take("webview reload").empty());
    EXPECT_EQ(banner().adtm, 45);
    // One frame would reach 46 s exactly; the second leaves room for rounding in the frame times.
    frames(2);
    EXPECT_EQ(take("webview reload"), std::vector<std::string> { "webview reload ad.html" });
    EXPECT_EQ(banner().adtm, 0);
    frames(46 * 30);
    EXPECT_EQ(take("webview reload"), std::vector<std::string> { "webview reload ad.html" });
    ASSERT_EQ(platform.open_views().size(), 2u); // the banner and the pop-up window
    // The address carries the time of the build, so an equal one means the reloads did not make a
    // new one.
    EXPECT_EQ(platform.open_views()[1].url, built[1].url);
}

TEST_F(BannerTest, AnErrorDisposesTheViewAndLosesTheTickUntilTheNextActivation)
{
    launch_and_build();
    take();
    platform.web_error("ad.html", "offline");
    EXPECT_EQ(take("webview"), std::vector<std::string> { "webview dispose ad.html" });
    EXPECT_EQ(banner().adtimer(), nullptr);
    // Over twice the 46 s period, so a tick still running would have shown itself.
    seconds(100);
    EXPECT_TRUE(take("webview").empty());

    stage().activate();
    // Four frames are enough here, not five: after an activation state 1 is not held for the extra
    // frame it gets when the title makes the clip.
    frames(4);
    auto opened = take("webview open");
    ASSERT_EQ(opened.size(), 1u);
    EXPECT_NE(banner().adtimer(), nullptr);
}

TEST_F(BannerTest, ActivationRebuildsOneViewAndOneTickCountingFromZero)
{
    launch_and_build();
    seconds(30);
    take();
    stage().deactivate();
    EXPECT_TRUE(take("webview").empty());
    EXPECT_EQ(views_showing("ad.html"), 1);

    stage().activate();
    // The old view and timer go at once, while the new ones come only with state 5, so there are
    // never two of either.
    EXPECT_EQ(take("webview"), std::vector<std::string> { "webview dispose ad.html" });
    EXPECT_EQ(at("banner").state(), 1);
    EXPECT_EQ(banner().adtimer(), nullptr);
    frames(4);
    auto opened = take("webview open");
    ASSERT_EQ(opened.size(), 1u);
    // The clock has not moved since the frame that built the view, so it still gives the number in
    // the address. The closing space makes the match cover the whole number.
    auto now = "ad.html?" + std::to_string(platform.device().system.now_ms()) + " ";
    EXPECT_NE(opened[0].find(now), std::string::npos) << opened[0];
    EXPECT_EQ(views_showing("ad.html"), 1);
    EXPECT_EQ(stage().running_timer_count(), 1u);
    EXPECT_EQ(banner().adtm, 0);

    // The old count would have reloaded 16 s from here; the new one waits 46.
    seconds(45);
    EXPECT_TRUE(take("webview reload").empty());
    seconds(2);
    EXPECT_EQ(take("webview reload").size(), 1u);
}

TEST_F(BannerTest, WithoutWebViewsThereIsNoTickButActivationStillRebuilds)
{
    // Set before the launch, since the banner would otherwise open its view in state 5.
    platform.set_web_views_supported(false);
    launch_and_build();
    EXPECT_EQ(at("banner").state(), 5);
    EXPECT_TRUE(take("webview").empty());
    EXPECT_EQ(banner().adtimer(), nullptr);
    stage().activate();
    EXPECT_EQ(at("banner").state(), 1);
    frames(4);
    EXPECT_EQ(at("banner").state(), 5);
    EXPECT_TRUE(take("webview").empty());
}

TEST_F(BannerTest, LinksGoOnInsideUntilTheFirstLoadCompletesAndOutsideAfter)
{
    launch_and_build();
    take();
    // Until the first completion the view may follow addresses itself, as the page's own loading
    // needs. True means the navigation was let through, and nothing is logged.
    ASSERT_TRUE(platform.web_navigate("ad.html", "https://ads.test:8080/ad/android/morvaletzu/ad.html?x"));
    EXPECT_TRUE(take().empty());

    platform.web_complete("ad.html");
    platform.web_navigate("ad.html", "https://shop.example/app?id=7");
    // Once caught, the address is first opened outside and then cancelled in the view, which stays
    // on its page.
    EXPECT_EQ(take(), (std::vector<std::string> { "open https://shop.example/app?id=7 -",
                          "webview cancel ad.html https://shop.example/app?id=7" }));
    // A later completion (a reload's) leaves the catching on.
    platform.web_complete("ad.html");
    platform.web_navigate("ad.html", "http://shop.example/");
    EXPECT_EQ(take(), (std::vector<std::string> { "open http://shop.example/ -", "webview cancel ad.html http://shop.example/" }));
}

TEST_F(BannerTest, ACaughtTargetOfAnotherSchemeIsCancelledAndNotOpened)
{
    launch_and_build();
    // Without this completion the addresses below would be let through instead of caught.
    platform.web_complete("ad.html");
    take();
    for (const char* url : { "javascript:alert(document.cookie)", "file:///etc/passwd", "sms:+100", "about:blank" }) {
        platform.web_navigate("ad.html", url);
        // The cancel line stands alone: an "open" line before it would mean the address had been
        // handed to the system.
        EXPECT_EQ(take(), std::vector<std::string> { std::string("webview cancel ad.html ") + url });
    }
}

}
