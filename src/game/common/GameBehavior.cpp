/*
 * Turns lookups by name or class into references, so the screen classes need no null tests of
 * their own. A missing child or text field ends the program with a message naming the symbol, the
 * name and the state.
 */
#include "game/common/GameBehavior.h"

#include "game/app/AppRoot.h"

#include <cassert>
#include <cstdio>
#include <cstdlib>

namespace game {

AppRoot& GameBehavior::app_root() const
{
    auto* r = root().as<AppRoot>();
    assert(r && "the root clip is bound to AppRoot");
    return *r;
}

engine::Clip& GameBehavior::child(std::string_view name) const
{
    auto* c = clip().child(name);
    if (!c) {
        // A string_view need not end in a null character, so its length is passed along.
        std::fprintf(stderr, "morvaletzu: %s has no child '%.*s' in state %d\n", clip().symbol().name.c_str(),
            static_cast<int>(name.size()), name.data(), clip().state());
        // Unlike an assert, this also stops builds with NDEBUG set.
        std::abort();
    }
    return *c;
}

engine::TextField& GameBehavior::text_field(std::string_view name) const
{
    auto* t = clip().text(name);
    if (!t) {
        std::fprintf(stderr, "morvaletzu: %s has no text field '%.*s' in state %d\n", clip().symbol().name.c_str(),
            static_cast<int>(name.size()), name.data(), clip().state());
        std::abort();
    }
    return *t;
}

}
