// The world camera: the view's centre follows the camera's global position plus its offset.
#pragma once

#include "engine/core/node2d.h"

namespace eng {

class Camera2D : public Node2D {
public:
    using Node2D::Node2D;
    ~Camera2D() override;

    Vec2 offset;
    Vec2 zoom{1.0f, 1.0f};  // above 1 enlarges the world

    void make_current();
    bool is_current() const;
    // The camera that draws the world now, or null (then the world is drawn untransformed).
    static Camera2D* current();

    // World position of the view's centre and of its top-left corner, for a view of `view` pixels.
    Vec2 view_center() const { return global_position() + offset; }
    Vec2 view_corner(Vec2 view) const;
    // World -> target pixels for a view of `view` pixels.
    Transform2D view_transform(Vec2 view) const;

protected:
    void _enter_tree() override;
    void _exit_tree() override;
};

}  // namespace eng
