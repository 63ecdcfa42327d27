// The encounter placements of the game's library: one scene on each DayLoop
// label chaN, carrying the drawIndex N that its class looks up.

#include "engine/Library.h"
#include "game/Game.h"
#include "game/encounters/EncounterRow.h"

#include "game_library.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EncounterContent : public ::testing::Test {
protected:
    static void SetUpTestSuite() { library = &game_library(); }

    static std::vector<const engine::Item*> scenes_on(const engine::Symbol& loop, int state)
    {
        std::vector<const engine::Item*> out;
        for (const auto& item : loop.items)
            if (item.kind == engine::ItemKind::Clip && item.name == "scene" && item.span.holds(state))
                out.push_back(&item);
        return out;
    }

    static const engine::Library* library;
};

const engine::Library* EncounterContent::library = nullptr;

TEST_F(EncounterContent, EachLabelShowsTheSceneOfItsDrawIndex)
{
    const auto* loop = library->find("DayLoop");
    ASSERT_NE(loop, nullptr);
    for (int n = 1; n <= 53; ++n) {
        SCOPED_TRACE("cha" + std::to_string(n));
        auto state = loop->label_state("cha" + std::to_string(n));
        ASSERT_TRUE(state.has_value());
        auto scenes = scenes_on(*loop, *state);
        ASSERT_EQ(scenes.size(), 1u);
        auto it = scenes[0]->vars.find("drawIndex");
        ASSERT_NE(it, scenes[0]->vars.end());
        EXPECT_EQ(it->second, std::to_string(n));

        const auto* scene = library->find(scenes[0]->symbol);
        ASSERT_NE(scene, nullptr);
        EXPECT_EQ(scene->class_name, "EncounterScene");
        // Only album entry 1 holds the share button, on its run-over state.
        const auto* row = game::find_encounter_row(n);
        ASSERT_NE(row, nullptr);
        const auto* tw = scene->placement("tw");
        ASSERT_EQ(tw != nullptr, row->shareButton);
        if (tw) {
            EXPECT_EQ(tw->symbol, "ShareButton");
            auto make = scene->label_state("make");
            ASSERT_TRUE(make.has_value());
            EXPECT_EQ(tw->span.first, *make);
            EXPECT_EQ(tw->span.last, *make);
        }
    }
    // The reward's label shows no scene.
    auto item = loop->label_state("item");
    ASSERT_TRUE(item.has_value());
    EXPECT_TRUE(scenes_on(*loop, *item).empty());
}

TEST_F(EncounterContent, ThePictureAndLinesComeFromThePlacement)
{
    const auto* loop = library->find("DayLoop");
    ASSERT_NE(loop, nullptr);
    auto state = loop->label_state("cha1");
    ASSERT_TRUE(state.has_value());
    auto scenes = scenes_on(*loop, *state);
    ASSERT_EQ(scenes.size(), 1u);
    for (const char* key : { "name", "pome1", "pome2", "pome3", "kan1", "kai", "noes", "m1a", "m9b" }) {
        auto it = scenes[0]->vars.find(key);
        ASSERT_NE(it, scenes[0]->vars.end()) << key;
        EXPECT_FALSE(it->second.empty()) << key;
    }
}

// The item messages are written from the roster of the content, the outcome
// from the rows of the code: the message of "item2" must name the weakness
// of exactly the item type that leads there, and no other.
TEST_F(EncounterContent, TheItemMessagesAgreeWithTheWeakItemOfTheRow)
{
    const auto* loop = library->find("DayLoop");
    ASSERT_NE(loop, nullptr);
    const std::string weak_line = "がにがてだ！";
    for (int n = 1; n <= 53; ++n) {
        auto state = loop->label_state("cha" + std::to_string(n));
        ASSERT_TRUE(state.has_value());
        auto scenes = scenes_on(*loop, *state);
        ASSERT_EQ(scenes.size(), 1u);
        const auto* row = game::find_encounter_row(n);
        ASSERT_NE(row, nullptr);
        for (int kind = 2; kind <= 9; ++kind) {
            auto it = scenes[0]->vars.find("m" + std::to_string(kind) + "b");
            ASSERT_NE(it, scenes[0]->vars.end()) << "cha" << n << " item " << kind;
            EXPECT_EQ(it->second.ends_with(weak_line), kind == row->weakItem) << "cha" << n << " item " << kind;
        }
    }
}

}
