#pragma once
// The base of the game's screen classes: the clip's class object with the
// device and the build settings at hand.

#include "engine/Behavior.h"
#include "engine/Stage.h"
#include "game/common/SaveRecord.h"
#include "game/common/Settings.h"
#include "platform/Device.h"

#include <string_view>

namespace game {

class AppRoot;

struct Context {
    platform::Device& device;
    const Settings& settings;
};

class GameBehavior : public engine::Behavior {
public:
    explicit GameBehavior(Context& ctx)
        : m_ctx(ctx)
    {
    }

protected:
    Context& ctx() const { return m_ctx; }
    platform::Device& device() const { return m_ctx.device; }
    const Settings& settings() const { return m_ctx.settings; }

    // The root clip's class object.
    AppRoot& app_root() const;
    // A placed child of this clip. The library loader has checked that the
    // symbol places it; a state that does not show it is a programming error.
    engine::Clip& child(std::string_view name) const;
    engine::TextField& text_field(std::string_view name) const;

    std::string application_id() const { return device().system.application_id(); }
    SaveRecord open_record() const { return SaveRecord::open(device().storage, application_id()); }
    void play_sound(const std::string& name) const { device().audio.play_effect(name); }

    // The button convention: "off" starts the press animation, which ends back
    // on state 1, stopped.
    static void play_off(engine::Clip& button) { button.goto_and_play("off"); }

private:
    Context& m_ctx;
};

}
