#include "engine/physics/box_math.h"

#include <algorithm>
#include <limits>

namespace eng::box {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();

struct Span {
    double enter, exit;
};

// The times during which the interval [m0, m1] moving at v overlaps [s0, s1] by more than eps.
std::optional<Span> overlap_span(double m0, double m1, double v, double s0, double s1, double eps) {
    if (v == 0.0) {
        if (m1 > s0 + eps && m0 < s1 - eps) return Span{-INF, INF};
        return std::nullopt;
    }
    double a = (s0 + eps - m1) / v;
    double b = (s1 - eps - m0) / v;
    return v > 0 ? Span{a, b} : Span{b, a};
}

// The times during which p + d t lies inside [lo, hi]; a still coordinate uses [lo, hi) when
// low_closed, else (lo, hi].
std::optional<Span> ray_span(double p, double d, double lo, double hi, bool low_closed) {
    if (d == 0.0) {
        bool in = low_closed ? (p >= lo && p < hi) : (p > lo && p <= hi);
        if (in) return Span{-INF, INF};
        return std::nullopt;
    }
    double a = (lo - p) / d, b = (hi - p) / d;
    return Span{std::min(a, b), std::max(a, b)};
}

}  // namespace

std::optional<SweepHit> sweep(const Box& m, double dx, double dy, const Box& s, double eps) {
    auto sx = overlap_span(m.l, m.r, dx, s.l, s.r, eps);
    if (!sx) return std::nullopt;
    auto sy = overlap_span(m.t, m.b, dy, s.t, s.b, eps);
    if (!sy) return std::nullopt;
    double entry = std::max(sx->enter, sy->enter);
    double exit = std::min(sx->exit, sy->exit);
    if (!(entry < exit) || exit <= 0.0 || entry >= 1.0) return std::nullopt;
    SweepHit h;
    h.entry = entry;
    h.axis = sy->enter >= sx->enter ? AXIS_Y : AXIS_X;
    h.started_inside = entry < 0.0;
    return h;
}

std::optional<RayBoxHit> ray(double px, double py, double dx, double dy, const Box& s) {
    auto sx = ray_span(px, dx, s.l, s.r, true);
    if (!sx) return std::nullopt;
    auto sy = ray_span(py, dy, s.t, s.b, false);
    if (!sy) return std::nullopt;
    double entry = std::max(sx->enter, sy->enter);
    double exit = std::min(sx->exit, sy->exit);
    if (!(entry < exit) || exit <= 0.0 || entry > 1.0) return std::nullopt;
    RayBoxHit h;
    h.t = entry;
    h.axis = sy->enter >= sx->enter ? AXIS_Y : AXIS_X;
    h.inside = entry < 0.0;
    return h;
}

}  // namespace eng::box
