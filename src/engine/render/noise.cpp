#include "engine/render/noise.h"

#include <algorithm>
#include <cmath>
#include <system_error>
#include <thread>
#include <utility>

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

inline float Noise2D::octave(float x, float y, int cells_x, int cells_y, uint64_t salt) const {
    const float fx = std::floor(x), fy = std::floor(y);
    return blend(cell(static_cast<int64_t>(fx), static_cast<int64_t>(fy), cells_x, cells_y, salt), x - fx, y - fy);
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

float Noise2D::get(float x, float y) const { return sample(x, y, lattice()); }

float Noise2D::sample(float x, float y, const Lattice& l) const {
    float sum = 0.0f, amp = 1.0f, norm = 0.0f;
    int m = 1;
    for (int i = 0; i < l.octaves; ++i) {
        sum += amp * octave(x * l.fx * static_cast<float>(m), y * l.fy * static_cast<float>(m), l.cells_x * m,
                            l.cells_y * m, static_cast<uint64_t>(i));
        norm += amp;
        amp *= gain;
        m *= l.lacunarity;
    }
    return norm > 0.0f ? std::clamp(sum / norm, -1.0f, 1.0f) : 0.0f;
}

void Noise2D::field_rows(const Lattice& l, int w, int y0, int y1, float* out) const {
    // Octave by octave along each row, in get()'s order, so every sum is get()'s to the bit;
    // what depends on the row alone is worked out once for the row.
    std::vector<float> sum(static_cast<size_t>(w));
    float norm = 0.0f;
    {
        float amp = 1.0f;
        for (int i = 0; i < l.octaves; ++i) norm += amp, amp *= gain;
    }
    for (int y = y0; y < y1; ++y) {
        std::fill(sum.begin(), sum.end(), 0.0f);
        float amp = 1.0f;
        int m = 1;
        for (int i = 0; i < l.octaves; ++i) {
            const float fm = static_cast<float>(m);
            const int cx = l.cells_x * m, cy = l.cells_y * m;
            const float yy = static_cast<float>(y) * l.fy * fm;
            const float fy = std::floor(yy);
            const int64_t iy = static_cast<int64_t>(fy);
            const float ty = yy - fy;
            Cell c;
            for (int x = 0; x < w; ++x) {
                const float xx = static_cast<float>(x) * l.fx * fm;
                const float fx = std::floor(xx);
                const int64_t ix = static_cast<int64_t>(fx);
                if (!c.set || c.ix != ix) {
                    c = cell(ix, iy, cx, cy, static_cast<uint64_t>(i));
                    c.set = true;
                }
                sum[static_cast<size_t>(x)] += amp * blend(c, xx - fx, ty);
            }
            amp *= gain;
            m *= l.lacunarity;
        }
        float* row = out + static_cast<size_t>(y - y0) * static_cast<size_t>(w);
        for (int x = 0; x < w; ++x)
            row[x] = norm > 0.0f ? std::clamp(sum[static_cast<size_t>(x)] / norm, -1.0f, 1.0f) : 0.0f;
    }
}

std::vector<float> Noise2D::field(int w, int h) const {
    std::vector<float> out;
    if (w <= 0 || h <= 0) return out;
    out.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
    const Lattice l = lattice();
    // A big field (a day's fog is made while its first room loads) is shared out in bands of
    // rows; every value is a function of its point alone, so the result is the same however
    // it is shared.
    constexpr size_t BAND_SAMPLES = 1u << 16;
    const size_t samples = out.size();
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const int bands = static_cast<int>(std::min<size_t>({MAX_THREADS, cores, std::max<size_t>(1, samples / BAND_SAMPLES),
                                                         static_cast<size_t>(h)}));
    if (bands <= 1) {
        field_rows(l, w, 0, h, out.data());
        return out;
    }
    std::vector<std::thread> helpers;
    helpers.reserve(static_cast<size_t>(bands - 1));
    auto band_start = [&](int b) { return static_cast<int>(static_cast<int64_t>(h) * b / bands); };
    auto rows = [this, &l, w, &out](int y0, int y1) {
        field_rows(l, w, y0, y1, out.data() + static_cast<size_t>(y0) * static_cast<size_t>(w));
    };
    // A band no thread could be started for (a process short of threads or memory) is done here.
    std::vector<std::pair<int, int>> left;
    for (int b = 1; b < bands; ++b) {
        const int y0 = band_start(b), y1 = band_start(b + 1);
        try {
            helpers.emplace_back(rows, y0, y1);
        } catch (const std::system_error&) {
            left.emplace_back(y0, y1);
        }
    }
    rows(0, band_start(1));
    for (const auto& [y0, y1] : left) rows(y0, y1);
    for (std::thread& t : helpers) t.join();
    return out;
}

std::vector<uint8_t> Noise2D::levels(int w, int h) const {
    const std::vector<float> f = field(w, h);
    std::vector<uint8_t> out(f.size());
    if (f.empty()) return out;
    const auto [lo, hi] = std::minmax_element(f.begin(), f.end());
    const float a = *lo, span = *hi - *lo;
    for (size_t i = 0; i < f.size(); ++i) {
        const float v = span > 0.0f ? (f[i] - a) / span : 0.5f;
        out[i] = Color{v, v, v, 1.0f}.r8();
    }
    return out;
}

Image Noise2D::image(int w, int h) const {
    const std::vector<uint8_t> g = levels(w, h);
    if (g.empty()) return {};
    Image img = Image::for_overwrite(w, h);
    uint8_t* p = img.data();
    for (const uint8_t v : g) {
        p[0] = p[1] = p[2] = v;
        p[3] = 255;
        p += 4;
    }
    return img;
}

}  // namespace eng
