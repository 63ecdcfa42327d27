#include "game/encounters/EncounterScene.h"

#include "engine/Check.h"
#include "game/app/AppRoot.h"
#include "game/app/run/DayLoop.h"
#include "game/app/run/MusicPlayer.h"
#include "game/common/RecordKeys.h"
#include "game/services/ShareButton.h"

#include <charconv>
#include <cstdint>

namespace game {

namespace {

// write_hpsc() spells this maximum out as "/100", so the two must change together.
constexpr int hp_max = 100;
constexpr int flight_cost = 30;
constexpr int heal_amount = 30;
constexpr int heal_item = 1;
constexpr std::uint32_t white = 0xFFFFFF;
constexpr std::uint32_t red = 0xFF0000;

engine::Clip& child_of(const engine::Clip& parent, std::string_view name)
{
    auto* c = parent.child(name);
    MV_CHECK(c,
        engine::clip_fault(parent, "has no child '" + std::string(name) + "' in state " + std::to_string(parent.state())));
    return *c;
}

}

void EncounterScene::enter(int state)
{
    clip().stop();
    if (!m_row)
        find_row();
    // State 1 has no label and is told by its number; the others go by label, so their order in
    // the clip does not matter here.
    auto label = clip().symbol().label_at(state);
    if (state == 1)
        enter_question();
    else if (label == "win")
        enter_win();
    else if (label == "nige")
        enter_nige();
    else if (label == "use")
        enter_use();
    else if (label == "item1")
        enter_item(&EncounterScene::toji3BtnClick, "toji3Btn");
    else if (label == "item2")
        enter_item(&EncounterScene::toji4BtnClick, "toji4Btn");
    else if (label == "item3")
        enter_item(&EncounterScene::toji8BtnClick, "toji8Btn");
    else if (label == "ke1")
        enter_ke1();
    else if (label == "ke2")
        enter_ke2();
    else if (label == "make")
        enter_make();
}

void EncounterScene::find_row()
{
    auto text = clip().var("drawIndex");
    int index = 0;
    auto [end, err] = std::from_chars(text.data(), text.data() + text.size(), index);
    MV_CHECK(err == std::errc {} && end == text.data() + text.size() && (m_row = find_encounter_row(index)),
        engine::clip_fault(clip(), "has the placement value drawIndex '" + text + "', which names no encounter"));
    // The loader has checked that a 'tw' placed is a ShareButton.
    MV_CHECK(!m_row->shareButton || clip().symbol().placement("tw"),
        engine::clip_fault(clip(), "is the encounter of album entry " + std::to_string(m_row->albumIndex)
                + " and needs the share button 'tw'"));
}

// --- State entries -----------------------------------------------------------

void EncounterScene::enter_question()
{
    appid = application_id();
    so = open_record();
    // Set before anything below that goes through day_loop(), which ends the program while this is
    // null.
    parentObject = clip().parent();
    counter = so.read_int(counter_key());
    // Taken afresh on every entry, which undoes what a refused flight took off the copy.
    hpp = app_root().hp;
    // The field belongs to the DayLoop and a flight turns it red, so the colour is set back here.
    floating_text().color = white;
    write_hpsc();
    text_field("sen").text = std::to_string(senme()) + "日目";
    child("pome").goto_and_stop(m_row->poseFrame);
    // A heal sets kai just before it returns here, and it is cleared once shown, so coming back
    // without a heal gives "kan1" again.
    if (!kai) {
        child("word").goto_and_stop("kan1");
    } else {
        playse4();
        child("word").goto_and_stop("kai");
        kai = false;
    }
    on_click(child("batBtn"), &EncounterScene::Click_batBtn);
    on_click(child("nigeBtn"), &EncounterScene::Click_nigeBtn);
    on_click(child("itemBtn"), &EncounterScene::Click_itemBtn);
}

void EncounterScene::enter_win()
{
    child("pome").goto_and_stop(2);
    playse5();
    // Adds to the count read when the choices were entered, not to a fresh reading of the record.
    so.write(counter_key(), counter + 1);
    so.flush();
    auto& root = app_root();
    hpp = root.hp;
    // At 90 HP a heal of 20 sums to 110 and is stored as 100.
    double sum = hpp + m_row->winHeal;
    root.hp = sum >= hp_max ? hp_max : static_cast<int>(sum);
    // The full amount shows even where the maximum cuts the gain.
    show_floating("+" + std::to_string(m_row->winHeal));
    write_hpsc();
    on_click(child("tojiBtn"), &EncounterScene::tojiBtnClick);
}

void EncounterScene::enter_nige()
{
    child("pome").goto_and_stop(2);
    playse3();
    auto& root = app_root();
    // Starts again from the stored HP: the press already took 30 off hpp, so going on from the
    // copy would charge 60.
    hpp = root.hp - flight_cost;
    root.hp = static_cast<int>(hpp);
    floating_text().color = red;
    show_floating("-" + std::to_string(flight_cost));
    write_hpsc();
    on_click(child("toji2Btn"), &EncounterScene::toji2BtnClick);
}

void EncounterScene::enter_use()
{
    for (int k = 1; k <= item_slot_count; ++k)
        slot(k) = so.read_int(item_slot_keys[k - 1]);
    on_click(child("backBtn"), &EncounterScene::backBtnClick);
    child("useBtn").set_alpha(0.5);
    static constexpr void (EncounterScene::*handlers[item_slot_count])() = {
        &EncounterScene::itaBtnClick,
        &EncounterScene::itbBtnClick,
        &EncounterScene::itcBtnClick,
        &EncounterScene::itdBtnClick,
        &EncounterScene::iteBtnClick,
        &EncounterScene::itfBtnClick,
        &EncounterScene::itgBtnClick,
        &EncounterScene::ithBtnClick,
        &EncounterScene::itiBtnClick,
        &EncounterScene::itjBtnClick,
    };
    for (int k = 1; k <= item_slot_count; ++k) {
        auto& button = child(std::string(item_slot_keys[k - 1]) + "Btn");
        if (slot(k) != 0) {
            button.goto_and_stop(slot(k));
            on_click(button, handlers[k - 1]);
        } else {
            button.goto_and_stop("off");
        }
    }
}

void EncounterScene::enter_item(void (EncounterScene::*close)(), std::string_view button)
{
    // flag still holds the type of the item just used, though its slot is already 0.
    child("itmess").goto_and_stop(flag);
    on_click(child(button), close);
}

void EncounterScene::enter_ke1()
{
    playse5();
    on_click(child("toji10Btn"), &EncounterScene::toji10BtnClick);
}

void EncounterScene::enter_ke2() { on_click(child("toji12Btn"), &EncounterScene::toji12BtnClick); }

void EncounterScene::enter_make()
{
    child("pome").goto_and_stop(3);
    app_root().bgmc2().Reset();
    playse6();
    text_field("kettka").text = std::to_string(senme()) + "日";
    on_click(child("toji13Btn"), &EncounterScene::toji13BtnClick);
}

// --- The choices -------------------------------------------------------------

void EncounterScene::Click_batBtn()
{
    play_off(child("batBtn"));
    playClickSound();
    answer(m_row->winChance);
}

void EncounterScene::answer(double chance)
{
    double r = device().system.random();
    // reset() looks the choice buttons up by name, so it runs before the jump, while state 1 is
    // still showing.
    reset();
    if (r < chance / 100)
        clip().goto_and_stop("win");
    else
        clip().goto_and_stop("make");
}

void EncounterScene::reset()
{
    off_click(child("itemBtn"), &EncounterScene::Click_itemBtn);
    off_click(child("batBtn"), &EncounterScene::Click_batBtn);
    off_click(child("nigeBtn"), &EncounterScene::Click_nigeBtn);
}

void EncounterScene::Click_nigeBtn()
{
    play_off(child("nigeBtn"));
    // The test lowers the copy the choices took, not `hp`: a refused flight
    // leaves the copy below 0, so every further press is refused as well.
    hpp -= flight_cost;
    // Exactly 30 HP is enough and leaves 0; at 29 the copy drops to -1 and the flight is refused.
    if (hpp < 0) {
        playse8();
        child("word").goto_and_stop("noes");
    } else {
        clip().goto_and_stop("nige");
    }
}

void EncounterScene::Click_itemBtn()
{
    play_off(child("itemBtn"));
    playClickSound();
    clip().goto_and_stop("use");
}

// --- The item list -----------------------------------------------------------

void EncounterScene::itaBtnClick() { choose_slot(1); }
void EncounterScene::itbBtnClick() { choose_slot(2); }
void EncounterScene::itcBtnClick() { choose_slot(3); }
void EncounterScene::itdBtnClick() { choose_slot(4); }
void EncounterScene::iteBtnClick() { choose_slot(5); }
void EncounterScene::itfBtnClick() { choose_slot(6); }
void EncounterScene::itgBtnClick() { choose_slot(7); }
void EncounterScene::ithBtnClick() { choose_slot(8); }
void EncounterScene::itiBtnClick() { choose_slot(9); }
void EncounterScene::itjBtnClick() { choose_slot(10); }

void EncounterScene::choose_slot(int k)
{
    flag = slot(k);
    iflag = k;
    btstart();
}

void EncounterScene::btstart()
{
    playClickSound();
    auto& use = child("useBtn");
    on_click(use, &EncounterScene::useBtnClick);
    use.set_alpha(1);
    for (int k = 1; k <= item_slot_count; ++k) {
        double s = k == iflag ? 1.2 : 1;
        child(std::string(item_slot_keys[k - 1]) + "Btn").set_scale(s, s);
    }
}

void EncounterScene::useBtnClick()
{
    // Taken off first, so that a second press does not spend the slot again.
    off_click(child("useBtn"), &EncounterScene::useBtnClick);
    playse2();
    // The item is used up whatever comes of it, before the outcome shows.
    slot(iflag) = 0;
    so.write(item_slot_keys[iflag - 1], 0);
    so.flush();
    // Healing works in every encounter. Otherwise the row decides: with weak item 6 only type 6
    // leads to "item2", and a row without one sends every type but 1 to "item3".
    if (flag == heal_item)
        clip().goto_and_stop("item1");
    else if (m_row->weakItem != no_weak_item && flag == m_row->weakItem)
        clip().goto_and_stop("item2");
    else
        clip().goto_and_stop("item3");
}

void EncounterScene::backBtnClick()
{
    playClickSound();
    clip().goto_and_stop(1);
}

// --- Close buttons -----------------------------------------------------------

void EncounterScene::tojiBtnClick()
{
    playClickSound();
    play_off(child("tojiBtn"));
    day_loop().goto_and_stop("item");
}

void EncounterScene::toji2BtnClick()
{
    playClickSound();
    play_off(child("toji2Btn"));
    day_loop().goto_and_stop("item");
}

void EncounterScene::toji3BtnClick()
{
    // No click sound: the choices that follow play the heal's sound.
    play_off(child("toji3Btn"));
    kai = true;
    auto& root = app_root();
    hpp = root.hp;
    double sum = hpp + heal_amount;
    show_floating("+" + std::to_string(heal_amount));
    if (sum > hp_max)
        sum = hp_max;
    root.hp = static_cast<int>(sum);
    write_hpsc();
    clip().goto_and_stop(1);
}

void EncounterScene::toji4BtnClick()
{
    playClickSound();
    play_off(child("toji4Btn"));
    clip().goto_and_stop("ke1");
}

void EncounterScene::toji8BtnClick()
{
    playClickSound();
    play_off(child("toji8Btn"));
    clip().goto_and_stop("ke2");
}

// Beating the encounter with an item leaves without passing through "win", so it adds neither HP
// nor a count to the win counter.
void EncounterScene::toji10BtnClick()
{
    playClickSound();
    play_off(child("toji10Btn"));
    day_loop().goto_and_stop("item");
}

// After an item that did not work the encounter goes on from the choices, with the item gone.
void EncounterScene::toji12BtnClick()
{
    playClickSound();
    play_off(child("toji12Btn"));
    clip().goto_and_stop(1);
}

void EncounterScene::toji13BtnClick()
{
    auto& close = child("toji13Btn");
    off_click(close, &EncounterScene::toji13BtnClick);
    playClickSound();
    play_off(close);
    if (m_row->shareButton) {
        auto* tw = child("tw").as<ShareButton>();
        MV_CHECK(tw, engine::clip_fault(clip(), "places 'tw' that is not a ShareButton"));
        tw->Reset();
    }
    root().goto_and_stop("cm");
}

// --- Helpers -----------------------------------------------------------------

int& EncounterScene::slot(int k)
{
    int* slots[item_slot_count] = { &ita, &itb, &itc, &itd, &ite, &itf, &itg, &ith, &iti, &itj };
    return *slots[k - 1];
}

std::string_view EncounterScene::counter_key() const { return record_keys::win_counter(m_row->albumIndex); }

engine::Clip& EncounterScene::day_loop() const
{
    MV_CHECK(parentObject, engine::clip_fault(clip(), "is an encounter scene with no parent clip"));
    return *parentObject;
}

int EncounterScene::senme() const
{
    auto* loop = day_loop().as<DayLoop>();
    MV_CHECK(loop, engine::clip_fault(clip(), "is an encounter scene placed outside the DayLoop"));
    return loop->senme;
}

engine::TextField& EncounterScene::floating_text() const
{
    auto& ten2 = child_of(child_of(day_loop(), "ten1"), "ten2");
    auto* ten = ten2.text("ten");
    MV_CHECK(ten, engine::clip_fault(ten2, "has no text field 'ten'"));
    return *ten;
}

void EncounterScene::show_floating(const std::string& text)
{
    floating_text().text = text;
    child_of(day_loop(), "ten1").goto_and_play(2);
}

void EncounterScene::write_hpsc()
{
    auto* hpsc = day_loop().text("hpsc");
    MV_CHECK(hpsc, engine::clip_fault(day_loop(), "has no text field 'hpsc'"));
    hpsc->text = std::to_string(app_root().hp) + "/100";
}

void EncounterScene::describe(engine::FieldVisitor& v)
{
    v.field("hpp", hpp);
    v.field("kai", kai);
    v.field("flag", flag);
    v.field("iflag", iflag);
    for (int k = 1; k <= item_slot_count; ++k)
        v.field(item_slot_keys[k - 1], slot(k));
    v.field("appid", appid);
    if (m_row) {
        v.field(counter_key(), counter);
        // The row is constant: the runner sees a copy, so what it sets there
        // changes nothing. The visitor may keep the references it is given.
        m_shown_row = *m_row;
        v.field("drawIndex", m_shown_row.drawIndex);
        v.field("albumIndex", m_shown_row.albumIndex);
        v.field("winChance", m_shown_row.winChance);
        v.field("winHeal", m_shown_row.winHeal);
        v.field("weakItem", m_shown_row.weakItem);
        v.field("poseFrame", m_shown_row.poseFrame);
    }
}

}
