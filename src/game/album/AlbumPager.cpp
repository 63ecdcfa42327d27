#include "game/album/AlbumPager.h"

namespace game {

void AlbumPager::enter(int state)
{
    clip().stop();
    // leftBtn turns to the next page, rightBtn to the previous one.
    child("leftBtn").set_visible(state < pages);
    child("rightBtn").set_visible(state > 1);
}

}
