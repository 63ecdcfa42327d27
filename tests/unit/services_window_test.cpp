// The pop-up ad window: once per launch, its close button, and its life
// without web views.

#include "services_fixture.h"

#include "game/app/AppRoot.h"
#include "game/services/AdWindow.h"

namespace {

using services_test::ServicesFixture;

// Follows the pop-up window from launch to close by its clip state and the root's cmw flag. State
// 1 is hidden and state 3 is open and stopped; three frames lead from one to the other. The web
// page is a separate resource, so the window has to open and close with or without it.
class WindowTest : public ServicesFixture {
protected:
    game::AppRoot& root() { return *stage().root()->as<game::AppRoot>(); }
};

TEST_F(WindowTest, OpensOncePerLaunchAndClosesBackToHidden)
{
    launch();
    EXPECT_EQ(at("adwindow").state(), 1);
    EXPECT_FALSE(root().opf);
    EXPECT_FALSE(root().cmw);
    frames(3);
    EXPECT_EQ(at("adwindow").state(), 3);
    EXPECT_FALSE(at("adwindow").playing());
    EXPECT_TRUE(root().cmw);
    EXPECT_EQ(take("webview open cm1.html"),
        std::vector<std::string> {
            "webview open cm1.html https://ads.test:8080/ad/android/morvaletzu/cm1.html?1700000000100 52 280 540 450" });

    click("adwindow.cmwind_btn");
    EXPECT_EQ(take(), (std::vector<std::string> { "sound se1", "webview dispose cm1.html" }));
    EXPECT_EQ(at("adwindow").state(), 1);
    EXPECT_FALSE(root().cmw);
    // Opening took three frames, so ten are enough to show that the closed window does not start
    // again.
    frames(10);
    EXPECT_EQ(at("adwindow").state(), 1);

    // Moving between the screens of the same launch leaves it hidden.
    go("setup");
    go("title");
    frames(5);
    EXPECT_EQ(at("adwindow").state(), 1);

    // Only a new launch brings the window back; the fact that it was shown is not carried over.
    relaunch();
    frames(3);
    EXPECT_EQ(at("adwindow").state(), 3);
}

TEST_F(WindowTest, WithoutWebViewsTheWindowStillShowsAndCloses)
{
    platform.set_web_views_supported(false);
    launch();
    frames(3);
    ASSERT_EQ(at("adwindow").state(), 3);
    take();
    click("adwindow.cmwind_btn");
    EXPECT_EQ(take(), std::vector<std::string> { "sound se1" });
    EXPECT_EQ(at("adwindow").state(), 1);
}

TEST_F(WindowTest, AFailedPageLeavesTheCloseButton)
{
    launch();
    frames(3);
    take();
    platform.web_error("cm1.html", "offline");
    EXPECT_EQ(take(), std::vector<std::string> { "webview dispose cm1.html" });
    // The page was disposed when it failed, so the close must add no second dispose line.
    click("adwindow.cmwind_btn");
    EXPECT_EQ(take(), std::vector<std::string> { "sound se1" });
    EXPECT_EQ(at("adwindow").state(), 1);
}

}
