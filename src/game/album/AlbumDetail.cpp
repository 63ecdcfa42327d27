#include "game/album/AlbumDetail.h"

#include "game/common/RecordKeys.h"

#include <cassert>
#include <string>

namespace game {

void AlbumDetail::enter(int state)
{
    clip().stop();
    if (state == 1)
        return;
    const int entry = state - 1;
    assert(entry >= 1 && entry <= entries);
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
