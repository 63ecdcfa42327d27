// The album's icon ad slot: its height and the share buttons' in both
// layouts, the Adm clip beneath the page, and its end.

#include "services_fixture.h"

#include "game/services/IconAdSlot.h"

namespace {

using services_test::ServicesFixture;

// Runs the album's icon ad slot inside the launched game and checks what it lays out and what it
// asks of the platform. Each test sets the screen or web view support before launch(), moves the
// root to the album, then compares clip positions and recorded platform lines. A bare take() drops
// the lines of earlier steps, so the next take() holds just those of the step under test.
class IconTest : public ServicesFixture {
protected:
    game::IconAdSlot& slot() { return *at("album.iconad").as<game::IconAdSlot>(); }
};

TEST_F(IconTest, PlacesTheIconAndMovesTheShareButtonsByTheLayout)
{
    struct Case {
        platform::Size visible;
        int i2y;
        double buttons_y;
    };
    // In the tall cases both heights move up by hhhh. For 320 x 512 the stage scale is 2, so hhhh
    // = (1024 - 960) / 2 = 32, giving 15 - 32 = -17 and 26 - 32 = -6. The wide 600 x 800 screen
    // and the empty one keep 15 and 26.
    const Case cases[] = {
        // 640 x 1121 gives hhhh = 80.5: i2y is cut toward zero, the buttons keep the fraction.
        { { 640, 1121 }, -65, -54.5 },
        { { 640, 960 }, 15, 26 },
        { { 320, 512 }, -17, -6 },
        { { 600, 800 }, 15, 26 },
        { { 0, 0 }, 15, 26 },
    };
    for (auto& c : cases) {
        platform.set_visible_bounds(c.visible);
        launch();
        take();
        go("album");
        EXPECT_EQ(slot().i2y, c.i2y) << c.visible.height;
        EXPECT_DOUBLE_EQ(at("album.twittBtn").y(), c.buttons_y) << c.visible.height;
        EXPECT_DOUBLE_EQ(at("album.lineBtn").y(), c.buttons_y) << c.visible.height;
        auto& adm = at("album.iconad.adm4_mc");
        EXPECT_EQ(adm.symbol().name, "Adm");
        EXPECT_DOUBLE_EQ(adm.x(), 450);
        EXPECT_DOUBLE_EQ(adm.y(), c.i2y);
        EXPECT_EQ(take("webview open ad9"),
            std::vector<std::string> { "webview open ad9.html https://ads.test:8080/ad/android/morvaletzu/ad9.html?1700000000000 450 "
                + std::to_string(c.i2y) + " 160 120" });
    }
}

TEST_F(IconTest, AdmStaysWhenThePageFailsAndGoesWhenTheAlbumEndsTheSlot)
{
    launch();
    go("album");
    take();
    platform.web_error("ad9.html", "offline");
    EXPECT_EQ(take(), std::vector<std::string> { "webview dispose ad9.html" });
    EXPECT_NE(find("album.iconad.adm4_mc"), nullptr);

    // The failed page is already disposed, so ending the slot must not dispose it a second time.
    // The slot's own pointer has to be cleared as well, or it would outlive the clip.
    at("album.iconad").goto_and_stop(2);
    stage().collect();
    EXPECT_TRUE(take().empty());
    EXPECT_EQ(find("album.iconad.adm4_mc"), nullptr);
    EXPECT_EQ(slot().adm4_mc, nullptr);
}

TEST_F(IconTest, EndingTheSlotDisposesItsPage)
{
    launch();
    go("album");
    platform.web_complete("ad9.html");
    take();
    platform.web_navigate("ad9.html", "https://shop.example/");
    EXPECT_EQ(take(), (std::vector<std::string> { "open https://shop.example/ -", "webview cancel ad9.html https://shop.example/" }));
    at("album.iconad").goto_and_stop(2);
    EXPECT_EQ(take(), std::vector<std::string> { "webview dispose ad9.html" });
    EXPECT_TRUE(platform.open_views().empty());
}

TEST_F(IconTest, WithoutWebViewsTheSlotShowsAdmAloneAndStillMovesTheButtons)
{
    platform.set_web_views_supported(false);
    platform.set_visible_bounds({ 640, 1121 });
    launch();
    go("album");
    EXPECT_NE(find("album.iconad.adm4_mc"), nullptr);
    EXPECT_DOUBLE_EQ(at("album.twittBtn").y(), -54.5);
    EXPECT_TRUE(take("webview").empty());
}

}
