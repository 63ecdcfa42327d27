/*
 * A two-state button driven by its own clip: the entry to each state attaches the handlers that
 * lead to the other, and a press opens the policy page before the clip moves on.
 */
#include "game/services/PrivacyLink.h"

#include "game/services/ServerPages.h"

namespace game {

using engine::PointerEvent;

void PrivacyLink::enter(int state)
{
    clip().stop();
    if (state == off_state) {
        clip().add_handler(PointerEvent::Press, this, &PrivacyLink::MouseDownFunc);
    } else if (state == on_state) {
        clip().add_handler(PointerEvent::Release, this, &PrivacyLink::MouseUpFunc);
        clip().add_handler(PointerEvent::RollOut, this, &PrivacyLink::MouseRollOutFunc);
    }
}

void PrivacyLink::MouseDownFunc()
{
    // Taken off before the move, because the entry to "off" attaches it anew on each return and a
    // press should open the page once.
    clip().remove_handler(PointerEvent::Press, this, &PrivacyLink::MouseDownFunc);
    seni();
    clip().goto_and_stop("on");
}

// Each of the two ways back leaves the other's handler attached; it finds the
// clip already on "off" and so changes nothing.
void PrivacyLink::MouseUpFunc()
{
    clip().remove_handler(PointerEvent::Release, this, &PrivacyLink::MouseUpFunc);
    clip().goto_and_stop("off");
}

void PrivacyLink::MouseRollOutFunc()
{
    clip().remove_handler(PointerEvent::RollOut, this, &PrivacyLink::MouseRollOutFunc);
    clip().goto_and_stop("off");
}

void PrivacyLink::seni()
{
    device().opener.open(privacy_policy_address(settings(), device().system.platform_name()), "_self");
}

}
