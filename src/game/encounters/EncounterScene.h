#pragma once
// One day of a run: the encounter that the DayLoop drew, with its three
// choices (fight, flee, use an item).
//
// One class serves all 53 encounters; an instance finds its parameter row by
// the `drawIndex` value of its placement on the DayLoop. States: 1 the choices
// (no label), then "win", "nige", "use", "item1", "item2", "item3", "ke1",
// "ke2" and "make". Every state holds still until a handler moves on.
//
// Hazard: a handler that sends the DayLoop or AppRoot elsewhere ends this
// clip at once (its children go, its handlers are cut), so that call comes
// last and nothing of the scene is touched after it.

#include "game/common/GameBehavior.h"
#include "game/encounters/EncounterRow.h"

#include <string>

namespace game {

class EncounterScene final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    const EncounterRow& row() const { return *m_row; }

    // Fields, by their names in the game.
    double hpp = 0;   // working copy of AppRoot's hp
    bool kai = false; // a heal was just applied; the next choices say so
    int flag = 0;     // item type of the chosen slot
    int iflag = 0;    // number of the chosen slot, 1 to 10
    int ita = 0, itb = 0, itc = 0, itd = 0, ite = 0, itf = 0, itg = 0, ith = 0, iti = 0, itj = 0;
    int counter = 0;  // the win counter as read; the runner knows it as "e<albumIndex>"
    std::string appid;
    SaveRecord so;
    engine::Clip* parentObject = nullptr; // the DayLoop

    // Handlers.
    void Click_batBtn();
    void Click_nigeBtn();
    void Click_itemBtn();
    void tojiBtnClick();
    void toji2BtnClick();
    void backBtnClick();
    void itaBtnClick();
    void itbBtnClick();
    void itcBtnClick();
    void itdBtnClick();
    void iteBtnClick();
    void itfBtnClick();
    void itgBtnClick();
    void ithBtnClick();
    void itiBtnClick();
    void itjBtnClick();
    void useBtnClick();
    void toji3BtnClick();
    void toji4BtnClick();
    void toji8BtnClick();
    void toji10BtnClick();
    void toji12BtnClick();
    void toji13BtnClick();

    // The fight, won with `chance` percent.
    void answer(double chance);
    // Removes the handlers of the choices.
    void reset();
    // A slot was chosen: marks it and makes the use button live.
    void btstart();

    void playClickSound() const { play_sound("se1"); }
    void playse2() const { play_sound("se2"); }
    void playse3() const { play_sound("se3"); }
    void playse4() const { play_sound("se4"); }
    void playse5() const { play_sound("se5"); }
    void playse6() const { play_sound("se6"); }
    void playse8() const { play_sound("se8"); }

private:
    void enter_question();
    void enter_win();
    void enter_nige();
    void enter_use();
    void enter_item(void (EncounterScene::*close)(), std::string_view button);
    void enter_ke1();
    void enter_ke2();
    void enter_make();

    void find_row();
    void choose_slot(int slot);
    int& slot(int k);
    std::string_view counter_key() const;
    int senme() const;
    engine::Clip& day_loop() const;
    engine::TextField& floating_text() const;
    void show_floating(const std::string& text);
    void write_hpsc();

    const EncounterRow* m_row = nullptr;
    EncounterRow m_shown_row; // what describe() hands out
};

}
