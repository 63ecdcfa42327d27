#pragma once
// The reward after a day survived, on the DayLoop's label "item": one draw of
// 0 to 9, where 0 gives nothing and 1 to 9 an item type that goes into the
// first empty slot (nothing is kept when all ten are full). Its close button
// starts the next day.
//
// Children: `item` (state N shows type N, "off" none), `mess1` ("it1" ...
// "it9", "no" for nothing found, "off" for an item found with no room) and the
// close button `closebtn`.

#include "game/common/GameBehavior.h"

#include <string>

namespace game {

class ItemReward final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    // The draw for r in [0, 1): the integer part of r x 10.
    static int draw(double r) { return static_cast<int>(r * 10); }

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    void closebtnClick();
    void playClickSound() const;

    engine::Clip* parentObject = nullptr; // the DayLoop
    std::string appid;
    SaveRecord so;
    int ita = 0, itb = 0, itc = 0, itd = 0, ite = 0, itf = 0, itg = 0, ith = 0, iti = 0, itj = 0;
    int rr = 0;

private:
    int& slot(int index);
};

}
