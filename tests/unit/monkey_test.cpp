// The whole game on the headless platform under seeded random input, with the
// game's invariants checked after every step. A failure prints the seed and
// the step; MONKEY_SEED=N replays one seed, MONKEY_FRAMES=N sets the length.

#include "monkey.h"

#include <gtest/gtest.h>

namespace {

using monkey::env_number;
using monkey::Monkey;

TEST(Monkey, TheGameKeepsItsInvariantsUnderRandomPlay)
{
    auto loaded = game::load_game_library(MV_DATA_DIR);
    ASSERT_TRUE(loaded.library) << loaded.error;
    long frames = env_number("MONKEY_FRAMES", 200000);
    std::vector<std::uint64_t> seeds = { 1, 2, 3, 4 };
    // Replaces the whole list. By default 200000 frames are shared by four seeds, 50000 each,
    // while a single replayed seed gets all of them.
    if (const char* s = std::getenv("MONKEY_SEED"))
        seeds = { std::strtoull(s, nullptr, 10) };
    for (auto seed : seeds) {
        // A new platform and game for each seed, so no record carries over; only the loaded
        // library is shared.
        Monkey monkey(*loaded.library, seed);
        auto fault = monkey.run(frames / static_cast<long>(seeds.size()));
        // The message after << is evaluated only when the check fails, so `fault` is dereferenced
        // only when it holds a text.
        EXPECT_FALSE(fault) << *fault;
        // A short run may fairly miss a screen or never win, so coverage is asked only from 100000
        // frames in total, which is 25000 per seed with the default list.
        if (frames >= 100000) {
            EXPECT_GT(monkey.reached().all_wins, 0) << "seed " << seed;
            for (const char* screen : { "title", "game", "setup", "album", "cm" })
                EXPECT_TRUE(monkey.reached().screens.count(screen)) << "seed " << seed << " never showed " << screen;
        }
    }
}

}
