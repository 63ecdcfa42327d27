#pragma once
// What the desktop backends need of the running game: a way to deliver a
// platform notice (a web view's, the music's, a share window's) to the game
// code, and a redraw after it.

#include <functional>

namespace engine {
class Stage;
}

namespace desktop {

class Host {
public:
    // The stage of the game, once there is one. Notices that arrive without a
    // stage are still delivered, but nothing is collected after them.
    void set_stage(engine::Stage* stage) { m_stage = stage; }
    void set_redraw(std::function<void()> redraw) { m_redraw = std::move(redraw); }

    // Runs `notice` as one platform dispatch: clips that go during it are freed
    // only when it ends. The window is redrawn afterwards.
    void deliver(const std::function<void()>& notice);

private:
    engine::Stage* m_stage = nullptr;
    std::function<void()> m_redraw;
};

}
