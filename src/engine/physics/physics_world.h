// The AABB physics world: static terrain, one-way shapes, moving platforms that carry their
// riders, kinematic movers (collide, slide, test) and queries (rays, rect and point overlaps).
//
// The conventions are those of physics_types.h. Besides them:
// - Ids are never reused; every call with an unknown or removed id is a harmless no-op (or
//   answers "nothing").
// - Only Kinematic bodies move by move_and_collide / move_and_slide; only Animatable ones by
//   move_platform. set_position teleports any body.
// - A mover that finds itself overlapping a solid shape (after a teleport, a mask change, a
//   shape added on top of it) is first pushed out along the shortest way; shapes it still
//   overlaps after that are ignored by the move, so it can never get stuck.
// - Results never depend on hash order: candidates are always tested in (body, shape) order and
//   ties go to the lower id.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "engine/math/vec2.h"
#include "engine/physics/box_math.h"
#include "engine/physics/physics_types.h"
#include "engine/physics/shape_grid.h"

namespace eng {

class PhysicsWorld {
public:
    PhysicsWorld() = default;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;
    PhysicsWorld(PhysicsWorld&&) = default;
    PhysicsWorld& operator=(PhysicsWorld&&) = default;

    // ---- bodies ----
    BodyId add_body(BodyKind kind, Vec2 position, uint64_t owner = 0, uint32_t layer = 1,
                    uint32_t mask = 0);
    // Adds a rectangle (relative to the body's origin; a negative size is normalised). Returns
    // its index within the body, or -1 for an unknown body.
    int add_shape(BodyId id, const ShapeDef& shape);
    int add_shape(BodyId id, Rect2 rect, bool one_way = false, float one_way_margin = ONE_WAY_MARGIN);
    void remove_body(BodyId id);
    bool has_body(BodyId id) const;

    void set_enabled(BodyId id, bool enabled);
    bool is_enabled(BodyId id) const;
    void set_layer(BodyId id, uint32_t layer);
    void set_mask(BodyId id, uint32_t mask);
    uint32_t layer(BodyId id) const;
    uint32_t mask(BodyId id) const;
    uint64_t owner(BodyId id) const;

    // Teleport: no collision, no carry. A mover forgets what it stood on.
    void set_position(BodyId id, Vec2 position);
    Vec2 position(BodyId id) const;
    // The body's own velocity: a platform's from its last move_platform, a mover's from its
    // last slide, zero for static bodies.
    Vec2 velocity(BodyId id) const;
    // Bounding box of the body's shapes in world coordinates (empty without shapes).
    Rect2 bounds(BodyId id) const;

    // Moves an Animatable body to new_pos over dt seconds: its velocity becomes the motion over
    // dt (zero when dt <= 0), and every kinematic body that stood on it after its last slide is
    // carried by the same motion, stopping at what it would hit (the platform itself aside).
    void move_platform(BodyId id, Vec2 new_pos, float dt);

    // ---- movers (Kinematic bodies) ----
    // One straight move; stops at the first contact. With test_only the body stays put.
    std::optional<Collision> move_and_collide(BodyId id, Vec2 motion, bool test_only = false);
    // Moves by velocity x dt, sliding along what it touches; see SlideResult. A dt <= 0 (or not
    // finite) makes no motion but still finds the floor by the snap.
    SlideResult move_and_slide(BodyId id, Vec2 velocity, float dt, const MoverSettings& settings = {});
    // Would this motion, from the body's position or from `from`, hit something? Starting
    // inside a solid shape counts as a hit.
    bool test_move(BodyId id, Vec2 motion, std::optional<Vec2> from = std::nullopt) const;
    // The result of the body's last move_and_slide (empty before the first one).
    const SlideResult& last_slide(BodyId id) const;

    // ---- queries ----
    // The nearest hit along the segment (see RayQuery). A ray running exactly along a box's
    // edge line counts as inside the box for its left and bottom edges: a vertical ray down
    // the seam of two boxes hits them, a horizontal ray along a floor's top passes over it.
    // Equal fractions go to the lower body id.
    std::optional<RayHit> ray(const RayQuery& query) const;
    // Bodies with a shape overlapping the rect by more than TOUCH_EPSILON on both axes.
    std::vector<BodyRef> overlap_rect(const Rect2& rect, uint32_t mask = 0xffffffffu) const;
    // Bodies with a shape containing the point (far edges open, like Rect2::has_point).
    std::vector<BodyRef> overlap_point(Vec2 point, uint32_t mask = 0xffffffffu) const;

private:
    struct Shape {
        Rect2 rect;   // relative to the origin
        Rect2 world;  // where the grid has it (non-kinematic bodies)
        bool one_way = false;
        float one_way_margin = ONE_WAY_MARGIN;
    };
    struct Body {
        BodyId id = NO_BODY;
        BodyKind kind = BodyKind::Static;
        Vec2 pos;
        uint64_t owner = 0;
        uint32_t layer = 0, mask = 0;
        bool enabled = true;
        std::vector<Shape> shapes;
        Rect2 local_bounds;  // union of the shapes
        Vec2 velocity;
        SlideResult last;
        Vec2 pending_carry;  // carried by platforms since the last slide
    };
    // One shape that blocks the current mover, in world coordinates.
    struct Candidate {
        ShapeKey key;
        const Body* body;
        box::Box world;
        bool one_way;
        double margin;
    };
    struct Sweep {
        Vec2 travel;
        Vec2 remainder;
        std::vector<Contact> contacts;  // the first one is the hit; the others touch with it
    };

    Body* find(BodyId id);
    const Body* find(BodyId id) const;
    bool in_grid(const Body& b) const { return b.kind != BodyKind::Kinematic; }
    void grid_insert(Body& b);
    void grid_remove(Body& b);

    // The shapes that could block a mover with this mask inside area (enabled, other bodies,
    // layer in mask, not `skip`), sorted by key.
    void gather(const Body& mover, const Rect2& area, BodyId skip, std::vector<Candidate>& out) const;
    Vec2 recover(const Body& mover, Vec2 pos, BodyId skip) const;
    Sweep sweep(const Body& mover, Vec2 pos, Vec2 motion, BodyId skip) const;
    Contact make_contact(const Candidate& c, const box::Box& at, box::Axis axis, Vec2 normal) const;
    // Slides a mover by motion from its position without recording anything (platform carry).
    Vec2 carry(Body& rider, Vec2 motion, BodyId platform);
    // The enabled bodies in mask with a shape near area for which touches(shape's world rect)
    // holds, one entry per body, sorted by id.
    std::vector<BodyRef> overlapping(const Rect2& area, uint32_t mask,
                                     const std::function<bool(const Rect2&)>& touches) const;

    std::vector<std::unique_ptr<Body>> bodies_;  // index = id - 1; null once removed
    std::vector<BodyId> kinematic_;              // sorted
    ShapeGrid grid_;
    mutable std::vector<ShapeKey> scratch_;
};

}  // namespace eng
