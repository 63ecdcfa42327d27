#pragma once
// The game as a host runs it: the library, the classes, the stage and the
// device, with launch and quit.

#include "engine/Behavior.h"
#include "engine/Library.h"
#include "engine/Stage.h"
#include "game/common/GameBehavior.h"
#include "game/common/Settings.h"
#include "platform/Device.h"

#include <filesystem>
#include <memory>

namespace game {

// What the library must hold for the game's classes.
const std::map<std::string, engine::ClassNeeds, std::less<>>& class_needs();

// Loads and checks the library file of the game data folder.
engine::LoadResult load_game_library(const std::filesystem::path& data_folder);

class Game {
public:
    Game(const engine::Library&, platform::Device&, Settings);
    ~Game();

    // A fresh clip tree in AppRoot's state 1.
    void launch();
    void quit();
    bool running() const { return m_stage.root() != nullptr; }

    engine::Stage& stage() { return m_stage; }
    const engine::Stage& stage() const { return m_stage; }
    const Settings& settings() const { return m_settings; }
    platform::Device& device() { return m_device; }

    // One displayed frame after `frame_ms` of stage time.
    void step_frame();

private:
    const engine::Library& m_library;
    platform::Device& m_device;
    Settings m_settings;
    Context m_context;
    engine::ClassRegistry m_registry;
    engine::Stage m_stage;
};

}
