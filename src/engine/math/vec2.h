// 2D vector, rectangle and affine transform in logical pixels (y grows downward).
#pragma once

#include <algorithm>
#include <cmath>

namespace eng {

// Float value types for 2D geometry: vectors, axis-aligned rectangles and affine transforms. Named
// operations return new values; only the compound assignments of Vec2 modify their object. Rect2
// stores a corner and a size and works out edges when it combines rectangles, while Transform2D
// maps a point v to x * v.x + y * v.y + origin. Angles are in radians and, with y downward,
// positive ones turn clockwise on screen. Equality is exact, component by component.
struct Vec2 {
    float x = 0.0f;
    float y = 0.0f;

    constexpr Vec2() = default;
    constexpr Vec2(float x_, float y_) : x(x_), y(y_) {}

    constexpr Vec2 operator+(Vec2 o) const { return {x + o.x, y + o.y}; }
    constexpr Vec2 operator-(Vec2 o) const { return {x - o.x, y - o.y}; }
    constexpr Vec2 operator*(float k) const { return {x * k, y * k}; }
    constexpr Vec2 operator/(float k) const { return {x / k, y / k}; }
    constexpr Vec2 operator*(Vec2 o) const { return {x * o.x, y * o.y}; }
    constexpr Vec2 operator-() const { return {-x, -y}; }
    Vec2& operator+=(Vec2 o) { x += o.x; y += o.y; return *this; }
    Vec2& operator-=(Vec2 o) { x -= o.x; y -= o.y; return *this; }
    Vec2& operator*=(float k) { x *= k; y *= k; return *this; }
    constexpr bool operator==(const Vec2&) const = default;

    float length() const { return std::sqrt(x * x + y * y); }
    constexpr float length_squared() const { return x * x + y * y; }
    constexpr float dot(Vec2 o) const { return x * o.x + y * o.y; }
    // Positive when o lies clockwise from this vector on screen: (1, 0) cross (0, 1) is 1.
    constexpr float cross(Vec2 o) const { return x * o.y - y * o.x; }
    float distance_to(Vec2 o) const { return (*this - o).length(); }
    float angle() const { return std::atan2(y, x); }
    // The zero vector normalizes to zero rather than to NaN.
    Vec2 normalized() const {
        float l = length();
        return l > 0.0f ? Vec2{x / l, y / l} : Vec2{};
    }
    Vec2 rotated(float a) const {
        float c = std::cos(a), s = std::sin(a);
        return {x * c - y * s, x * s + y * c};
    }
    // t is not clamped, so values outside 0..1 extrapolate.
    Vec2 lerp(Vec2 to, float t) const { return *this + (to - *this) * t; }
    Vec2 move_toward(Vec2 to, float delta) const {
        Vec2 d = to - *this;
        float l = d.length();
        // Returns the target itself once within delta, so repeated calls land exactly and never
        // overshoot: from 0 to 10 by 4 goes 4, 8, 10. The zero-length test prevents a division by
        // zero when delta is negative.
        return (l <= delta || l == 0.0f) ? to : *this + d / l * delta;
    }
    static Vec2 from_angle(float a) { return {std::cos(a), std::sin(a)}; }
};

inline constexpr Vec2 operator*(float k, Vec2 v) { return v * k; }

struct Rect2 {
    Vec2 pos;   // top-left corner
    Vec2 size;  // width and height (may be negative only where a caller says so)

    constexpr Rect2() = default;
    constexpr Rect2(Vec2 p, Vec2 s) : pos(p), size(s) {}
    constexpr Rect2(float x, float y, float w, float h) : pos(x, y), size(w, h) {}
    constexpr bool operator==(const Rect2&) const = default;

    constexpr float left() const { return pos.x; }
    constexpr float top() const { return pos.y; }
    constexpr float right() const { return pos.x + size.x; }
    constexpr float bottom() const { return pos.y + size.y; }
    constexpr Vec2 end() const { return pos + size; }
    constexpr Vec2 center() const { return pos + size * 0.5f; }
    constexpr bool has_area() const { return size.x > 0.0f && size.y > 0.0f; }

    // Open on the far edges, like a cell grid: a point on right() or bottom() is outside.
    constexpr bool has_point(Vec2 p) const {
        return p.x >= pos.x && p.y >= pos.y && p.x < pos.x + size.x && p.y < pos.y + size.y;
    }
    // Strict overlap: rectangles that only touch do not intersect.
    constexpr bool intersects(const Rect2& o) const {
        // A zero-size rectangle strictly inside the other still passes, though intersection() then
        // returns an empty one.
        return pos.x < o.pos.x + o.size.x && o.pos.x < pos.x + size.x &&
               pos.y < o.pos.y + o.size.y && o.pos.y < pos.y + size.y;
    }
    Rect2 intersection(const Rect2& o) const {
        float l = std::max(left(), o.left()), t = std::max(top(), o.top());
        float r = std::min(right(), o.right()), b = std::min(bottom(), o.bottom());
        // No shared area, touching edges included, gives the default rectangle at (0, 0) with zero
        // size.
        if (r <= l || b <= t) return {};
        return {l, t, r - l, b - t};
    }
    // Empty rectangles are not skipped: merging with a default Rect2 stretches the result to reach
    // (0, 0).
    Rect2 merge(const Rect2& o) const {
        float l = std::min(left(), o.left()), t = std::min(top(), o.top());
        float r = std::max(right(), o.right()), b = std::max(bottom(), o.bottom());
        return {l, t, r - l, b - t};
    }
    // A negative value shrinks, and can turn the size negative: width 4 grown by -3 becomes -2.
    Rect2 grow(float by) const { return {pos.x - by, pos.y - by, size.x + 2 * by, size.y + 2 * by}; }
    // A point beyond the right or bottom ends up on that edge, where has_point still reports it as
    // outside.
    Rect2 expand_to(Vec2 p) const {
        float l = std::min(left(), p.x), t = std::min(top(), p.y);
        float r = std::max(right(), p.x), b = std::max(bottom(), p.y);
        return {l, t, r - l, b - t};
    }
    // Same rectangle with non-negative size.
    Rect2 abs() const {
        Rect2 r = *this;
        // The corner moves before the sign flips, as it needs the negative size: x 10 with width
        // -4 becomes x 6 with width 4.
        if (r.size.x < 0) { r.pos.x += r.size.x; r.size.x = -r.size.x; }
        if (r.size.y < 0) { r.pos.y += r.size.y; r.size.y = -r.size.y; }
        return r;
    }
};

// Affine 2D transform: columns x, y (basis) and origin, as in a 2x3 matrix.
struct Transform2D {
    // Defaults to the identity, so translation() and scaling() set only what differs.
    Vec2 x{1.0f, 0.0f};
    Vec2 y{0.0f, 1.0f};
    Vec2 origin{};

    static Transform2D make(Vec2 pos, float rot, Vec2 scale) {
        float c = std::cos(rot), s = std::sin(rot);
        Transform2D t;
        // Scaling the rotated axes means a point is scaled first, then rotated, then moved by pos.
        t.x = Vec2{c, s} * scale.x;
        t.y = Vec2{-s, c} * scale.y;
        t.origin = pos;
        return t;
    }
    static Transform2D translation(Vec2 p) { Transform2D t; t.origin = p; return t; }
    static Transform2D scaling(Vec2 s) { Transform2D t; t.x = {s.x, 0}; t.y = {0, s.y}; return t; }

    constexpr Vec2 xform(Vec2 v) const { return {x.x * v.x + y.x * v.y + origin.x, x.y * v.x + y.y * v.y + origin.y}; }
    // Leaves out the origin: for directions and sizes, which must not shift with position.
    constexpr Vec2 basis_xform(Vec2 v) const { return {x.x * v.x + y.x * v.y, x.y * v.x + y.y * v.y}; }
    // The product applies o first, then this transform, so a parent goes on the left of its child.
    Transform2D operator*(const Transform2D& o) const {
        Transform2D t;
        t.x = basis_xform(o.x);
        t.y = basis_xform(o.y);
        t.origin = xform(o.origin);
        return t;
    }
    Transform2D affine_inverse() const {
        float det = x.x * y.y - y.x * x.y;
        // A basis with no area cannot be inverted; the zero factor then makes the result map every
        // point to zero instead of dividing by zero.
        float idet = det != 0.0f ? 1.0f / det : 0.0f;
        Transform2D t;
        t.x = Vec2{y.y, -x.y} * idet;
        t.y = Vec2{-y.x, x.x} * idet;
        // Needs the inverse basis set above: for scale 2 and origin (10, 0), the basis is 0.5 and
        // the origin becomes (-5, 0).
        t.origin = t.basis_xform(-origin);
        return t;
    }
    float get_rotation() const { return std::atan2(x.y, x.x); }
    Vec2 get_scale() const {
        float det = x.x * y.y - y.x * x.y;
        // A mirrored basis is reported as negative y whichever axis was flipped: scale (-1, 1)
        // reads back as (1, -1), with get_rotation() giving half a turn.
        float sy = (det < 0 ? -1.0f : 1.0f) * y.length();
        return {x.length(), sy};
    }
    // True when the basis is a pure axis-aligned scale (no rotation or shear).
    constexpr bool is_axis_aligned() const { return x.y == 0.0f && y.x == 0.0f; }
    constexpr bool operator==(const Transform2D&) const = default;
};

}  // namespace eng
