#include "game/common/GameBehavior.h"

#include "game/app/AppRoot.h"

#include "engine/Check.h"

namespace game {

AppRoot& GameBehavior::app_root() const
{
    auto* r = root().as<AppRoot>();
    MV_CHECK(r, engine::clip_fault(root(), "is the root but not an AppRoot"));
    return *r;
}

engine::Clip& GameBehavior::child(std::string_view name) const
{
    auto* c = clip().child(name);
    MV_CHECK(c,
        engine::clip_fault(clip(), "has no child '" + std::string(name) + "' in state " + std::to_string(clip().state())));
    return *c;
}

engine::TextField& GameBehavior::text_field(std::string_view name) const
{
    auto* t = clip().text(name);
    MV_CHECK(t,
        engine::clip_fault(clip(), "has no text field '" + std::string(name) + "' in state " + std::to_string(clip().state())));
    return *t;
}

}
