// World lighting: an ambient tint over the world canvas and additive point lights.
#pragma once

#include "engine/core/node.h"
#include "engine/core/node2d.h"
#include "engine/render/texture.h"

namespace eng {

// The ambient tint of the world canvas: everything lit is multiplied by `color`.
class CanvasModulate : public Node {
public:
    using Node::Node;
    Color color = WHITE;
    bool visible = true;
    DrawKind draw_kind() const override { return DrawKind::Modulate; }
};

// An additive point light shaped by a texture centred on the node.
class PointLight2D : public Node2D {
public:
    using Node2D::Node2D;
    TexturePtr texture;
    float texture_scale = 1.0f;
    Color color = WHITE;
    float energy = 1.0f;
    bool enabled = true;
    Vec2 offset;
    DrawKind draw_kind() const override { return DrawKind::Light; }
};

}  // namespace eng
