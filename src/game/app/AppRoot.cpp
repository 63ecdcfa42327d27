#include "game/app/AppRoot.h"

#include "game/app/run/MusicPlayer.h"

#include "engine/Check.h"

namespace game {

void AppRoot::enter(int state)
{
    // AppRoot never plays on: every state it shows it stops in.
    clip().stop();
    if (state == 1)
        launch();
    else if (state == 10)
        run_start();
}

void AppRoot::describe(engine::FieldVisitor& v)
{
    v.field("appid", appid);
    v.field("cmw", cmw);
    v.field("opf", opf);
    v.field("hp", hp);
}

MusicPlayer& AppRoot::bgmc2() const
{
    auto* player = child("bgmc2").as<MusicPlayer>();
    MV_CHECK(player, engine::clip_fault(clip(), "places 'bgmc2' that is not a MusicPlayer"));
    return *player;
}

engine::Clip& AppRoot::cm() const { return child("cm"); }

engine::Clip* AppRoot::game() const { return clip().child("game"); }

void AppRoot::launch()
{
    appid = application_id();
    so = open_record();
    cmw = true;
    opf = true;
}

void AppRoot::run_start()
{
    hp = 50;
    // ItemReward takes 0 as an empty slot, so this empties the bag.
    for (auto key : item_slot_keys)
        so.write(key, 0);
    so.flush();
}

}
