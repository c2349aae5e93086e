// Coherent noise: the same field for the same seed, a different one for another seed, seamless
// repetition at the period, and values that stay in range and vary smoothly.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/render/noise.h"

using namespace eng;

namespace {

Noise2D make(uint64_t seed, Vec2 period, float frequency, int octaves) {
    Noise2D n(seed);
    n.frequency = frequency;
    n.octaves = octaves;
    n.set_period(period);
    return n;
}

}  // namespace

TEST(Noise, DeterministicPerSeed) {
    Noise2D a = make(7, {}, 0.05f, 3), b = make(7, {}, 0.05f, 3), c = make(8, {}, 0.05f, 3);
    int differ = 0;
    for (int i = 0; i < 200; ++i) {
        float x = i * 3.7f, y = i * 1.3f;
        ASSERT_EQ(a.get(x, y), b.get(x, y));
        if (std::fabs(a.get(x, y) - c.get(x, y)) > 0.05f) ++differ;
    }
    EXPECT_GT(differ, 150) << "another seed gives another field";
}

TEST(Noise, TilesAtItsPeriod) {
    struct Case {
        const char* name;
        Vec2 period;
        float frequency;
        int octaves;
    };
    // The frequencies do not fit the periods exactly: the generator rounds them so they tile.
    for (const Case& k : {Case{"square", {64, 64}, 0.05f, 1}, Case{"wide, three octaves", {512, 576}, 0.008f, 3},
                          Case{"fog strip", {256, 80}, 0.03f, 4}}) {
        Noise2D n = make(11, k.period, k.frequency, k.octaves);
        for (int i = 0; i < 100; ++i) {
            float x = i * 7.31f, y = i * 3.17f;
            ASSERT_NEAR(n.get(x, y), n.get(x + k.period.x, y), 1e-3f) << k.name;
            ASSERT_NEAR(n.get(x, y), n.get(x, y + k.period.y), 1e-3f) << k.name;
            ASSERT_NEAR(n.get(x, y), n.get(x - 2 * k.period.x, y + k.period.y), 1e-3f) << k.name;
        }
        // The seam: the last column of a tile flows into the first one as neighbours do.
        float seam = std::fabs(n.get(k.period.x - 1, 5) - n.get(0, 5));
        EXPECT_LT(seam, 0.2f) << k.name;
    }
}

TEST(Noise, RangeAndSmoothness) {
    Noise2D n = make(3, {128, 128}, 0.04f, 3);
    float lo = 1, hi = -1, step = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            float v = n.get(static_cast<float>(x), static_cast<float>(y));
            lo = std::min(lo, v);
            hi = std::max(hi, v);
            step = std::max(step, std::fabs(v - n.get(x + 1.0f, static_cast<float>(y))));
        }
    EXPECT_GE(lo, -1.0f);
    EXPECT_LE(hi, 1.0f);
    EXPECT_GT(hi - lo, 0.8f) << "the field uses a good part of its range";
    EXPECT_LT(step, 0.25f) << "neighbouring pixels are close";

    Image img = n.image(128, 128);
    ASSERT_EQ(img.width(), 128);
    int darkest = 255, lightest = 0;
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x) {
            int v = img.get_pixel(x, y).r8();
            darkest = std::min(darkest, v);
            lightest = std::max(lightest, v);
        }
    EXPECT_EQ(darkest, 0) << "the picture spans the field's full range";
    EXPECT_EQ(lightest, 255);
}

TEST(Noise, FieldIsTheSamplesPixelByPixel) {
    // field() keeps each octave's lattice cell from one pixel to the next: every value must be
    // get()'s own, to the bit, whether cells are many pixels wide or a pixel or two, on a
    // repeating lattice or not, and with any number and spacing of octaves.
    struct Case {
        const char* name;
        Vec2 period;
        float frequency;
        int octaves, lacunarity;
        int w, h;
    };
    for (const Case& k : {Case{"fog", {512, 576}, 0.008f, 3, 2, 512, 96},
                          Case{"a whole fog period, shared out in bands", {512, 576}, 0.008f, 3, 2, 512, 576},
                          Case{"bands of odd rows", {}, 0.03f, 2, 2, 1031, 131}, Case{"cells of two pixels", {}, 0.5f, 2, 2, 67, 41},
                          Case{"narrow period", {40, 30}, 0.1f, 4, 3, 90, 70},
                          Case{"under a cell a pixel", {}, 1.7f, 1, 2, 33, 29}}) {
        Noise2D n = make(21, k.period, k.frequency, k.octaves);
        n.lacunarity = k.lacunarity;
        const std::vector<float> f = n.field(k.w, k.h);
        ASSERT_EQ(f.size(), static_cast<size_t>(k.w * k.h)) << k.name;
        int wrong = 0;
        for (int y = 0; y < k.h; ++y)
            for (int x = 0; x < k.w; ++x)
                if (f[static_cast<size_t>(y * k.w + x)] != n.get(static_cast<float>(x), static_cast<float>(y))) ++wrong;
        EXPECT_EQ(wrong, 0) << k.name;
    }
}
