/*
 * Composes 2D transforms up the parent chain and picks the view through which a node is seen. A
 * node's canvas is its nearest CanvasLayer ancestor; without one, the current camera applies, held
 * as one id shared by the whole program. A camera claims that id on entering a tree when no other
 * holds it, and gives it up on leaving or dying.
 */
#include "engine/core/node2d.h"

#include "engine/core/camera2d.h"
#include "engine/core/canvas_layer.h"
#include "engine/core/parallax_layer.h"
#include "engine/math/mathf.h"
#include "engine/platform/display.h"

namespace eng {

Transform2D Node2D::global_transform() const {
    Transform2D t = transform();
    for (Node* p = parent(); p; p = p->parent()) {
        auto* p2 = dynamic_cast<Node2D*>(p);
        if (!p2) break;
        // Ancestors multiply on the left: with parent P and grandparent G the result is G * P *
        // local.
        t = p2->transform() * t;
    }
    return t;
}

void Node2D::set_global_position(Vec2 p) {
    auto* p2 = dynamic_cast<Node2D*>(parent());
    position = p2 ? p2->to_local(p) : p;
}

bool Node2D::is_visible_in_tree() const {
    if (!visible || !is_inside_tree()) return false;
    for (Node* p = parent(); p; p = p->parent()) {
        if (auto* p2 = dynamic_cast<Node2D*>(p); p2 && !p2->visible) return false;
        if (auto* l = dynamic_cast<CanvasLayer*>(p); l && !l->visible) return false;
    }
    return true;
}

CanvasLayer* Node2D::canvas_layer() const {
    for (Node* p = parent(); p; p = p->parent())
        if (auto* l = dynamic_cast<CanvasLayer*>(p)) return l;
    return nullptr;
}

Transform2D Node2D::canvas_transform() const {
    if (CanvasLayer* l = canvas_layer()) return l->transform();
    Camera2D* cam = Camera2D::current();
    return cam ? cam->view_transform(Display::get().logical_size()) : Transform2D{};
}

// ---------------------------------------------------------------- camera

namespace {
uint64_t g_current_camera = 0;
}

Camera2D::~Camera2D() {
    if (g_current_camera == id()) g_current_camera = 0;
}

void Camera2D::make_current() { g_current_camera = id(); }

bool Camera2D::is_current() const { return current() == this; }

Camera2D* Camera2D::current() {
    // node_by_id skips queued nodes, so a camera waiting to be freed stops being current at once
    // and another may claim the place. The cast holds because only make_current stores a non-zero
    // id.
    auto* c = static_cast<Camera2D*>(node_by_id(g_current_camera));
    return c && c->is_inside_tree() ? c : nullptr;
}

void Camera2D::_enter_tree() {
    if (!current()) make_current();
}

void Camera2D::_exit_tree() {
    if (g_current_camera == id()) g_current_camera = 0;
}

Vec2 Camera2D::view_corner(Vec2 view) const {
    Vec2 z{zoom.x != 0 ? zoom.x : 1.0f, zoom.y != 0 ? zoom.y : 1.0f};
    // Half the view in world units: 800 by 600 at zoom 2 reaches 200 by 150 from the centre.
    return view_center() - Vec2{view.x / (2 * z.x), view.y / (2 * z.y)};
}

Transform2D Camera2D::view_transform(Vec2 view) const {
    Vec2 c = view_center();
    Transform2D t;
    t.x = {zoom.x, 0};
    t.y = {0, zoom.y};
    t.origin = Vec2{view.x * 0.5f - c.x * zoom.x, view.y * 0.5f - c.y * zoom.y};
    return t;
}

// ---------------------------------------------------------------- parallax

Vec2 ParallaxLayer::screen_origin(Vec2 corner) const {
    return scroll_offset + drift - Vec2{corner.x * scroll_scale.x, corner.y * scroll_scale.y};
}

// An axis without a period is left unwrapped, so its drift keeps growing.
void ParallaxLayer::_process(double delta) {
    drift += autoscroll * static_cast<float>(delta);
    // Keep the drift inside one period so long runs never lose float precision.
    if (repeat_size.x > 0) drift.x = static_cast<float>(fposmod(drift.x, repeat_size.x));
    if (repeat_size.y > 0) drift.y = static_cast<float>(fposmod(drift.y, repeat_size.y));
}

}  // namespace eng
