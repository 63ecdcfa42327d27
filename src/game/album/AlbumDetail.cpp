#include "game/album/AlbumDetail.h"

#include "engine/Check.h"
#include "game/common/RecordKeys.h"

#include <string>

namespace game {

void AlbumDetail::enter(int state)
{
    clip().stop();
    if (state == 1)
        return;
    const int entry = state - 1;
    MV_CHECK(entry <= entries, engine::clip_fault(clip(), "has more states than the album's entries and the cover"));
    appid = application_id();
    so = open_record();
    int& count = counters[static_cast<size_t>(entry - 1)];
    count = so.read_int(record_keys::win_counter(entry));
    text_field("kai").text = std::to_string(count) + "回";
}

void AlbumDetail::describe(engine::FieldVisitor& v)
{
    v.field("appid", appid);
    for (int n = 1; n <= entries; ++n)
        v.field(record_keys::win_counter(n), counters[static_cast<size_t>(n - 1)]);
}

}
