#pragma once
// Draws a clip into an opaque picture.

#include "platform/Picture.h"

namespace engine {
class Clip;
}

namespace platform {

class Capture {
public:
    virtual ~Capture() = default;
    // The clip in its own coordinates from (0, 0) to (width, height), on white,
    // cut at the edges.
    virtual Picture capture(const engine::Clip&, int width, int height) = 0;
};

}
