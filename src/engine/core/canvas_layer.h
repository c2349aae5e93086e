// A separate canvas drawn in layer order, not moved by the world camera.
#pragma once

#include "engine/core/node.h"
#include "engine/math/vec2.h"

namespace eng {

class CanvasLayer : public Node {
public:
    using Node::Node;
    // Draw order among canvases; the world canvas is layer 0 and draws first among equals.
    int layer = 1;
    bool visible = true;
    Vec2 offset;
    Vec2 scale{1.0f, 1.0f};
    Transform2D transform() const { return Transform2D::make(offset, 0.0f, scale); }
    DrawKind draw_kind() const override { return DrawKind::Layer; }
};

}  // namespace eng
