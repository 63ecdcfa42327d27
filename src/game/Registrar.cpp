/*
 * Gathers the class factories once, on first use, and binds them to a context.
 */
#include "game/Registrar.h"

namespace game {

void Registrar::bind(engine::ClassRegistry& registry, Context& ctx) const
{
    // Each closure copies its factory but refers to ctx, which must outlive the closures.
    for (auto& [name, factory] : m_factories)
        registry.add(name, [&ctx, f = factory] { return f(ctx); });
}

const Registrar& game_classes()
{
    static const Registrar all = [] {
        Registrar r;
        register_app_classes(r);
        register_encounter_classes(r);
        register_album_classes(r);
        register_service_classes(r);
        return r;
    }();
    return all;
}

}
