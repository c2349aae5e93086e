// Shared pieces of the render tests: a headless renderer, pictures made in code, golden-image
// comparison and a temporary folder.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "engine/render/image.h"
#include "engine/render/renderer.h"
#include "engine/render/texture.h"

namespace render_test {

// A headless renderer at the given logical size, started for one test.
class HeadlessTest : public ::testing::Test {
protected:
    void start(int w, int h);
    void TearDown() override { renderer.shutdown(); }
    eng::Renderer renderer;
};

// A 16x16 sprite that shows its orientation: a body with an eye on the right, a band on top,
// a foot at the bottom left, transparent around.
eng::Image sprite_image();
// A soft round light: white, with alpha and brightness falling off from the centre.
eng::Image light_image(int size);

// Compares `got` with tests/engine/render/golden/<name>.png. A pixel counts as different when a
// channel differs by more than `tolerance`; up to `max_bad` such pixels pass. The shared golden
// rules apply (tests/comun/golden.h): a missing golden fails, a mismatch leaves <name>.new.png
// in the build folder.
::testing::AssertionResult matches_golden(const eng::Image& got, const std::string& name, int tolerance = 24,
                                          int max_bad = 8);

// The exactness tests' noise: a linear congruential generator (the classic rand() constants),
// so that every run and every machine draws the same bytes and a failure shows up again.
class Noise {
public:
    explicit Noise(uint32_t seed) : state_(seed) {}
    uint8_t next() {
        state_ = state_ * 1103515245u + 12345u;
        return static_cast<uint8_t>(state_ >> 16);
    }

private:
    uint32_t state_;
};

// A w x h frame of noise, every byte (alphas too) the next one from `noise`. An opaque frame
// still draws its alpha bytes, then sets them to 255, so that what follows from the same noise
// is the same either way.
eng::Image noisy_frame(Noise& noise, int w, int h, bool opaque = false);
eng::Image noisy_frame(uint32_t seed, int w, int h, bool opaque = false);

// Whether two pictures hold the same pixels to the bit. On failure it names the first
// `shown` differing pixels (place and both 0xRRGGBBAA values) and how many differ.
::testing::AssertionResult same_pixels(const eng::Image& expected, const eng::Image& got, int shown = 5);

class TempDir {
public:
    TempDir();
    ~TempDir();
    std::string file(const std::string& name) const { return path_ + "/" + name; }

private:
    std::string path_;
};

bool write_bytes(const std::string& path, const std::string& bytes);

}  // namespace render_test
