#include "engine/math/polygon.h"

#include <algorithm>
#include <vector>

namespace eng {

namespace {

// Twice the signed area of a, b, c, in doubles so that whole-pixel corners are exact.
double orient(Vec2 a, Vec2 b, Vec2 c) {
    return (static_cast<double>(b.x) - a.x) * (static_cast<double>(c.y) - a.y) -
           (static_cast<double>(b.y) - a.y) * (static_cast<double>(c.x) - a.x);
}

int sign(double v) { return (v > 0) - (v < 0); }

// p lies within the box of segment a-b (used once p is known to be on the segment's line).
bool within(Vec2 a, Vec2 b, Vec2 p) {
    return std::min(a.x, b.x) <= p.x && p.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= p.y &&
           p.y <= std::max(a.y, b.y);
}

// The closed segments a-b and c-d share at least one point.
bool segments_meet(Vec2 a, Vec2 b, Vec2 c, Vec2 d) {
    int o1 = sign(orient(a, b, c)), o2 = sign(orient(a, b, d));
    int o3 = sign(orient(c, d, a)), o4 = sign(orient(c, d, b));
    if (o1 * o2 < 0 && o3 * o4 < 0) return true;  // a proper crossing
    // Otherwise they meet only where an end of one lies on the other.
    if (o1 == 0 && within(a, b, c)) return true;
    if (o2 == 0 && within(a, b, d)) return true;
    if (o3 == 0 && within(c, d, a)) return true;
    if (o4 == 0 && within(c, d, b)) return true;
    return false;
}

}  // namespace

bool is_simple_polygon(std::span<const Vec2> pts) {
    std::vector<Vec2> p;
    p.reserve(pts.size());
    for (Vec2 v : pts)
        if (p.empty() || !(v == p.back())) p.push_back(v);
    while (p.size() > 1 && p.back() == p.front()) p.pop_back();
    const size_t n = p.size();
    if (n < 3) return false;
    for (size_t i = 0; i < n; ++i) {
        Vec2 a = p[i], b = p[(i + 1) % n], c = p[(i + 2) % n];
        // Neighbouring edges meet only at b: on one line they must go on, not back.
        if (orient(a, b, c) == 0 && (static_cast<double>(a.x) - b.x) * (static_cast<double>(c.x) - b.x) +
                                                (static_cast<double>(a.y) - b.y) * (static_cast<double>(c.y) - b.y) >
                                            0)
            return false;
        for (size_t j = i + 2; j < n; ++j) {
            if (i == 0 && j == n - 1) continue;  // the last edge neighbours the first
            if (segments_meet(a, b, p[j], p[(j + 1) % n])) return false;
        }
    }
    return true;
}

bool point_in_polygon(std::span<const Vec2> pts, Vec2 p) {
    bool inside = false;
    const size_t n = pts.size();
    for (size_t i = 0, j = n - 1; i < n; j = i++) {
        Vec2 a = pts[i], b = pts[j];
        if ((a.y > p.y) != (b.y > p.y)) {
            double x = a.x + (static_cast<double>(p.y) - a.y) * (static_cast<double>(b.x) - a.x) / (b.y - a.y);
            if (p.x < x) inside = !inside;
        }
    }
    return inside;
}

}  // namespace eng
