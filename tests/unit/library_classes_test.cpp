// The game's library against the class that each class-bearing child must
// carry: pointing any of them at a symbol of no class, or of another class,
// is one message from the loader rather than a crash once the game reaches it.

#include "engine/Library.h"
#include "game/Game.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

using json = nlohmann::json;

json game_library_json()
{
    std::ifstream in(std::filesystem::path(MV_DATA_DIR) / "library.json");
    std::stringstream text;
    text << in.rdbuf();
    return json::parse(text.str());
}

TEST(LibraryClasses, EveryClassBearingChildPointedAtAnotherClassIsRejected)
{
    const json doc = game_library_json();
    const json& symbols = doc["symbols"];
    auto class_of = [&](const std::string& symbol) { return symbols[symbol].value("class", std::string()); };

    // Every class-bearing child of a class's symbol, pointed once at a symbol
    // of no class and once at one of another class. Of a name placed on
    // several states (the DayLoop's scenes) the last placement is taken, as
    // a check of the first one alone would miss it.
    struct Mutation {
        std::string symbol;
        size_t item;
        std::string child;
        std::string stand_in;
    };
    std::vector<Mutation> mutations;
    for (auto& [name, symbol] : symbols.items()) {
        if (!symbol.contains("class"))
            continue;
        const json& items = symbol["items"];
        std::map<std::string, size_t> last; // child name -> item
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].contains("clip") && !class_of(items[i]["clip"]).empty())
                last[items[i]["name"]] = i;
        for (auto& [child, i] : last) {
            const std::string carried = class_of(items[i]["clip"]);
            mutations.push_back({ name, i, child, "AdWindowCloseButton" });
            mutations.push_back({ name, i, child, carried == "BannerAd" ? "AdWindow" : "BannerAd" });
        }
    }
    // The case first seen: the music player swapped for a close button.
    ASSERT_TRUE(std::any_of(mutations.begin(), mutations.end(), [](const Mutation& m) {
        return m.symbol == "AppRoot" && m.child == "bgmc2";
    }));

    for (const Mutation& m : mutations) {
        SCOPED_TRACE(m.symbol + "." + m.child + " -> " + m.stand_in);
        json mutated = doc;
        mutated["symbols"][m.symbol]["items"][m.item]["clip"] = m.stand_in;
        auto result = engine::parse_library(mutated.dump(), "library.json", game::class_needs());
        EXPECT_FALSE(result.library);
        const std::string head = "library.json: symbol " + m.symbol + ": places '" + m.child + "' as '" + m.stand_in + "' of ";
        EXPECT_EQ(result.error.rfind(head, 0), 0u) << result.error;
    }
}

}
