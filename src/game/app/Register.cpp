#include "game/Registrar.h"

#include "game/app/AppRoot.h"
#include "game/app/BootScreen.h"
#include "game/app/run/DayLoop.h"
#include "game/app/run/FloatingNumber.h"
#include "game/app/run/ItemReward.h"
#include "game/app/run/MusicPlayer.h"
#include "game/app/run/TitleMenu.h"

namespace game {

namespace {

// Gives "item" and then "cha1" to "cha53", 54 labels in all. DayLoop builds its jump targets with
// the same encounter_label, so the two can't drift apart.
std::vector<std::string> encounter_labels()
{
    std::vector<std::string> labels { "item" };
    for (int n = 1; n <= DayLoop::encounter_count; ++n)
        labels.push_back(DayLoop::encounter_label(n));
    return labels;
}

}

void register_app_classes(Registrar& r)
{
    r.add<AppRoot>("AppRoot",
        { .children = { { "boot", "BootScreen" }, { "title", "TitleMenu" }, { "game", "DayLoop" },
              { "setup", "SettingsScreen" }, { "album", "AlbumScreen" }, { "gameover", "GameOverAd" },
              { "bgmc2", "MusicPlayer" }, "cm", { "banner", "BannerAd" }, { "adwindow", "AdWindow" } },
            .min_states = 35,
            .labels = { "title", "game", "setup", "album", "cm" } });
    r.add<BootScreen>("BootScreen", { .children = {}, .min_states = BootScreen::state_count, .labels = {} });
    r.add<MusicPlayer>("MusicPlayer", { .children = {}, .min_states = 2, .labels = {} });
    r.add<DayLoop>("DayLoop",
        { .children = { "hpsc", { "ten1", "FloatingNumber" }, { "scene", "EncounterScene" }, { "reward", "ItemReward" } },
            .min_states = DayLoop::state_count, .labels = encounter_labels() });
    r.add<FloatingNumber>("FloatingNumber", { .children = { "ten2" }, .min_states = 3, .labels = {} });
    r.add<ItemReward>("ItemReward", { .children = { "closebtn", "item", "mess1" }, .min_states = 1, .labels = {} });
    r.add<TitleMenu>("TitleMenu",
        { .children = { "best", "startBtn", "setBtn", "albumBtn", "twittBtn", { "pBtn", "PrivacyLink" } }, .min_states = 2, .labels = {} });
}

}
