// Plain records shared by the physics world and its callers.
//
// Conventions (the whole module keeps them):
// - World pixels, y grows downward, "up" is (0, -1).
// - A body has a position (its origin, wherever its owner keeps its own position, e.g. the feet)
//   and rectangles in coordinates relative to that origin. A mover collides as the bounding box
//   of its rectangles.
// - Two boxes collide only when they overlap by more than TOUCH_EPSILON on both axes: boxes that
//   merely touch (or overlap by float rounding) slide past each other freely.
// - A mover collides with a body when (mover.mask & body.layer) != 0; queries use their mask the
//   same way. Disabled bodies are invisible to every move and query.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vec2.h"

namespace eng {

using BodyId = uint32_t;
inline constexpr BodyId NO_BODY = 0;

inline constexpr Vec2 UP_DIRECTION{0.0f, -1.0f};

// Below this overlap (px) boxes count as touching, not overlapping. Large enough to absorb
// float rounding at room coordinates (a few thousand px), far below anything visible.
inline constexpr float TOUCH_EPSILON = 0.01f;

// How far a mover may have sunk into a one-way shape's top and still be lifted back onto it
// when it moves down (a default; each one-way shape can set its own).
inline constexpr float ONE_WAY_MARGIN = 1.0f;

enum class BodyKind {
    Static,      // terrain: never moves on its own
    Animatable,  // moved by code (moving platforms); carries the movers standing on it
    Kinematic,   // a mover: move_and_slide / move_and_collide
};

// One rectangle of a body, relative to the body's origin.
struct ShapeDef {
    Rect2 rect;
    // Blocks only movers coming down onto its top face from above it (within one_way_margin
    // of it), and rays going down into its top.
    bool one_way = false;
    float one_way_margin = ONE_WAY_MARGIN;
};

// One point where a move touched another body.
struct Contact {
    Vec2 position;            // middle of the touching edge segment
    Vec2 normal;              // unit, axis-aligned, pointing away from the collider
    BodyId body = NO_BODY;    // the collider
    uint64_t owner = 0;       // the collider's owner
    uint32_t layer = 0;       // the collider's layer at the time of the move
    Vec2 collider_velocity;   // the collider's velocity (moving platforms)

    bool is_floor() const { return normal.dot(UP_DIRECTION) > 0.5f; }
    bool is_ceiling() const { return normal.dot(UP_DIRECTION) < -0.5f; }
    bool is_wall() const { return !is_floor() && !is_ceiling(); }
};

// The first contact of a single move, with how far the body got.
struct Collision {
    Contact contact;
    Vec2 travel;     // the part of the motion that was made
    Vec2 remainder;  // the part that was not
};

// Tuning of a kinematic body's slide move.
struct MoverSettings {
    // After standing on the floor, a move that is not going up looks this far down and, on
    // finding floor, glues the body to it (walking down small steps keeps the floor).
    float floor_snap_length = 1.0f;
    // Slide iterations per move (each contact takes one).
    int max_slides = 4;
    // Add the platform's velocity to the body's velocity when it leaves a moving platform.
    bool inherit_platform_velocity = false;
};

// Outcome of move_and_slide, also kept per body as its "last slide".
struct SlideResult {
    Vec2 velocity;                 // the velocity with the parts into floors/walls/ceilings removed
    Vec2 travel;                   // how far the body really moved, platform carry included
    bool on_floor = false;
    bool on_wall = false;
    bool on_ceiling = false;
    Vec2 floor_normal;             // zero when not on the floor
    Vec2 wall_normal;              // zero when not on a wall
    BodyId floor_body = NO_BODY;   // what the body stands on (a moving one is preferred)
    Vec2 platform_velocity;        // the velocity of floor_body
    std::vector<Contact> contacts;  // every contact of the move, in order, snap included
};

struct RayQuery {
    Vec2 from;
    Vec2 to;
    uint32_t mask = 0xffffffffu;
    std::vector<uint64_t> exclude_owners;
    // One-way shapes are hit only by a ray going down into their top face.
    bool hit_one_way = true;
    // A ray that starts strictly inside a solid shape normally ignores that shape (it finds
    // the next surface out). With this set it reports a hit at its start instead: point =
    // from, zero normal, inside = true. One-way shapes never report such a hit.
    bool hit_from_inside = false;
};

struct RayHit {
    Vec2 point;
    Vec2 normal;      // zero for a hit from inside
    BodyId body = NO_BODY;
    uint64_t owner = 0;
    uint32_t layer = 0;
    float fraction = 0.0f;  // 0 at from, 1 at to
    bool inside = false;
};

// One body found by an overlap query.
struct BodyRef {
    BodyId body = NO_BODY;
    uint64_t owner = 0;
    uint32_t layer = 0;
    bool operator==(const BodyRef&) const = default;
};

}  // namespace eng
