// The settings screen: the back button's height, the mute button and its
// record, the pages it opens, and the way back.

#include "services_fixture.h"

#include "game/services/SettingsScreen.h"

namespace {

using services_test::ServicesFixture;

// Drives the settings screen through its buttons and checks clip states, stored values and the
// exact order of platform lines. show() launches afresh for each case, which brings the clock back
// to its start, so the same stamps return in every pass of a loop. Two frames run before the
// screen opens, hence the 66 ms in the addresses. Cases that need a certain platform name, screen
// or record set it before calling show().
class SettingsTest : public ServicesFixture {
protected:
    void show()
    {
        launch();
        frames(2); // the music starts and sets the volume
        take();
        go("setup");
    }
};

TEST_F(SettingsTest, PlacesTheBackButtonByTheLayout)
{
    struct Case {
        platform::Size visible;
        double y;
    };
    // Tall screens put the button at hhhhh - 167: 992 - 167 = 825 and 1040.5 - 167 = 873.5, with
    // the fraction kept. A wide screen has an hhhhh below 960, so the stage height is used there
    // and the result is 960 - 167 = 793. The ad box stays in one place throughout.
    const Case cases[] = {
        { { 640, 960 }, 793 },        // tall, hhhhh 960
        { { 320, 512 }, 825 },        // tall, hhhhh 992
        { { 600, 800 }, 793 },        // wide: the stage height
        { { 640, 1121 }, 873.5 },     // tall, hhhhh 1040.5
        { { 0, 0 }, 793 },            // no usable metrics: on the stage
    };
    for (auto& c : cases) {
        platform.set_visible_bounds(c.visible);
        show();
        EXPECT_DOUBLE_EQ(at("setup.backBtn").y(), c.y) << c.visible.width << "x" << c.visible.height;
        EXPECT_EQ(take("webview open ad8"),
            std::vector<std::string> {
                "webview open ad8.html https://ads.test:8080/ad/android/morvaletzu/ad8.html?1700000000066 128 23 390 325" });
    }
}

TEST_F(SettingsTest, TheMuteButtonShowsTheStoredChoice)
{
    struct Case {
        platform::StoredValue stored;
        int state;
    };
    // An empty record, as on a first launch, counts as sound on, the same as a stored false.
    const Case cases[] = { { {}, 1 }, { false, 1 }, { true, 2 } };
    for (auto& c : cases) {
        platform.preset("test.services", "soundd", c.stored);
        show();
        EXPECT_EQ(at("setup.myuBtn").state(), c.state);
    }
}

TEST_F(SettingsTest, EachMutePressFlipsTheRecordAndTheVolumeAfterItsClick)
{
    show();
    take();
    click("setup.myuBtn");
    // The order matters: the click sound is asked for before the volume drops to 0, and the record
    // is written and flushed before the volume changes. Unmuting goes back to 0.4, not to full
    // volume.
    EXPECT_EQ(take(), (std::vector<std::string> { "sound se1", "write soundd true", "flush", "volume 0" }));
    EXPECT_EQ(at("setup.myuBtn").state(), 2);
    EXPECT_EQ(platform.saved("test.services", "soundd"), platform::StoredValue { true });
    click("setup.myuBtn");
    EXPECT_EQ(take(), (std::vector<std::string> { "sound se1", "write soundd false", "flush", "volume 0.4" }));
    EXPECT_EQ(at("setup.myuBtn").state(), 1);
}

TEST_F(SettingsTest, TheMuteHoldsAcrossALaunch)
{
    show();
    click("setup.myuBtn");
    relaunch();
    // The volume is set when the music starts, so the new launch needs these frames before its
    // stored choice can be heard.
    frames(2);
    EXPECT_NE(std::find(lines.begin(), lines.end(), "volume 0"), lines.end());
    take();
    go("setup");
    EXPECT_EQ(at("setup.myuBtn").state(), 2);
}

TEST_F(SettingsTest, OpensTheReviewPageWithATimeAndTheAppListWithout)
{
    struct Case {
        const char* platform;
        const char* apps;
    };
    const Case cases[] = {
        { "iOS 17", "open https://ads.test:8080/apple/index.html _self" },
        { "IOS", "open https://ads.test:8080/android/index.html _self" },
    };
    for (auto& c : cases) {
        platform.set_platform_name(c.platform);
        show();
        click("setup.reBtn");
        // One frame moves the clock from 66 to 100 ms, so the second press must carry a new time;
        // an address built once and kept would fail here.
        frames(1);
        click("setup.reBtn");
        click("setup.jisyaBtn");
        EXPECT_EQ(take("open"), (std::vector<std::string> { "open https://ads.test:8080/review/morvaletzu/index.html?1700000000066 _self",
                                    "open https://ads.test:8080/review/morvaletzu/index.html?1700000000100 _self", c.apps }))
            << c.platform;
        EXPECT_EQ(stage().root()->current_label(), "setup");
    }
}

TEST_F(SettingsTest, BackDisposesTheAdBoxBeforeTheTitle)
{
    show();
    take();
    // The release switches the root to the title and takes the settings screen off the stage, so
    // this reference must not be used after it.
    engine::Clip& back = at("setup.backBtn");
    stage().press(back);
    stage().release(back);
    EXPECT_EQ(take(), (std::vector<std::string> { "sound se1", "webview dispose ad8.html" }));
    EXPECT_EQ(stage().root()->current_label(), "title");
    EXPECT_EQ(find("setup"), nullptr);
}

TEST_F(SettingsTest, WithoutAnAdBoxTheButtonsWork)
{
    // An ad box that failed to load, and a platform without web views.
    for (bool web_views : { true, false }) {
        platform.set_web_views_supported(web_views);
        // The first pass ends with a stored true. Without this reset the second pass would start
        // muted, and its press would write false instead of the expected true.
        platform.preset("test.services", "soundd", {});
        show();
        if (web_views)
            platform.web_error("ad8.html", "offline");
        EXPECT_FALSE(platform.web_complete("ad8.html")) << "no ad box";
        take();
        click("setup.myuBtn");
        click("setup.reBtn");
        click("setup.jisyaBtn");
        click("setup.backBtn");
        // The closing press adds only its click sound: with no ad box open, there is nothing to
        // dispose on the way to the title.
        EXPECT_EQ(take(), (std::vector<std::string> { "sound se1", "write soundd true", "flush", "volume 0", "sound se1",
                              "open https://ads.test:8080/review/morvaletzu/index.html?1700000000066 _self", "sound se1",
                              "open https://ads.test:8080/android/index.html _self", "sound se1" }))
            << web_views;
        EXPECT_EQ(stage().root()->current_label(), "title") << web_views;
    }
}

}
