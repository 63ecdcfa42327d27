// The encounter placements of the game's library: one scene on each DayLoop
// label chaN, carrying the drawIndex N that its class looks up.

#include "engine/Library.h"
#include "game/Game.h"
#include "game/encounters/EncounterRow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

class EncounterContent : public ::testing::Test {
protected:
    static void SetUpTestSuite()
    {
        auto loaded = game::load_game_library(MV_DATA_DIR);
        ASSERT_TRUE(loaded.library) << loaded.error;
        library = loaded.library.release();
    }
    static void TearDownTestSuite()
    {
        delete library;
        library = nullptr;
    }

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
    for (const char* key : { "name", "pome1", "pome2", "pome3", "kan1a", "kaia", "noesa", "m1a", "m9b" }) {
        auto it = scenes[0]->vars.find(key);
        ASSERT_NE(it, scenes[0]->vars.end()) << key;
        EXPECT_FALSE(it->second.empty()) << key;
    }
}

}
