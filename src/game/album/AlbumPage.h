#pragma once
// One page of the album (`level1` to `level4`): the thumbnails `em1`.. of
// sixteen entries (five on the last page), unlocked once their win counter
// is 1 or more. State 1 is the active page, state 2 an inactive one; only the
// active page's thumbnails take clicks.

#include "game/common/GameBehavior.h"
#include "game/common/RecordKeys.h"

#include <array>
#include <string>

namespace game {

class AlbumScreen;

class AlbumPage final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    static constexpr int per_page = 16;
    static constexpr int entries = game::encounter_count;

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    // 1 to 4, from the instance name `levelK`.
    int page_number() const;
    // The album entry of the first thumbnail and the number of thumbnails.
    int first_entry() const { return per_page * (page_number() - 1) + 1; }
    int thumbnail_count() const;

    void em1Click();
    void em2Click();
    void em3Click();
    void em4Click();
    void em5Click();
    void em6Click();
    void em7Click();
    void em8Click();
    void em9Click();
    void em10Click();
    void em11Click();
    void em12Click();
    void em13Click();
    void em14Click();
    void em15Click();
    void em16Click();

    std::string appid;
    SaveRecord so;
    AlbumScreen* parentObject = nullptr;
    // The copies of the page's win counters, thumbnail j at index j - 1;
    // describe() names them by their keys (e17 ... on page 2).
    std::array<int, per_page> counters {};

private:
    void thumbnail_clicked(int j);
    engine::Clip& thumbnail(int j) const { return child("em" + std::to_string(j)); }
};

}
