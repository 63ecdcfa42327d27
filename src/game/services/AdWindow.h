#pragma once
// The pop-up ad window, a direct child of AppRoot laid over the screens. It
// opens the first time its hidden state is entered in a launch (AppRoot's
// `opf`), shows its page with a close button in its 3rd state, and once
// closed stays hidden until the next launch.

#include "game/common/GameBehavior.h"
#include "game/services/AdWebView.h"

#include <string>

namespace game {

class AdWindow final : public GameBehavior {
public:
    explicit AdWindow(Context&);

    static constexpr int hidden_state = 1;
    static constexpr int shown_state = 3;

    void enter(int state) override;

    // Handlers.
    void Click_cmw();
    void onComplete9();
    void update9(const std::string& url);
    void onError9();
    void playClickSound() const { play_sound("se1"); }

    const AdWebView& cm1() const { return m_cm1; }

private:
    AdWebView m_cm1;
};

}
