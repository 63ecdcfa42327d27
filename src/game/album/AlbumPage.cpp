#include "game/album/AlbumPage.h"

#include "engine/Check.h"
#include "game/album/AlbumScreen.h"
#include "game/common/RecordKeys.h"

#include <algorithm>
#include <string>

namespace game {

namespace {

using Handler = void (AlbumPage::*)();

// Click handlers take no argument, so each thumbnail needs a method of its own to tell which one
// was hit. Thumbnail j uses index j - 1, both when attaching and when detaching.
constexpr Handler thumbnail_handlers[AlbumPage::per_page] = {
    &AlbumPage::em1Click,
    &AlbumPage::em2Click,
    &AlbumPage::em3Click,
    &AlbumPage::em4Click,
    &AlbumPage::em5Click,
    &AlbumPage::em6Click,
    &AlbumPage::em7Click,
    &AlbumPage::em8Click,
    &AlbumPage::em9Click,
    &AlbumPage::em10Click,
    &AlbumPage::em11Click,
    &AlbumPage::em12Click,
    &AlbumPage::em13Click,
    &AlbumPage::em14Click,
    &AlbumPage::em15Click,
    &AlbumPage::em16Click,
};

}

int AlbumPage::page_number() const
{
    const std::string& n = clip().name();
    int k = n.size() == 6 && n.rfind("level", 0) == 0 ? n[5] - '0' : 0;
    MV_CHECK(k >= 1 && k <= 4, engine::clip_fault(clip(), "is an album page named other than level1 to level4"));
    return k;
}

// Page 4 starts at entry 49, so 53 - 49 + 1 leaves 5; earlier pages are capped at 16.
int AlbumPage::thumbnail_count() const { return std::min(per_page, entries - first_entry() + 1); }

void AlbumPage::enter(int state)
{
    clip().stop();
    const int count = thumbnail_count();
    if (state == 2) {
        for (int j = 1; j <= count; ++j)
            off_click(thumbnail(j), thumbnail_handlers[j - 1]);
        return;
    }

    appid = application_id();
    so = open_record();
    parentObject = clip().parent() ? clip().parent()->as<AlbumScreen>() : nullptr;
    MV_CHECK(parentObject, engine::clip_fault(clip(), "is an album page placed outside the AlbumScreen"));

    const int first = first_entry();
    for (int j = 1; j <= count; ++j)
        counters[static_cast<size_t>(j - 1)] = so.read_int(record_keys::win_counter(first + j - 1));
    // Unlocked thumbnails only ever go forward: a locked one keeps the look
    // it was made with.
    for (int j = 1; j <= count; ++j)
        if (counters[static_cast<size_t>(j - 1)] >= 1)
            thumbnail(j).goto_and_stop(2);
    for (int j = 1; j <= count; ++j)
        on_click(thumbnail(j), thumbnail_handlers[j - 1]);
}

void AlbumPage::describe(engine::FieldVisitor& v)
{
    v.field("appid", appid);
    const int first = first_entry();
    for (int j = 1; j <= thumbnail_count(); ++j)
        v.field(record_keys::win_counter(first + j - 1), counters[static_cast<size_t>(j - 1)]);
}

void AlbumPage::thumbnail_clicked(int j)
{
    // Locked thumbnails have handlers too, so the lock is enforced here, before the sound.
    if (counters[static_cast<size_t>(j - 1)] < 1)
        return;
    parentObject->playClickSound();
    // The detail shows entry N in state N + 1. Thumbnail 3 of page 2 is entry 17 + 2 = 19, hence
    // state 17 + 3 = 20.
    parentObject->phot().goto_and_stop(first_entry() + j);
}

void AlbumPage::em1Click() { thumbnail_clicked(1); }
void AlbumPage::em2Click() { thumbnail_clicked(2); }
void AlbumPage::em3Click() { thumbnail_clicked(3); }
void AlbumPage::em4Click() { thumbnail_clicked(4); }
void AlbumPage::em5Click() { thumbnail_clicked(5); }
void AlbumPage::em6Click() { thumbnail_clicked(6); }
void AlbumPage::em7Click() { thumbnail_clicked(7); }
void AlbumPage::em8Click() { thumbnail_clicked(8); }
void AlbumPage::em9Click() { thumbnail_clicked(9); }
void AlbumPage::em10Click() { thumbnail_clicked(10); }
void AlbumPage::em11Click() { thumbnail_clicked(11); }
void AlbumPage::em12Click() { thumbnail_clicked(12); }
void AlbumPage::em13Click() { thumbnail_clicked(13); }
void AlbumPage::em14Click() { thumbnail_clicked(14); }
void AlbumPage::em15Click() { thumbnail_clicked(15); }
void AlbumPage::em16Click() { thumbnail_clicked(16); }

}
