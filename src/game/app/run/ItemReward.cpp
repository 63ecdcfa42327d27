#include "game/app/run/ItemReward.h"

#include "game/common/Sounds.h"

namespace game {

void ItemReward::enter(int state)
{
    if (state != 1)
        return;
    parentObject = clip().parent();
    appid = application_id();
    so = open_record();
    for (int i = 0; i < item_slot_count; ++i)
        slot(i) = so.read_int(item_slot_keys[i]);

    rr = draw(device().system.random());
    engine::Clip& found = child("item");
    engine::Clip& message = child("mess1");
    if (rr > 0) {
        found.goto_and_stop(rr);
        message.goto_and_stop("it" + std::to_string(rr));
    } else {
        found.goto_and_stop("off");
        message.goto_and_stop("no");
    }

    if (rr != 0) {
        int empty = -1;
        for (int i = 0; i < item_slot_count && empty < 0; ++i)
            if (slot(i) == 0)
                empty = i;
        if (empty >= 0) {
            slot(empty) = rr;
            so.write(item_slot_keys[empty], rr);
            so.flush();
        } else {
            // No room: the item found still shows, with the message of a full bag.
            message.goto_and_stop("off");
        }
    }

    on_click(child("closebtn"), &ItemReward::closebtnClick);
}

void ItemReward::describe(engine::FieldVisitor& v)
{
    v.field("appid", appid);
    v.field("ita", ita);
    v.field("itb", itb);
    v.field("itc", itc);
    v.field("itd", itd);
    v.field("ite", ite);
    v.field("itf", itf);
    v.field("itg", itg);
    v.field("ith", ith);
    v.field("iti", iti);
    v.field("itj", itj);
    v.field("rr", rr);
}

void ItemReward::closebtnClick()
{
    engine::Clip& button = child("closebtn");
    play_off(button);
    playClickSound();
    // Has to come before the move, while this object and its button still exist.
    off_click(button, &ItemReward::closebtnClick);
    // Ends this reward; nothing of it may be touched after.
    parentObject->goto_and_stop(1);
}

void ItemReward::playClickSound() const { play_sound(sounds::click); }

int& ItemReward::slot(int index)
{
    int* slots[item_slot_count] = { &ita, &itb, &itc, &itd, &ite, &itf, &itg, &ith, &iti, &itj };
    return *slots[index];
}

}
