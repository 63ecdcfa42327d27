#pragma once
// The settings screen on AppRoot's label "setup": the mute button, the review
// page, the maker's app list, an ad box, and the way back to the title.

#include "game/common/GameBehavior.h"
#include "game/services/AdWebView.h"

#include <string>

namespace game {

class SettingsScreen final : public GameBehavior {
public:
    explicit SettingsScreen(Context&);

    // `backBtn` stands this far above the bottom of the visible screen.
    static constexpr double back_button_rise = 167;

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    // Handlers.
    void myuBtnClick();
    void relink();
    void jisyaCLICK();
    void backBtnClick();
    void onComplete9();
    void update9(const std::string& url);
    void onError9();
    void playClickSound() const { play_sound("se1"); }

    const AdWebView& cm1() const { return m_cm1; }

    std::string appid;
    SaveRecord so;
    bool sound = false;                   // `soundd` as last read
    engine::Clip* parentObject = nullptr; // AppRoot's clip

private:
    void reset();
    void adOff();

    AdWebView m_cm1;
};

}
