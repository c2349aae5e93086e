#include "engine/render/noise.h"

#include <algorithm>
#include <cmath>

namespace eng {

namespace {

uint64_t mix(uint64_t z) {
    z += 0x9e3779b97f4a7c15ull;
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
    return z ^ (z >> 31);
}

constexpr float D = 0.70710678f;
constexpr Vec2 GRADIENTS[8] = {{1, 0}, {-1, 0}, {0, 1}, {0, -1}, {D, D}, {-D, D}, {D, -D}, {-D, -D}};
// Gradient noise with unit gradients peaks at 1/sqrt(2); this brings it to about -1..1.
constexpr float SCALE = 1.41421356f;

float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

int wrap(int64_t i, int cells) {
    if (cells <= 0) return static_cast<int>(i);
    int64_t r = i % cells;
    return static_cast<int>(r < 0 ? r + cells : r);
}

// The number of lattice cells in one period on an axis, or 0 when the axis does not repeat.
int cells_in(float period, float frequency) {
    if (period <= 0.0f) return 0;
    return std::max(1, static_cast<int>(std::lround(period * frequency)));
}

}  // namespace

Noise2D::Cell Noise2D::cell(int64_t ix, int64_t iy, int cells_x, int cells_y, uint64_t salt) const {
    const uint64_t base = mix(seed_ ^ mix(salt));
    Cell c{ix, iy, {}};
    for (int k = 0; k < 4; ++k) {
        const int64_t dx = k & 1, dy = k >> 1;
        uint64_t cx = static_cast<uint32_t>(wrap(ix + dx, cells_x)), cy = static_cast<uint32_t>(wrap(iy + dy, cells_y));
        c.g[k] = GRADIENTS[mix(base ^ (cx << 32) ^ cy) & 7u];
    }
    return c;
}

inline float Noise2D::blend(const Cell& c, float tx, float ty) {
    auto corner = [&](int k, float dx, float dy) { return c.g[k].dot({tx - dx, ty - dy}); };
    float u = fade(tx), v = fade(ty);
    float top = corner(0, 0, 0) + (corner(1, 1, 0) - corner(0, 0, 0)) * u;
    float bottom = corner(2, 0, 1) + (corner(3, 1, 1) - corner(2, 0, 1)) * u;
    return (top + (bottom - top) * v) * SCALE;
}

inline float Noise2D::octave(float x, float y, int cells_x, int cells_y, uint64_t salt, Cell* last) const {
    const float fx = std::floor(x), fy = std::floor(y);
    const int64_t ix = static_cast<int64_t>(fx), iy = static_cast<int64_t>(fy);
    // Neighbouring samples mostly fall in the cell of the one before: its corners are kept.
    if (!last) return blend(cell(ix, iy, cells_x, cells_y, salt), x - fx, y - fy);
    if (last->ix != ix || last->iy != iy || !last->set) {
        *last = cell(ix, iy, cells_x, cells_y, salt);
        last->set = true;
    }
    return blend(*last, x - fx, y - fy);
}

Noise2D::Lattice Noise2D::lattice() const {
    Lattice l;
    l.cells_x = cells_in(period_.x, frequency);
    l.cells_y = cells_in(period_.y, frequency);
    // On a repeating axis the frequency is the one that fits a whole number of cells.
    l.fx = l.cells_x > 0 ? static_cast<float>(l.cells_x) / period_.x : frequency;
    l.fy = l.cells_y > 0 ? static_cast<float>(l.cells_y) / period_.y : frequency;
    l.lacunarity = std::max(1, lacunarity);
    l.octaves = std::max(1, octaves);
    return l;
}

float Noise2D::get(float x, float y) const { return sample(x, y, lattice(), nullptr); }

float Noise2D::sample(float x, float y, const Lattice& l, Cell* cells) const {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    int m = 1;
    for (int i = 0; i < l.octaves; ++i) {
        sum += amp * octave(x * l.fx * static_cast<float>(m), y * l.fy * static_cast<float>(m), l.cells_x * m,
                            l.cells_y * m, static_cast<uint64_t>(i), cells ? cells + i : nullptr);
        norm += amp;
        amp *= gain;
        m *= l.lacunarity;
    }
    return norm > 0.0f ? std::clamp(sum / norm, -1.0f, 1.0f) : 0.0f;
}

std::vector<float> Noise2D::field(int w, int h) const {
    std::vector<float> out;
    if (w <= 0 || h <= 0) return out;
    out.reserve(static_cast<size_t>(w) * static_cast<size_t>(h));
    const Lattice l = lattice();
    std::vector<Cell> cells(static_cast<size_t>(l.octaves));
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) out.push_back(sample(static_cast<float>(x), static_cast<float>(y), l, cells.data()));
    return out;
}

Image Noise2D::image(int w, int h) const {
    std::vector<float> f = field(w, h);
    if (f.empty()) return {};
    auto [lo, hi] = std::minmax_element(f.begin(), f.end());
    const float a = *lo, span = *hi - *lo;
    Image img(w, h, BLACK);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float v = span > 0.0f ? (f[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] - a) / span : 0.5f;
            img.set_pixel(x, y, Color{v, v, v, 1.0f});
        }
    return img;
}

}  // namespace eng
