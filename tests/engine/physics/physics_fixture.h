// A small world in the game's own terms: terrain on layer 1, one-way platforms on layer 2, a
// hero-sized mover (14 x 44, origin at the feet) on layer 4 that collides with both.
#pragma once

#include <gtest/gtest.h>

#include "engine/physics/physics_world.h"

namespace physics_test {

using namespace eng;

inline constexpr uint32_t TERRAIN = 1;
inline constexpr uint32_t PLATFORMS = 2;
inline constexpr uint32_t HERO = 4;
inline constexpr float STEP = 1.0f / 60.0f;
inline constexpr float GRAVITY = 980.0f;

class World : public ::testing::Test {
protected:
    PhysicsWorld w;
    MoverSettings hero_settings{3.0f, 4, false};

    BodyId terrain(Rect2 r, uint64_t owner = 1) {
        BodyId b = w.add_body(BodyKind::Static, {}, owner, TERRAIN, 0);
        w.add_shape(b, r);
        return b;
    }
    BodyId one_way(Rect2 r, uint64_t owner = 2) {
        BodyId b = w.add_body(BodyKind::Static, {}, owner, PLATFORMS, 0);
        w.add_shape(b, r, true, 2.0f);
        return b;
    }
    // A moving one-way board of 64 x 12 centred on c.
    BodyId moving_board(Vec2 c, uint64_t owner = 3) {
        BodyId b = w.add_body(BodyKind::Animatable, c, owner, PLATFORMS, 0);
        w.add_shape(b, Rect2(-32, -6, 64, 12), true);
        return b;
    }
    BodyId hero(Vec2 feet, uint64_t owner = 100) {
        BodyId b = w.add_body(BodyKind::Kinematic, feet, owner, HERO, TERRAIN | PLATFORMS);
        w.add_shape(b, Rect2(-7, -44, 14, 44));
        return b;
    }
    // One physics step of a body under gravity with a horizontal speed.
    SlideResult walk(BodyId b, float vx) {
        Vec2 v = w.last_slide(b).velocity;
        v.x = vx;
        v.y += GRAVITY * STEP;
        return w.move_and_slide(b, v, STEP, hero_settings);
    }
    // Lets a body fall until it stands (at most 2 s).
    void settle(BodyId b) {
        for (int i = 0; i < 120 && !w.last_slide(b).on_floor; ++i) walk(b, 0);
        ASSERT_TRUE(w.last_slide(b).on_floor);
        walk(b, 0);
    }
};

}  // namespace physics_test
