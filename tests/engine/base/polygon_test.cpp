// Polygon questions: which outlines count as simple (the ones a fill may trust) and the
// even-odd inside test.
#include <gtest/gtest.h>

#include <vector>

#include "engine/math/polygon.h"

using eng::Vec2;

TEST(Polygon, SimpleOutlines) {
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
        bool simple;
    };
    // Consecutive duplicates, including the closing point, are tolerated, but (5, 5) reached twice
    // with other corners between is not. Likewise a collinear corner passes while the path runs
    // on, and fails once it doubles back, as from (10, 0) to (4, 0). The bow tie fails on its
    // implicit closing edge: (20, 10) to (0, 0) crosses (10, 0) to (0, 10) near (6.7, 3.3).
    const Case cases[] = {
        {"triangle", {{0, 0}, {10, 0}, {0, 10}}, true},
        {"concave L", {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 30}, {0, 30}}, true},
        {"closed by a repeat of the first point", {{0, 0}, {10, 0}, {10, 10}, {0, 10}, {0, 0}}, true},
        {"a repeated corner", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        {"straight run through a corner", {{0, 0}, {5, 0}, {10, 0}, {10, 10}, {0, 10}}, true},
        {"bow tie", {{0, 0}, {10, 0}, {0, 10}, {20, 10}}, false},
        {"pentagram", {{50, 0}, {79, 90}, {2, 35}, {97, 35}, {21, 90}}, false},
        {"a loop in one side", {{0, 0}, {10, 0}, {10, 10}, {5, -5}, {0, 10}}, false},
        {"a corner touching another edge", {{0, 0}, {20, 0}, {20, 20}, {10, 0}, {0, 20}}, false},
        {"a corner visited twice", {{0, 0}, {10, 0}, {10, 10}, {5, 5}, {10, 20}, {0, 20}, {5, 5}}, false},
        {"a spike folding back on its edge", {{0, 0}, {10, 0}, {4, 0}, {0, 10}}, false},
        {"two edges lying on each other", {{0, 0}, {10, 0}, {10, 5}, {6, 0}, {3, 0}, {3, -5}}, false},
        {"two points", {{0, 0}, {5, 5}}, false},
        {"the same point three times", {{1, 1}, {1, 1}, {1, 1}}, false},
    };
    for (const Case& k : cases) EXPECT_EQ(eng::is_simple_polygon(k.pts), k.simple) << k.name;
}

TEST(Polygon, PointInside) {
    const std::vector<Vec2> l_shape = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    struct Case {
        Vec2 p;
        bool inside;
    };
    // (15, 20) is inside the bounding box but in the notch: a ray to the left crosses x = 10 and x
    // = 0, an even count, so it is outside. No point lies exactly on an edge, so that result is
    // not pinned here.
    for (Case k : {Case{{5, 5}, true}, Case{{15, 5}, true}, Case{{5, 25}, true}, Case{{15, 20}, false},
                   Case{{-1, 5}, false}, Case{{25, 5}, false}, Case{{5, 31}, false}})
        EXPECT_EQ(eng::point_in_polygon(l_shape, k.p), k.inside) << k.p.x << "," << k.p.y;
    // With no edges there is nothing to cross, so an empty outline contains no point.
    EXPECT_FALSE(eng::point_in_polygon(std::vector<Vec2>{}, {0, 0}));
}
