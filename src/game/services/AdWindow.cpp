#include "game/services/AdWindow.h"

#include "game/app/AppRoot.h"

namespace game {

AdWindow::AdWindow(Context& ctx)
    : GameBehavior(ctx)
    , m_cm1(*this, ctx.device, ctx.settings)
{
}

void AdWindow::enter(int state)
{
    // The window reaches the launch flags as fields of its parent, AppRoot.
    auto& root = app_root();
    if (state == hidden_state) {
        clip().stop();
        root.cmw = false;
        if (root.opf) {
            root.opf = false;
            // State 2 has no steps; the clip plays on to state 3.
            clip().play();
        }
    } else if (state == shown_state) {
        clip().stop();
        root.cmw = true;
        m_cm1.open("cm1.html", { 52, 280, 540, 450 },
            { [this] { onComplete9(); }, [this](const std::string& url) { update9(url); }, [this] { onError9(); } });
        on_click(child("cmwind_btn"), &AdWindow::Click_cmw);
    }
}

void AdWindow::Click_cmw()
{
    auto& button = child("cmwind_btn");
    play_off(button);
    playClickSound();
    m_cm1.dispose();
    off_click(button, &AdWindow::Click_cmw);
    // Back in state 1, `opf` being false keeps the window hidden.
    clip().goto_and_stop(hidden_state);
}

void AdWindow::onComplete9() { m_cm1.start_catching(); }

void AdWindow::update9(const std::string& url) { m_cm1.open_outside(url); }

void AdWindow::onError9() { m_cm1.dispose(); }

}
