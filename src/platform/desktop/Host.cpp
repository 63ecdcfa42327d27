#include "platform/desktop/Host.h"

#include "engine/Stage.h"

#include <optional>

namespace desktop {

void Host::deliver(const std::function<void()>& notice)
{
    {
        std::optional<engine::Stage::Dispatch> dispatch;
        if (m_stage)
            dispatch.emplace(*m_stage);
        notice();
    }
    if (m_redraw)
        m_redraw();
}

}
