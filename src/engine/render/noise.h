// Seeded coherent noise: smooth 2D gradient noise with fractal octaves that can repeat with a
// chosen period on each axis, so pictures made from it tile without a seam.
#pragma once

#include <cstddef>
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
    // The field's grey levels, stretched over its own full range to 0..255, row by row.
    std::vector<uint8_t> levels(int w, int h) const;
    // The same levels as opaque grey pixels (a picture of the noise).
    Image image(int w, int h) const;

private:
    // A lattice cell of one octave: its corner (ix, iy) and the gradients at its four corners
    // (top-left, top-right, bottom-left, bottom-right).
    struct Cell {
        int64_t ix = 0, iy = 0;
        Vec2 g[4];
        bool set = false;
    };
    Cell cell(int64_t ix, int64_t iy, int cells_x, int cells_y, uint64_t salt) const;
    static float blend(const Cell& c, float tx, float ty);
    // One octave: gradient noise on a lattice of `cells` (repeating when > 0) per axis.
    float octave(float x, float y, int cells_x, int cells_y, uint64_t salt) const;
    // What every sample works out alike: the cells in a period, the frequencies, the octaves.
    struct Lattice {
        int cells_x = 0, cells_y = 0;
        float fx = 0, fy = 0;
        int lacunarity = 1, octaves = 1;
    };
    Lattice lattice() const;
    float sample(float x, float y, const Lattice& l) const;
    // Rows y0..y1-1 of field(w, ...) into `out` (row y0 first), keeping each octave's cell
    // from one pixel to the next along a row.
    void field_rows(const Lattice& l, int w, int y0, int y1, float* out) const;
    static constexpr size_t MAX_THREADS = 4;

    uint64_t seed_ = 0;
    Vec2 period_{};
};

}  // namespace eng
