// The run-end ad screen: the close button's delay, caught links, the review
// page, and the order of the close.

#include "services_fixture.h"

#include "game/app/run/MusicPlayer.h"
#include "game/services/GameOverAd.h"

namespace {

using services_test::ServicesFixture;

class GameOverTest : public ServicesFixture {
protected:
    // The title, its music started and its banner and window built and the
    // window closed; then the run-end screen with the music off, as a lost
    // fight leaves it.
    void show()
    {
        launch();
        frames(5);
        click("adwindow.cmwind_btn");
        go("cm");
    }
    engine::Clip& close() { return at("gameover.closebtn"); }
};

TEST_F(GameOverTest, TheCloseButtonShowsOneSecondAfterTheEntry)
{
    show();
    EXPECT_FALSE(close().visible());
    EXPECT_EQ(take("webview open ad7"),
        std::vector<std::string> {
            "webview open ad7.html https://ads.test:8080/ad/android/morvaletzu/ad7.html?1700000000166 52 200 540 450" });
    frames(29);
    EXPECT_FALSE(close().visible());
    // A hidden button takes no presses.
    click("gameover.closebtn");
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(stage().root()->current_label(), "cm");
    frames(1);
    EXPECT_TRUE(close().visible());
}

TEST_F(GameOverTest, ALinkCaughtBeforeTheSecondShowsTheButtonAtOnceAndStopsTheTimer)
{
    show();
    platform.web_complete("ad7.html");
    frames(10);
    take();
    platform.web_navigate("ad7.html", "https://shop.example/");
    EXPECT_EQ(take(), (std::vector<std::string> { "open https://shop.example/ -", "webview cancel ad7.html https://shop.example/" }));
    EXPECT_TRUE(close().visible());
    auto* timer = at("gameover").as<game::GameOverAd>()->textTimer();
    ASSERT_NE(timer, nullptr);
    EXPECT_FALSE(timer->running());
    EXPECT_EQ(timer->current_count(), 0);
}

TEST_F(GameOverTest, ALinkBeforeTheFirstLoadIsNotCaughtAndLeavesTheButtonHidden)
{
    show();
    platform.web_navigate("ad7.html", "https://ads.test:8080/other.html");
    EXPECT_FALSE(close().visible());
    EXPECT_TRUE(take("open").empty());
}

TEST_F(GameOverTest, EachReviewPressOpensThePageWithANewTimeAndTheScreenStays)
{
    show();
    take();
    click("gameover.reBtn");
    frames(3);
    click("gameover.reBtn");
    EXPECT_EQ(take(), (std::vector<std::string> { "sound se1", "open https://ads.test:8080/review/morvaletzu/index.html?1700000000166 _self",
                          "sound se1", "open https://ads.test:8080/review/morvaletzu/index.html?1700000000266 _self" }));
    EXPECT_EQ(stage().root()->current_label(), "cm");
    EXPECT_EQ(platform.open_views().size(), 2u); // the banner and the page
}

TEST_F(GameOverTest, CloseDisposesThePageBeforeTheTitleAndRestartsTheMusic)
{
    show();
    seconds(1);
    take();
    // As a lost fight leaves it: the music off.
    at("bgmc2").as<game::MusicPlayer>()->Reset();
    take();
    click("gameover.closebtn");
    EXPECT_EQ(take(), (std::vector<std::string> { "sound se1", "webview dispose ad7.html" }));
    EXPECT_EQ(stage().root()->current_label(), "title");
    EXPECT_EQ(at("bgmc2").state(), 1);
    EXPECT_EQ(stage().running_timer_count(), 1u); // the banner's tick alone
    frames(1);
    EXPECT_EQ(take("music"), (std::vector<std::string> { "music open bgm.mp3", "music play 0 10" }));
}

TEST_F(GameOverTest, WithoutAPageTheButtonStillShowsAfterASecondAndTheReviewWorks)
{
    // A page that failed to load, and a platform without web views.
    for (bool web_views : { true, false }) {
        platform.set_web_views_supported(web_views);
        show();
        take();
        if (web_views) {
            platform.web_error("ad7.html", "offline");
            EXPECT_EQ(take(), std::vector<std::string> { "webview dispose ad7.html" });
        }
        EXPECT_FALSE(platform.web_complete("ad7.html")) << "no page shows";
        frames(29);
        EXPECT_FALSE(close().visible()) << web_views;
        frames(1);
        EXPECT_TRUE(close().visible()) << web_views;
        click("gameover.reBtn");
        EXPECT_EQ(take("open"), std::vector<std::string> { "open https://ads.test:8080/review/morvaletzu/index.html?1700000001166 _self" })
            << web_views;
        click("gameover.closebtn");
        EXPECT_EQ(stage().root()->current_label(), "title") << web_views;
        EXPECT_TRUE(take("webview dispose").empty()) << web_views;
    }
}

}
