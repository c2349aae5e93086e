// CPU images and texture loading: pixel access at the edges, clipped copies, measurements,
// triangulation, and bad files that must give nothing (once) rather than a crash.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cmath>
#include <filesystem>
#include <numeric>

#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"
#include "engine/util/log.h"
#include "render_fixtures.h"

using namespace eng;
namespace fs = std::filesystem;

namespace {

// Opaque colours that differ in red and blue, so a pixel wrongly written or wrongly left shows at
// once; every ramp pixel has blue 0 and can never pass for BLUE.
const Color RED{1, 0, 0, 1}, BLUE{0, 0, 1, 1};

// An image whose every pixel is distinct: red = x * 10, green = y * 10.
Image ramp(int w, int h) {
    // Steps of 10 keep neighbours apart by more than rounding could, and fit in a byte up to
    // coordinate 25; the widest ramp used here is 7.
    Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) img.set_pixel(x, y, Color::bytes(x * 10, y * 10, 0));
    return img;
}

// Sums the triangles' areas without sign, so their winding does not matter: a triangle lying over
// another adds to the sum, and one left out lowers it.
float area(std::span<const Vec2> p, const std::vector<int>& tri) {
    float sum = 0;
    // Written as i + 2 < size because size is unsigned: size - 2 would wrap round to a huge number
    // for an empty list.
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        Vec2 a = p[static_cast<size_t>(tri[i])], b = p[static_cast<size_t>(tri[i + 1])], c = p[static_cast<size_t>(tri[i + 2])];
        sum += std::fabs((b - a).cross(c - a)) * 0.5f;
    }
    return sum;
}

// Shoelace formula: half the sum of the cross products of neighbouring points, the last one paired
// with the first by the modulo. The L shape gives (200 + 100 + 200 + 300) / 2 = 400, which is its
// 20x10 foot plus its 10x20 upright. The sign depends on the winding, hence the fabs.
float polygon_area(std::span<const Vec2> p) {
    float s = 0;
    for (size_t i = 0; i < p.size(); ++i) s += p[i].cross(p[(i + 1) % p.size()]);
    return std::fabs(s) * 0.5f;
}

}  // namespace

// The triangle limits are the number of points less two, the most a simple polygon needs: 4 points
// give 2, the 12 of the comb give 10. Collinear or repeated points may bring the count below that,
// so it is only an upper bound and the area decides whether the cover is complete.
TEST(Triangulate, CoversThePolygonExactly) {
    struct Case {
        const char* name;
        std::vector<Vec2> pts;
        size_t triangles;  // 0: expect none; else at most this many (collinear points add none)
    };
    const std::vector<Vec2> l_shape = {{0, 0}, {20, 0}, {20, 10}, {10, 10}, {10, 30}, {0, 30}};
    std::vector<Vec2> l_reversed(l_shape.rbegin(), l_shape.rend());
    const Case cases[] = {
        {"convex square", {{0, 0}, {10, 0}, {10, 10}, {0, 10}}, 2},
        {"convex square, other winding", {{0, 0}, {0, 10}, {10, 10}, {10, 0}}, 2},
        {"concave L", l_shape, 4},
        {"concave L, other winding", l_reversed, 4},
        {"arrow with a reflex notch", {{0, 4}, {18, 4}, {18, 0}, {30, 10}, {18, 20}, {18, 16}, {0, 16}}, 5},
        {"comb", {{0, 0}, {30, 0}, {30, 20}, {25, 20}, {25, 5}, {20, 5}, {20, 20}, {10, 20}, {10, 5}, {5, 5}, {5, 20}, {0, 20}}, 10},
        {"collinear points on the edges", {{0, 0}, {5, 0}, {10, 0}, {10, 5}, {10, 10}, {0, 10}, {0, 5}}, 5},
        {"a repeated point", {{0, 0}, {10, 0}, {10, 0}, {10, 10}, {0, 10}}, 3},
        {"two points", {{0, 0}, {1, 1}}, 0},
        {"all on a line", {{0, 0}, {5, 5}, {10, 10}, {2, 2}}, 0},
        {"all the same point", {{3, 3}, {3, 3}, {3, 3}}, 0},
    };
    for (const Case& k : cases) {
        std::vector<int> tri = triangulate_polygon(k.pts);
        // Checked before anything else, since the loops below read the indices three at a time.
        ASSERT_EQ(tri.size() % 3, 0u) << k.name;
        if (k.triangles == 0) {
            EXPECT_TRUE(tri.empty()) << k.name;
            continue;
        }
        ASSERT_FALSE(tri.empty()) << k.name;
        EXPECT_LE(tri.size(), k.triangles * 3) << k.name;
        // Compares two independent sums: triangles spilling into a notch of the comb or the arrow
        // would make the first too large, a skipped corner too small.
        EXPECT_NEAR(area(k.pts, tri), polygon_area(k.pts), 1e-3f) << k.name;
        for (size_t i = 0; i < tri.size(); i += 3) {
            Vec2 a = k.pts[static_cast<size_t>(tri[i])], b = k.pts[static_cast<size_t>(tri[i + 1])],
                 c = k.pts[static_cast<size_t>(tri[i + 2])];
            // The cross product is twice the triangle's area, so three points on a line give 0.
            // The area sum cannot notice such a triangle, as it adds nothing.
            EXPECT_GT(std::fabs((b - a).cross(c - a)), 1e-4f) << k.name << ": degenerate triangle " << i / 3;
        }
    }
}

TEST(ImageOps, PixelsOutsideReadTransparentAndIgnoreWrites) {
    Image img(3, 2, RED);
    struct Case {
        int x, y;
    };
    // One step beyond each side of the 3x2 image, then a point far from it.
    for (Case k : {Case{-1, 0}, Case{0, -1}, Case{3, 0}, Case{0, 2}, Case{1000, 1000}}) {
        EXPECT_EQ(img.get_pixel(k.x, k.y), TRANSPARENT) << k.x << "," << k.y;
        EXPECT_EQ(img.get_rgba(k.x, k.y), 0u);
        img.set_pixel(k.x, k.y, BLUE);
    }
    EXPECT_EQ(img.used_rect(), (IRect{0, 0, 3, 2}));
    // get_rgba packs red in the highest byte and alpha in the lowest, so opaque red is 0xFF0000FF.
    EXPECT_EQ(img.get_rgba(2, 1), 0xFF0000FFu);
    EXPECT_TRUE(Image(0, 5).empty());
    EXPECT_EQ(Image().get_pixel(0, 0), TRANSPARENT);
    // A 2x1 picture needs 2 * 1 * 4 = 8 bytes; this is one short.
    const uint8_t few[7] = {};
    EXPECT_TRUE(Image::from_rgba(2, 1, few, sizeof few).empty()) << "a short buffer gives an empty image";
}

TEST(ImageOps, BlitClipsOnBothSides) {
    struct Case {
        const char* name;
        IRect src;
        int dx, dy;
        // Where source pixel (sx, sy) is expected to land, and a pixel expected untouched.
        int sx, sy, tx, ty;
        int ux, uy;
    };
    // When the left or top of a copy is cut, source and target must move on together. With the
    // target at (-2, -3), source (2, 3) is the first pixel to survive and lands on (0, 0). With
    // the source starting at (-2, -1), source (0, 0) still lands on (2, 1), and target (0, 0)
    // keeps its blue because nothing lies at (-2, -1) to copy.
    const Case cases[] = {
        {"inside", {0, 0, 2, 2}, 1, 1, 0, 0, 1, 1, 0, 0},
        {"off the left and top of the target", {0, 0, 4, 4}, -2, -3, 2, 3, 0, 0, 3, 3},
        {"off the right and bottom of the target", {0, 0, 4, 4}, 3, 4, 1, 0, 4, 4, 2, 2},
        {"source rect partly outside the source", {-2, -1, 4, 4}, 0, 0, 0, 0, 2, 1, 0, 0},
        {"source rect past the far side", {3, 3, 5, 5}, 0, 0, 4, 4, 1, 1, 4, 4},
    };
    const Image src = ramp(5, 5);
    for (const Case& k : cases) {
        Image dst(5, 5, BLUE);
        dst.blit(src, k.src, k.dx, k.dy);
        EXPECT_EQ(dst.get_pixel(k.tx, k.ty), src.get_pixel(k.sx, k.sy)) << k.name;
        EXPECT_EQ(dst.get_pixel(k.ux, k.uy), BLUE) << k.name;
    }
    Image dst(5, 5, BLUE);
    // Past the right and bottom, past the left, and a rectangle of no width.
    dst.blit(src, {0, 0, 5, 5}, 10, 10);
    dst.blit(src, {0, 0, 5, 5}, -10, 0);
    dst.blit(src, {0, 0, 0, 3}, 0, 0);
    EXPECT_EQ(dst.used_rect(), (IRect{0, 0, 5, 5}));
    // used_rect looks at alpha alone, so stray opaque ramp pixels would leave it at full size;
    // only the colours show that nothing was copied.
    for (int i = 0; i < 25; ++i) ASSERT_EQ(dst.get_pixel(i % 5, i / 5), BLUE) << "copies wholly outside change nothing";

    // Blending mixes by the source's alpha; a copy onto itself reads the original pixels.
    Image half(1, 1, Color{1, 1, 1, 0.5f});
    // White at alpha 0.5 over black gives 0.5 * 1 + 0.5 * 0 = 0.5; the tolerance leaves room for
    // rounding to a byte. An opaque target stays opaque.
    Image base(1, 1, BLACK);
    base.blit(half, {0, 0, 1, 1}, 0, 0, true);
    EXPECT_NEAR(base.get_pixel(0, 0).r, 0.5f, 0.01f);
    EXPECT_EQ(base.get_pixel(0, 0).a, 1.0f);
    Image self = ramp(4, 1);
    // Source and target overlap by two pixels. The reds 0, 10, 20, 30 must become 0, 0, 10, 20; a
    // plain left-to-right copy in place would read pixels it had just written and spread the first
    // 0 along the row.
    self.blit(self, {0, 0, 3, 1}, 1, 0);
    EXPECT_EQ(self.get_pixel(3, 0), ramp(4, 1).get_pixel(2, 0));
    EXPECT_EQ(self.get_pixel(1, 0), ramp(4, 1).get_pixel(0, 0));
}

TEST(ImageOps, UsedRectLuminanceAndMasks) {
    Image img(10, 8);
    EXPECT_TRUE(img.used_rect().empty()) << "all transparent";
    img.set_pixel(2, 3, Color{1, 1, 1, 0.2f});
    img.set_pixel(7, 5, WHITE);
    // Both corner pixels count: columns 2 to 7 are 6 wide, rows 3 to 5 are 3 high.
    EXPECT_EQ(img.used_rect(), (IRect{2, 3, 6, 3}));
    EXPECT_EQ(img.used_rect(0.5f), (IRect{7, 5, 1, 1})) << "faint pixels below the threshold do not count";

    struct Case {
        const char* name;
        Image img;
        float lum;
    };
    // Luminance is an average weighted by alpha: here (1 * 1 + 0 * 0) / 1 = 1, where a plain
    // average over two pixels would give 0.5.
    Image mixed(2, 1);
    mixed.set_pixel(0, 0, WHITE);
    mixed.set_pixel(1, 0, Color{0, 0, 0, 0});  // transparent black weighs nothing
    Image green(3, 3, Color{0, 1, 0, 1});
    // 0.7152 is the weight of green in Rec. 709 luminance. The last two cases have no alpha to
    // divide by and must give 0, not NaN.
    const Case cases[] = {{"white", Image(2, 2, WHITE), 1.0f},
                          {"black", Image(2, 2, BLACK), 0.0f},
                          {"pure green", green, 0.7152f},
                          {"white and a clear pixel", mixed, 1.0f},
                          {"nothing visible", Image(2, 2), 0.0f},
                          {"empty", Image(), 0.0f}};
    for (const Case& k : cases) EXPECT_NEAR(k.img.luminance(), k.lum, 0.005f) << k.name;

    Image sprite = render_test::sprite_image();
    Image mask = sprite.white_mask();
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x) {
            Color m = mask.get_pixel(x, y);
            ASSERT_EQ(m.a, sprite.get_pixel(x, y).a);
            if (m.a > 0) {
                // The colour is rebuilt without its alpha so that translucent mask pixels can be
                // compared with WHITE too. Fully clear pixels are skipped: their colour is not
                // fixed by this test.
                ASSERT_EQ(Color(m.r, m.g, m.b), WHITE);
            }
        }
    EXPECT_EQ(sprite.flipped_x().get_pixel(15 - 9, 6), sprite.get_pixel(9, 6));
    Image big = sprite.scaled_nearest(3);
    EXPECT_EQ(big.width(), 48);
    // Source pixel (9, 6) grows into the block of columns 27 to 29 and rows 18 to 20; the probe at
    // (29, 20) is its far corner, where an error in the division by 3 would show.
    EXPECT_EQ(big.get_pixel(9 * 3 + 2, 6 * 3 + 2), sprite.get_pixel(9, 6));
    EXPECT_EQ(sprite.sub_image({9, 6, 2, 2}).get_pixel(1, 1), sprite.get_pixel(10, 7));
}

TEST(ImageFiles, PngRoundTrip) {
    // Both ways of saving give back every byte, translucent and odd-sized pictures included.
    for (Image::Png how : {Image::Png::Small, Image::Png::Fast}) {
        SCOPED_TRACE(how == Image::Png::Fast ? "fast" : "small");
        render_test::TempDir tmp;
        Image img = ramp(7, 3);
        // Nearly clear and fully clear pixels that still have a colour: saving must not multiply
        // by alpha or blank what cannot be seen, as the comparison below takes in all four bytes.
        img.set_pixel(0, 0, Color::bytes(1, 2, 3, 4));
        img.set_pixel(6, 2, Color::bytes(250, 0, 128, 0));
        std::string err;
        // The folders deep/er do not exist yet, so saving has to create them.
        ASSERT_TRUE(img.save_png(tmp.file("deep/er/r.png"), &err, how)) << err;
        Image back = Image::load_png(tmp.file("deep/er/r.png"));
        ASSERT_EQ(back.width(), 7);
        ASSERT_EQ(back.height(), 3);
        for (int i = 0; i < 21; ++i) ASSERT_EQ(back.get_rgba(i % 7, i / 7), img.get_rgba(i % 7, i / 7));
        EXPECT_FALSE(fs::exists(tmp.file("deep/er/r.png.tmp")));
        EXPECT_FALSE(Image().save_png(tmp.file("e.png"), &err, how));
        EXPECT_FALSE(err.empty());
        // A write that cannot happen says so and leaves no picture behind.
        fs::create_directories(tmp.file("blocked.png.tmp"));
        // Still holds the message from the empty image above, which would satisfy the next check
        // even if this failure said nothing.
        err.clear();
        // The folder made above occupies the name with .tmp added, the one saving writes to first,
        // so the file cannot be opened there.
        EXPECT_FALSE(img.save_png(tmp.file("blocked.png"), &err, how));
        EXPECT_FALSE(err.empty());
        EXPECT_FALSE(fs::exists(tmp.file("blocked.png")));
    }
}

// Puts one file of each bad kind, and one good one, in a fresh folder before each test. Warnings
// are silenced but still counted, which is what lets the tests compare warning_count() before and
// after a load.
class BadFiles : public render_test::HeadlessTest {
protected:
    void SetUp() override {
        start(32, 32);
        set_warnings_quiet(true);
        ASSERT_TRUE(render_test::write_bytes(tmp.file("empty.png"), ""));
        ASSERT_TRUE(render_test::write_bytes(tmp.file("garbage.png"), "this is not a picture at all\x01\x02"));
        // A real PNG signature and header, cut off before any image data.
        ASSERT_TRUE(render_test::write_bytes(tmp.file("cut.png"),
                                             std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR\0\0\0\x10", 20)));
        ASSERT_TRUE(render_test::sprite_image().save_png(tmp.file("good.png")));
    }
    void TearDown() override {
        // The setting is global and outlives the fixture, so it is put back for the tests that run
        // afterwards in the same process.
        set_warnings_quiet(false);
        HeadlessTest::TearDown();
    }
    render_test::TempDir tmp;
};

TEST_F(BadFiles, GiveEmptyResultsAndOneWarning) {
    for (const char* name : {"missing.png", "empty.png", "garbage.png", "cut.png", ""}) {
        std::string path = tmp.file(name);  // "" names the folder itself
        // Read again for each file, after the previous one's Texture::load, so whatever that call
        // reported is not charged to the next file.
        int before = warning_count();
        EXPECT_TRUE(Image::load_png(path).empty()) << name;
        EXPECT_EQ(warning_count(), before + 1) << name;
        EXPECT_EQ(Texture::load(path), nullptr) << name;
    }
    int before = warning_count();
    EXPECT_TRUE(Image::load_png(tmp.file("missing.png"), true).empty());
    EXPECT_EQ(warning_count(), before) << "quiet_missing says nothing about a missing file";
    EXPECT_TRUE(Image::load_png(tmp.file("garbage.png"), true).empty());
    EXPECT_EQ(warning_count(), before + 1) << "a corrupt file is reported even then";
}

TEST_F(BadFiles, CacheRemembersHitsAndMisses) {
    TextureCache cache;
    int before = warning_count();
    // Six lookups but two warnings: a failed load is remembered like a good one, and later rounds
    // do not go back to the disk.
    for (int round = 0; round < 3; ++round) {
        EXPECT_EQ(cache.get(tmp.file("missing.png")), nullptr);
        EXPECT_EQ(cache.get(tmp.file("garbage.png")), nullptr);
    }
    EXPECT_EQ(warning_count(), before + 2) << "each bad file warns once";
    // A file that appears later is still a remembered miss until the cache is cleared.
    ASSERT_TRUE(render_test::sprite_image().save_png(tmp.file("missing.png")));
    EXPECT_EQ(cache.get(tmp.file("missing.png")), nullptr);
    TexturePtr a = cache.get(tmp.file("good.png"));
    ASSERT_TRUE(a);
    EXPECT_EQ(cache.get(tmp.file("good.png")), a);
    EXPECT_EQ(a->width(), 16);
    ASSERT_TRUE(a->image());
    EXPECT_EQ(a->image()->get_pixel(9, 6), Color::hex("101010"));
    ASSERT_TRUE(a->white_mask());
    EXPECT_EQ(a->white_mask(), a->white_mask()) << "the mask is made once";
    cache.clear();
    // The same path now loads, which shows that clear() forgets misses as well as textures.
    EXPECT_TRUE(cache.get(tmp.file("missing.png")));
}

namespace {

// A PNG whose header claims w x h pixels, followed by a few bytes of data: enough for the
// loader to learn the size, never enough to be decoded.
std::string png_claiming(uint32_t w, uint32_t h) {
    // Lengths are given for each piece because the zero bytes would end a plain C string. These 16
    // are the signature (8), the header's length, 13 (4), and its type (4).
    std::string s("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16);
    // PNG numbers have their highest byte first: 8192 is 0x2000 and goes out as 00 00 20 00. Two
    // sizes of 4 bytes and the 5 that follow make up the 13 promised.
    for (uint32_t v : {w, h})
        for (int k = 3; k >= 0; --k) s += static_cast<char>((v >> (8 * k)) & 0xff);
    s += std::string("\x08\x06\0\0\0", 5);  // 8-bit RGBA
    s += std::string("\0\0\0\0", 4);        // (checksum)
    // A data chunk of two bytes, just the start of a zlib stream with no pixels in it, then four
    // bytes in the checksum's place.
    s += std::string("\0\0\0\x02IDATx\x9c\0\0\0\0", 14);
    return s;
}

}  // namespace

TEST_F(BadFiles, PicturesTooLargeAreRefusedBeforeDecoding) {
    // Two limits are tried apart: 8193 x 16 is only 131 088 pixels and is refused for its side,
    // while 8192 x 2049 has allowed sides and is refused for its total.
    struct Case {
        uint32_t w, h;
        bool refused;
    } cases[] = {
        {20000, 20000, true}, {8193, 16, true}, {16, 8193, true},
        {8192, 2049, true},   // 16 781 312 pixels, just above 16 Mi
        {8192, 2048, false},  // exactly 16 Mi: read (and then found cut short)
        {64, 64, false},
    };
    for (const Case& c : cases) {
        const std::string path = tmp.file("grande.png");
        ASSERT_TRUE(render_test::write_bytes(path, png_claiming(c.w, c.h)));
        // The fixture silences warnings, but here their text is needed from stderr. Quiet is
        // restored once the capture is read.
        set_warnings_quiet(false);
        testing::internal::CaptureStderr();
        EXPECT_TRUE(Image::load_png(path).empty());
        const std::string said = testing::internal::GetCapturedStderr();
        set_warnings_quiet(true);
        const std::string too_large = strf("image too large: %s is %u x %u pixels", path.c_str(), c.w, c.h);
        EXPECT_EQ(said.find(too_large) != std::string::npos, c.refused) << c.w << "x" << c.h << ": " << said;
        // Each file gets one message or the other: a refused picture never reaches the decoder, so
        // it must not also be reported as unreadable.
        EXPECT_EQ(said.find("cannot read image") != std::string::npos, !c.refused) << c.w << "x" << c.h;
    }
    // A picture of another kind under a PNG name is not decoded either.
    Image bmp_src = render_test::sprite_image();
    // The surface borrows the image's pixels instead of copying them, so bmp_src must outlive it;
    // SDL_FreeSurface leaves them alone.
    SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(bmp_src.data(), bmp_src.width(), bmp_src.height(), 32,
                                                        bmp_src.width() * 4, SDL_PIXELFORMAT_RGBA32);
    ASSERT_NE(s, nullptr);
    ASSERT_EQ(SDL_SaveBMP(s, tmp.file("otra.png").c_str()), 0);
    SDL_FreeSurface(s);
    // The file is a complete BMP that a decoder guessing the format from the content could read,
    // so the empty result comes from accepting PNG data alone.
    EXPECT_TRUE(Image::load_png(tmp.file("otra.png")).empty());
}
