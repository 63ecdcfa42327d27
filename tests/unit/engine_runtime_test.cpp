// The clip runtime's rules, each shown on a small library with a spy class
// that records what happens to it.

#include "engine/Behavior.h"
#include "engine/Stage.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

using namespace engine;

namespace {

// One log for all Spy objects, so it keeps the order of events across clips. SetUp empties it, and
// take_log() hands it over and leaves it empty.
std::vector<std::string> g_log;

// Records state entries and handler calls; stops in every state unless its
// clip's instance name starts with "play".
class Spy : public Behavior {
public:
    void enter(int state) override
    {
        g_log.push_back("enter " + clip().path() + " " + std::to_string(state));
        // rfind with position 0 finds the prefix only at the very start of the name. No instance
        // in the library below is named so, hence each Spy clip stops where it is sent and only
        // clips without the class play on.
        if (clip().name().rfind("play", 0) != 0)
            clip().stop();
    }
    void describe(FieldVisitor& v) override { v.field("marks", marks); }

    // The handlers log the path of the Spy's own clip, not of the clip that was touched. A click
    // on "under" handled by the Spy of "stay" is logged as "click stay".
    void clicked() { g_log.push_back("click " + clip().path()); }
    void pressed() { g_log.push_back("press " + clip().path()); }
    void released() { g_log.push_back("release " + clip().path()); }
    void rolled_out() { g_log.push_back("rollout " + clip().path()); }
    void ticked() { g_log.push_back("tick " + clip().path()); }
    void framed() { g_log.push_back("frame " + clip().path()); }
    void swiped(int d) { g_log.push_back("swipe " + std::to_string(d)); }
    // Sends the parent to a state without this clip, then looks at itself.
    void leave()
    {
        // State 3 lies outside the span of "one", so this call removes the very clip whose handler
        // is running.
        clip().parent()->goto_and_stop(3);
        g_log.push_back(clip().alive() ? "still here" : "gone, readable " + clip().name());
    }

    int marks = 0;
    // Owned by the Spy, so the timer ends when the Spy is destroyed.
    std::unique_ptr<Timer> timer;
};

constexpr const char* library_text = R"({"format": 1, "symbols": {
  "Root": {"class": "Spy", "states": 4, "labels": {"a": 2, "b": 3},
    "items": [
      {"rect": [0, 0, 640, 960], "fill": "#ffffff"},
      {"clip": "Kid", "name": "stay", "at": [10, 20]},
      {"clip": "Kid", "name": "one", "at": [100, 100], "states": 2},
      {"clip": "Box", "name": "under", "at": [300, 300]},
      {"clip": "Box", "name": "over", "at": [300, 300]},
      {"clip": "Anim", "name": "anim", "states": [1, 2]},
      {"clip": "Button", "name": "btn", "at": [500, 500]}
    ]},
  "Kid": {"class": "Spy", "states": 2, "items": [
      {"clip": "Grandkid", "name": "inner"},
      {"rect": [0, 0, 50, 50], "fill": "#ff0000"}
    ]},
  "Grandkid": {"class": "Spy", "states": 1, "items": [{"rect": [0, 0, 10, 10]}]},
  "Box": {"class": "Spy", "states": 1, "items": [{"rect": [0, 0, 100, 100]}]},
  "Anim": {"states": 3, "items": [{"rect": [0, 0, 5, 5]}]},
  "Button": {"states": 4, "labels": {"off": 2}, "actions": {"1": "stop", "4": {"goto": 1}},
    "items": [{"rect": [-40, -20, 80, 40]}]}
}})";

// Each test gets a new library, class registry and stage. The Spy factory is registered before the
// root is created, because creating the root already makes the Spy objects of state 1.
class Runtime : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto loaded = parse_library(library_text, "test.json", { { "Spy", {} } });
        ASSERT_TRUE(loaded.library) << loaded.error;
        library = std::move(loaded.library);
        classes.add("Spy", [] { return std::make_unique<Spy>(); });
        stage = std::make_unique<Stage>(*library, classes);
        stage->create_root("Root");
        g_log.clear();
    }
    void TearDown() override { stage.reset(); }

    Clip& root() { return *stage->root(); }
    // The root cannot be found by a path from itself, so it has its own name here. Any other path
    // must lead to a placed clip with the Spy class, since the results are used unchecked.
    Spy& spy(const char* path) { return *(std::string(path) == "root" ? root() : *root().find(path)).as<Spy>(); }
    std::vector<std::string> take_log() { return std::exchange(g_log, {}); }

    std::unique_ptr<Library> library;
    ClassRegistry classes;
    std::unique_ptr<Stage> stage;
};

TEST_F(Runtime, ChildrenAreSetUpBeforeTheirParent)
{
    // create_root ran in SetUp; do it again to see the log of one creation.
    g_log.clear();
    stage->create_root("Root");
    // Siblings follow the order of their items, each after its own children. "one" is missing
    // because it is placed only on state 2; "anim" and "btn" have no Spy and log nothing.
    std::vector<std::string> expected = {
        "enter stay.inner 1", "enter stay 1", "enter under 1", "enter over 1", "enter root 1",
    };
    EXPECT_EQ(g_log, expected);
}

TEST_F(Runtime, PlacementsAreMadeAnewOnEntryAndKeptWithinTheirSpan)
{
    Clip* stay = root().child("stay");
    EXPECT_EQ(root().child("one"), nullptr);

    root().goto_and_stop("a");
    Clip* one = root().child("one");
    ASSERT_NE(one, nullptr);
    EXPECT_EQ(root().child("stay"), stay) << "a child whose span holds both states stays the same object";
    // Both the object's field and the clip's alpha are changed, so that the later showing can be
    // checked for leftovers of either kind.
    one->as<Spy>()->marks = 7;
    one->set_alpha(0.5);

    root().goto_and_stop("b");
    EXPECT_EQ(root().child("one"), nullptr);
    root().goto_and_stop(2);
    Clip* again = root().child("one");
    ASSERT_NE(again, nullptr);
    EXPECT_EQ(again->as<Spy>()->marks, 0) << "nothing of an earlier showing survives";
    EXPECT_EQ(again->alpha(), 1.0);
    EXPECT_EQ(root().child("stay"), stay);
}

TEST_F(Runtime, GoingToTheShownStateDoesNothing)
{
    root().goto_and_stop(2);
    Clip* one = root().child("one");
    take_log();
    // "a" is the label of state 2, the state already shown. No entry is run and the children stay,
    // so showing a state afresh means leaving it first.
    root().goto_and_stop("a");
    EXPECT_TRUE(take_log().empty());
    EXPECT_EQ(root().child("one"), one);
}

TEST_F(Runtime, PlayingClipsStepOneStatePerFrameAndNewClipsShowStateOneFirst)
{
    Clip* anim = root().child("anim");
    ASSERT_NE(anim, nullptr);
    // Made with the root before any frame: it shows state 1 in the first frame.
    stage->frame();
    EXPECT_EQ(anim->state(), 1);
    stage->frame();
    EXPECT_EQ(anim->state(), 2);
    stage->frame();
    EXPECT_EQ(anim->state(), 3);
    stage->frame();
    EXPECT_EQ(anim->state(), 1) << "wraps from its last state to state 1";

    // A clip made between frames also shows its state 1 for one frame.
    root().goto_and_stop(3); // anim is not placed on state 3
    root().goto_and_stop(1);
    Clip* fresh = root().child("anim");
    ASSERT_NE(fresh, anim);
    stage->frame();
    EXPECT_EQ(fresh->state(), 1);
    stage->frame();
    EXPECT_EQ(fresh->state(), 2);
}

TEST_F(Runtime, ButtonOffAnimationEndsBackOnStateOneStopped)
{
    Clip& btn = *root().child("btn");
    EXPECT_FALSE(btn.playing());
    // A new clip does not step in its first frame, so that frame is spent before the animation
    // begins.
    stage->frame(); // the button has been shown
    btn.goto_and_play("off");
    EXPECT_EQ(btn.state(), 2);
    stage->frame();
    EXPECT_EQ(btn.state(), 3);
    // This step reaches state 4, whose action goes straight to state 1, where the "stop" action
    // ends the play. State 4 is therefore never seen between frames.
    stage->frame();
    EXPECT_EQ(btn.state(), 1);
    EXPECT_FALSE(btn.playing());
}

TEST_F(Runtime, HandlersAreIdempotentAndRemovingAMissingOneChangesNothing)
{
    Spy& s = spy("stay");
    Clip& target = *root().child("under");
    // Nothing has been added yet, so this removal has to pass without effect.
    target.remove_handler(PointerEvent::Click, &s, &Spy::clicked);
    target.add_handler(PointerEvent::Click, &s, &Spy::clicked);
    target.add_handler(PointerEvent::Click, &s, &Spy::clicked);
    // A handler is known by its event, object and method together. The repeated `clicked` runs
    // once, while `pressed` on the same object is a second handler and runs after it.
    target.add_handler(PointerEvent::Click, &s, &Spy::pressed);
    take_log();
    target.dispatch(PointerEvent::Click);
    EXPECT_EQ(take_log(), (std::vector<std::string> { "click stay", "press stay" }));
    target.remove_handler(PointerEvent::Click, &s, &Spy::clicked);
    target.dispatch(PointerEvent::Click);
    EXPECT_EQ(take_log(), (std::vector<std::string> { "press stay" }));
}

// The Spy of "one" is tied to a click on another clip, to frames, swipes, activation, a timer and
// a guarded function. After its clip goes, each source is set off in turn and none may reach it.
TEST_F(Runtime, EverythingAnObjectOwnsGoesWithItsClip)
{
    root().goto_and_stop(2);
    Spy& one = spy("one");
    // guard() ties the function to the life of its object: called after that object has gone, it
    // does nothing.
    std::function<void()> late = one.guard(std::function<void()>([] { g_log.push_back("late"); }));
    root().child("under")->add_handler(PointerEvent::Click, &one, &Spy::clicked);
    stage->add_frame_handler(&one, &Spy::framed);
    stage->add_swipe_handler(&one, &Spy::swiped);
    stage->add_activate_handler(&one, &Spy::ticked);
    // Repeat count 0 means no end. Had the timer lived on, the 1000 ms advanced below would bring
    // ten ticks.
    one.timer = std::make_unique<Timer>(*stage, 100, 0);
    one.timer->add_handler(&one, &Spy::ticked);
    one.timer->start();

    root().goto_and_stop(3); // "one" goes
    // Clips that have left the display are freed here. The log is emptied next, because the move
    // itself wrote the root's state entry.
    stage->collect();
    take_log();
    root().child("under")->dispatch(PointerEvent::Click);
    stage->frame();
    stage->swipe(1);
    stage->activate();
    stage->advance(1000);
    late();
    EXPECT_TRUE(take_log().empty());
    // Silence alone would not show that the entries are gone, so the stage's own lists are counted
    // too.
    EXPECT_EQ(stage->frame_handler_count(), 0u);
    EXPECT_EQ(stage->running_timer_count(), 0u);
}

TEST_F(Runtime, AClipThatGoesDuringItsOwnHandlerIsFreedOnlyAfterwards)
{
    root().goto_and_stop(2);
    Clip& one = *root().child("one");
    one.add_handler(PointerEvent::Press, one.as<Spy>(), &Spy::leave);
    take_log();
    // The root enters its new state while the handler is still running, hence that line comes
    // first. The clip then counts as not alive, yet its name can still be read, because freeing
    // waits until the handler has returned.
    stage->press(one);
    EXPECT_EQ(take_log(), (std::vector<std::string> { "enter root 3", "gone, readable one" }));
    EXPECT_EQ(root().child("one"), nullptr);
}

TEST_F(Runtime, HiddenClipsTakeNoInputAndPressesBubble)
{
    Spy& s = spy("stay");
    Clip& over = *root().child("over");
    Clip& under = *root().child("under");
    // The three methods serve as marks for one and the same event: "press" stands for a press on
    // "over", "release" for one on "under" and "click" for one on the root.
    over.add_handler(PointerEvent::Press, &s, &Spy::pressed);
    under.add_handler(PointerEvent::Press, &s, &Spy::released);
    root().add_handler(PointerEvent::Press, &s, &Spy::clicked);

    EXPECT_EQ(stage->hit_test({ 350, 350 }), &over);
    over.set_visible(false);
    EXPECT_EQ(stage->hit_test({ 350, 350 }), &under);
    take_log();
    stage->press_at({ 350, 350 });
    // Pressed "under": its handler, then the root's by bubbling.
    EXPECT_EQ(take_log(), (std::vector<std::string> { "release stay", "click stay" }));
    stage->press(over);
    EXPECT_TRUE(take_log().empty()) << "a hidden clip takes nothing, not even a direct press";
}

TEST_F(Runtime, HitTestingFollowsTransformsAndChildOrder)
{
    // "stay" stands at (10, 20) with its grandchild at its origin, drawn
    // beneath its own 50 x 50 red square.
    EXPECT_EQ(stage->hit_test({ 15, 25 }), root().child("stay"));
    // Less the clip's place of (10, 20), this is (45, 45), inside the 50 x 50 square. The next
    // point comes to (51, 51), just outside, and falls through to the root.
    EXPECT_EQ(stage->hit_test({ 55, 65 }), root().child("stay"));
    EXPECT_EQ(stage->hit_test({ 61, 71 }), &root());
    root().child("stay")->set_scale(2, 2);
    // The point is (95, 95) from the clip's place and, at scale 2, (47.5, 47.5) in its own
    // measure, so it lies inside again.
    EXPECT_EQ(stage->hit_test({ 105, 115 }), root().child("stay"));
}

TEST_F(Runtime, ClickNeedsPressAndReleaseOnTheSameClip)
{
    Spy& s = spy("stay");
    Clip& under = *root().child("under");
    Clip& btn = *root().child("btn");
    for (Clip* c : { &under, &btn }) {
        c->add_handler(PointerEvent::Click, &s, &Spy::clicked);
        c->add_handler(PointerEvent::RollOut, &s, &Spy::rolled_out);
    }
    // With "over" out of the way, the points around (350, 350) reach "under". (500, 500) is the
    // middle of the button, whose rectangle is drawn around its own origin.
    root().child("over")->set_visible(false);
    take_log();

    stage->press_at({ 350, 350 });
    stage->release_at({ 350, 350 });
    EXPECT_EQ(take_log(), (std::vector<std::string> { "click stay" }));

    stage->press_at({ 350, 350 });
    // Both clips have a click handler, so the empty log rules out a click on either of them.
    stage->release_at({ 500, 500 });
    EXPECT_TRUE(take_log().empty()) << "pressed on one clip, released on another";

    stage->press_at({ 350, 350 });
    // Still within the 100 x 100 box, so nothing has rolled out yet.
    stage->move_to({ 360, 360 });
    EXPECT_TRUE(take_log().empty());
    stage->move_to({ 500, 500 });
    EXPECT_EQ(take_log(), (std::vector<std::string> { "rollout stay" }));
    // Coming back does not restore the press: the roll-out has already ended it, even though press
    // and release are on the same clip.
    stage->release_at({ 350, 350 });
    EXPECT_TRUE(take_log().empty()) << "a press that rolled out is no click";
}

TEST_F(Runtime, SwipesAndPerFrameHandlersAfterTheSteps)
{
    Spy& s = spy("stay");
    stage->add_swipe_handler(&s, &Spy::swiped);
    stage->add_swipe_handler(&s, &Spy::swiped);
    stage->swipe(-1);
    // The handler added twice runs once per swipe, and 0 is passed on like any other value.
    stage->swipe(0);
    EXPECT_EQ(take_log(), (std::vector<std::string> { "swipe -1", "swipe 0" }));

    // The per-frame handler sees the state the frame stepped to.
    Clip* anim = root().child("anim");
    stage->frame(); // anim's first frame shows state 1
    stage->add_frame_handler(&s, &Spy::framed);
    stage->frame();
    EXPECT_EQ(anim->state(), 2);
    EXPECT_EQ(take_log(), (std::vector<std::string> { "frame stay" }));
    stage->remove_frame_handler(&s, &Spy::framed);
    stage->frame();
    EXPECT_TRUE(take_log().empty());
}

TEST_F(Runtime, TimersFireByPeriodAndRepeatCount)
{
    struct Case {
        double period;
        int repeat;
        double wait;
        int fired;
    };
    for (Case c : { Case { 1000, 1, 999, 0 }, Case { 1000, 1, 5000, 1 }, Case { 1000, 3, 10000, 3 },
             Case { 1000, 0, 4500, 4 }, Case { 250, 0, 1000, 4 } }) {
        Spy& s = spy("stay");
        Timer t(*stage, c.period, c.repeat);
        t.add_handler(&s, &Spy::ticked);
        // Added twice on purpose: the log then has one line for each firing, so its size is the
        // number of firings.
        t.add_handler(&s, &Spy::ticked);
        take_log();
        t.start();
        // The wait is given in two halves, so the count has to build up over both calls. With 1000
        // ms and 4500 in all, the firings are at 1000, 2000, 3000 and 4000.
        stage->advance(c.wait / 2);
        stage->advance(c.wait / 2);
        EXPECT_EQ(static_cast<int>(take_log().size()), c.fired) << c.period << " " << c.repeat << " " << c.wait;
        // A timer with a repeat count stops itself after its last firing, while one with count 0
        // is still running however often it has fired.
        EXPECT_EQ(t.running(), c.repeat == 0 || c.fired < c.repeat);
    }
}

TEST_F(Runtime, LabelsAndPaths)
{
    root().goto_and_stop(3);
    EXPECT_EQ(root().current_label(), "b");
    root().goto_and_stop(4);
    EXPECT_EQ(root().current_label(), "b") << "the nearest labelled state at or before the one shown";
    root().goto_and_stop(1);
    // State 1 stands before the first label, so there is nothing to name and the result is empty.
    EXPECT_EQ(root().current_label(), "");
    EXPECT_EQ(root().find("stay.inner")->path(), "stay.inner");
    EXPECT_EQ(root().find("stay.nothing"), nullptr);
}

}

namespace {

// A thirtieth of a second has no exact binary value, so thirty added frames could fall just short
// of 1000 ms. The timer must still fire on the thirtieth frame, neither one earlier nor one later,
// also when it starts in the middle of a second.
TEST_F(Runtime, ThirtyFramesLastExactlyOneSecond)
{
    Spy& s = spy("stay");
    stage->advance(engine::Stage::frame_ms * 7); // start off the whole-second grid
    Timer t(*stage, 1000, 1);
    t.add_handler(&s, &Spy::ticked);
    t.start();
    take_log();
    // Twenty-nine frames are about 966.7 ms, so the timer must still be waiting.
    for (int i = 0; i < 29; ++i)
        stage->advance(engine::Stage::frame_ms);
    EXPECT_TRUE(take_log().empty());
    stage->advance(engine::Stage::frame_ms);
    EXPECT_EQ(take_log().size(), 1u);
}

// What data can reach is checked in every build, this one included: one line
// naming the file, the symbol and the clip, and exit status 1.
TEST_F(Runtime, AFailedDataCheckEndsTheProgramWithOneMessageInEveryBuild)
{
    struct Case {
        const char* what;
        void (*act)(Clip&);
        const char* says;
    } cases[] = {
        { "a missing label", [](Clip& r) { r.goto_and_stop("nope"); },
            "^morvaletzu: test.json: symbol Root at root: has no label 'nope'\n$" },
        { "a state past the last", [](Clip& r) { r.goto_and_play(9); },
            "^morvaletzu: test.json: symbol Root at root: has no state 9 of 4\n$" },
        { "a missing symbol", [](Clip& r) { r.add_child("Ghost", "g"); },
            "^morvaletzu: test.json: symbol Root at root: adds a clip of the missing symbol 'Ghost'\n$" },
    };
    library->set_origin(MV_FIXTURES_DIR, "test.json");
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EXIT(c.act(root()), ::testing::ExitedWithCode(1), c.says);
    }
}

}
