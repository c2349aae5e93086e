/*
 * Builds the pictures that render tests draw and the checks they apply to results. Pictures come
 * either from fixed geometry or from a seeded byte stream, so a test gets the same input on each
 * run. Results are then compared with a stored golden within a tolerance, or with another picture
 * bit for bit.
 */
#include "render_fixtures.h"

#include "comun/golden.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ios>
#include <sstream>
#include <vector>

namespace render_test {

using namespace eng;

// Must return void, because a failing ASSERT_TRUE returns from here; it does not by itself stop
// the calling test.
void HeadlessTest::start(int w, int h) {
    ASSERT_TRUE(renderer.init(nullptr, {static_cast<float>(w), static_cast<float>(h)}));
}

Image sprite_image() {
    Image img(16, 16);
    const Color body = Color::hex("e07020"), band = Color::hex("3050d0"), eye = Color::hex("101010");
    for (int y = 2; y < 14; ++y)
        for (int x = 2; x < 14; ++x) {
            float dx = x - 7.5f, dy = y - 7.5f;
            if (dx * dx + dy * dy <= 36.0f) img.set_pixel(x, y, body);
        }
    img.fill_rect({3, 2, 10, 2}, band);
    img.fill_rect({9, 6, 2, 2}, eye);
    img.fill_rect({2, 13, 4, 3}, Color::hex("40a040"));
    return img;
}

Image light_image(int size) {
    Image img(size, size);
    float r = size * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Samples at pixel centres, so the falloff is symmetric. With size 16, r is 8 and
            // pixel (8, 8) lies about 0.09 from the centre.
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            float k = std::clamp(1.0f - d, 0.0f, 1.0f);
            // Smoothstep flattens both ends of the ramp: 0.5 stays 0.5, while 0.25 drops to about
            // 0.16.
            k = k * k * (3 - 2 * k);
            img.set_pixel(x, y, Color{k, k, k, 1.0f});
        }
    return img;
}

::testing::AssertionResult matches_golden(const Image& got, const std::string& name, int tolerance, int max_bad) {
    return golden::comparar(got, std::string(EVA_TEST_DIR) + "/engine/render/golden", name, tolerance, max_bad);
}

Image noisy_frame(Noise& noise, int w, int h, bool opaque) {
    // The cast comes first so the product is computed in size_t, not int.
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        const uint8_t b = noise.next();
        px[i] = opaque && i % 4 == 3 ? 255 : b;
    }
    return Image::from_rgba(w, h, px.data(), px.size());
}

Image noisy_frame(uint32_t seed, int w, int h, bool opaque) {
    Noise noise(seed);
    return noisy_frame(noise, w, h, opaque);
}

::testing::AssertionResult same_pixels(const Image& expected, const Image& got, int shown) {
    if (expected.width() != got.width() || expected.height() != got.height())
        return ::testing::AssertionFailure() << "sizes differ: " << expected.width() << "x" << expected.height()
                                             << " / " << got.width() << "x" << got.height();
    int differ = 0;
    std::ostringstream first;
    first << std::hex;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            const uint32_t a = expected.get_rgba(x, y), b = got.get_rgba(x, y);
            // The counter advances only on a mismatch and keeps counting past `shown`, so the
            // total stays complete.
            if (a != b && differ++ < shown)
                first << "\n  pixel " << std::dec << x << "," << y << ": " << std::hex << a << " / " << b;
        }
    if (differ == 0) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << differ << " pixels differ (expected / got):" << first.str();
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "eva-render-XXXXXX").string();
    // mkdtemp fills in the X's inside tmpl's own buffer; on failure path_ stays empty.
    if (char* p = mkdtemp(tmpl.data())) path_ = p;
}

TempDir::~TempDir() {
    std::error_code ec;
    // The error_code overload keeps a failed removal from throwing out of the destructor.
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
    return static_cast<bool>(f);
}

}  // namespace render_test
