#pragma once
// Screen metrics on the desktop: the visible bounds are the stage area's
// size in pixels, the resolution is the monitor's (in device pixels), the
// stage is 640 x 960.

#include "platform/Screen.h"

namespace desktop {

class StageView;

class DesktopScreen final : public platform::Screen {
public:
    explicit DesktopScreen(const StageView& view)
        : m_view(view)
    {
    }

    platform::Size visible_bounds() const override;
    platform::Size resolution() const override;
    platform::Size stage_size() const override;

private:
    const StageView& m_view;
};

}
