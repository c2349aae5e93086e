// Kinematic movers: landing, walls, ceilings, one-way platforms, seams between touching boxes,
// floor snap, tests of a move, overlaps pushed out, and a zero time step.
#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "physics_fixture.h"

namespace physics_test {
namespace {

// A floor (top y = 100), a wall to the right (left face x = 200) and a ceiling slab to the
// left (bottom y = -80, from x = -300 to -100).
class Room : public World {
protected:
    // googletest builds a new fixture and calls SetUp for each TEST_F, so bodies added by one test
    // never reach the next.
    void SetUp() override {
        terrain(Rect2(-500, 100, 1000, 50));
        // The wall spans y = -200 to 100, so its foot meets the floor's top and leaves no gap in
        // the corner.
        terrain(Rect2(200, -200, 50, 300));
        terrain(Rect2(-300, -100, 200, 20));
    }
};

// Positions are the middle of the hero's feet, with y growing downwards. The expected stops show
// its size: 7 px to each side (wall at 200, stop at 193) and 44 px tall (ceiling at -80, stop at
// -36).
struct SlideCase {
    std::string name;
    Vec2 start, velocity;
    Vec2 end, end_velocity;
    bool floor, wall, ceiling;
    Vec2 normal;  // of the first contact (zero: no contact)
};

// Velocities are in px per second and one STEP is a sixtieth: 600 asks for 10 px. Falling from y =
// 95, the hero uses 5 px and is stopped at 100, losing only the blocked part of its velocity, so a
// run of 120 still covers its 2 px.
TEST_F(Room, SlideStopsAtFloorsWallsAndCeilingsAndRemovesTheBlockedVelocity) {
    const std::vector<SlideCase> cases = {
        {"falls onto the floor", {0, 95}, {0, 600}, {0, 100}, {0, 0}, true, false, false, {0, -1}},
        {"lands while running", {0, 95}, {120, 600}, {2, 100}, {120, 0}, true, false, false, {0, -1}},
        {"runs into the wall", {185, 100}, {600, 0}, {193, 100}, {0, 0}, false, true, false, {-1, 0}},
        {"falls along the wall", {185, 50}, {600, 300}, {193, 55}, {0, 300}, false, true, false, {-1, 0}},
        {"jumps into the ceiling", {-200, -30}, {0, -600}, {-200, -36}, {0, 0}, false, false, true, {0, 1}},
        {"ceiling keeps the run", {-200, -30}, {60, -600}, {-199, -36}, {60, 0}, false, false, true, {0, 1}},
        {"runs on the floor without touching it", {0, 100}, {300, 0}, {5, 100}, {300, 0}, false, false, false, {}},
        {"slides under the ceiling's edge", {-95, -36}, {120, -60}, {-93, -36}, {120, 0}, false, false, true, {0, 1}},
    };
    for (const SlideCase& c : cases) {
        SCOPED_TRACE(c.name);
        // A new body per case means no floor state is carried over from the previous slide.
        BodyId h = hero(c.start);
        SlideResult r = w.move_and_slide(h, c.velocity, STEP, hero_settings);
        EXPECT_NEAR(w.position(h).x, c.end.x, 1e-3);
        EXPECT_NEAR(w.position(h).y, c.end.y, 1e-3);
        EXPECT_NEAR(r.velocity.x, c.end_velocity.x, 1e-3);
        EXPECT_NEAR(r.velocity.y, c.end_velocity.y, 1e-3);
        // The hero that runs at y = 100 stands exactly on the floor, yet a fresh body moving
        // purely sideways must report no contact and no floor. Tests that need on_floor while
        // walking call settle() first.
        EXPECT_EQ(r.on_floor, c.floor);
        EXPECT_EQ(r.on_wall, c.wall);
        EXPECT_EQ(r.on_ceiling, c.ceiling);
        if (c.normal == Vec2{}) {
            EXPECT_TRUE(r.contacts.empty());
        } else {
            // This has to be an ASSERT, since indexing an empty contact list below would be
            // undefined behaviour.
            ASSERT_FALSE(r.contacts.empty());
            EXPECT_EQ(r.contacts[0].normal, c.normal);
            EXPECT_EQ(r.contacts[0].layer, TERRAIN);
        }
        if (c.wall) {
            EXPECT_EQ(r.wall_normal, c.normal);
        }
        if (c.floor) {
            EXPECT_EQ(r.floor_normal, (Vec2{0, -1}));
        }
        EXPECT_EQ(r.travel, w.position(h) - c.start);
        // The result is also kept per body, and later tests read it through last_slide() after
        // walk() or settle().
        EXPECT_EQ(w.last_slide(h).on_floor, r.on_floor);
        w.remove_body(h);
    }
}

TEST_F(Room, ContactPointIsTheMiddleOfTheTouchingEdge) {
    BodyId h = hero({-495, 90});  // overhangs the floor's left end by 2 px
    // The hero spans x = -502 to -488 and the floor begins at -500, so they share -500 to -488,
    // whose middle is -494. The 15 px asked for are more than the 10 px of free fall.
    SlideResult r = w.move_and_slide(h, {0, 900}, STEP, hero_settings);
    ASSERT_EQ(r.contacts.size(), 1u);
    EXPECT_NEAR(r.contacts[0].position.x, -494.0f, 1e-3);
    EXPECT_NEAR(r.contacts[0].position.y, 100.0f, 1e-3);
    // Against the wall, the touching segment is the hero's whole height.
    w.set_position(h, {185, 100});
    // The feet are at y = 100 and the head at 56, all of it beside the wall, so the middle of the
    // contact is 78.
    r = w.move_and_slide(h, {600, 0}, STEP, hero_settings);
    ASSERT_FALSE(r.contacts.empty());
    EXPECT_NEAR(r.contacts[0].position.x, 200.0f, 1e-3);
    EXPECT_NEAR(r.contacts[0].position.y, 78.0f, 1e-3);
}

// A floor and a wall made of many touching boxes, the way merged tiles come out of a map.
struct SeamCase {
    std::string name;
    float origin_x;  // far from the world origin, floats get coarse
    float vx;
};

// Walking along boxes with level tops must be like walking on one slab: a side face caught at a
// seam would show up as a wall contact, a non-floor normal or lost distance.
TEST_F(World, FloorOfTouchingBoxesNeverSnagsOnSeams) {
    for (const SeamCase& c : {SeamCase{"right near origin", 0, 150}, SeamCase{"left near origin", 0, -150},
                              SeamCase{"right far away", 3000.3f, 150}, SeamCase{"fast left far away", 5000.7f, -600}}) {
        SCOPED_TRACE(c.name);
        w = PhysicsWorld{};  // a clean world per case
        // The tops are all at y = 320 while the heights cycle through 32, 64 and 96, so neighbours
        // differ in shape but not in walking surface.
        for (int i = 0; i < 64; ++i) terrain(Rect2(c.origin_x + 32.0f * i, 320, 32, 32 + (i % 3) * 32));
        // Starting near the middle of the 2048 px floor leaves room both ways; the fastest case
        // covers 600 px in its 60 steps and crosses at least 18 seams.
        BodyId h = hero({c.origin_x + 32 * 32 + 5, 320});
        settle(h);
        const float x0 = w.position(h).x;
        for (int i = 1; i <= 60; ++i) {
            SlideResult r = walk(h, c.vx);
            ASSERT_TRUE(r.on_floor) << "step " << i;
            ASSERT_FALSE(r.on_wall) << "step " << i;
            for (const Contact& ct : r.contacts) ASSERT_TRUE(ct.is_floor()) << "step " << i;
            ASSERT_NEAR(w.position(h).y, 320.0f, 0.02f);
            // Comparing with the whole distance since x0, rather than step by step, also catches
            // small losses that add up. The tolerance leaves room for rounding: near x = 6000
            // neighbouring floats are about 0.0005 apart.
            ASSERT_NEAR(w.position(h).x, x0 + c.vx * STEP * i, 0.05f) << "step " << i;
        }
    }
}

TEST_F(World, WallOfStackedBoxesLetsAMoverSlideDownFreely) {
    // The boxes form one face at x = 64 from y = -320 to 320. The hero's right side is at 57 + 7 =
    // 64, so it touches from the start.
    for (int i = 0; i < 20; ++i) terrain(Rect2(64, -320 + 32.0f * i, 32, 32));
    BodyId h = hero({57, -200});  // touching the wall's left face
    float y0 = w.position(h).y;
    float vy = 0;
    for (int i = 0; i < 30; ++i) {
        vy += GRAVITY * STEP;
        // The push of 200 into the wall is asked for anew each step and must be lost, while vy
        // passes through whole. A box's top edge taken for a floor would stop the fall.
        SlideResult r = w.move_and_slide(h, {200, vy}, STEP, hero_settings);
        ASSERT_TRUE(r.on_wall) << i;
        ASSERT_FALSE(r.on_floor || r.on_ceiling) << i;
        ASSERT_NEAR(r.velocity.y, vy, 1e-3) << "the fall goes on";
        // The expected height adds the already increased vy, the same order as the slide above;
        // adding the old vy would drift away from the body.
        y0 += vy * STEP;
        ASSERT_NEAR(w.position(h).y, y0, 0.02f);
        ASSERT_NEAR(w.position(h).x, 57.0f, 0.02f);
    }
}

TEST_F(World, BoxesOffByLessThanTheTouchEpsilonStillSlide) {
    terrain(Rect2(0, 100, 32, 32));
    terrain(Rect2(32, 100.004f, 32, 32));  // rounding left it a hair lower
    terrain(Rect2(64, 99.996f, 32, 32));   // and this one a hair higher
    BodyId h = hero({10, 100});
    settle(h);
    // Thirty steps of 2.5 px take x from 10 to 85. The leading side goes from 17 to 92, over both
    // joints at 32 and 64 and still short of the end at 96.
    for (int i = 0; i < 30; ++i) {
        SlideResult r = walk(h, 150);
        ASSERT_TRUE(r.on_floor) << i;
        ASSERT_FALSE(r.on_wall) << i;
    }
    EXPECT_NEAR(w.position(h).x, 85.0f, 1e-3);
}

// ---- one-way platforms ----

struct OneWayCase {
    std::string name;
    Vec2 start, velocity;
    // The layers the hero collides with; without PLATFORMS the platform does not exist for it.
    uint32_t mask;
    bool lands;  // ends on the platform's top (y = 0)
};

// The platform fills y = 0 to 8. Both rising cases end with the feet exactly at y = 0 (50 - 50 and
// 5 - 5) and must still not count as landed. The margin lies between the two sunk starts: 1.5 px
// is lifted back, 3 px falls on through.
TEST_F(World, OneWayPlatformsBlockOnlyFromAbove) {
    const BodyId plat = one_way(Rect2(0, 0, 96, 8));
    const std::vector<OneWayCase> cases = {
        {"falls onto it", {48, -6}, {0, 600}, TERRAIN | PLATFORMS, true},
        {"rises through it from below", {48, 50}, {0, -3000}, TERRAIN | PLATFORMS, false},
        {"rising while inside keeps going", {48, 5}, {0, -300}, TERRAIN | PLATFORMS, false},
        {"falling from deeper than the margin passes", {48, 3}, {0, 300}, TERRAIN | PLATFORMS, false},
        {"sunk within the margin is lifted back", {48, 1.5f}, {0, 60}, TERRAIN | PLATFORMS, true},
        {"walks into its side", {-20, 6}, {3000, 0}, TERRAIN | PLATFORMS, false},
        {"falls diagonally into its side", {-10, 1}, {600, 300}, TERRAIN | PLATFORMS, false},
        {"drops through without the platform layer", {48, 0}, {0, 300}, TERRAIN, false},
    };
    for (const OneWayCase& c : cases) {
        SCOPED_TRACE(c.name);
        BodyId h = hero(c.start);
        w.set_mask(h, c.mask);
        SlideResult r = w.move_and_slide(h, c.velocity, STEP, hero_settings);
        EXPECT_EQ(r.on_floor, c.lands);
        if (c.lands) {
            EXPECT_NEAR(w.position(h).y, 0.0f, 1e-3);
            ASSERT_FALSE(r.contacts.empty());
            EXPECT_EQ(r.contacts[0].layer, PLATFORMS);
            EXPECT_EQ(r.floor_body, plat);
        } else {
            EXPECT_TRUE(r.contacts.empty());
            // Without a landing the full motion must be made: the diagonal case goes from (-10, 1)
            // to (0, 6) though it crosses the platform's side.
            EXPECT_EQ(w.position(h), c.start + c.velocity * STEP);
        }
        w.remove_body(h);
    }
}

TEST_F(World, DropThroughNeedsAllFloorContactsAndFallsWhenTheMaskLosesPlatforms) {
    one_way(Rect2(0, 0, 96, 8));
    terrain(Rect2(96, 0, 96, 64));  // terrain flush with the platform's right end
    struct C {
        std::string name;
        float x;
        bool platform, terrain;
    };
    // The hero is 14 px wide, so at x = 96 it spans 89 to 103 and rests on both bodies; at 40 and
    // 150 it rests on one.
    for (const C& c : {C{"platform only", 40, true, false}, C{"over the joint", 96, true, true},
                       C{"terrain only", 150, false, true}}) {
        SCOPED_TRACE(c.name);
        BodyId h = hero({c.x, -1});
        settle(h);
        bool on_platform = false, on_terrain = false;
        for (const Contact& ct : w.last_slide(h).contacts) {
            if (!ct.is_floor()) continue;
            // Flags are gathered over all floor contacts, because over the joint one slide reports
            // both layers in no assumed order.
            on_platform |= ct.layer == PLATFORMS;
            on_terrain |= ct.layer == TERRAIN;
        }
        EXPECT_EQ(on_platform, c.platform);
        EXPECT_EQ(on_terrain, c.terrain);
        // Dropping is tried only when nothing but platforms holds the hero; at the joint the
        // terrain would still carry it after the mask change.
        if (c.platform && !c.terrain) {
            // The hero's drop: platforms leave the mask, a little push down, and no snap back.
            w.set_mask(h, TERRAIN);
            SlideResult r = w.move_and_slide(h, {0, 70}, STEP, hero_settings);
            EXPECT_FALSE(r.on_floor);
            for (int i = 0; i < 10; ++i) walk(h, 0);
            EXPECT_GT(w.position(h).y, 8.0f) << "below the platform";
            w.set_mask(h, TERRAIN | PLATFORMS);
            // With the feet just past y = 8 and the head 44 px higher, the body still overlaps the
            // platform, so giving the layer back must not lift it onto the top.
            for (int i = 0; i < 5; ++i) EXPECT_FALSE(walk(h, 0).on_floor) << "inside it, it lets go";
        }
        w.remove_body(h);
    }
}

// ---- floor snap ----

struct SnapCase {
    std::string name;
    float step_down;
    float snap;
    bool stays_on_floor;
};

TEST_F(World, FloorSnapKeepsSmallStepsDownOnTheFloor) {
    for (const SnapCase& c : {SnapCase{"2 px steps, snap 3", 2, 3, true}, SnapCase{"3 px steps, snap 3", 3, 3, true},
                              SnapCase{"2 px steps, no snap", 2, 0, false}, SnapCase{"5 px steps, snap 3", 5, 3, false}}) {
        SCOPED_TRACE(c.name);
        w = PhysicsWorld{};
        // A staircase of 16 px treads, each step_down lower than the last. The 200 px depth keeps
        // neighbouring treads joined without gaps.
        for (int i = 0; i < 20; ++i) terrain(Rect2(16.0f * i, 100 + c.step_down * i, 16, 200));
        // The reach is inclusive: a 3 px step with a snap of 3 must still hold the floor.
        hero_settings.floor_snap_length = c.snap;
        BodyId h = hero({4, 100});
        settle(h);
        bool always = true;
        // walk() stands on the left of && so that it runs every time; the other way round, the
        // first airborne step would short-circuit the rest and the hero would stop moving.
        for (int i = 0; i < 60; ++i) always = walk(h, 150).on_floor && always;
        EXPECT_EQ(always, c.stays_on_floor);
        // Sixty steps of 2.5 px lead from 4 to about 154, so the hero has really gone down several
        // treads.
        EXPECT_GT(w.position(h).x, 140.0f);
    }
}

TEST_F(World, SnapNeverPullsDownAJumpOrAFallFromALedge) {
    terrain(Rect2(0, 100, 64, 50));
    terrain(Rect2(64, 110, 64, 50));  // 10 px lower
    BodyId h = hero({20, 100});
    settle(h);
    // One step of the jump rises about 6.7 px. The settled hero was on the floor before, which is
    // just when a snap could wrongly pull it back.
    SlideResult r = w.move_and_slide(h, {0, -400}, STEP, hero_settings);
    EXPECT_FALSE(r.on_floor) << "a jump leaves the floor";
    EXPECT_NEAR(w.position(h).y, 100 - 400 * STEP, 1e-3);

    BodyId g = hero({50, 100}, 101);
    settle(g);
    // Twelve steps of 2.5 px go from x = 50 to 80. The ledge is cleared in the ninth step, leaving
    // only a few steps of falling, so the hero is still above the lower box when checked.
    for (int i = 0; i < 12; ++i) walk(g, 150);  // off the ledge at x = 71
    EXPECT_FALSE(w.last_slide(g).on_floor) << "a 10 px drop is a fall";
    EXPECT_GT(w.position(g).y, 100.0f);
    EXPECT_LT(w.position(g).y, 110.0f);
}

// ---- a zero or broken time step ----

TEST_F(Room, ZeroTimeStepMovesNothingAndKeepsTheFloor) {
    BodyId h = hero({0, 90});
    // Settling first gives the body a floor to keep; the slides below then have no motion of their
    // own with which to find it.
    settle(h);
    const Vec2 p = w.position(h);
    // Zero, negative and non-finite steps must all act as no time at all; multiplied into the
    // velocity, the last two would put NaN or infinity into the position.
    for (float dt : {0.0f, -1.0f, NAN, INFINITY}) {
        SCOPED_TRACE(dt);
        SlideResult r = w.move_and_slide(h, {150, 30}, dt, hero_settings);
        EXPECT_EQ(w.position(h), p);
        EXPECT_TRUE(r.on_floor) << "the snap still finds the floor";
        EXPECT_TRUE(std::isfinite(r.velocity.x) && std::isfinite(r.velocity.y));
        EXPECT_EQ(r.velocity.x, 150.0f);
    }
    SlideResult r = w.move_and_slide(h, {NAN, 0}, STEP, hero_settings);
    EXPECT_EQ(w.position(h), p) << "a broken velocity moves nothing";
    // An infinite motion is refused rather than cut short at the wall, so no collision comes back.
    EXPECT_FALSE(w.move_and_collide(h, {INFINITY, 0}).has_value());
    EXPECT_EQ(w.position(h), p);
}

// ---- single moves and move tests ----

TEST_F(Room, MoveAndCollideReportsTravelAndRemainder) {
    BodyId h = hero({150, 100});
    // The motion is a distance in px, not a velocity. The right side starts at 157, so 43 of the
    // 60 px fit before the wall at 200 and 17 remain; the two parts add up to the request.
    auto col = w.move_and_collide(h, {60, 0}, true);
    ASSERT_TRUE(col.has_value());
    EXPECT_EQ(col->contact.normal, (Vec2{-1, 0}));
    EXPECT_NEAR(col->travel.x, 43.0f, 1e-3);
    EXPECT_NEAR(col->remainder.x, 17.0f, 1e-3);
    EXPECT_EQ(w.position(h), (Vec2{150, 100})) << "test_only does not move";
    col = w.move_and_collide(h, {60, 0});
    ASSERT_TRUE(col.has_value());
    EXPECT_NEAR(w.position(h).x, 193.0f, 1e-3);
    EXPECT_FALSE(w.move_and_collide(h, {-20, 0}).has_value()) << "touching, moving away";
    EXPECT_NEAR(w.position(h).x, 173.0f, 1e-3);
}

struct TestMoveCase {
    std::string name;
    Vec2 motion;
    // Where the test starts from; nullopt means the body's own position.
    std::optional<Vec2> from;
    bool hits;
};

// The slab ends at x = -100. From x = -93 the hero's left side is exactly there and only touches,
// which is free; from -94 it overlaps by 1 px and hits. Touching the floor while moving sideways
// is free too, but starting inside the wall hits even with no motion.
TEST_F(Room, TestMoveTellsWhetherAMotionIsFree) {
    BodyId h = hero({-100, -30});  // under the ceiling's right end (x -100), head 6 px below it
    const std::vector<TestMoveCase> cases = {
        {"rise under the slab's edge", {0, -10}, std::nullopt, true},
        {"rise 7 px to the right is free", {0, -10}, Vec2{-93, -30}, false},
        {"rise 6 px to the right still catches the corner", {0, -10}, Vec2{-94, -30}, true},
        {"sideways along the floor line", {50, 0}, Vec2{0, 100}, false},
        {"down into the floor", {0, 1}, Vec2{0, 100}, true},
        {"starting inside the wall", {0, 0}, Vec2{210, 50}, true},
        {"right into the wall", {20, 0}, Vec2{185, 50}, true},
    };
    for (const TestMoveCase& c : cases) EXPECT_EQ(w.test_move(h, c.motion, c.from), c.hits) << c.name;
    // Starting places given through from must not move the body itself.
    EXPECT_EQ(w.position(h), (Vec2{-100, -30}));
}

TEST_F(Room, AMoverCaughtInsideTerrainIsPushedOutTheShortWay) {
    struct C {
        std::string name;
        Vec2 put;
        Vec2 out;
    };
    for (const C& c : {C{"sunk 3 px into the floor", {0, 103}, {0, 100}},
                       C{"2 px into the wall", {195, 60}, {193, 60}}}) {
        SCOPED_TRACE(c.name);
        BodyId h = hero({0, 0});
        w.set_position(h, c.put);
        // With zero velocity, all the movement comes from resolving the overlap: at x = 195 the
        // right side is 2 px inside the wall, so the hero goes back to 193.
        w.move_and_slide(h, {0, 0}, STEP, hero_settings);
        EXPECT_NEAR(w.position(h).x, c.out.x, 1e-3);
        EXPECT_NEAR(w.position(h).y, c.out.y, 1e-3);
        w.remove_body(h);
    }
}

TEST_F(World, MoversOnLayersOutsideTheMaskPassThrough) {
    terrain(Rect2(0, 100, 200, 50));
    // The enemy is owner 7 on layer 8. Its own mask does not matter here: whether the hero is
    // blocked depends on the hero's mask.
    BodyId enemy = w.add_body(BodyKind::Kinematic, {60, 100}, 7, 8, TERRAIN | PLATFORMS);
    w.add_shape(enemy, Rect2(-10, -30, 20, 30));
    BodyId h = hero({20, 100});
    settle(h);
    for (int i = 0; i < 40; ++i) ASSERT_FALSE(walk(h, 150).on_wall);
    // The enemy's box ends at x = 70, so a hero past 80 has its left side at 73 or more and is
    // wholly through.
    EXPECT_GT(w.position(h).x, 80.0f);
    // With the enemy's layer in the mask it blocks.
    w.set_mask(h, TERRAIN | 8);
    // Forty steps could carry the hero 100 px back, but its left side stops against the box at 70,
    // which puts it at 77.
    for (int i = 0; i < 40; ++i) walk(h, -150);
    EXPECT_NEAR(w.position(h).x, 77.0f, 1e-3);
    const auto& cs = w.last_slide(h).contacts;
    // The floor may be among the contacts as well, so the search does not rely on their order.
    EXPECT_TRUE(std::any_of(cs.begin(), cs.end(), [](const Contact& c) { return c.owner == 7 && c.is_wall(); }));
}

}  // namespace
}  // namespace physics_test
