/*
 * Enters the service behaviours in the registrar, each under its name with the children, the least
 * number of states and the labels that its code relies on.
 */
#include "game/Registrar.h"

#include "game/services/AdWindow.h"
#include "game/services/BannerAd.h"
#include "game/services/GameOverAd.h"
#include "game/services/IconAdSlot.h"
#include "game/services/PrivacyLink.h"
#include "game/services/SettingsScreen.h"

namespace game {

void register_service_classes(Registrar& r)
{
    r.add<BannerAd>("BannerAd", { .children = {}, .min_states = BannerAd::build_state, .labels = {} });
    r.add<AdWindow>("AdWindow", { .children = { "cmwind_btn" }, .min_states = AdWindow::shown_state, .labels = {} });
    r.add<IconAdSlot>("IconAdSlot", { .children = {}, .min_states = IconAdSlot::ended_state, .labels = {} });
    r.add<GameOverAd>("GameOverAd", { .children = { "closebtn", "reBtn" }, .min_states = 1, .labels = {} });
    r.add<SettingsScreen>("SettingsScreen",
        { .children = { "myuBtn", "reBtn", "jisyaBtn", "backBtn" }, .min_states = 1, .labels = {} });
    // The labels stand in the order of the states: the class moves by "off" and "on", while its
    // entry tests 1 and 2.
    r.add<PrivacyLink>("PrivacyLink", { .children = {}, .min_states = 2, .labels = { "off", "on" } });
}

}
