#include "game/app/BootScreen.h"

#include "game/common/RecordKeys.h"
#include "game/common/ScreenMetrics.h"

namespace game {

void BootScreen::enter(int state)
{
    if (state == state_count)
        start_up();
}

void BootScreen::describe(engine::FieldVisitor& v)
{
    v.field("appid", appid);
    v.field("sh", sh);
    v.field("sw", sw);
    v.field("ssw", ssw);
    v.field("ssh", ssh);
    v.field("ss", ss);
    v.field("hh", hh);
    v.field("hhh", hhh);
    v.field("hhhh", hhhh);
    v.field("hhhhh", hhhhh);
    v.field("pad", pad);
    v.field("ps", ps);
    v.field("ct", ct);
}

void BootScreen::start_up()
{
    clip().stop();
    appid = application_id();
    so = open_record();
    device().audio.set_mix_with_others();
    if (device().social.supported())
        device().social.start();

    ScreenMetrics m = compute_metrics(device().screen, Fallbacks::StartUp);
    sh = m.sh;
    sw = m.sw;
    ssw = m.ssw;
    ssh = m.ssh;
    ss = m.ss;
    hh = m.hh;
    hhh = m.hhh;
    hhhh = m.hhhh;
    hhhhh = m.hhhhh;
    pad = m.pad;
    ps = m.ps;

    // Never written, not a number or below 1: the default.
    ct = so.read_real(record_keys::ct);
    if (!(ct >= 1)) {
        ct = default_ct;
        so.write(record_keys::ct, ct);
        so.flush();
    }

    so.write(record_keys::sh, sh);
    so.write(record_keys::sw, sw);
    so.write(record_keys::ssh, ssh);
    so.write(record_keys::ssw, ssw);
    so.write(record_keys::hhhh, hhhh);
    so.write(record_keys::hhhhh, hhhhh);
    so.write(record_keys::pad, pad);
    so.write(record_keys::ps, ps);
    so.flush();

    // Ends this clip; nothing of it is touched after.
    root().goto_and_stop("title");
}

}
