#include "game/Game.h"

#include "game/Registrar.h"

namespace game {

const std::map<std::string, engine::ClassNeeds, std::less<>>& class_needs() { return game_classes().needs(); }

engine::LoadResult load_game_library(const std::filesystem::path& data_folder)
{
    // Made by name rather than placed, so no class need covers them: the
    // root, the share card, and the icon ad's frame.
    static constexpr const char* made_by_name[] = { "AppRoot", "cgMc", "Adm" };
    const auto file = data_folder / "library.json";
    auto result = engine::load_library(file, class_needs());
    for (const char* name : made_by_name) {
        if (result.library && !result.library->find(name)) {
            result.library.reset();
            result.error = file.string() + ": the library has no symbol " + name + ", which the game makes by name";
            break;
        }
    }
    return result;
}

Game::Game(const engine::Library& library, platform::Device& device, Settings settings)
    : m_library(library)
    , m_device(device)
    , m_settings(std::move(settings))
    , m_context { m_device, m_settings }
    , m_stage(library, m_registry)
{
    // The factories keep a reference to m_context, which outlives m_stage because members are
    // destroyed in reverse order of declaration.
    game_classes().bind(m_registry, m_context);
}

Game::~Game() { quit(); }

void Game::launch()
{
    quit();
    m_stage.create_root("AppRoot");
    m_stage.collect();
}

void Game::quit() { m_stage.destroy_root(); }

void Game::step_frame()
{
    // Due timers fire first, so clips they create already step in this frame.
    m_stage.advance(engine::Stage::frame_ms);
    m_stage.frame();
}

}
