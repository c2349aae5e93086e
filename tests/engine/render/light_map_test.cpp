// The headless light pass: the row multiply against a plain rounded product.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/render/light_map.h"

using namespace eng;

namespace {

// round(a * b / 255): a * b / 255 is never exactly half-way (2ab = 255 * odd has no solution).
uint32_t rounded(uint32_t a, uint32_t b) { return static_cast<uint32_t>(std::lround(a * b / 255.0)); }

uint32_t expected_pixel(uint32_t p, uint32_t l) {
    return (p & 0xff000000u) | rounded((p >> 16) & 255u, (l >> 16) & 255u) << 16 |
           rounded((p >> 8) & 255u, (l >> 8) & 255u) << 8 | rounded(p & 255u, l & 255u);
}

uint32_t next(uint32_t& seed) {
    seed = seed * 1664525u + 1013904223u;
    return seed;
}

}  // namespace

// Every pair of a frame channel and a light channel, on each of the three channels, through the
// widest loop the processor has: the frame's alpha stays.
TEST(LightMultiply, RoundsEveryPairOfValues) {
    constexpr int N = 512;  // 256 light texels, each over two pixels
    std::vector<uint32_t> row(N), light(N / 2);
    int bad = 0;
    for (uint32_t b = 0; b < 256; ++b) {
        for (int x = 0; x < N; ++x) {
            const uint32_t a = static_cast<uint32_t>(x / 2);
            row[x] = (static_cast<uint32_t>(x * 37) & 255u) << 24 | a << 16 | ((a + 85) & 255u) << 8 | ((a + 170) & 255u);
        }
        const std::vector<uint32_t> before = row;
        for (int t = 0; t < N / 2; ++t) light[t] = 0xff000000u | b << 16 | ((b + 1) & 255u) << 8 | ((b + 2) & 255u);
        modulate_row(row.data(), light.data(), N);
        for (int x = 0; x < N; ++x)
            if (row[x] != expected_pixel(before[x], light[x / 2]) && bad++ < 5)
                ADD_FAILURE() << std::hex << before[x] << " x " << light[x / 2] << " gave " << row[x];
    }
    EXPECT_EQ(bad, 0);
}

// Rows of every short length and some odd long ones go through the wide loop, the four-pixel
// one and the single-pixel tail: each pixel is multiplied by its own texel, and nothing past
// the row's end (in the frame or in the light row) is touched.
TEST(LightMultiply, OddLengthsUseTheirOwnTexelsAndStopAtTheEnd) {
    uint32_t seed = 7;
    std::vector<int> lengths;
    for (int n = 1; n <= 37; ++n) lengths.push_back(n);
    for (int n : {639, 640, 641, 643, 1281}) lengths.push_back(n);
    for (int n : lengths) {
        std::vector<uint32_t> row(static_cast<size_t>(n) + 8);
        for (uint32_t& p : row) p = next(seed);
        std::vector<uint32_t> light(static_cast<size_t>((n + 1) / 2));  // exactly the texels the row needs
        for (uint32_t& l : light) l = 0xff000000u | (next(seed) >> 8);
        const std::vector<uint32_t> before = row;
        modulate_row(row.data(), light.data(), n);
        int bad = 0;
        for (int x = 0; x < n; ++x)
            if (row[x] != expected_pixel(before[x], light[x / 2]) && bad++ < 3)
                ADD_FAILURE() << "length " << n << ", pixel " << x;
        for (size_t x = static_cast<size_t>(n); x < row.size(); ++x) EXPECT_EQ(row[x], before[x]) << "length " << n;
    }
}
