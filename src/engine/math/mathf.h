// Scalar helpers with fixed, documented rules for the edge cases the game hits.
#pragma once

#include <cmath>
#include <cstdint>

namespace eng {

inline constexpr double PI = 3.14159265358979323846;
inline constexpr double TAU = 2.0 * PI;

// Time thresholds: summed frame deltas drift below exact multiples of 1/60 s (0.1 s becomes
// 0.09999...), so every "has this much time passed" test treats a gap under this as reached.
inline constexpr double TIME_EPS = 1e-9;
inline bool time_reached(double elapsed, double threshold) { return elapsed >= threshold - TIME_EPS; }

// Halves go away from zero: round_half_away(2.5) == 3, (-2.5) == -3.
inline double round_half_away(double v) { return v < 0 ? -std::floor(-v + 0.5) : std::floor(v + 0.5); }

// Floor-based modulo: the result has the sign of b (fposmod(-1, 32) == 31). b == 0 gives 0.
inline double fposmod(double a, double b) {
    if (b == 0.0) return 0.0;
    double r = std::fmod(a, b);
    if ((r < 0 && b > 0) || (r > 0 && b < 0)) r += b;
    return r;
}
inline int64_t posmod(int64_t a, int64_t b) {
    if (b == 0) return 0;
    int64_t r = a % b;
    if ((r < 0 && b > 0) || (r > 0 && b < 0)) r += b;
    return r;
}

// Clamp that never asserts: with lo > hi the upper bound wins.
template <class T>
constexpr T clampv(T v, T lo, T hi) {
    if (v < lo) v = lo;
    if (v > hi) v = hi;
    return v;
}

template <class T>
constexpr T lerp(T a, T b, double t) { return static_cast<T>(a + (b - a) * t); }

inline double inverse_lerp(double a, double b, double v) { return a == b ? 0.0 : (v - a) / (b - a); }

// Hermite smoothstep of x between edges a and b; equal edges give a step at a.
inline double smoothstep(double a, double b, double x) {
    if (a == b) return x < a ? 0.0 : 1.0;
    double t = clampv((x - a) / (b - a), 0.0, 1.0);
    return t * t * (3.0 - 2.0 * t);
}

inline double move_toward(double from, double to, double delta) {
    if (std::fabs(to - from) <= delta) return to;
    return from + (to > from ? delta : -delta);
}

inline double signf(double v) { return v > 0 ? 1.0 : (v < 0 ? -1.0 : 0.0); }

inline double deg_to_rad(double d) { return d * PI / 180.0; }
inline double rad_to_deg(double r) { return r * 180.0 / PI; }

// Shortest signed angle from a to b, in (-PI, PI].
inline double angle_difference(double a, double b) {
    double d = fposmod(b - a, TAU);
    return d > PI ? d - TAU : d;
}

inline double db_to_linear(double db) { return std::pow(10.0, db / 20.0); }
inline double linear_to_db(double lin) { return lin <= 0.0 ? -200.0 : 20.0 * std::log10(lin); }

// Stable 64-bit FNV-1a hash of bytes: the same on every run and machine.
inline uint64_t stable_hash(const char* data, size_t n) {
    uint64_t h = 14695981039346656037ull;
    for (size_t i = 0; i < n; ++i) {
        h ^= static_cast<unsigned char>(data[i]);
        h *= 1099511628211ull;
    }
    return h;
}

}  // namespace eng
