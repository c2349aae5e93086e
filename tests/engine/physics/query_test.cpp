// Rays and overlap queries: masks, owner exclusions, one-way tops, rays that start inside a
// solid, seams, and the broad phase checked against a plain scan of every box.
#include <algorithm>
#include <cmath>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "engine/physics/box_math.h"
#include "physics_fixture.h"

namespace physics_test {
namespace {

// A block A (0..100 square, owner 10), a block B right of it (150..250, owner 11), a one-way
// board P (300..364, top y = 0, owner 20), two floor tiles meeting at x = 432 (owner 12) and a
// hero-sized mover at (500, 100) (owner 30, layer 4).
class Scene : public World {
protected:
    BodyId a = 0, b = 0, p = 0, seam = 0, h = 0;
    // Runs anew for each test on a fresh world, so a test may disable or remove these bodies
    // freely. The distinct owners let a ray result be told apart by owner alone.
    void SetUp() override {
        a = terrain(Rect2(0, 0, 100, 100), 10);
        b = terrain(Rect2(150, 0, 100, 100), 11);
        p = one_way(Rect2(300, 0, 64, 8), 20);
        // Built by hand because terrain() makes one body per box, and here two boxes must belong
        // to the same body.
        seam = w.add_body(BodyKind::Static, {}, 12, TERRAIN, 0);
        w.add_shape(seam, Rect2(400, 0, 32, 32));
        w.add_shape(seam, Rect2(432, 0, 32, 32));
        // With the origin at the feet the box covers x 493 to 507 and y 56 to 100, which is why a
        // ray from the left at y = 80 meets it at x = 493.
        h = hero({500, 100}, 30);
    }
};

// When point is empty the test stops at the missing hit, so normal, owner and inside are not
// compared for that row.
struct RayCase {
    std::string name;
    RayQuery q;
    std::optional<Vec2> point;  // empty: no hit
    Vec2 normal;
    uint64_t owner;
    bool inside;
};

// The masks combine the layers of the fixture: 1 is terrain, 3 is terrain and platforms, 4 is the
// hero.
RayQuery rq(Vec2 from, Vec2 to, uint32_t mask = 1) {
    RayQuery q;
    q.from = from;
    q.to = to;
    q.mask = mask;
    return q;
}

TEST_F(Scene, RaysFindTheFirstSurfaceByTheirRules) {
    // Starts in the middle of A. Without hit_from_inside the box around the start is passed over,
    // and the ray goes on to B's left face at x = 150.
    RayQuery inside_default = rq({50, 50}, {200, 50});
    RayQuery inside_hit = inside_default;
    inside_hit.hit_from_inside = true;
    // (332, 4) lies within the board, which spans 300 to 364 by 0 to 8, so this would report a hit
    // if one-way shapes obeyed hit_from_inside.
    RayQuery inside_board = rq({332, 4}, {332, 40}, 3);
    inside_board.hit_from_inside = true;
    RayQuery skip_a = rq({-50, 50}, {200, 50});
    // No body has owner 99; it shows that an unmatched entry does not hide the later one that
    // counts.
    skip_a.exclude_owners = {99, 10};
    RayQuery skip_hero = rq({450, 80}, {600, 80}, 4);
    skip_hero.exclude_owners = {30};
    RayQuery no_one_way = rq({332, -20}, {332, 40}, 3);
    no_one_way.hit_one_way = false;
    RayQuery point_inside = rq({50, 50}, {50, 50});
    point_inside.hit_from_inside = true;

    // Vertical rays treat a tile's left edge as part of it and its right edge as outside: x = 400
    // hits, x = 464 misses, and the seam at x = 432 belongs to the right tile, leaving no gap. An
    // end point on a face still counts as a hit. The diagonal from (390, -20) to (430, 20) crosses
    // y = 0 half way, at x = 410.
    const std::vector<RayCase> cases = {
        {"down onto A", rq({50, -20}, {50, 40}), Vec2{50, 0}, {0, -1}, 10, false},
        {"left into B", rq({300, 50}, {120, 50}), Vec2{250, 50}, {1, 0}, 11, false},
        {"up into A's bottom", rq({20, 150}, {20, 50}), Vec2{20, 100}, {0, 1}, 10, false},
        {"too short", rq({50, -20}, {50, -1}), std::nullopt, {}, 0, false},
        {"ends exactly on the top", rq({50, -20}, {50, 0}), Vec2{50, 0}, {0, -1}, 10, false},
        {"starts on the face going in", rq({100, 50}, {0, 50}), Vec2{100, 50}, {1, 0}, 10, false},
        {"starts on the face going out", rq({100, 50}, {140, 50}), std::nullopt, {}, 0, false},
        {"from inside A finds B", inside_default, Vec2{150, 50}, {-1, 0}, 11, false},
        {"from inside A, hit from inside", inside_hit, Vec2{50, 50}, {0, 0}, 10, true},
        {"a point inside A, hit from inside", point_inside, Vec2{50, 50}, {0, 0}, 10, true},
        {"a point inside A", rq({50, 50}, {50, 50}), std::nullopt, {}, 0, false},
        {"owner exclusion passes A", skip_a, Vec2{150, 50}, {-1, 0}, 11, false},
        {"down onto the one-way board", rq({332, -20}, {332, 40}, 3), Vec2{332, 0}, {0, -1}, 20, false},
        {"terrain mask misses the board", rq({332, -20}, {332, 40}, 1), std::nullopt, {}, 0, false},
        {"board ignored on request", no_one_way, std::nullopt, {}, 0, false},
        {"up through the board", rq({332, 40}, {332, -20}, 3), std::nullopt, {}, 0, false},
        {"sideways through the board", rq({280, 4}, {380, 4}, 3), std::nullopt, {}, 0, false},
        {"starting on the board's top", rq({332, 0}, {332, 40}, 3), Vec2{332, 0}, {0, -1}, 20, false},
        {"inside the board never hits it", inside_board, std::nullopt, {}, 0, false},
        {"down the seam of two tiles", rq({432, -10}, {432, 40}), Vec2{432, 0}, {0, -1}, 12, false},
        {"down the tiles' left edge", rq({400, -10}, {400, 40}), Vec2{400, 0}, {0, -1}, 12, false},
        {"down the tiles' right edge", rq({464, -10}, {464, 40}), std::nullopt, {}, 0, false},
        {"along the top of the tiles", rq({390, 0}, {480, 0}), std::nullopt, {}, 0, false},
        {"diagonal onto a tile", rq({390, -20}, {430, 20}), Vec2{410, 0}, {0, -1}, 12, false},
        {"the hero on its layer", rq({450, 80}, {600, 80}, 4), Vec2{493, 80}, {-1, 0}, 30, false},
        {"the hero excluded", skip_hero, std::nullopt, {}, 0, false},
        {"terrain rays pass the hero", rq({450, 80}, {600, 80}, 1), std::nullopt, {}, 0, false},
    };
    for (const RayCase& c : cases) {
        SCOPED_TRACE(c.name);
        auto hit = w.ray(c.q);
        // Fatal on purpose: the checks below read both optionals, which is valid only if they
        // agree.
        ASSERT_EQ(hit.has_value(), c.point.has_value());
        if (!hit) continue;
        EXPECT_NEAR(hit->point.x, c.point->x, 1e-3);
        EXPECT_NEAR(hit->point.y, c.point->y, 1e-3);
        EXPECT_EQ(hit->normal, c.normal);
        EXPECT_EQ(hit->owner, c.owner);
        EXPECT_EQ(hit->inside, c.inside);
        EXPECT_EQ(hit->layer, w.layer(hit->body));
        Vec2 expect_fraction = (*c.point - c.q.from);
        float len = (c.q.to - c.q.from).length();
        // A ray of no length has no fraction to compare, and the division would be by zero. For
        // "down onto A" the value is 20 / 60, about 0.333.
        if (len > 0) {
            EXPECT_NEAR(hit->fraction, expect_fraction.length() / len, 1e-4);
        }
    }
}

TEST_F(Scene, DisabledOrRemovedBodiesAndChangedLayersAreInvisible) {
    const RayQuery down = rq({50, -20}, {50, 40});
    w.set_enabled(a, false);
    EXPECT_FALSE(w.ray(down).has_value());
    EXPECT_TRUE(w.overlap_point({50, 50}, 1).empty());
    w.set_enabled(a, true);
    // Layer 8 is outside the ray's mask of 1, so A disappears for the old query and is found again
    // with mask 8.
    w.set_layer(a, 8);
    EXPECT_FALSE(w.ray(down).has_value());
    EXPECT_EQ(w.ray(rq({50, -20}, {50, 40}, 8))->body, a);
    // The next ray uses mask 8, which has just found A, so its miss comes from the removal and not
    // from the layer.
    w.remove_body(a);
    EXPECT_FALSE(w.ray(rq({50, -20}, {50, 40}, 8)).has_value());
    EXPECT_FALSE(w.has_body(a));
    // Calls with a stale id are harmless, and ids are never handed out again.
    w.set_position(a, {1, 1});
    w.move_platform(a, {1, 1}, STEP);
    EXPECT_FALSE(w.move_and_collide(a, {1, 1}).has_value());
    EXPECT_FALSE(w.test_move(a, {1, 1}));
    EXPECT_FALSE(w.last_slide(a).on_floor);
    EXPECT_EQ(w.add_shape(a, Rect2(0, 0, 1, 1)), -1);
    EXPECT_NE(terrain(Rect2(0, 0, 10, 10)), a);
}

TEST_F(Scene, OverlapsNeedMoreThanATouchAndComeBackSortedOnce) {
    struct C {
        std::string name;
        Rect2 r;
        uint32_t mask;
        std::vector<BodyId> bodies;
    };
    // A touch at x = 100 shares no area, while starting at 99.5 overlaps A by half a pixel. The
    // negative size stands for 140 to 160 by 10 to 30, which reaches B from x = 150. One-way
    // boards, which rays pass from below and from the side, count here as plain areas.
    const std::vector<C> cases = {
        {"touching A's right face", Rect2(100, 10, 20, 20), 1, {}},
        {"half a pixel into A", Rect2(99.5f, 10, 20, 20), 1, {a}},
        {"spanning A and B", Rect2(90, 10, 70, 20), 1, {a, b}},
        {"both seam tiles are one body", Rect2(420, 10, 30, 10), 1, {seam}},
        {"the board counts as an area", Rect2(320, 2, 4, 4), 3, {p}},
        {"masks filter", Rect2(320, 2, 4, 4), 1, {}},
        {"a negative size is normalised", Rect2(160, 30, -20, -20), 1, {b}},
        {"the hero on its layer", Rect2(495, 60, 10, 10), 4, {h}},
    };
    for (const C& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<BodyId> got;
        // Kept in the order returned, since comparing the vectors checks order and duplicates as
        // well as membership.
        for (const BodyRef& r : w.overlap_rect(c.r, c.mask)) got.push_back(r.body);
        EXPECT_EQ(got, c.bodies);
    }
    auto one = w.overlap_rect(Rect2(10, 10, 5, 5), 1);
    ASSERT_EQ(one.size(), 1u);
    EXPECT_EQ(one[0], (BodyRef{a, 10, TERRAIN}));
    // Points: far edges open.
    EXPECT_EQ(w.overlap_point({0, 0}, 1).size(), 1u);
    EXPECT_TRUE(w.overlap_point({100, 50}, 1).empty());
    EXPECT_TRUE(w.overlap_point({50, 100}, 1).empty());
    EXPECT_EQ(w.overlap_point({432, 5}, 1).size(), 1u);
}

// The broad phase must change nothing: a room of a few hundred boxes (some huge, some spread
// over many cells, some on cell lines) answers rays and overlaps exactly like a plain scan.
TEST_F(World, GridAnswersLikeAPlainScanOfEveryBox) {
    // The fixed seed gives the same room and queries on each run of a build, so a failing index
    // can be reproduced.
    std::mt19937 rng(1234);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    std::vector<Rect2> boxes;
    for (int i = 0; i < 300; ++i) {
        // Corners and sizes are whole multiples of 32, 1 to 5 units wide and 1 to 3 high, so many
        // boxes overlap or share edges.
        Rect2 r(std::floor(uni(0, 60)) * 32, std::floor(uni(0, 30)) * 32, std::floor(uni(1, 6)) * 32,
                std::floor(uni(1, 4)) * 32);
        boxes.push_back(r);
    }
    boxes.push_back(Rect2(-32, -2048, 32, 960 + 4096));  // the room's endless side walls
    boxes.push_back(Rect2(1920, -2048, 32, 960 + 4096));
    boxes.push_back(Rect2(-1e7f, 5000, 2e7f, 10));  // far too big for the grid
    // One body per box: overlap_rect lists a body once, so its result size equals a count of boxes
    // only with this layout.
    for (const Rect2& r : boxes) terrain(r);

    // The reference answer: tries each box and keeps the smallest t. Boxes around the start are
    // skipped, to match rays that leave hit_from_inside at its default.
    auto scan_ray = [&](Vec2 from, Vec2 to) {
        std::optional<double> best;
        for (const Rect2& r : boxes) {
            auto hit = box::ray(from.x, from.y, double(to.x) - from.x, double(to.y) - from.y, box::from_rect(r));
            if (hit && !hit->inside && (!best || hit->t < *best)) best = hit->t;
        }
        return best;
    };
    for (int i = 0; i < 2000; ++i) {
        Vec2 from{uni(-100, 2000), uni(-100, 1000)};
        Vec2 to{uni(-100, 2000), uni(-100, 1000)};
        switch (i % 4) {
            // Reaching down to y = 6000 takes some rays past the room to the huge box at y = 5000.
            case 0: to = {from.x, uni(-100, 6000)}; break;              // long and vertical
            // Box edges lie on multiples of 32, so a ray at a multiple of 64 often runs exactly
            // along a side, where the edge rule decides.
            case 1: from.x = to.x = std::round(from.x / 64) * 64; break;  // down a cell line
            case 2: from.y = to.y = std::round(from.y / 32) * 32; break;  // along tile edges
            default: break;
        }
        auto expect = scan_ray(from, to);
        auto got = w.ray(rq(from, to));
        ASSERT_EQ(got.has_value(), expect.has_value()) << i;
        if (got) {
            // Only the distance is compared, because boxes that share a face can be hit at the
            // same point and the scan does not record which one it was.
            ASSERT_NEAR(got->fraction, *expect, 1e-5) << i;
        }
    }
    for (int i = 0; i < 500; ++i) {
        Rect2 q(uni(-100, 2000), uni(-100, 1000), uni(0, 300), uni(0, 300));
        // Uses the same TOUCH_EPSILON as a tolerance, so a mere touch is left out of the expected
        // count.
        size_t expect = 0;
        for (const Rect2& r : boxes)
            expect += box::overlaps(box::from_rect(q), box::from_rect(r), TOUCH_EPSILON) ? 1 : 0;
        ASSERT_EQ(w.overlap_rect(q, 1).size(), expect) << i;
    }
}

// Bodies taken out and put back leave the grid answering like a plain scan of the boxes still
// there: a removed box is never found again, and the boxes that shared its cells still are.
TEST_F(World, GridStaysExactAsBoxesComeAndGo) {
    std::mt19937 rng(99);
    auto uni = [&](float lo, float hi) { return std::uniform_real_distribution<float>(lo, hi)(rng); };
    // The list the scan relies on: it has to change together with the world, or the expected
    // counts go wrong.
    std::vector<std::pair<BodyId, Rect2>> live;
    auto add = [&](int n) {
        for (int i = 0; i < n; ++i) {
            // Packed into a small area, so many boxes share cells and the cell table fills.
            Rect2 r(std::floor(uni(0, 40)) * 16, std::floor(uni(0, 40)) * 16, std::floor(uni(1, 12)) * 16,
                    std::floor(uni(1, 12)) * 16);
            live.push_back({terrain(r), r});
        }
    };
    auto check = [&](int round) {
        for (int i = 0; i < 300; ++i) {
            Rect2 q(uni(-50, 800), uni(-50, 800), uni(0, 200), uni(0, 200));
            size_t expect = 0;
            for (const auto& [id, r] : live)
                expect += box::overlaps(box::from_rect(q), box::from_rect(r), TOUCH_EPSILON) ? 1 : 0;
            // A failure here leaves the lambda, not the test, so later rounds still run; the
            // message tells which round and query failed.
            ASSERT_EQ(w.overlap_rect(q, 1).size(), expect) << "round " << round << ", query " << i;
        }
    };
    add(400);
    check(0);
    for (int round = 1; round <= 4; ++round) {
        // Shuffling makes the removed boxes a random mix of old and new ones, so they leave cells
        // that kept boxes still use.
        std::shuffle(live.begin(), live.end(), rng);
        // A third stays each time: 400 boxes shrink to 133, grow to 383, then shrink to 127.
        // Checking after both halves of a round tests the grid thinned out and refilled.
        const size_t keep = live.size() / 3;
        for (size_t i = keep; i < live.size(); ++i) w.remove_body(live[i].first);
        // Done after the removal loop, which still needs the ids at the end of the list.
        live.resize(keep);
        check(round);
        add(250);
        check(round);
    }
    for (const auto& [id, r] : live) w.remove_body(id);
    live.clear();
    // With no box left, every query must return nothing; an entry left behind in a cell would show
    // up here.
    check(5);
}

}  // namespace
}  // namespace physics_test
