// The album's pages and detail: thumbnails unlocked by the win counters,
// clicks only on the active page's unlocked thumbnails, the detail's count
// read when an entry is opened, and its back control.

#include "album_fixture.h"

#include "game/album/AlbumDetail.h"
#include "game/album/AlbumPage.h"

using namespace album_test;

namespace {

class AlbumPagesTest : public AlbumFixture {
protected:
    void set_counter(int entry, std::int64_t wins) { record().values["e" + std::to_string(entry)] = wins; }

    // Turns to page k by swipes and lets the strip settle.
    void turn_to(int k)
    {
        for (int i = 0; i < 4 && album().p != k; ++i)
            stage->swipe(album().p < k ? -1 : +1);
        ASSERT_EQ(album().p, k);
        frames(30);
    }

    // The detail's count, or "(closed)" when no entry shows.
    std::string kai() const
    {
        const engine::TextField* t = clip("album.phot")->text("kai");
        return t ? t->text : "(closed)";
    }
};

TEST_F(AlbumPagesTest, EveryEntryMapsToItsPageThumbnailAndDetailState)
{
    // Each entry unlocked once, with a count of its own number, and opened
    // through its page.
    for (int n = 1; n <= 53; ++n)
        set_counter(n, n);
    show();
    struct Row {
        int page, thumbnails;
    };
    const Row rows[] = { { 1, 16 }, { 2, 16 }, { 3, 16 }, { 4, 5 } };
    for (const Row& r : rows) {
        turn_to(r.page);
        const std::string level = "album.level" + std::to_string(r.page);
        EXPECT_EQ(clip(level + ".em" + std::to_string(r.thumbnails + 1)), nullptr) << level;
        for (int j = 1; j <= r.thumbnails; ++j) {
            const int n = 16 * (r.page - 1) + j;
            const std::string em = level + ".em" + std::to_string(j);
            EXPECT_EQ(state_of(em), 2) << em;
            take_effects();
            // The detail covers the page while it is open: close it first.
            clip("album.phot")->goto_and_stop(1);
            EXPECT_EQ(tap(em), clip(em));
            EXPECT_EQ(take_effects(), std::vector<std::string> { "se1" }) << em;
            EXPECT_EQ(state_of("album.phot"), n + 1) << em;
            EXPECT_EQ(kai(), std::to_string(n) + "回") << em;
        }
    }
    EXPECT_EQ(record().writes, 0) << "the album writes no key";
}

TEST_F(AlbumPagesTest, FirstLaunchEveryThumbnailLockedAndSilent)
{
    show();
    for (int k = 1; k <= 4; ++k) {
        turn_to(k);
        const std::string level = "album.level" + std::to_string(k);
        for (int j = 1; j <= (k == 4 ? 5 : 16); ++j) {
            const std::string em = level + ".em" + std::to_string(j);
            EXPECT_EQ(state_of(em), 1) << em;
            EXPECT_EQ(tap(em), clip(em)) << em;
        }
    }
    EXPECT_EQ(state_of("album.phot"), 1);
    EXPECT_TRUE(audio.effects.empty());
}

TEST_F(AlbumPagesTest, EntryTwentyAfterOneWin)
{
    set_counter(20, 1);
    show();
    EXPECT_EQ(clip("album.level2")->as<game::AlbumPage>()->counters[3], 1);
    turn_to(2);
    EXPECT_EQ(state_of("album.level2.em4"), 2);
    EXPECT_EQ(state_of("album.level2.em3"), 1);
    tap("album.level2.em4");
    EXPECT_EQ(take_effects(), std::vector<std::string> { "se1" });
    EXPECT_EQ(state_of("album.phot"), 21);
    EXPECT_EQ(kai(), "1回");
    EXPECT_EQ(clip("album.phot")->as<game::AlbumDetail>()->counters[19], 1);
}

TEST_F(AlbumPagesTest, InactivePagesTakeNoClicksEvenWhilePassing)
{
    set_counter(20, 2);
    show();
    engine::Clip& em4 = *clip("album.level2.em4");
    EXPECT_EQ(state_of("album.level2.em4"), 2) << "every page shows its looks from the album's first showing";
    EXPECT_FALSE(em4.has_any_handler(engine::PointerEvent::Click));

    // Turning from page 1 to page 3 carries page 2 across the screen without
    // making it active.
    stage->swipe(-1);
    stage->swipe(-1);
    for (int i = 0; i < 30; ++i) {
        frames();
        EXPECT_FALSE(em4.has_any_handler(engine::PointerEvent::Click)) << "frame " << i;
        stage->press(em4);
        stage->release(em4);
    }
    EXPECT_EQ(state_of("album.phot"), 1);
    EXPECT_TRUE(audio.effects.empty());
}

TEST_F(AlbumPagesTest, CountIsReadWhenTheEntryIsOpened)
{
    set_counter(1, 1);
    show();
    set_counter(1, 7); // a fight won elsewhere since the page became active
    tap("album.level1.em1");
    EXPECT_EQ(kai(), "7回");
}

TEST_F(AlbumPagesTest, PageReadsItsCountersAgainWhenItBecomesActive)
{
    show();
    EXPECT_EQ(state_of("album.level2.em1"), 1);
    set_counter(17, 1);
    tap("album.level2.em1"); // not active: nothing
    turn_to(2);
    EXPECT_EQ(state_of("album.level2.em1"), 2);
    tap("album.level2.em1");
    EXPECT_EQ(state_of("album.phot"), 18);
}

TEST_F(AlbumPagesTest, BackControlRespondsFromItsSecondStateAndClosesTheDetail)
{
    set_counter(2, 1);
    set_counter(3, 4);
    show();
    tap("album.level1.em2");
    ASSERT_EQ(state_of("album.phot"), 3);
    engine::Clip* back = clip("album.phot.back");
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->state(), 1);

    take_effects();
    tap("album.phot.back.backBtn"); // before it responds
    EXPECT_EQ(state_of("album.phot"), 3);
    EXPECT_TRUE(audio.effects.empty());

    frames(1);
    EXPECT_EQ(back->state(), 1) << "state 1 shows for one displayed frame";
    frames(1);
    EXPECT_EQ(back->state(), 2);
    EXPECT_FALSE(back->playing());

    EXPECT_EQ(tap("album.phot.back.backBtn"), clip("album.phot.back.backBtn"));
    EXPECT_EQ(take_effects(), std::vector<std::string> { "se1" });
    EXPECT_EQ(state_of("album.phot"), 1);
    EXPECT_EQ(clip("album.phot.back"), nullptr);
    frames(1);

    // A new control comes with the next opening, and works as well.
    tap("album.level1.em3");
    EXPECT_EQ(state_of("album.phot"), 4);
    EXPECT_EQ(kai(), "4回");
    frames(2);
    tap("album.phot.back.backBtn");
    EXPECT_EQ(state_of("album.phot"), 1);
}

TEST_F(AlbumPagesTest, OpenDetailCoversThePageButNotTheSwipe)
{
    set_counter(1, 1);
    set_counter(2, 1);
    show();
    tap("album.level1.em1");
    ASSERT_EQ(state_of("album.phot"), 2);
    take_effects();

    EXPECT_NE(tap("album.level1.em2"), clip("album.level1.em2")) << "the detail lies over the thumbnails";
    EXPECT_NE(tap("album.st.leftBtn"), clip("album.st.leftBtn")) << "and over the arrows";
    EXPECT_EQ(state_of("album.phot"), 2);
    EXPECT_TRUE(audio.effects.empty());

    stage->swipe(-1);
    frames(5);
    EXPECT_EQ(album().p, 2);
    EXPECT_EQ(state_of("album.st"), 2);
    EXPECT_EQ(state_of("album.phot"), 2) << "the detail stays open on the same entry";
}

}
