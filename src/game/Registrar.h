#pragma once
// Binds the game's classes to the library's class names, with what each class
// needs of its symbol.

#include "engine/Behavior.h"
#include "engine/Library.h"
#include "game/common/GameBehavior.h"

#include <functional>
#include <map>
#include <memory>
#include <string>

namespace game {

class Registrar {
public:
    using Factory = std::function<std::unique_ptr<engine::Behavior>(Context&)>;

    template<class T>
    void add(const std::string& class_name, engine::ClassNeeds needs = {})
    {
        m_factories[class_name] = [](Context& c) { return std::make_unique<T>(c); };
        m_needs[class_name] = std::move(needs);
    }

    const std::map<std::string, engine::ClassNeeds, std::less<>>& needs() const { return m_needs; }
    void bind(engine::ClassRegistry&, Context&) const;

private:
    std::map<std::string, Factory, std::less<>> m_factories;
    std::map<std::string, engine::ClassNeeds, std::less<>> m_needs;
};

// One per subsystem folder.
void register_app_classes(Registrar&);
void register_encounter_classes(Registrar&);
void register_album_classes(Registrar&);
void register_service_classes(Registrar&);

// Every class of the game.
const Registrar& game_classes();

}
