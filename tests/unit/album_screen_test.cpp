// The album screen: its first showing, the turning rules of the arrows and
// the swipes, the per-frame easing, leaving, and the two shares.

#include "album_fixture.h"


#include <cmath>

using namespace album_test;

namespace {

// Plays the album as a player would, with taps, swipes and stepped frames, and reads back clip
// positions, clip states and handler counts. SetUp shows the album before each test, so a test
// begins on page 1 with no easing attached. A turn changes p at once, but the strip, the pager and
// the page states follow on the next frame, so frames have to be stepped before these are checked.
// The easing then stays attached until a turn past an end or leaving the album removes it.
class AlbumScreenTest : public AlbumFixture {
protected:
    void SetUp() override
    {
        AlbumFixture::SetUp();
        show();
    }

    // Compares exactly, without a tolerance: a page's x has to be its left neighbour's x plus 720
    // to the last bit, as it is when the others are placed from level1 and not eased on their own.
    void expect_pages_follow_level1()
    {
        for (int k = 2; k <= 4; ++k)
            EXPECT_EQ(x_of("album.level" + std::to_string(k)), x_of("album.level" + std::to_string(k - 1)) + 720)
                << "level" << k << " at frame " << stage->frame_count();
    }

    // In page order; the active page is in state 1 and the other three are in state 2.
    std::vector<int> page_states() const
    {
        return { state_of("album.level1"), state_of("album.level2"), state_of("album.level3"), state_of("album.level4") };
    }
};

TEST_F(AlbumScreenTest, FirstShowingStandsStillOnPageOne)
{
    EXPECT_EQ(album().p, 1);
    EXPECT_EQ(album().pMax, 4);
    EXPECT_EQ(album().w, 720);
    // The easing tests below use this value as their divisor: a step covers 1 / 1.8, or five
    // ninths, of the way left.
    EXPECT_EQ(album().textCalm, 1.8);
    EXPECT_EQ(x_of("album.level1"), 0);
    EXPECT_EQ(x_of("album.level2"), 720);
    EXPECT_EQ(x_of("album.level3"), 1440);
    EXPECT_EQ(x_of("album.level4"), 2160);
    EXPECT_EQ(state_of("album.st"), 1);
    // leftBtn turns to the next page and rightBtn to the previous one, so page 1 shows just
    // leftBtn.
    EXPECT_TRUE(clip("album.st.leftBtn")->visible());
    EXPECT_FALSE(clip("album.st.rightBtn")->visible());
    EXPECT_EQ(page_states(), (std::vector<int> { 1, 2, 2, 2 }));
    EXPECT_EQ(state_of("album.phot"), 1);
    EXPECT_EQ(state_of("album.iconad"), 1);
    EXPECT_EQ(stage->frame_handler_count(), 0u) << "the easing is not attached by the setup";
    EXPECT_EQ(stage->swipe_handler_count(), 1u);
    EXPECT_FALSE(album().easing);
    EXPECT_TRUE(audio.effects.empty());
}

TEST_F(AlbumScreenTest, ArrowTurnEasesFiveNinthsOfTheRestEveryFrame)
{
    EXPECT_EQ(tap("album.st.leftBtn"), clip("album.st.leftBtn"));
    EXPECT_EQ(take_effects(), std::vector<std::string> { "se1" });
    EXPECT_EQ(state_of("album.st.leftBtn"), clip("album.st.leftBtn")->symbol().label_state("off"));
    EXPECT_EQ(album().p, 2) << "p changes at once";
    EXPECT_EQ(state_of("album.st"), 1) << "the pager follows from the next step on";
    EXPECT_EQ(x_of("album.level1"), 0);

    // Follows the strip beside the album from 0 towards -720. The first step goes 720 / 1.8 = 400,
    // the second 320 / 1.8, about 177.8, which puts level1 near -577.8.
    double x = 0;
    for (int step = 1; step <= 30; ++step) {
        frames();
        x += (-720 - x) / 1.8;
        ASSERT_DOUBLE_EQ(x_of("album.level1"), x) << "step " << step;
        expect_pages_follow_level1();
        if (step == 1) {
            EXPECT_DOUBLE_EQ(x_of("album.level1"), -400);
            EXPECT_EQ(state_of("album.st"), 2);
            EXPECT_EQ(page_states(), (std::vector<int> { 2, 1, 2, 2 }));
        }
        if (step == 2) {
            EXPECT_NEAR(x_of("album.level1"), -400 - 320 / 1.8, 1e-9);
        }
    }
    // A step leaves 4/9 of the distance, so after 30 steps 720 * (4/9)^30, about 2e-8, can still
    // be left; hence a bound and not equality.
    EXPECT_LT(std::abs(x_of("album.level1") + 720), 1e-6);
    EXPECT_EQ(stage->frame_handler_count(), 1u) << "the easing steps on after the pages stop";
    EXPECT_TRUE(clip("album.st.leftBtn")->visible());
    EXPECT_TRUE(clip("album.st.rightBtn")->visible());

    tap("album.st.rightBtn");
    EXPECT_EQ(album().p, 1);
    EXPECT_EQ(take_effects(), std::vector<std::string> { "se1" });
    frames(40);
    EXPECT_LT(std::abs(x_of("album.level1")), 1e-6);
    EXPECT_EQ(page_states(), (std::vector<int> { 1, 2, 2, 2 }));
}

TEST_F(AlbumScreenTest, PagerShowsOnlyTheArrowsThatCanTurn)
{
    struct Row {
        int page;
        bool left, right;
    };
    const Row rows[] = { { 1, true, false }, { 2, true, true }, { 3, true, true }, { 4, false, true } };
    for (const Row& r : rows) {
        clip("album.st")->goto_and_stop(r.page);
        EXPECT_EQ(clip("album.st.leftBtn")->visible(), r.left) << "state " << r.page;
        EXPECT_EQ(clip("album.st.rightBtn")->visible(), r.right) << "state " << r.page;
    }
}

TEST_F(AlbumScreenTest, HiddenArrowTakesNoClick)
{
    // On page 1 the previous-page arrow is hidden: a tap on its place
    // reaches whatever lies beneath and turns nothing.
    engine::Clip* hit = tap("album.st.rightBtn");
    EXPECT_NE(hit, clip("album.st.rightBtn"));
    EXPECT_EQ(album().p, 1);
    EXPECT_TRUE(audio.effects.empty());
    EXPECT_EQ(stage->frame_handler_count(), 0u);
}

TEST_F(AlbumScreenTest, SwipesTurnByTheirDirectionAndSilently)
{
    struct Row {
        const char* what;
        std::vector<int> swipes;
        int p;
        bool easing;
    };
    // Turns count from p, not from the strip's position, and no frame is stepped here, so quick
    // swipes add up. A turn past an end leaves p alone and takes the easing away: four lefts give
    // 2, 3, 4 and again 4, and a right after them goes to 3 and attaches the easing anew.
    const Row rows[] = {
        { "no direction", { 0 }, 1, false },
        { "right on page 1", { +1 }, 1, false },
        { "left", { -1 }, 2, true },
        { "left then right", { -1, +1 }, 1, true },
        { "three quick lefts", { -1, -1, -1 }, 4, true },
        { "a fourth left, past page 4", { -1, -1, -1, -1 }, 4, false },
        { "past page 4, then right", { -1, -1, -1, -1, +1 }, 3, true },
    };
    for (const Row& r : rows) {
        // A fresh launch for each row, since p and an attached easing would otherwise carry over
        // into the next one.
        relaunch();
        show();
        for (int d : r.swipes)
            stage->swipe(d);
        EXPECT_EQ(album().p, r.p) << r.what;
        EXPECT_EQ(album().easing, r.easing) << r.what;
        EXPECT_EQ(stage->frame_handler_count(), r.easing ? 1u : 0u) << r.what;
        EXPECT_TRUE(audio.effects.empty()) << r.what;
    }
}

TEST_F(AlbumScreenTest, QuickSwipesEaseStraightToTheLastPageChosen)
{
    // All three come before a frame is stepped, so the strip has a single target, -3 * 720 =
    // -2160, and its first step goes 2160 / 1.8 = 1200.
    stage->swipe(-1);
    stage->swipe(-1);
    stage->swipe(-1);
    double x = 0;
    for (int step = 1; step <= 12; ++step) {
        frames();
        x += (-3 * 720 - x) / 1.8;
        ASSERT_DOUBLE_EQ(x_of("album.level1"), x) << "step " << step;
        expect_pages_follow_level1();
        EXPECT_EQ(state_of("album.st"), 4);
        // Pages 2 and 3 are in state 2 from the first step on: a page passed over does not become
        // active.
        EXPECT_EQ(page_states(), (std::vector<int> { 2, 2, 2, 1 }));
    }
    EXPECT_FALSE(clip("album.st.leftBtn")->visible());
    EXPECT_TRUE(clip("album.st.rightBtn")->visible());
}

TEST_F(AlbumScreenTest, TurnPastAnEndStopsThePagesWhereTheyStand)
{
    stage->swipe(-1);
    frames(2);
    stage->swipe(+1); // back to page 1, still moving
    frames(1);
    const double where = x_of("album.level1");
    // Two steps take the strip to about -577.8 and one step back leaves 4/9 of that, about -256.8.
    // It has to be well away from 0 here, or standing still and having arrived would look the
    // same.
    ASSERT_LT(where, -1);
    stage->swipe(+1); // past page 1: the easing goes, the strip stays
    EXPECT_EQ(stage->frame_handler_count(), 0u);
    frames(10);
    EXPECT_EQ(x_of("album.level1"), where);
    expect_pages_follow_level1();

    stage->swipe(-1); // the next turn moves them again
    frames(1);
    // The turn starts from where the strip stood, without a jump to a page's place: about -256.8
    // goes to about -514.1.
    EXPECT_DOUBLE_EQ(x_of("album.level1"), where + (-720 - where) / 1.8);
}

TEST_F(AlbumScreenTest, BackWhileMovingLeavesAndTheNextShowingStartsAfresh)
{
    tap("album.st.leftBtn");
    frames(2);
    take_effects();
    tap("album.backBtn");
    EXPECT_EQ(take_effects(), std::vector<std::string> { "se1" });
    EXPECT_EQ(stage->root()->current_label(), "title");
    EXPECT_EQ(clip("album"), nullptr);
    EXPECT_EQ(stage->frame_handler_count(), 0u);
    EXPECT_EQ(stage->swipe_handler_count(), 0u);
    frames(3);

    show();
    EXPECT_EQ(album().p, 1);
    EXPECT_EQ(x_of("album.level1"), 0);
    EXPECT_EQ(stage->frame_handler_count(), 0u);
    // An easing left over from before, with page 2 as its target, would show itself by moving
    // level1 in these frames.
    frames(3);
    EXPECT_EQ(x_of("album.level1"), 0);
}

TEST_F(AlbumScreenTest, LeavingRemovesTheHandlersThenEndsTheIconAdThenGoesToTitle)
{
    // The turn attaches a frame handler; without it the spy's count of 0 below would hold even if
    // leaving removed nothing.
    stage->swipe(-1);
    frames(1);
    tap("album.backBtn");
    const auto& log = IconSlotSpy::log();
    ASSERT_EQ(log.size(), 2u);
    EXPECT_EQ(log[0].state, 1);
    EXPECT_EQ(log[1].state, 2);
    EXPECT_FALSE(log[1].album_handlers);
    EXPECT_EQ(log[1].swipe_handlers, 0u);
    EXPECT_EQ(log[1].frame_handlers, 0u);
    EXPECT_EQ(log[1].host_label, "album") << "the icon ad ends before the album leaves";
    EXPECT_EQ(stage->root()->current_label(), "title");
}

// Sharing ------------------------------------------------------------------

TEST_F(AlbumScreenTest, TweetOpensTheComposerWithANewCardEachTime)
{
    const size_t children = clip("album")->children().size();
    tap("album.twittBtn");
    tap("album.twittBtn");
    ASSERT_EQ(social.composed.size(), 2u);
    for (auto& c : social.composed) {
        EXPECT_EQ(c.text, "極限の三択問題で生き伸びろ！ share.example/s #モルバレット！");
        EXPECT_EQ(c.width, 512);
        EXPECT_EQ(c.height, 512);
    }
    EXPECT_EQ(capture.captured, (std::vector<std::string> { "cgMc", "cgMc" }));
    EXPECT_TRUE(audio.effects.empty()) << "the tweet button plays no click sound";
    EXPECT_EQ(clip("album")->children().size(), children) << "the card never joins the album";
}

TEST_F(AlbumScreenTest, TweetWithoutAComposerOnlyPlaysOff)
{
    struct Row {
        const char* what;
        bool started, composer;
    };
    // Either condition alone is enough to stop the share, and it stops before a card is captured.
    const Row rows[] = { { "service not started", false, true }, { "composer unavailable", true, false } };
    for (const Row& r : rows) {
        social.is_started = r.started;
        social.has_composer = r.composer;
        tap("album.twittBtn");
        EXPECT_TRUE(social.composed.empty()) << r.what;
        EXPECT_TRUE(capture.captured.empty()) << r.what;
        EXPECT_EQ(state_of("album.twittBtn"), clip("album.twittBtn")->symbol().label_state("off")) << r.what;
        frames(10);
        EXPECT_EQ(state_of("album.twittBtn"), 1) << r.what;
    }
}

TEST_F(AlbumScreenTest, LineOpensTheEncodedTextLinkInPlace)
{
    tap("album.lineBtn");
    tap("album.lineBtn");
    // The text is percent-encoded as UTF-8, with the space as %20, # as %23 and / as %2F. A bare #
    // would begin the fragment of the link and cut the text there.
    const std::string link = "line://msg/text/?"
                             "%E6%A5%B5%E9%99%90%E3%81%AE%E4%B8%89%E6%8A%9E%E5%95%8F%E9%A1%8C%E3%81%A7%E7%94%9F%E3%81%8D"
                             "%E4%BC%B8%E3%81%B3%E3%82%8D%EF%BC%81%20%23%E3%83%A2%E3%83%AB%E3%83%90%E3%83%AC%E3%83%83"
                             "%E3%83%88%EF%BC%81%20line.example%2Fl";
    ASSERT_EQ(opener.opened.size(), 2u);
    for (auto& [url, window] : opener.opened) {
        EXPECT_EQ(url, link);
        EXPECT_EQ(window, "_self");
    }
    EXPECT_EQ(take_effects(), (std::vector<std::string> { "se1", "se1" }));
    EXPECT_EQ(album().p, 1);
}

}
