// Seeded coherent noise: smooth 2D gradient noise with fractal octaves that can repeat with a
// chosen period on each axis, so pictures made from it tile without a seam.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/math/vec2.h"
#include "engine/render/image.h"

namespace eng {

class Noise2D {
public:
    explicit Noise2D(uint64_t seed = 0) : seed_(seed) {}

    void set_seed(uint64_t s) { seed_ = s; }
    uint64_t seed() const { return seed_; }

    // Lattice cells per unit of input (per pixel when sampling pictures).
    float frequency = 0.01f;
    int octaves = 3;
    // Each octave's frequency is this many times the previous one (a whole number, so every
    // octave repeats with the same period).
    int lacunarity = 2;
    float gain = 0.5f;  // each octave's amplitude relative to the previous one

    // The field repeats every `period` input units on each axis (0: no repeat on that axis). The
    // frequency is rounded so that a whole number of cells fits in a period.
    void set_period(Vec2 period) { period_ = period; }
    Vec2 period() const { return period_; }

    // The fractal sum at (x, y), in about -1..1 (never outside).
    float get(float x, float y) const;

    // A w x h grid of get(x, y) at pixel corners 0..w-1, 0..h-1, row by row.
    std::vector<float> field(int w, int h) const;
    // The field as opaque grey pixels, stretched over its own full range to 0..255 (like a
    // picture of the noise).
    Image image(int w, int h) const;

private:
    // One octave: gradient noise on a lattice of `cells` (repeating when > 0) per axis.
    float octave(float x, float y, int cells_x, int cells_y, uint64_t salt) const;

    uint64_t seed_ = 0;
    Vec2 period_{};
};

}  // namespace eng
