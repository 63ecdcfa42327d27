#pragma once
// The game's own library, loaded once for the tests that read it.

#include "engine/Library.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <memory>

inline const engine::Library& game_library()
{
    static const std::unique_ptr<engine::Library> library = [] {
        auto loaded = game::load_game_library(MV_DATA_DIR);
        if (!loaded.library) {
            ADD_FAILURE() << loaded.error;
            return std::make_unique<engine::Library>();
        }
        return std::move(loaded.library);
    }();
    return *library;
}
