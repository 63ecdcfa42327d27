// The day loop and the item reward: the layout the scenes rely on, the day
// count and best record, both draws at their edges, the slot filling and the
// floating number.

#include "app_fixture.h"

#include "game/app/run/DayLoop.h"
#include "game/app/run/FloatingNumber.h"
#include "game/app/run/ItemReward.h"

#include <array>
#include <cmath>

namespace {

using app_test::AppFixture;
using app_test::Lines;
using game::DayLoop;

// Checks the two draws as plain functions of a number r, then the day loop, the reward and the
// floating number inside a launched game. The fixtures take the game to its title and on to a run,
// then move the "game" clip by hand: state 1 starts a day and "item" shows the reward. A day's
// start uses up one queued random number for its encounter and a reward one for its item, so
// numbers have to be queued in that order and before the clip moves. Results are read from the
// loop's fields, the clips' states and the transcript lines.
const double just_below_1 = std::nextafter(1.0, 0.0);

TEST(AppDraws, LabelAndRewardDrawsAtTheirEdges)
{
    struct Case {
        int day;
        double r;
        int label;
    };
    // A label is 1 + floor(r * n), with n = 15 up to day 5 and 53 after it: on day 40, 0.5 * 53 =
    // 26.5 gives 27. just_below_1 is the largest double under 1 and so tries the top of the range,
    // where a label past n would show.
    const Case cases[] = {
        { 1, 0, 1 },
        { 1, just_below_1, 15 },
        { 5, just_below_1, 15 },
        { 5, 14.0 / 15, 15 },
        { 6, 0, 1 },
        { 6, just_below_1, 53 },
        { 6, 15.0 / 53, 16 }, // the first label that days 1 to 5 cannot reach
        { 40, 0.5, 27 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(DayLoop::draw_label(c.day, c.r), c.label) << "day " << c.day << " r " << c.r;
    // The reward draw is floor(r * 10), so 0 means nothing found and 1 to 9 are the item types.
    EXPECT_EQ(game::ItemReward::draw(0), 0);
    EXPECT_EQ(game::ItemReward::draw(0.1), 1);
    EXPECT_EQ(game::ItemReward::draw(just_below_1), 9);
}

class AppDayLoop : public AppFixture {
protected:
    // Looked up at each use, because a new run brings a new loop and a kept reference would still
    // mean the old one.
    DayLoop& loop() { return *clip("game")->as<DayLoop>(); }
    // The next day, as the reward's close button starts it.
    void next_day() { clip("game")->goto_and_stop(1); }
};

TEST_F(AppDayLoop, LayoutOfTheLibrarySymbol)
{
    const engine::Symbol* s = library->find("DayLoop");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(s->states, DayLoop::state_count);
    EXPECT_EQ(s->label_state("item"), 2);
    for (int n = 1; n <= 53; ++n) {
        // Encounters lie five states apart: cha1 is at 7, cha2 at 12 and cha53 at 267.
        EXPECT_EQ(s->label_state(DayLoop::encounter_label(n)), 2 + 5 * n) << n;
        // The scenes write these on every label that shows one.
        int state = 2 + 5 * n;
        bool hpsc = false, ten1 = false;
        for (auto& item : s->items) {
            hpsc = hpsc || (item.name == "hpsc" && item.kind == engine::ItemKind::Text && item.span.holds(state));
            ten1 = ten1 || (item.name == "ten1" && item.kind == engine::ItemKind::Clip && item.span.holds(state));
        }
        EXPECT_TRUE(hpsc && ten1) << n;
    }
    EXPECT_EQ(s->labels.size(), 54u);
}

TEST_F(AppDayLoop, ANewLoopForEveryRunStartsAtDayOne)
{
    to_title();
    platform.queue_random({ 0, just_below_1, 0.5 });
    to_game();
    EXPECT_EQ(loop().senme, 1);
    next_day();
    next_day();
    EXPECT_EQ(loop().senme, 3);
    // Going through other labels drops the run's clip, so the next run has to count from 1 again.
    root().goto_and_stop("cm");
    root().goto_and_stop("title");
    to_game();
    EXPECT_EQ(loop().senme, 1);
}

TEST_F(AppDayLoop, BestRecordIsRaisedAtTheStartOfADay)
{
    struct Case {
        const char* what;
        platform::StoredValue stored;
        int days;
        Lines writes;
        int last_read; // senka as the last day read it
    };
    // A day writes only when its number is higher than the record. With 2 stored, days 1 and 2
    // write nothing and day 3 writes 3. last_read is the record as it stood before that day's own
    // write, so with no record day 2 reads the 1 that day 1 wrote.
    const Case cases[] = {
        { "no record", platform::StoredValue {}, 2, { "write senka 1", "flush", "write senka 2", "flush" }, 1 },
        { "a record of 2", std::int64_t { 2 }, 3, { "write senka 3", "flush" }, 2 },
        { "a record of 7", std::int64_t { 7 }, 8, { "write senka 8", "flush" }, 7 },
        { "a higher record", std::int64_t { 30 }, 4, {}, 30 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        preset("senka", c.stored);
        to_title();
        to_game();
        // Starts at 2 because to_game has already begun day 1.
        for (int day = 2; day <= c.days; ++day)
            next_day();
        Lines writes;
        for (auto& l : take())
            if (l.starts_with("write senka") || l == "flush")
                writes.push_back(l);
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(loop().senme, c.days);
        EXPECT_EQ(loop().senka, c.last_read);
    }
}

TEST_F(AppDayLoop, TheRecordIsWrittenBeforeTheSceneIsShown)
{
    to_title();
    platform.queue_random({ 0 });
    to_game();
    Lines l = take();
    auto write = std::find(l.begin(), l.end(), "write senka 1");
    auto scene = std::find(l.begin(), l.end(), "enter game.scene 1");
    ASSERT_NE(write, l.end());
    ASSERT_NE(scene, l.end());
    EXPECT_LT(write, scene);
    EXPECT_EQ(clip("game")->current_label(), "cha1");
}

TEST_F(AppDayLoop, DaysOneToFiveDrawAmongFifteen)
{
    to_title();
    // Days 1 to 5 with r just below 1, then days 6 and 7.
    platform.queue_random({ just_below_1, just_below_1, just_below_1, just_below_1, just_below_1, just_below_1, 0 });
    to_game();
    // The same r gives cha15 on day 5 and cha53 on day 6, which shows the range widening exactly
    // there. Day 7 tries the low edge, with r = 0.
    const char* expected[] = { "cha15", "cha15", "cha15", "cha15", "cha15", "cha53", "cha1" };
    for (int day = 1; day <= 7; ++day) {
        if (day > 1)
            next_day();
        EXPECT_EQ(clip("game")->current_label(), expected[day - 1]) << "day " << day;
        EXPECT_FALSE(clip("game")->playing());
    }
    EXPECT_EQ(loop().rrr, 15);
    EXPECT_EQ(loop().rr, 1);
}

class AppReward : public AppDayLoop {
protected:
    using Slots = std::array<int, 10>;

    // Shows the reward with the given slots and draw.
    void show_reward(const Slots& slots, double r)
    {
        to_title();
        for (int i = 0; i < 10; ++i)
            platform.preset(app_id, game::item_slot_keys[i], std::int64_t { slots[i] });
        // The 0 is for day 1's encounter and r for the reward, in the order they are drawn.
        platform.queue_random({ 0, r });
        to_game();
        // Drops the lines up to here, or a record written by day 1 would count among the reward's
        // writes.
        take();
        clip("game")->goto_and_stop("item");
    }
    Slots stored()
    {
        Slots out {};
        for (int i = 0; i < 10; ++i)
            out[i] = static_cast<int>(std::get<std::int64_t>(live(game::item_slot_keys[i])));
        return out;
    }
};

TEST_F(AppReward, TheItemFoundGoesIntoTheFirstEmptySlot)
{
    struct Case {
        const char* what;
        Slots before;
        double r;
        Slots after;
        int item_state; // 10: "off"
        const char* message;
        Lines writes;
    };
    // The item goes into the lowest slot that holds 0, and that one key is written. In the third
    // case 0.4 draws type 4, and slot 3 takes it although slots 5 to 10 are empty too. With ten
    // full slots the item still shows, with the message "off", and nothing is written.
    const Case cases[] = {
        { "nothing found", { 0 }, 0, { 0 }, 10, "no", {} },
        { "type 9 into slot 1", { 0 }, just_below_1, { 9 }, 9, "it9", { "write ita 9", "flush" } },
        { "a gap after two", { 3, 5, 0, 2 }, 0.4, { 3, 5, 4, 2 }, 4, "it4", { "write itc 4", "flush" } },
        { "slot 1 emptied by use", { 0, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, 0.25, { 2, 1, 1, 1, 1, 1, 1, 1, 1, 1 }, 2, "it2",
            { "write ita 2", "flush" } },
        { "the last slot", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 0 }, 0.1, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 1 }, 1, "it1",
            { "write itj 1", "flush" } },
        { "all ten full", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 9 }, 0.4, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 9 }, 4, "off", {} },
        { "all ten full, nothing found", { 1, 2, 3, 4, 5, 6, 7, 8, 9, 9 }, 0, { 1, 2, 3, 4, 5, 6, 7, 8, 9, 9 }, 10,
            "no", {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        show_reward(c.before, c.r);
        Lines writes;
        for (auto& l : take())
            if (l.starts_with("write ") || l == "flush")
                writes.push_back(l);
        EXPECT_EQ(writes, c.writes);
        EXPECT_EQ(stored(), c.after);
        EXPECT_EQ(clip("game.reward.item")->state(), c.item_state);
        EXPECT_EQ(clip("game.reward.mess1")->current_label(), c.message);
        EXPECT_EQ(clip("game")->current_label(), "item");
    }
}

TEST_F(AppReward, CloseStartsTheNextDay)
{
    show_reward({ 0 }, 0.5);
    take();
    // Queued after show_reward, which uses up its own two numbers. Day 2 then draws 1 + floor(0.2
    // * 15) = 4.
    platform.queue_random({ 0.2 });
    click("game.reward.closebtn");
    Lines l = take();
    // The press animation and the click come before the next day's start.
    ASSERT_GE(l.size(), 3u);
    EXPECT_EQ(l[0], "sound se1");
    EXPECT_EQ(l[1], "enter game 1");
    EXPECT_EQ(loop().senme, 2);
    EXPECT_EQ(clip("game")->current_label(), "cha4");
    EXPECT_EQ(clip("game.reward"), nullptr);
}

class AppFloatingNumber : public AppDayLoop {
protected:
    engine::Clip& ten1() { return *clip("game.ten1"); }
    engine::Clip& ten2() { return *clip("game.ten1.ten2"); }
    // The text is set before the start. ten1 runs from state 2 into 3 within the call and stops
    // there, which is why the tests find state 3 without stepping a frame.
    void play(const std::string& text)
    {
        ten2().text("ten")->text = text;
        ten1().goto_and_play(2);
    }
};

TEST_F(AppFloatingNumber, RisesFadesAndHidesAndEveryPlayStartsAnew)
{
    to_title();
    to_game();
    EXPECT_EQ(ten1().state(), 1);
    EXPECT_FALSE(ten2().visible());
    for (const char* text : { "+30", "-30" }) {
        SCOPED_TRACE(text);
        play(text);
        EXPECT_EQ(ten1().state(), 3);
        EXPECT_FALSE(ten1().playing());
        EXPECT_TRUE(ten2().visible());
        EXPECT_DOUBLE_EQ(ten2().alpha(), 1);
        double y = ten2().y();
        // One frame short of the end the number is higher, as y grows downwards, and fainter, but
        // still visible. The next frame hides it.
        frames(game::FloatingNumber::frames - 1);
        EXPECT_LT(ten2().y(), y);
        EXPECT_LT(ten2().alpha(), 1);
        EXPECT_TRUE(ten2().visible());
        frames(1);
        EXPECT_FALSE(ten2().visible());
        EXPECT_EQ(ten1().state(), 3);
        EXPECT_EQ(ten2().text("ten")->text, text);
    }
    // A play before the last has ended starts again from the bottom.
    play("+10");
    frames(game::FloatingNumber::frames / 2);
    double halfway = ten2().y();
    play("+20");
    EXPECT_GT(ten2().y(), halfway);
    EXPECT_DOUBLE_EQ(ten2().alpha(), 1);
    frames(game::FloatingNumber::frames);
    EXPECT_FALSE(ten2().visible());
    // Once hidden it stays so.
    double rest = ten2().y();
    frames(5);
    EXPECT_DOUBLE_EQ(ten2().y(), rest);
}

// A player who closes the win at once meets the reward while the number still
// fades: the reward lies over it, and the HP box over the reward. Hit testing
// walks the depth order that drawing uses.
TEST_F(AppFloatingNumber, TheRewardCoversTheNumberButNotTheHpBox)
{
    to_title();
    to_game();
    play("+20");
    clip("game")->goto_and_stop("item");
    // A number already hidden would make the hit test below prove nothing.
    ASSERT_TRUE(ten2().shown());
    auto reached = [&](engine::Clip& c, engine::Point local) {
        engine::Clip* hit = game->stage().hit_test(c.global_transform().apply(local));
        return hit ? hit->path() : std::string("nothing");
    };
    std::string on_number = reached(ten2(), { 0, 0 });
    EXPECT_TRUE(on_number.starts_with("game.reward")) << on_number;
    const engine::Item* hp = clip("game")->text("hpsc")->item;
    // hpsc is a text field and not a clip of its own, so a hit in the middle of its box reports
    // "game", the clip that owns it.
    EXPECT_EQ(reached(*clip("game"), { hp->x + hp->w / 2, hp->y + hp->h / 2 }), "game");
}

}
