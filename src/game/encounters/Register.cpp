#include "game/Registrar.h"

#include "game/encounters/EncounterScene.h"
#include "game/services/ShareButton.h"

namespace game {

void register_encounter_classes(Registrar& r)
{
    r.add<EncounterScene>("EncounterScene",
        {
            .children = { "batBtn", "nigeBtn", "itemBtn", "word", "sen", "pome", "tojiBtn", "toji2Btn", "itaBtn", "itbBtn",
                "itcBtn", "itdBtn", "iteBtn", "itfBtn", "itgBtn", "ithBtn", "itiBtn", "itjBtn", "useBtn", "backBtn", "itmess",
                "toji3Btn", "toji4Btn", "toji8Btn", "toji10Btn", "toji12Btn", "kettka", "toji13Btn",
                // Only the scene of album entry 1 shares; which one that is
                // the placement's drawIndex says, checked as the scene starts.
                { "tw", "ShareButton", engine::ChildNeed::Optional } },
            .min_states = 10,
            .labels = { "win", "nige", "use", "item1", "item2", "item3", "ke1", "ke2", "make" },
        });
    // The share button sits on the run-over state of album entry 1's scene.
    r.add<ShareButton>("ShareButton", { .children = { "twBtn" } });
}

}
