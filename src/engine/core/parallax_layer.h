// A parallax layer of the world canvas: its content is drawn at a base offset minus the
// camera's top-left corner times a scroll factor per axis (0 stays on the screen, 1 moves with
// the world), repeated with a period when one is given, plus a constant drift over time.
#pragma once

#include "engine/core/node2d.h"

namespace eng {

class ParallaxLayer : public Node2D {
public:
    using Node2D::Node2D;
    Vec2 scroll_scale{1.0f, 1.0f};
    Vec2 scroll_offset;  // base offset in screen pixels
    Vec2 repeat_size;    // period per axis; 0 = no repetition on that axis
    Vec2 autoscroll;     // drift in pixels per second
    Vec2 drift;          // accumulated drift (advances in _process)

    // Screen-space origin of the first copy for a view whose top-left world corner is `corner`.
    Vec2 screen_origin(Vec2 corner) const;
    DrawKind draw_kind() const override { return DrawKind::Parallax; }

protected:
    void _process(double delta) override;
};

}  // namespace eng
