#include "game/app/run/DayLoop.h"

#include "game/common/RecordKeys.h"

namespace game {

int DayLoop::draw_label(int day, double r)
{
    int pool = day <= early_days ? early_pool : encounter_count;
    // The integer part of r x N + 1; r below 1 keeps it within 1 to N.
    return static_cast<int>(r * pool + 1);
}

void DayLoop::enter(int state)
{
    if (state == 1) {
        start_of_day();
        return;
    }
    // State 2 and every fifth state from 7 on only hold the loop still; the
    // states between them are never entered.
    if (state == item_state || (state > item_state && (state - item_state) % 5 == 0))
        clip().stop();
}

void DayLoop::describe(engine::FieldVisitor& v)
{
    v.field("appid", appid);
    v.field("senka", senka);
    v.field("senme", senme);
    v.field("rrr", rrr);
    v.field("rr", rr);
}

void DayLoop::start_of_day()
{
    clip().stop();
    appid = application_id();
    so = open_record();
    senka = so.read_int(record_keys::senka);
    ++senme;
    if (senka < senme) {
        so.write(record_keys::senka, senme);
        so.flush();
    }
    double r = device().system.random();
    int n = draw_label(senme, r);
    if (senme <= early_days)
        rrr = n;
    else
        rr = n;
    clip().goto_and_stop(encounter_label(n));
}

}
