/*
 * Gathers the build header's configured values into the one Settings object handed to the game.
 */
#include "game/common/Settings.h"

#include "morvaletzu/BuildSettings.h"

namespace game {

Settings build_settings()
{
    return {
        .app_id = MORVALETZU_APP_ID,
        .server = MORVALETZU_SERVER,
        .share_link = MORVALETZU_SHARE_LINK,
        .line_share_link = MORVALETZU_LINE_SHARE_LINK,
    };
}

}
