// Moving platforms: riders carried along both axes in either step order, stopped by walls and
// ceilings, released on a jump, and the platform's velocity at a zero time step.
#include <cmath>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

struct CarryCase {
    std::string name;
    Vec2 per_step;    // the platform's motion each step
    bool hero_first;  // the hero's step runs before the platform's
};

TEST_F(World, RidersAreCarriedAlongWithTheirPlatform) {
    const std::vector<CarryCase> cases = {
        {"right", {2, 0}, false},        {"left, hero first", {-2, 0}, true},
        {"up", {0, -1.7f}, false},       {"up, hero first", {0, -1.7f}, true},
        {"down", {0, 1.7f}, false},      {"down fast", {0, 8}, false},
        {"down fast, hero first", {0, 8}, true}, {"diagonal", {3, -3}, false},
    };
    for (const CarryCase& c : cases) {
        SCOPED_TRACE(c.name);
        w = PhysicsWorld{};
        BodyId board = moving_board({0, 0});
        BodyId h = hero({5, -8});
        settle(h);
        Vec2 bp = w.position(board);
        for (int i = 0; i < 60; ++i) {
            SlideResult r;
            if (c.hero_first) r = walk(h, 0);
            bp += c.per_step;
            w.move_platform(board, bp, STEP);
            if (!c.hero_first) r = walk(h, 0);
            ASSERT_TRUE(r.on_floor) << "step " << i;
            ASSERT_EQ(r.floor_body, board);
            if (i > 0 || !c.hero_first) {  // a hero stepping first sees the platform's last move
                ASSERT_NEAR(r.platform_velocity.x, c.per_step.x / STEP, 0.05f);
                ASSERT_NEAR(r.platform_velocity.y, c.per_step.y / STEP, 0.05f);
            }
            ASSERT_NEAR(w.position(h).x, 5 + bp.x, 0.02f) << "step " << i;
            ASSERT_NEAR(w.position(h).y, bp.y - 6, 0.02f) << "feet on the board's top, step " << i;
            if (i > 0) {
                ASSERT_NEAR(r.travel.x, c.per_step.x, 0.02f) << "the carry counts as travel";
                ASSERT_NEAR(r.travel.y, c.per_step.y, 0.02f);
            }
        }
    }
}

TEST_F(World, TheGamesSwingingPlatformsKeepTheirRiderAllTheWay) {
    const float amplitude = 96, period = 6;
    for (bool vertical : {false, true}) {
        SCOPED_TRACE(vertical ? "vertical" : "horizontal");
        w = PhysicsWorld{};
        const Vec2 base{400, 200};
        BodyId board = moving_board(base);
        BodyId h = hero({base.x - 10, base.y - 7});
        settle(h);
        double t = 0;
        for (int i = 0; i < 360; ++i) {
            t += STEP;
            float d = float(std::sin(2 * M_PI * t / period) * amplitude);
            w.move_platform(board, base + (vertical ? Vec2{0, d} : Vec2{d, 0}), STEP);
            SlideResult r = walk(h, 0);
            ASSERT_TRUE(r.on_floor) << i;
            ASSERT_NEAR(w.position(h).y, w.position(board).y - 6, 0.05f) << i;
            ASSERT_NEAR(w.position(h).x - w.position(board).x, -10, 0.05f) << i;
        }
    }
}

TEST_F(World, ACarriedRiderStopsAtWallsAndCeilingsInsteadOfEnteringThem) {
    BodyId board = moving_board({0, 0});
    terrain(Rect2(60, -100, 20, 94));    // a wall whose foot is just above the board's top
    terrain(Rect2(-200, -300, 40, 10));  // a ceiling far to the left, bottom y = -290
    BodyId h = hero({0, -7});
    settle(h);
    for (int i = 1; i <= 40; ++i) {
        w.move_platform(board, {2.0f * i, 0}, STEP);
        walk(h, 0);
        ASSERT_NEAR(w.position(h).x, std::min(2.0f * i, 53.0f), 0.02f) << i;
        ASSERT_TRUE(w.last_slide(h).on_floor);
    }
    // Bring it under the ceiling and lift it: the rider's head stops at y = -290.
    w.set_position(board, {-180, 0});
    w.set_position(h, {-180, -6});
    settle(h);
    float y = 0;
    for (int i = 0; i < 200; ++i) {
        // Not a divisor of the 240 px gap: the last carry is cut short and the board ends less
        // than its margin above the rider's feet; lifting him back would put his head in.
        y -= 1.3f;
        w.move_platform(board, {-180, y}, STEP);
        walk(h, 0);
        ASSERT_GE(w.position(h).y - 44, -290.0f - TOUCH_EPSILON) << "never inside the ceiling, step " << i;
        ASSERT_TRUE(std::isfinite(w.position(h).y));
    }
}

TEST_F(World, JumpingOffLeavesThePlatformBehind) {
    struct C {
        std::string name;
        bool inherit;
        float vx_after;
    };
    for (const C& c : {C{"own speed only", false, 0}, C{"platform speed inherited", true, 120}}) {
        SCOPED_TRACE(c.name);
        w = PhysicsWorld{};
        BodyId board = moving_board({0, 0});
        BodyId h = hero({0, -7});
        hero_settings.inherit_platform_velocity = c.inherit;
        settle(h);
        w.move_platform(board, {2, 0}, STEP);
        walk(h, 0);
        SlideResult r = w.move_and_slide(h, {0, -400}, STEP, hero_settings);
        EXPECT_FALSE(r.on_floor);
        EXPECT_NEAR(r.velocity.x, c.vx_after, 1e-3);
        EXPECT_NEAR(r.velocity.y, -400, 1e-3);
        const Vec2 airborne = w.position(h);
        w.move_platform(board, {4, 0}, STEP);
        EXPECT_EQ(w.position(h), airborne) << "no longer a rider";
    }
}

TEST_F(World, ZeroStepPlatformMoveHasNoVelocityButStillCarries) {
    BodyId board = moving_board({0, 0});
    BodyId h = hero({0, -7});
    settle(h);
    w.move_platform(board, {3, 0}, 0.0f);
    EXPECT_EQ(w.velocity(board), Vec2{});
    EXPECT_NEAR(w.position(h).x, 3.0f, 1e-3);
    SlideResult r = walk(h, 0);
    EXPECT_EQ(r.platform_velocity, Vec2{});
    ASSERT_FALSE(r.contacts.empty());
    EXPECT_EQ(r.contacts[0].collider_velocity, Vec2{});
    w.move_platform(board, {6, 0}, STEP);
    r = walk(h, 0);
    EXPECT_NEAR(r.contacts[0].collider_velocity.x, 180.0f, 1e-2);
}

TEST_F(World, RemovingAPlatformDropsItsRider) {
    BodyId board = moving_board({0, 0});
    BodyId h = hero({0, -7});
    settle(h);
    w.remove_body(board);
    w.move_platform(board, {10, 0}, STEP);  // gone: nothing happens
    EXPECT_FALSE(walk(h, 0).on_floor);
    EXPECT_NEAR(w.position(h).x, 0.0f, 1e-3);
}

}  // namespace
}  // namespace physics_test
