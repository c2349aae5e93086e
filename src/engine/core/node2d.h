// A node with a 2D transform that can draw itself.
//
// Drawing is immediate: every visible Node2D's _draw() runs each frame with the canvas set to
// its global transform, its inherited modulate colour, its blend mode and its clip. Items on
// one canvas layer are drawn by z index, ties in tree order (parent before children, siblings
// in child order); a child with show_behind_parent draws before its parent.
#pragma once

#include <optional>

#include "engine/core/node.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/canvas.h"

namespace eng {

class CanvasLayer;

class Node2D : public Node {
public:
    using Node::Node;

    Vec2 position;
    float rotation = 0.0f;  // radians, clockwise on screen (y down)
    Vec2 scale{1.0f, 1.0f};
    int z_index = 0;
    bool z_as_relative = true;  // z adds to the parent's
    bool visible = true;
    Color modulate = WHITE;       // multiplies this node and its children
    Color self_modulate = WHITE;  // multiplies this node only
    BlendMode blend = BlendMode::Normal;
    // Drawn after the light pass: ignores the ambient tint and the point lights.
    bool unshaded = false;
    // Textures drawn as flat silhouettes of the draw colour.
    bool flat = false;
    bool show_behind_parent = false;
    // When set, this node and its children draw only inside this local rectangle.
    std::optional<Rect2> clip;

    Transform2D transform() const { return Transform2D::make(position, rotation, scale); }
    // Through the Node2D ancestors (a CanvasLayer or a plain node ends the chain).
    Transform2D global_transform() const;
    Vec2 global_position() const { return global_transform().origin; }
    void set_global_position(Vec2 p);
    Vec2 to_local(Vec2 global) const { return global_transform().affine_inverse().xform(global); }
    Vec2 to_global(Vec2 local) const { return global_transform().xform(local); }
    bool is_visible_in_tree() const;
    // The canvas layer this node draws on, or null for the world canvas.
    CanvasLayer* canvas_layer() const;
    // Transform from this node's canvas to target pixels (the camera for the world canvas).
    Transform2D canvas_transform() const;
    // Where this node's origin lands on the screen, in logical pixels.
    Vec2 screen_position() const { return canvas_transform().xform(global_position()); }

    // Nothing to do: every visible item is drawn every frame. Kept so callers read naturally.
    void queue_redraw() {}

    // Override _draw (declared by Node) to draw, in local coordinates.

    // A local rectangle that holds everything this node and its whole subtree draw (lights
    // included), when the node knows one. The drawer skips the subtree while that rectangle
    // lies wholly outside the view, so a big world costs only what is on screen. Nullopt (the
    // default): always visited.
    virtual std::optional<Rect2> cull_rect() const { return std::nullopt; }

    DrawKind draw_kind() const override { return DrawKind::Item; }
};

}  // namespace eng
