// The title menu: the best record, the handlers of its two states, the three
// buttons that leave it and the share of the best record.

#include "app_fixture.h"

#include "game/app/run/TitleMenu.h"
#include "platform/fake/FakePlatform.h"

#include <cstring>

namespace {

using app_test::AppFixture;
using app_test::Lines;
using game::TitleMenu;

// The text is one line: tagline, record with its day sign, link, hashtag. The link goes in as
// given, with a space on each side, and a record of 0 is written out, not left off.
TEST(AppShareText, TaglineRecordLinkAndHashtagWithFullWidthMarks)
{
    EXPECT_EQ(TitleMenu::share_text(0, "share.example/s"),
        "極限の三択問題で生き伸びろ！ベスト生存記録0日 share.example/s #モルバレット！");
    EXPECT_EQ(TitleMenu::share_text(12, "example.com/morvaletzu"),
        "極限の三択問題で生き伸びろ！ベスト生存記録12日 example.com/morvaletzu #モルバレット！");
    // Both marks are U+FF01 (EF BC 81), never the ASCII "!".
    std::string text = TitleMenu::share_text(3, "x");
    EXPECT_EQ(text.find('!'), std::string::npos);
    size_t marks = 0;
    // The search is by bytes: the mark takes three in UTF-8, and EF can only begin a character, so
    // moving on by one byte never counts a mark twice. One mark ends the tagline and one the
    // hashtag.
    for (size_t at = text.find("\xEF\xBC\x81"); at != std::string::npos; at = text.find("\xEF\xBC\x81", at + 1))
        ++marks;
    EXPECT_EQ(marks, 2u);
}

// menu() and has_click() look the clips up anew on each call. The title's clip goes when the root
// leaves that label, so a reference kept from before must not be used afterwards.
class AppTitle : public AppFixture {
protected:
    TitleMenu& menu() { return *clip("title")->as<TitleMenu>(); }
    // True only for this exact event, object and method; a handler of another object on the same
    // button does not count.
    bool has_click(const char* button, void (TitleMenu::*method)())
    {
        return clip(std::string("title.") + button)->has_handler(engine::PointerEvent::Click, &menu(), method);
    }
    bool has_all_handlers()
    {
        return has_click("startBtn", &TitleMenu::startBtnClick) && has_click("setBtn", &TitleMenu::setBtnClick)
            && has_click("albumBtn", &TitleMenu::albumBtnClick) && has_click("twittBtn", &TitleMenu::twittBtnClick);
    }
    // Not the opposite of has_all_handlers(): with one handler left out of four, both "all" and
    // "none" are false. Tests that expect a clean removal need this one.
    bool has_any_handler()
    {
        return has_click("startBtn", &TitleMenu::startBtnClick) || has_click("setBtn", &TitleMenu::setBtnClick)
            || has_click("albumBtn", &TitleMenu::albumBtnClick) || has_click("twittBtn", &TitleMenu::twittBtnClick);
    }
};

TEST_F(AppTitle, FirstStateHasNoHandlersSecondShowsTheRecord)
{
    preset("senka", std::int64_t { 12 });
    game->launch();
    frames(15);
    ASSERT_EQ(clip("title")->state(), 1);
    EXPECT_FALSE(has_any_handler());
    EXPECT_EQ(clip("title")->text("best")->text, ""); // blank until state 2, never a record of 0
    frames(1);
    EXPECT_EQ(clip("title")->state(), 2);
    EXPECT_FALSE(clip("title")->playing());
    EXPECT_TRUE(has_all_handlers());
    EXPECT_EQ(menu().senka, 12);
    EXPECT_EQ(clip("title")->text("best")->text, "12日");
}

TEST_F(AppTitle, AnUnsetRecordShowsZero)
{
    to_title();
    EXPECT_EQ(clip("title")->text("best")->text, "0日");
}

// Each button is tried twice. The first round calls reset() directly, while the title is still
// shown and its buttons can be examined; the second clicks, after which the title's clip no longer
// exists.
TEST_F(AppTitle, EachWayOutPlaysTheClickOnceThenMovesTheRoot)
{
    struct Case {
        const char* button;
        const char* label;
        int root_state;
    };
    const Case cases[] = { { "startBtn", "game", 15 }, { "setBtn", "setup", 20 }, { "albumBtn", "album", 25 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.button);
        to_title();
        // Seen from outside: the handlers are removed before the root moves.
        TitleMenu& m = menu();
        engine::Clip* button = clip(std::string("title.") + c.button);
        m.reset();
        EXPECT_FALSE(has_any_handler());
        EXPECT_EQ(only(take(), "sound "), (Lines { "sound se1" }));
        EXPECT_EQ(button->state(), 1); // no "off"
        to_title();
        click(std::string("title.") + c.button);
        Lines l = take();
        // The log is cut where the root enters its new state. The click sound must lie in the
        // first part and not in the second, which shows both that it plays once and that it comes
        // before the move.
        auto root_enter = std::find(l.begin(), l.end(), "enter root " + std::to_string(c.root_state));
        ASSERT_NE(root_enter, l.end());
        EXPECT_EQ(only(Lines(l.begin(), root_enter), "sound "), (Lines { "sound se1" }));
        EXPECT_EQ(only(Lines(root_enter, l.end()), "sound se1").size(), 0u);
        EXPECT_EQ(root().current_label(), c.label);
        EXPECT_EQ(clip("title"), nullptr);
    }
}

TEST_F(AppTitle, TweetOpensTheComposerWithANewCardEachTime)
{
    preset("senka", std::int64_t { 12 });
    // The sink gathers each picture handed to the composer, so two presses must leave two of them.
    std::vector<platform::Picture> pictures;
    platform.set_picture_sink([&](const platform::Picture& p) { pictures.push_back(p); });
    to_title();
    for (int press = 0; press < 2; ++press) {
        // Unlike the other three buttons, this one keeps the menu in place: the handlers stay,
        // which is why the second press of the loop works just as the first did.
        click("title.twittBtn");
        Lines l = take();
        EXPECT_EQ(only(l, "composer "),
            (Lines { "composer 512x512 極限の三択問題で生き伸びろ！ベスト生存記録12日 share.example/s #モルバレット！" }));
        EXPECT_TRUE(only(l, "sound ").empty()); // "off" and no click
        EXPECT_EQ(clip("title.twittBtn")->current_label(), "off");
        EXPECT_TRUE(has_all_handlers());
        frames(5); // the press animation ends back on state 1
        EXPECT_EQ(clip("title.twittBtn")->state(), 1);
    }
    ASSERT_EQ(pictures.size(), 2u);
    // The card from its origin, unscaled: its own background fills both
    // corners, where a picture of nothing would be white.
    const platform::Picture& p = pictures[0];
    ASSERT_EQ(p.width, 512);
    ASSERT_EQ(p.height, 512);
    // Three bytes for each pixel and no padding between rows: 512 x 512 x 3 is 786432.
    EXPECT_EQ(p.rgb.size(), 512u * 512u * 3u);
    // Both points lie two pixels in from their corner, since the last index is 511. A shifted or
    // shrunken card would leave one of them off the background.
    for (auto [x, y] : { std::pair { 2, 2 }, std::pair { 509, 509 } }) {
        const std::uint8_t* px = p.pixel(x, y);
        EXPECT_EQ(px[0], 0xff) << x;
        EXPECT_EQ(px[1], 0xf4) << x;
        EXPECT_EQ(px[2], 0xd6) << x;
    }
    // The composer's later report is not acted on.
    take();
    // The result is true because a composer is open to take the report; the empty log after it
    // shows that the game does nothing with it.
    EXPECT_TRUE(platform.share(platform::ShareResult::Cancelled));
    EXPECT_TRUE(take().empty());
}

TEST_F(AppTitle, TweetWithoutTheServiceOrTheComposerOnlyPlaysOff)
{
    struct Case {
        const char* what;
        bool supported, composer;
    };
    const Case cases[] = { { "no sharing service", false, true }, { "no composer", true, false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Both switches are set before the title is reached, because the service is started on the
        // way there and a later change would miss it.
        platform.set_social_supported(c.supported);
        platform.set_composer_available(c.composer);
        to_title();
        EXPECT_EQ(platform.social_started(), c.supported);
        click("title.twittBtn");
        // Empty means no composer line and no click sound either.
        EXPECT_TRUE(take().empty());
        EXPECT_EQ(clip("title.twittBtn")->current_label(), "off");
        EXPECT_TRUE(has_all_handlers());
    }
}

}
