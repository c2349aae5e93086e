// Axis-aligned box geometry behind the physics world: swept boxes and rays against boxes.
// Everything here works in double so that room coordinates (a few thousand px) keep their
// sub-pixel detail while the world stores floats.
#pragma once

#include <optional>

#include "engine/math/vec2.h"

namespace eng::box {

struct Box {
    double l = 0, t = 0, r = 0, b = 0;
};

inline Box from_rect(const Rect2& rc) { return {rc.pos.x, rc.pos.y, rc.right(), rc.bottom()}; }
inline Box offset(const Box& bx, double dx, double dy) { return {bx.l + dx, bx.t + dy, bx.r + dx, bx.b + dy}; }

// Overlap by more than eps on both axes (touching boxes do not overlap).
inline bool overlaps(const Box& a, const Box& b, double eps) {
    return a.r > b.l + eps && a.l < b.r - eps && a.b > b.t + eps && a.t < b.b - eps;
}

enum Axis { AXIS_X = 0, AXIS_Y = 1 };

struct SweepHit {
    double entry = 0;  // fraction of the motion at which the overlap first exceeds eps
    Axis axis = AXIS_Y;  // the axis that entered last: the face that was hit
    bool started_inside = false;  // already overlapping at the start
};

// Box m moving by (dx, dy) against the still box s. Empty when the overlap never exceeds eps
// during the motion (fractions 0 to 1, the end included).
std::optional<SweepHit> sweep(const Box& m, double dx, double dy, const Box& s, double eps);

struct RayBoxHit {
    double t = 0;  // fraction along the ray; negative when it starts inside
    Axis axis = AXIS_Y;
    bool inside = false;
};

// Ray from p by d against box s. The ray hits when it enters the open box. A ray running
// exactly along an edge line counts as inside the box for its left and bottom edges, so a
// vertical ray down the seam of two boxes hits them, and a horizontal ray along a floor's
// top passes over it.
std::optional<RayBoxHit> ray(double px, double py, double dx, double dy, const Box& s);

}  // namespace eng::box
