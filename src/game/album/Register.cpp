#include "game/Registrar.h"

#include "game/album/AlbumDetail.h"
#include "game/album/AlbumDetailBack.h"
#include "game/album/AlbumPage.h"
#include "game/album/AlbumPager.h"
#include "game/album/AlbumScreen.h"

namespace game {

void register_album_classes(Registrar& r)
{
    r.add<AlbumScreen>("AlbumScreen",
        { .children = { { "level1", "AlbumPage" }, { "level2", "AlbumPage" }, { "level3", "AlbumPage" }, { "level4", "AlbumPage" },
              { "st", "AlbumPager" }, { "phot", "AlbumDetail" }, "backBtn", "twittBtn", "lineBtn", { "iconad", "IconAdSlot" } },
            .min_states = 1,
            .labels = {} });
    r.add<AlbumPager>("AlbumPager", { .children = { "leftBtn", "rightBtn" }, .min_states = AlbumPager::pages, .labels = {} });
    // The last page holds five thumbnails; the others sixteen, which the page
    // looks up by name as it enters its states.
    r.add<AlbumPage>("AlbumPage", { .children = { "em1", "em2", "em3", "em4", "em5" }, .min_states = 2, .labels = {} });
    r.add<AlbumDetail>("AlbumDetail", { .children = { "kai", { "back", "AlbumDetailBack" } }, .min_states = AlbumDetail::entries + 1, .labels = {} });
    r.add<AlbumDetailBack>("AlbumDetailBack", { .children = { "backBtn" }, .min_states = 2, .labels = {} });
}

}
