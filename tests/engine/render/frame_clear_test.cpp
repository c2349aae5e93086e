// A headless frame is cleared lazily: each row gets the clear colour only where something is
// first drawn on it, and none under opaque drawing that replaces it. Whatever is drawn, the
// frame must come out as if it had been cleared whole first, with nothing of the frame before
// it showing through.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/renderer.h"
#include "render_fixtures.h"

using namespace eng;
using render_test::HeadlessTest;

namespace {

constexpr int W = 160, H = 100;

Image picture(int w, int h, uint32_t seed, bool opaque) {
    std::vector<uint8_t> px(static_cast<size_t>(w) * h * 4);
    for (size_t i = 0; i < px.size(); ++i) {
        seed = seed * 1103515245u + 12345u;
        px[i] = static_cast<uint8_t>(seed >> 16);
        if (i % 4 == 3) px[i] = opaque ? 255 : (px[i] % 3 == 0 ? 0 : px[i] % 3 == 1 ? 255 : px[i]);
    }
    return Image::from_rgba(w, h, px.data(), px.size());
}

class FrameClearTest : public HeadlessTest {
protected:
    void SetUp() override {
        start(W, H);
        noise = Texture::from_image(picture(W, H, 7, true), false);
        opaque = Texture::from_image(picture(37, 29, 11, true), false);
        mixed = Texture::from_image(picture(37, 29, 13, false), false);
        lamp = Texture::from_image(render_test::light_image(32));
        ASSERT_TRUE(noise && opaque && mixed && lamp);
        ASSERT_TRUE(opaque->opaque());
    }
    Canvas& c() { return renderer.canvas(); }

    // The frame before: noise everywhere, which a missed clear would leave showing.
    void noisy_frame() {
        renderer.begin_frame(BLACK);
        c().texture(noise, {0, 0});
        renderer.end_frame();
    }
    Image frame(const std::function<void()>& draw, bool cleared_first) {
        noisy_frame();
        renderer.begin_frame(CLEAR);
        if (cleared_first) c().settle_frame();  // the whole clear laid at once, before anything
        draw();
        return renderer.capture();
    }

    const Color CLEAR = Color::hex("203048");
    TexturePtr noise, opaque, mixed, lamp;
};

TEST_F(FrameClearTest, FramesComeOutAsIfClearedWholeFirst) {
    const float PW = 37, PH = 29;
    struct Case {
        const char* what;
        std::function<void()> draw;
    };
    const Case cases[] = {
        {"nothing drawn", [] {}},
        {"an opaque picture", [&] { c().texture(opaque, {10, 10}); }},
        {"opaque pictures side by side from the left edge",
         [&] {
             for (float x = 0; x < W; x += PW) c().texture(opaque, {x, 20});
         }},
        {"opaque pictures right to left, with a gap",
         [&] {
             c().texture(opaque, {100, 30});
             c().texture(opaque, {40, 40});
             c().texture(opaque, {0, 30});
         }},
        {"an opaque picture cut by the left and bottom edges", [&] { c().texture(opaque, {-15, 80}); }},
        {"a blended picture, then an opaque one over its edge",
         [&] {
             c().texture(mixed, {20, 20});
             c().texture(opaque, {40, 25});
         }},
        {"an opaque picture, then a blended one over its edge",
         [&] {
             c().texture(opaque, {20, 20});
             c().texture(mixed, {40, 25});
         }},
        {"an added picture",
         [&] {
             c().set_blend(BlendMode::Add);
             c().texture(mixed, {50, 50});
             c().set_blend(BlendMode::Normal);
         }},
        {"an opaque picture tinted and half transparent",
         [&] { c().texture(opaque, {60, 10}, Color{0.8f, 0.5f, 0.3f, 0.5f}); }},
        {"opaque fills across the frame and in bands",
         [&] {
             c().rect({0, 0, W, 12}, Color::hex("c08040"));
             c().rect({30, 40, 50, 8}, Color::hex("40c080"));
         }},
        {"a translucent fill", [&] { c().rect({25, 15, 90, 50}, Color{0.2f, 0.9f, 0.4f, 0.4f}); }},
        {"an opaque picture under a clip",
         [&] {
             c().set_clip(Rect2{15, 15, 20, 10});
             c().texture(opaque, {10, 10});
             c().set_clip(std::nullopt);
         }},
        {"an opaque row, then a picture scaled by SDL",
         [&] {
             c().rect({0, 30, W, 10}, Color::hex("806040"));
             c().texture_rect(mixed, {70, 20, PW * 2, PH * 2});
         }},
        {"a turned picture and a polygon drawn by SDL",
         [&] {
             c().texture(opaque, {0, 0});
             c().set_transform(Transform2D::make({80, 40}, 0.4f, {1, 1}));
             c().texture(mixed, {0, 0});
             c().set_transform(Transform2D{});
             const Vec2 pts[] = {{100, 60}, {150, 70}, {120, 95}};
             c().polygon(pts, Color::hex("e0e040"));
         }},
        {"opaque rows, then the light pass",
         [&] {
             c().rect({0, 0, W, 50}, Color::hex("a0a0a0"));
             renderer.light_pass(Color{0.3f, 0.3f, 0.5f}, {{{60, 40}, lamp, 1.5f, Color{1, 0.8f, 0.5f}, 1.0f}});
         }},
        {"the rest drawn by SDL once the surface is taken away",
         [&] {
             c().texture(opaque, {5, 5});
             c().set_direct_surface(nullptr, 0, 0);
             c().texture(mixed, {30, 12});
             c().rect({40, 50, 30, 20}, Color{0.9f, 0.2f, 0.2f, 0.5f});
         }},
        {"a picture drawn around the canvas through SDL",
         [&] {
             c().texture(opaque, {5, 5});
             SDL_Rect to{50, 50, 37, 29};
             SDL_RenderCopy(renderer.sdl(), opaque->sdl(), nullptr, &to);
         }},
    };
    for (const Case& k : cases) {
        const Image lazy = frame(k.draw, false), whole = frame(k.draw, true);
        ASSERT_EQ(lazy.width(), whole.width());
        int bad = 0;
        for (int y = 0; y < H; ++y)
            for (int x = 0; x < W; ++x)
                if (lazy.get_rgba(x, y) != whole.get_rgba(x, y) && bad++ < 3)
                    ADD_FAILURE() << k.what << ": pixel " << x << "," << y;
        EXPECT_EQ(bad, 0) << k.what;
    }
}

TEST_F(FrameClearTest, AnUndrawnFrameIsTheClearColourWhereverItIsRead) {
    noisy_frame();
    renderer.begin_frame(CLEAR);
    c().texture(opaque, {0, 0});
    const Image first = renderer.capture();
    // Read twice, and after the frame ends: the clear is laid once and stays.
    const Image again = renderer.capture();
    renderer.end_frame();
    const Image after = renderer.capture();
    for (const Image* img : {&first, &again, &after}) {
        EXPECT_EQ(img->get_rgba(100, 50), img->get_rgba(W - 1, H - 1));
        EXPECT_EQ(img->get_rgba(100, 50), 0x203048ffu);
        EXPECT_EQ(img->get_rgba(36, 28), first.get_rgba(36, 28));  // the picture's corner
    }
    EXPECT_NE(first.get_rgba(36, 28), first.get_rgba(37, 28));
}

// The frame's pixels are laid out anew for every logical size (rows one after another): what
// SDL draws and what the canvas draws straight onto them must land in the same places, up to
// every edge, after the frame grows, shrinks, takes an odd width or falls back to a texture.
TEST_F(FrameClearTest, DrawingReachesEveryEdgeAfterTheFrameChangesShape) {
    const TexturePtr white = Texture::from_image(Image(4, 4, WHITE), false);
    const uint32_t WHITE_PX = 0xffffffffu, RED_PX = 0xff0000ffu, BLACK_PX = 0x000000ffu;
    for (Vec2 size : {Vec2{160, 100}, Vec2{33, 17}, Vec2{321, 77}, Vec2{2700, 40}, Vec2{640, 360}, Vec2{160, 100}}) {
        renderer.set_logical_size(size);
        const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
        renderer.begin_frame(BLACK);
        // Straight onto the surface whenever the frame fits its pixels.
        EXPECT_EQ(c().direct(), w <= 2561) << w;
        // Scaled by SDL over the bottom right corner, and cut by it.
        c().texture_rect(white, {size.x - 6, size.y - 6, 12, 12});
        // An additive fill, drawn by SDL, on the top left corner.
        c().set_blend(BlendMode::Add);
        c().rect({0, 0, 3, 3}, Color::hex("ff0000"));
        c().set_blend(BlendMode::Normal);
        // Straight onto the frame: an opaque picture on the top right corner.
        c().texture(white, {size.x - 2, -2});
        const Image img = renderer.capture();
        ASSERT_EQ(img.width(), w);
        ASSERT_EQ(img.height(), h);
        EXPECT_EQ(img.get_rgba(w - 1, h - 1), WHITE_PX) << w;
        EXPECT_EQ(img.get_rgba(w - 6, h - 6), WHITE_PX) << w;
        EXPECT_EQ(img.get_rgba(w - 7, h - 7), BLACK_PX) << w;
        EXPECT_EQ(img.get_rgba(0, 0), RED_PX) << w;
        EXPECT_EQ(img.get_rgba(2, 2), RED_PX) << w;
        EXPECT_EQ(img.get_rgba(3, 3), BLACK_PX) << w;
        EXPECT_EQ(img.get_rgba(w - 1, 0), WHITE_PX) << w;
        EXPECT_EQ(img.get_rgba(w - 1, 2), BLACK_PX) << w;
        EXPECT_EQ(img.get_rgba(w - 3, 0), BLACK_PX) << w;
        renderer.end_frame();
    }
}

}  // namespace

// The capture hands every pixel back as it lies on the frame, in RGBA bytes, whatever the width
// (the vector passes take several pixels at a time and leave a few over at a row's end).
TEST(FrameCapture, GivesBackEveryPixelOfEveryWidth) {
    for (int w : {1, 3, 8, 13, 37, 64}) {
        Renderer r;
        ASSERT_TRUE(r.init(nullptr, {static_cast<float>(w), 5.0f}));
        const Image src = render_test::noisy_frame(static_cast<uint32_t>(w), w, 5);
        TexturePtr t = Texture::from_image(src, false);
        ASSERT_TRUE(t);
        r.begin_frame(BLACK);
        SDL_SetTextureBlendMode(t->sdl(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(r.sdl(), t->sdl(), nullptr, nullptr);
        r.end_frame();
        EXPECT_TRUE(render_test::same_pixels(src, r.capture())) << "width " << w;
        r.shutdown();
    }
}
