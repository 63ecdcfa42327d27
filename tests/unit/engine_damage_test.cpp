// Damage as the runtime notes it: what each kind of change adds (the boxes
// before and after, in stage units), and the changes that add nothing.

#include "engine/Stage.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <optional>

using namespace engine;

namespace {

constexpr const char* library_text = R"({"format": 1, "symbols": {
  "Root": {"states": 2, "actions": {"1": "stop", "2": "stop"}, "items": [
      {"clip": "Same", "name": "same", "at": [100, 100]},
      {"clip": "Art", "name": "art", "at": [300, 300]},
      {"clip": "Dot", "name": "dot", "at": [10, 10], "states": 2},
      {"text": "day", "name": "label", "box": [20, 900, 200, 30], "states": [1, 2]}
    ]},
  "Same": {"states": 3, "items": [{"rect": [0, 0, 50, 50], "fill": "#ff0000", "states": [1, 3]}]},
  "Art": {"states": 2, "actions": {"1": "stop", "2": "stop"}, "items": [
      {"rect": [0, 0, 10, 10], "fill": "#00ff00", "states": 1},
      {"rect": [0, 0, 20, 20], "fill": "#0000ff", "stroke": "#000000", "line": 4, "states": 2}
    ]},
  "Dot": {"items": [{"ellipse": [0, 0, 4, 4], "fill": "#000000"}]}
}})";

class Damaged : public ::testing::Test {
protected:
    void SetUp() override
    {
        auto loaded = parse_library(library_text, "damage.json", {});
        ASSERT_TRUE(loaded.library) << loaded.error;
        library = std::move(loaded.library);
        stage = std::make_unique<Stage>(*library, classes);
        stage->create_root("Root");
        ASSERT_TRUE(stage->take_damage().full) << "a new tree is damage all over";
        ASSERT_FALSE(stage->take_damage().any());
    }

    Clip& at(const char* name) { return *stage->root()->child(name); }

    std::unique_ptr<Library> library;
    ClassRegistry classes;
    std::unique_ptr<Stage> stage;
};

// The union of the boxes; nothing for none.
std::optional<Rect> united(const Damage& d)
{
    if (d.boxes.empty())
        return std::nullopt;
    double x0 = HUGE_VAL, y0 = HUGE_VAL, x1 = -HUGE_VAL, y1 = -HUGE_VAL;
    for (const Rect& r : d.boxes) {
        x0 = std::min(x0, r.x);
        y0 = std::min(y0, r.y);
        x1 = std::max(x1, r.x + r.w);
        y1 = std::max(y1, r.y + r.h);
    }
    return Rect { x0, y0, x1 - x0, y1 - y0 };
}

struct Case {
    const char* what;
    std::function<void(Stage&)> change;
    std::optional<Rect> damage; // the union of the boxes; none for no damage
};

TEST_F(Damaged, EachChangeNotesWhatItCoveredBeforeAndAfter)
{
    auto clip = [](Stage& s, const char* name) -> Clip& { return *s.root()->child(name); };
    const Case cases[] = {
        { "a clip playing on through states with the same art", [](Stage& s) { s.frame(); s.frame(); }, std::nullopt },
        { "x set to the value it has", [&](Stage& s) { clip(s, "art").set_x(300); }, std::nullopt },
        { "a move", [&](Stage& s) { clip(s, "art").set_x(310); }, Rect { 300, 300, 20, 10 } },
        { "a scale", [&](Stage& s) { clip(s, "art").set_scale(2, 3); }, Rect { 300, 300, 20, 30 } },
        { "a fade", [&](Stage& s) { clip(s, "art").set_alpha(0.5); }, Rect { 300, 300, 10, 10 } },
        { "hiding", [&](Stage& s) { clip(s, "art").set_visible(false); }, Rect { 300, 300, 10, 10 } },
        // The stroke reaches half its width beyond the box.
        { "a state with other art", [&](Stage& s) { clip(s, "art").goto_and_stop(2); }, Rect { 298, 298, 24, 24 } },
        { "a child made", [](Stage& s) { s.root()->goto_and_stop(2); }, Rect { 10, 10, 4, 4 } },
        { "a child added and removed",
            [](Stage& s) {
                Clip& c = s.root()->add_child("Dot");
                s.root()->remove_child(c);
            },
            Rect { 0, 0, 4, 4 } },
        { "a field's text changed in place", [](Stage& s) { s.root()->text("label")->text = "night"; }, Rect { 20, 900, 200, 30 } },
        { "a field's colour changed in place", [](Stage& s) { s.root()->text("label")->color = 0xff0000; }, Rect { 20, 900, 200, 30 } },
        { "a move under a hidden parent",
            [&](Stage& s) {
                clip(s, "art").set_visible(false);
                s.take_damage();
                clip(s, "art").set_x(400);
            },
            std::nullopt },
        { "a detached clip changed", [](Stage& s) { s.make_detached("Art")->set_x(50); }, std::nullopt },
    };
    for (const Case& c : cases) {
        SetUp();
        c.change(*stage);
        Damage d = stage->take_damage();
        EXPECT_FALSE(d.full) << c.what;
        auto got = united(d);
        ASSERT_EQ(got.has_value(), c.damage.has_value()) << c.what;
        if (got) {
            EXPECT_DOUBLE_EQ(got->x, c.damage->x) << c.what;
            EXPECT_DOUBLE_EQ(got->y, c.damage->y) << c.what;
            EXPECT_DOUBLE_EQ(got->w, c.damage->w) << c.what;
            EXPECT_DOUBLE_EQ(got->h, c.damage->h) << c.what;
        }
        EXPECT_FALSE(stage->take_damage().any()) << c.what << ": taking the damage clears it";
    }
}

TEST(DamageBoxes, ManyBoxesMergeIntoFewThatStillHoldThemAll)
{
    Damage d;
    for (int i = 0; i < 40; ++i)
        d.add({ i * 15.0, (i % 5) * 100.0, 10, 10 });
    d.add({ 0, 0, 5, 5 }); // inside a box already there
    EXPECT_LE(d.boxes.size(), Damage::max_boxes);
    for (int i = 0; i < 40; ++i) {
        Point centre { i * 15.0 + 5, (i % 5) * 100.0 + 5 };
        EXPECT_TRUE(std::any_of(d.boxes.begin(), d.boxes.end(), [&](const Rect& r) { return r.contains(centre); })) << i;
    }
}

}
