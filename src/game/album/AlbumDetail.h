#pragma once
// The album's detail `phot`: state 1 is closed, state N + 1 shows entry N
// with its win count in `kai` ("3回"), read when the entry is opened. Every
// entry state holds the back control `back`.

#include "game/common/GameBehavior.h"
#include "game/common/RecordKeys.h"

#include <array>
#include <string>

namespace game {

class AlbumDetail final : public GameBehavior {
public:
    using GameBehavior::GameBehavior;

    static constexpr int entries = game::encounter_count;

    void enter(int state) override;
    void describe(engine::FieldVisitor&) override;

    std::string appid;
    SaveRecord so;
    // Copies of e1 ... e53, entry N at index N - 1.
    std::array<int, entries> counters {};
};

}
