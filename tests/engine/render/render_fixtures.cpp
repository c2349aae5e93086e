#include "render_fixtures.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace render_test {

using namespace eng;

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
            float d = std::hypot(x + 0.5f - r, y + 0.5f - r) / r;
            float k = std::clamp(1.0f - d, 0.0f, 1.0f);
            k = k * k * (3 - 2 * k);
            img.set_pixel(x, y, Color{k, k, k, 1.0f});
        }
    return img;
}

::testing::AssertionResult matches_golden(const Image& got, const std::string& name, int tolerance, int max_bad) {
    const std::string dir = std::string(EVA_TEST_DIR) + "/engine/render/golden/";
    const std::string path = dir + name + ".png";
    const std::string fresh = dir + name + ".new.png";
    if (got.empty()) return ::testing::AssertionFailure() << "nothing was rendered for " << name;
    if (!std::filesystem::exists(path)) {
        got.save_png(path);
        return ::testing::AssertionFailure() << "no golden image " << path
                                             << " yet: written now; look at it and commit it if it is right";
    }
    Image want = Image::load_png(path);
    if (want.width() != got.width() || want.height() != got.height()) {
        got.save_png(fresh);
        return ::testing::AssertionFailure() << name << ": size " << got.width() << "x" << got.height() << " vs golden "
                                             << want.width() << "x" << want.height() << "; wrote " << fresh;
    }
    int bad = 0, worst = 0;
    for (int y = 0; y < got.height(); ++y)
        for (int x = 0; x < got.width(); ++x) {
            uint32_t a = got.get_rgba(x, y), b = want.get_rgba(x, y);
            int d = 0;
            for (int s = 0; s < 32; s += 8)
                d = std::max(d, std::abs(static_cast<int>((a >> s) & 255u) - static_cast<int>((b >> s) & 255u)));
            worst = std::max(worst, d);
            if (d > tolerance) ++bad;
        }
    if (bad > max_bad) {
        got.save_png(fresh);
        return ::testing::AssertionFailure() << name << ": " << bad << " pixels differ from the golden (worst by "
                                             << worst << "); wrote " << fresh << " to compare";
    }
    std::remove(fresh.c_str());
    return ::testing::AssertionSuccess();
}

TempDir::TempDir() {
    std::string tmpl = (std::filesystem::temp_directory_path() / "eva-render-XXXXXX").string();
    if (char* p = mkdtemp(tmpl.data())) path_ = p;
}

TempDir::~TempDir() {
    std::error_code ec;
    if (!path_.empty()) std::filesystem::remove_all(path_, ec);
}

bool write_bytes(const std::string& path, const std::string& bytes) {
    std::ofstream f(path, std::ios::binary);
    f << bytes;
    return static_cast<bool>(f);
}

}  // namespace render_test
