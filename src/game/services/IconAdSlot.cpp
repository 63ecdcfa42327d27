#include "game/services/IconAdSlot.h"

#include "engine/Check.h"
#include "game/services/SlotMetrics.h"

#include <cmath>

namespace game {

namespace {

constexpr const char* adm_symbol = "Adm";

// Cuts the fraction off toward zero; a value beyond the integers (an absurd
// screen) stops at their ends rather than overflowing.
int cut_to_int(double v)
{
    if (v >= 2147483647.0)
        return 2147483647;
    if (v <= -2147483648.0)
        return -2147483647 - 1;
    return static_cast<int>(std::trunc(v));
}

}

IconAdSlot::IconAdSlot(Context& ctx)
    : GameBehavior(ctx)
    , m_icon4(*this, ctx.device, ctx.settings)
{
}

void IconAdSlot::enter(int state)
{
    if (state == shown_state)
        show();
    else if (state == ended_state)
        end();
}

void IconAdSlot::describe(engine::FieldVisitor& v) { v.field("i2y", i2y); }

void IconAdSlot::show()
{
    clip().stop();
    auto m = slot_metrics(device().screen);
    parentObject = clip().parent();
    // The album places the share buttons before this slot, so they stand when
    // it sets itself up, before the album's own setup runs.
    double buttons_y = 26;
    if (m.wide()) {
        i2y = 15;
    } else {
        i2y = cut_to_int(-(m.hhhh - 15));
        buttons_y = -(m.hhhh - 26);
    }
    for (const char* name : { "twittBtn", "lineBtn" }) {
        auto* button = parentObject ? parentObject->child(name) : nullptr;
        MV_CHECK(button, engine::clip_fault(clip(), "is an icon ad whose parent has no '" + std::string(name) + "'"));
        button->set_y(buttons_y);
    }

    adm4_mc = &clip().add_child(adm_symbol, "adm4_mc");
    adm4_mc->set_x(icon_x);
    adm4_mc->set_y(i2y);

    m_icon4.open("ad9.html", { icon_x, static_cast<double>(i2y), 160, 120 },
        { [this] { onComplete4(); }, [this](const std::string& url) { update4(url); }, [this] { onError4(); } });
}

void IconAdSlot::end()
{
    clip().stop();
    m_icon4.dispose();
    if (adm4_mc) {
        clip().remove_child(*adm4_mc);
        adm4_mc = nullptr;
    }
}

void IconAdSlot::onComplete4() { m_icon4.start_catching(); }

void IconAdSlot::update4(const std::string& url) { m_icon4.open_outside(url); }

// The Adm clip stays: only the album's leaving removes it.
void IconAdSlot::onError4() { m_icon4.dispose(); }

}
