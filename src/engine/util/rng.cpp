/*
 * Advances a 64-bit state by multiply and add and scrambles the old state into 32 bits; the other
 * draws are built on next_u32(), so an added call anywhere shifts what later calls return.
 */
#include "engine/util/rng.h"

#include <cmath>

namespace eng {

void Rng::set_seed(uint64_t seed) {
    seed_ = seed;
    state_ = 0;
    // The increment has to be odd for the state to run through its full period.
    inc_ = (seed << 1u) | 1u;
    next_u32();
    state_ += seed ^ 0x9e3779b97f4a7c15ull;
    next_u32();
}

uint32_t Rng::next_u32() {
    uint64_t old = state_;
    state_ = old * 6364136223846793005ull + inc_;
    uint32_t xorshifted = static_cast<uint32_t>(((old >> 18u) ^ old) >> 27u);
    uint32_t rot = static_cast<uint32_t>(old >> 59u);
    return (xorshifted >> rot) | (xorshifted << ((32u - rot) & 31u));
}

double Rng::randf() {
    uint64_t hi = next_u32(), lo = next_u32();
    // Joins two draws into 53 bits, all a double holds exactly; dividing by 2^53 keeps the result
    // below 1.
    return static_cast<double>(((hi << 21) ^ lo) & ((1ull << 53) - 1)) / static_cast<double>(1ull << 53);
}

double Rng::randf_range(double lo, double hi) { return lo + (hi - lo) * randf(); }

int64_t Rng::randi_range(int64_t lo, int64_t hi) {
    if (lo > hi) std::swap(lo, hi);
    uint64_t span = static_cast<uint64_t>(hi - lo) + 1u;
    if (span == 0) return static_cast<int64_t>((static_cast<uint64_t>(next_u32()) << 32) | next_u32());
    uint64_t r = (static_cast<uint64_t>(next_u32()) << 32) | next_u32();
    return lo + static_cast<int64_t>(r % span);
}

double Rng::randfn(double mean, double deviation) {
    double u1 = randf();
    // randf() can give 0, whose logarithm is infinite.
    if (u1 < 1e-300) u1 = 1e-300;
    double u2 = randf();
    return mean + deviation * std::sqrt(-2.0 * std::log(u1)) * std::cos(6.283185307179586 * u2);
}

Rng& Rng::global() {
    static Rng g(0x5eed5eedull);
    return g;
}

}  // namespace eng
