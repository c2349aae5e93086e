// The canvas and renderer drawn headless: golden pictures of the primitives and of a lit scene,
// and the pixel rules that a picture could hide (blend modes, empty clips, mirroring, frames).
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <optional>
#include <vector>

#include "engine/math/mathf.h"
#include "engine/render/canvas.h"
#include "engine/render/renderer.h"
#include "render_fixtures.h"

using namespace eng;
using render_test::HeadlessTest;
using render_test::Noise;
using render_test::noisy_frame;
using render_test::same_pixels;

namespace {

const Color GREY = Color::hex("606060");

class CanvasTest : public HeadlessTest {
protected:
    void SetUp() override {
        start(320, 200);
        sprite = Texture::from_image(render_test::sprite_image());
        ASSERT_TRUE(sprite);
    }
    Canvas& c() { return renderer.canvas(); }
    TexturePtr sprite;

    // The exactness tests' pictures, 37 x 29 from `noise`: one of transparent, opaque and
    // translucent pixels, and one wholly opaque.
    struct Pictures {
        Image mixed, opaque;
    };
    static Pictures test_pictures(Noise& noise);
    // The frame after `draw`, over `background` copied whole: through the canvas's direct
    // surface, or (direct false) with it taken away, all through the software renderer.
    Image over(const TexturePtr& background, bool direct, const std::function<void()>& draw) {
        renderer.begin_frame(BLACK);
        if (!direct) c().set_direct_surface(nullptr, 0, 0);
        SDL_SetTextureBlendMode(background->sdl(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer.sdl(), background->sdl(), nullptr, nullptr);
        draw();
        return renderer.capture();
    }
    // One texture draw under its own canvas state, which is put back after.
    void texture_case(const TexturePtr& t, Rect2 dst, Rect2 src, Color tint, bool flat, const std::optional<Rect2>& clip,
                      BlendMode mode, const Transform2D& xf = Transform2D{}) {
        c().set_transform(xf);
        c().set_flat(flat);
        c().set_clip(clip);
        c().set_blend(mode);
        c().texture_region(t, dst, src, tint);
        c().set_blend(BlendMode::Normal);
        c().set_clip(std::nullopt);
        c().set_flat(false);
        c().set_transform(Transform2D{});
    }
};

CanvasTest::Pictures CanvasTest::test_pictures(Noise& noise) {
    constexpr int PW = 37, PH = 29;
    std::vector<uint8_t> mixed(static_cast<size_t>(PW) * PH * 4), opaque(mixed.size());
    for (size_t i = 0; i < mixed.size(); i += 4) {
        for (int k = 0; k < 3; ++k) {
            mixed[i + k] = noise.next();
            opaque[i + k] = noise.next();
        }
        const uint8_t kind = noise.next() % 3;
        mixed[i + 3] = kind == 0 ? 0 : kind == 1 ? 255 : noise.next();
        opaque[i + 3] = 255;
    }
    return {Image::from_rgba(PW, PH, mixed.data(), mixed.size()), Image::from_rgba(PW, PH, opaque.data(), opaque.size())};
}

bool near(Color a, Color b, int tol = 3) {
    auto d = [](float x, float y) { return std::abs(Color::to8(x) - Color::to8(y)); };
    return d(a.r, b.r) <= tol && d(a.g, b.g) <= tol && d(a.b, b.b) <= tol && d(a.a, b.a) <= tol;
}

}  // namespace

TEST_F(CanvasTest, PrimitivesMatchGolden) {
    renderer.begin_frame(Color::hex("202830"));
    // Row 1: shapes.
    c().rect({8, 8, 30, 20}, Color::hex("d04040"));
    c().rect({46, 8, 30, 20}, Color::hex("40d040"), false, 2.0f);
    c().line({84, 8}, {114, 28}, WHITE, 1.0f);
    c().line({84, 28}, {114, 8}, Color::hex("f0c000"), 3.0f);
    const std::vector<Vec2> zig = {{122, 28}, {130, 8}, {138, 28}, {146, 8}, {154, 28}};
    c().polyline(zig, Color::hex("40c0f0"), 2.0f);
    c().circle({176, 18}, 10, Color::hex("c060f0"));
    c().circle({206, 18}, 10, WHITE, false, 1.5f);
    c().arc({236, 22}, 12, static_cast<float>(PI), static_cast<float>(TAU), 12, Color::hex("f08080"), 2.0f);
    // A concave arrow, clockwise on screen.
    const std::vector<Vec2> arrow = {{256, 14}, {274, 14}, {274, 6}, {290, 18}, {274, 30}, {274, 22}, {256, 22}};
    EXPECT_TRUE(c().polygon(arrow, Color::hex("80f080")));
    const std::vector<Vec2> tri = {{296, 30}, {304, 6}, {312, 30}};
    const std::vector<Color> tri_colours = {Color::hex("ff0000"), Color::hex("00ff00"), Color::hex("0000ff")};
    EXPECT_TRUE(c().polygon(tri, tri_colours));

    // Row 2: textures under transforms, colours and blend modes.
    c().texture(sprite, {8, 44});
    c().set_transform(Transform2D::make({40, 52}, static_cast<float>(PI / 6), {1, 1}));
    c().texture(sprite, {-8, -8});
    c().set_transform(Transform2D::make({56, 36}, 0, {2, 2}));
    c().texture(sprite, {0, 0});
    c().set_transform(Transform2D{});
    c().texture_rect(sprite, {108, 44, -16, 16});               // mirrored by a negative width
    c().set_transform(Transform2D::make({112, 60}, 0, {1, -1}));  // mirrored by the transform
    c().texture(sprite, {0, 0});
    c().set_transform(Transform2D{});
    c().set_modulate(Color::hex("80ff80"));
    c().texture(sprite, {132, 44});
    c().set_modulate(WHITE);
    c().texture(sprite, {152, 44}, Color{1, 1, 1, 0.5f});
    c().rect({172, 40, 24, 24}, GREY);
    c().set_blend(BlendMode::Add);
    c().texture(sprite, {176, 44});
    c().set_blend(BlendMode::Normal);
    c().rect({200, 40, 24, 24}, Color::hex("c0e0ff"));
    c().set_blend(BlendMode::Multiply);
    c().texture(sprite, {204, 44});
    c().set_blend(BlendMode::Normal);
    c().set_flat(true);
    c().texture(sprite, {228, 44}, Color::hex("ffe040"));
    c().set_flat(false);
    c().texture(sprite, {248, 44}, Color{1.6f, 1.3f, 1.0f, 1.0f});
    c().set_clip(Rect2{280, 48, 10, 8});
    c().texture_rect(sprite, {276, 40, 32, 32});
    c().set_clip(std::nullopt);
    c().rect({279, 47, 12, 10}, Color::hex("ff00ff"), false, 1.0f);

    // Row 3: a rotated, scaled region and local transforms.
    c().set_transform(Transform2D::make({40, 120}, static_cast<float>(-PI / 4), {1.5f, 1.5f}));
    c().texture_region(sprite, {-12, -12, 24, 24}, {0, 0, 8, 8});
    c().rect({-12, 16, 24, 4}, Color::hex("f0f0f0"));
    c().set_transform(Transform2D::translation({100, 120}));
    c().set_local_transform(Transform2D::make({0, 0}, static_cast<float>(PI / 2), {1, 1}));
    c().line({-16, 0}, {16, 0}, Color::hex("00ffff"), 4.0f);
    c().reset_local_transform();
    c().set_transform(Transform2D{});
    const std::vector<Vec2> square = {{140, 100}, {170, 100}, {170, 130}, {140, 130}};
    c().polyline(square, Color::hex("ff8000"), 3.0f, true);
    c().set_transform(Transform2D::make({210, 115}, static_cast<float>(PI / 2), {1, 1}));
    c().texture(sprite, {-8, -8});  // a quarter turn: the band on the right
    c().set_transform(Transform2D::make({240, 115}, 0.4f, {-2, 2}));
    c().texture(sprite, {-8, -8});  // turned, scaled and mirrored at once
    c().set_transform(Transform2D{});
    c().circle({280, 115}, 14, Color{1, 1, 1, 0.5f}, true, 1.0f, 6);
    renderer.end_frame();
    EXPECT_TRUE(render_test::matches_golden(renderer.capture(), "canvas_primitives"));
}

TEST_F(CanvasTest, LitSceneMatchesGolden) {
    TexturePtr light = Texture::from_image(render_test::light_image(96));
    ASSERT_TRUE(light);
    renderer.begin_frame(BLACK);
    for (int y = 0; y < 200; y += 20)
        for (int x = 0; x < 320; x += 20)
            c().rect({static_cast<float>(x), static_cast<float>(y), 20, 20},
                     ((x + y) / 20) % 2 ? Color::hex("b0b0b0") : Color::hex("909090"));
    c().texture_rect(sprite, {60, 100, 32, 32});
    c().texture_rect(sprite, {220, 100, 32, 32});
    std::vector<LightInstance> lights = {
        {{76, 110}, light, 1.5f, Color::hex("ffa040"), 1.0f},
        {{236, 110}, light, 1.0f, Color::hex("40e0ff"), 1.5f},
    };
    renderer.light_pass(Color{0.2f, 0.2f, 0.35f}, lights);
    // An unshaded item drawn after the pass keeps its own colours.
    c().rect({140, 20, 40, 12}, WHITE);
    renderer.end_frame();
    Image got = renderer.capture();
    EXPECT_TRUE(render_test::matches_golden(got, "lit_scene"));

    // The light map's meaning, read back: dark ambient far from the lights, the unshaded
    // rectangle untouched, a light's centre brighter than the ambient in its own hue.
    EXPECT_TRUE(near(got.get_pixel(150, 190), Color::hex("909090") * Color{0.2f, 0.2f, 0.35f}, 4));
    EXPECT_TRUE(near(got.get_pixel(150, 25), WHITE));
    Color warm = got.get_pixel(66, 100);
    EXPECT_GT(warm.r, warm.b);
    EXPECT_GT(warm.r, 0.5f);
}

TEST_F(CanvasTest, NothingLitLeavesTheFrameAlone) {
    TexturePtr light = Texture::from_image(render_test::light_image(32));
    struct Case {
        const char* name;
        Color ambient;
        bool with_light;
    };
    for (Case k : {Case{"white, no lights", WHITE, false}, Case{"white with a light", WHITE, true},
                   Case{"brighter than white", Color{1.5f, 1.2f, 1.0f}, true}}) {
        renderer.begin_frame(GREY);
        std::vector<LightInstance> lights;
        if (k.with_light) lights.push_back({{10, 10}, light, 1.0f, WHITE, 1.0f});
        renderer.light_pass(k.ambient, lights);
        Image img = renderer.capture();
        EXPECT_TRUE(near(img.get_pixel(10, 10), GREY, 0)) << k.name;
    }
}

TEST_F(CanvasTest, BlendModesAndColourFactors) {
    // A 2x1 texture: opaque mid grey, then fully transparent.
    const uint8_t px[] = {128, 128, 128, 255, 0, 0, 0, 0};
    TexturePtr t = Texture::from_image(Image::from_rgba(2, 1, px, sizeof px));
    ASSERT_TRUE(t);
    struct Case {
        const char* name;
        BlendMode mode;
        bool flat;
        Color colour;
        Color opaque_px, clear_px;  // results over a grey background
    };
    const Color bg = Color::bytes(100, 100, 100);
    const Case cases[] = {
        {"normal", BlendMode::Normal, false, WHITE, Color::bytes(128, 128, 128), bg},
        {"add", BlendMode::Add, false, WHITE, Color::bytes(228, 228, 228), bg},
        {"multiply keeps what is under transparent pixels", BlendMode::Multiply, false, WHITE,
         Color::bytes(50, 50, 50), bg},
        {"flat", BlendMode::Normal, true, Color::bytes(255, 0, 0), Color::bytes(255, 0, 0), bg},
        {"factor 2 adds a white pass", BlendMode::Normal, false, Color{2, 2, 2, 1}, Color::bytes(255, 255, 255), bg},
        {"factor 1.5 on red", BlendMode::Normal, false, Color{1.5f, 1, 1, 1}, Color::bytes(255, 128, 128), bg},
    };
    for (const Case& k : cases) {
        renderer.begin_frame(bg);
        c().set_blend(k.mode);
        c().set_flat(k.flat);
        c().texture_rect(t, {0, 0, 4, 2}, k.colour);
        c().set_blend(BlendMode::Normal);
        c().set_flat(false);
        Image img = renderer.capture();
        EXPECT_TRUE(near(img.get_pixel(0, 0), k.opaque_px)) << k.name;
        EXPECT_TRUE(near(img.get_pixel(3, 1), k.clear_px)) << k.name;
    }
}

TEST_F(CanvasTest, MirroringAndRotationKeepThePicture) {
    // A 2x1 texture, red then blue, drawn 4x4 per pixel three ways.
    const uint8_t px[] = {255, 0, 0, 255, 0, 0, 255, 255};
    TexturePtr t = Texture::from_image(Image::from_rgba(2, 1, px, sizeof px));
    ASSERT_TRUE(t);
    const Color red{1, 0, 0, 1}, blue{0, 0, 1, 1};
    struct Case {
        const char* name;
        Transform2D xf;
        Rect2 dst;
        Color left, right;  // the colours at x = 10 + 2 and x = 10 + 6 on row 12
    };
    const Case cases[] = {
        {"plain", Transform2D{}, {10, 10, 8, 4}, red, blue},
        {"negative width", Transform2D{}, {18, 10, -8, 4}, blue, red},
        {"negative scale", Transform2D::make({28, 0}, 0, {-1, 1}), {10, 10, 8, 4}, blue, red},
        {"half turn", Transform2D::make({28, 24}, static_cast<float>(PI), {1, 1}), {10, 10, 8, 4}, blue, red},
    };
    for (const Case& k : cases) {
        renderer.begin_frame(BLACK);
        c().set_transform(k.xf);
        c().texture_rect(t, k.dst);
        c().set_transform(Transform2D{});
        Image img = renderer.capture();
        EXPECT_TRUE(near(img.get_pixel(12, 12), k.left)) << k.name;
        EXPECT_TRUE(near(img.get_pixel(16, 12), k.right)) << k.name;
    }
}

TEST_F(CanvasTest, ClipRectanglesLimitDrawing) {
    struct Case {
        const char* name;
        std::optional<Rect2> clip;
        bool inside_drawn, outside_drawn;
    };
    for (Case k : {Case{"no clip", std::nullopt, true, true}, Case{"a clip", Rect2{0, 0, 10, 10}, true, false},
                   Case{"an empty clip shows nothing", Rect2{}, false, false},
                   Case{"nested clips that miss", Rect2{0, 0, 10, 10}.intersection({20, 20, 5, 5}), false, false}}) {
        renderer.begin_frame(BLACK);
        c().set_clip(k.clip);
        c().rect({0, 0, 40, 40}, WHITE);
        c().set_clip(std::nullopt);
        Image img = renderer.capture();
        EXPECT_EQ(img.get_pixel(5, 5) == WHITE, k.inside_drawn) << k.name;
        EXPECT_EQ(img.get_pixel(30, 30) == WHITE, k.outside_drawn) << k.name;
    }
}

TEST_F(CanvasTest, OutlinesCoverTheSameAreaAsFills) {
    renderer.begin_frame(BLACK);
    c().rect({10, 10, 10, 10}, WHITE, false, 1.0f);
    Image img = renderer.capture();
    EXPECT_EQ(img.get_pixel(10, 10), WHITE);
    EXPECT_EQ(img.get_pixel(19, 19), WHITE);
    EXPECT_EQ(img.get_pixel(20, 20), BLACK);
    EXPECT_EQ(img.get_pixel(15, 15), BLACK);
    EXPECT_EQ(img.get_pixel(9, 9), BLACK);
}

TEST_F(CanvasTest, UntriangulablePolygonsDrawNothing) {
    renderer.begin_frame(BLACK);
    const std::vector<Vec2> line = {{0, 0}, {10, 10}, {20, 20}};
    EXPECT_FALSE(c().polygon(line, WHITE));
    const std::vector<Vec2> ok = {{0, 0}, {10, 0}, {10, 10}};
    const std::vector<Color> two = {WHITE, WHITE};
    EXPECT_FALSE(c().polygon(ok, two)) << "one colour per point, or a single colour";
    EXPECT_EQ(renderer.capture().get_pixel(8, 2), BLACK);
}

TEST_F(CanvasTest, LogicalSizeChangesAndCaptureFollow) {
    // The last size is larger than the offscreen surface: it draws through a frame texture.
    for (Vec2 size : {Vec2{640, 360}, Vec2{854, 360}, Vec2{320, 200}, Vec2{2700, 40}}) {
        renderer.set_logical_size(size);
        renderer.begin_frame(Color::hex("123456"));
        c().rect({size.x - 1, size.y - 1, 1, 1}, WHITE);
        c().rect({0, 10, 4, 4}, Color::hex("80c040"));
        renderer.light_pass(Color{0.5f, 0.5f, 0.5f}, {});
        renderer.end_frame();
        Image img = renderer.capture();
        ASSERT_EQ(img.width(), static_cast<int>(size.x));
        ASSERT_EQ(img.height(), static_cast<int>(size.y));
        EXPECT_TRUE(near(img.get_pixel(0, 0), Color::hex("123456") * Color{0.5f, 0.5f, 0.5f}, 2)) << size.x;
        EXPECT_TRUE(near(img.get_pixel(1, 11), Color::hex("406020"), 2)) << size.x;
        EXPECT_EQ(img.get_pixel(img.width() - 1, img.height() - 1), Color::hex("808080")) << size.x;
    }
    // Textures made before the change still draw.
    renderer.begin_frame(BLACK);
    c().texture(sprite, {0, 0});
    EXPECT_EQ(renderer.capture().get_pixel(9, 6), Color::hex("101010"));
}

TEST_F(CanvasTest, ScreenshotsAreWrittenAsPng) {
    render_test::TempDir tmp;
    renderer.begin_frame(Color::hex("336699"));
    renderer.end_frame();
    std::string err;
    ASSERT_TRUE(renderer.save_screenshot(tmp.file("shots/one.png"), &err)) << err;
    Image back = Image::load_png(tmp.file("shots/one.png"));
    EXPECT_EQ(back.width(), 320);
    EXPECT_EQ(back.get_pixel(100, 100), Color::hex("336699"));
}

TEST(RendererLayout, WholeFactorCentredWithBars) {
    struct Case {
        Vec2 window, logical;
        int factor;
        Rect2 rect;
    };
    const Case cases[] = {
        {{640, 360}, {640, 360}, 1, {0, 0, 640, 360}},
        {{1920, 1080}, {640, 360}, 3, {0, 0, 1920, 1080}},
        {{1920, 1200}, {640, 360}, 3, {0, 60, 1920, 1080}},
        {{1366, 768}, {640, 360}, 2, {43, 24, 1280, 720}},
        {{2560, 1080}, {854, 360}, 2, {426, 180, 1708, 720}},
        // Smaller than the picture: all of it, scaled down to 0.625 with its shape kept.
        {{400, 300}, {640, 360}, 1, {0, 37, 400, 225}},
        {{640, 100}, {640, 360}, 1, {231, 0, 178, 100}},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(Renderer::scale_factor(k.window, k.logical), k.factor) << k.window.x << "x" << k.window.y;
        EXPECT_EQ(Renderer::present_rect(k.window, k.logical), k.rect) << k.window.x << "x" << k.window.y;
    }
}

TEST(RendererLifetime, TexturesOutliveTheirRendererSafely) {
    TexturePtr keep;
    {
        Renderer r;
        ASSERT_TRUE(r.init(nullptr, {64, 64}));
        keep = Texture::from_image(render_test::sprite_image());
        ASSERT_TRUE(keep && keep->sdl());
    }
    EXPECT_EQ(keep->sdl(), nullptr);
    EXPECT_EQ(Texture::from_image(render_test::sprite_image()), nullptr) << "no renderer, no texture";
    keep.reset();  // must not touch the destroyed renderer
}

// Headless frames blend translucent fills themselves (fade veils, tints): the result must be
// the software renderer's own to the bit, over any destination, inside clips and at the edges.
TEST_F(CanvasTest, TranslucentFillsMatchTheSoftwareRendererExactly) {
    constexpr int W = 320, H = 200;
    // A destination with every kind of pixel: random colours and alphas.
    const Image img = noisy_frame(12345, W, H);

    struct Relleno {
        Rect2 r;
        Color c;
        std::optional<Rect2> clip;
    };
    const Relleno rellenos[] = {
        {{0, 0, W, H}, Color::bytes(0, 0, 0, 128), std::nullopt},           // a half veil
        {{0, 0, W, H}, Color::bytes(255, 255, 255, 1), std::nullopt},       // almost nothing
        {{-30, -10, 100, 60}, Color::bytes(200, 40, 90, 77), std::nullopt}, // off the top-left
        {{250, 150, 200, 200}, Color::bytes(13, 250, 7, 254), std::nullopt},// off the bottom-right
        {{10, 10, 300, 180}, Color::bytes(90, 90, 250, 200), Rect2{40, 30, 101, 57}},
        {{5, 7, 3, 1}, Color::bytes(255, 0, 0, 33), std::nullopt},          // not a multiple of 4
        {{0, 0, W, H}, Color::bytes(10, 20, 30, 0), std::nullopt},          // transparent: nothing
        // Opaque fills are plain stores on the frame: the same pixels.
        {{30, 40, 50, 20}, Color::bytes(10, 200, 30, 255), std::nullopt},
        {{-8, 190, 40, 40}, Color::bytes(250, 1, 128, 255), std::nullopt},  // off the bottom-left
        {{0, 0, W, H}, Color::bytes(77, 66, 55, 255), Rect2{200, 20, 31, 17}},
    };

    // Ours, on the renderer's own surface.
    renderer.begin_frame(BLACK);
    {
        TexturePtr t = Texture::from_image(img);
        ASSERT_TRUE(t && t->sdl());
        SDL_SetTextureBlendMode(t->sdl(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer.sdl(), t->sdl(), nullptr, nullptr);
        for (const Relleno& f : rellenos) {
            c().set_clip(f.clip);
            c().rect(f.r, f.c);
        }
        c().set_clip(std::nullopt);
    }
    const Image nuestro = renderer.capture();

    // SDL's, on a software renderer of its own.
    SDL_Surface* sup = SDL_CreateRGBSurfaceWithFormat(0, W, H, 32, SDL_PIXELFORMAT_ARGB8888);
    ASSERT_NE(sup, nullptr);
    SDL_Renderer* sw = SDL_CreateSoftwareRenderer(sup);
    ASSERT_NE(sw, nullptr);
    SDL_Surface* src = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(img.data()), W, H, 32, W * 4,
                                                          SDL_PIXELFORMAT_RGBA32);
    SDL_SetSurfaceBlendMode(src, SDL_BLENDMODE_NONE);
    SDL_BlitSurface(src, nullptr, sup, nullptr);
    SDL_FreeSurface(src);
    SDL_SetRenderDrawBlendMode(sw, SDL_BLENDMODE_BLEND);
    for (const Relleno& f : rellenos) {
        if (f.clip) {
            SDL_Rect cr{static_cast<int>(f.clip->pos.x), static_cast<int>(f.clip->pos.y),
                        static_cast<int>(f.clip->size.x), static_cast<int>(f.clip->size.y)};
            SDL_RenderSetClipRect(sw, &cr);
        } else {
            SDL_RenderSetClipRect(sw, nullptr);
        }
        SDL_SetRenderDrawColor(sw, f.c.r8(), f.c.g8(), f.c.b8(), f.c.a8());
        SDL_FRect fr{f.r.pos.x, f.r.pos.y, f.r.size.x, f.r.size.y};
        SDL_RenderFillRectF(sw, &fr);
    }
    std::vector<uint8_t> suyo(static_cast<size_t>(W) * H * 4);
    ASSERT_EQ(SDL_RenderReadPixels(sw, nullptr, SDL_PIXELFORMAT_RGBA32, suyo.data(), W * 4), 0);
    SDL_DestroyRenderer(sw);
    SDL_FreeSurface(sup);

    ASSERT_EQ(nuestro.width(), W);
    EXPECT_TRUE(same_pixels(Image::from_rgba(W, H, suyo.data(), suyo.size()), nuestro));
}

// Headless map chunks are drawn from their CPU picture with no texture: the result must be the
// texture blit's to the bit, for transparent, opaque and translucent pixels over any frame,
// cut by the frame's edges and by a clip.
TEST_F(CanvasTest, PicturesDrawnDirectlyMatchTheirTextureExactly) {
    constexpr int W = 320, H = 200;
    Noise ruido(777);
    auto azar = [&] { return ruido.next(); };
    const Image img_fondo = noisy_frame(ruido, W, H);
    // The picture: a third transparent, a third opaque, a third anything.
    constexpr int PW = 90, PH = 70;
    std::vector<uint8_t> dibujo(static_cast<size_t>(PW) * PH * 4);
    for (size_t i = 0; i < dibujo.size(); i += 4) {
        for (int k = 0; k < 3; ++k) dibujo[i + k] = azar();
        const uint8_t tipo = azar() % 3;
        dibujo[i + 3] = tipo == 0 ? 0 : tipo == 1 ? 255 : azar();
    }
    const Image pic = Image::from_rgba(PW, PH, dibujo.data(), dibujo.size());
    TexturePtr t_fondo = Texture::from_image(img_fondo);
    TexturePtr t_pic = Texture::from_image(pic, false);
    ASSERT_TRUE(t_fondo && t_pic);

    struct Caso {
        Vec2 pos;
        std::optional<Rect2> clip;
    };
    const Caso casos[] = {{{10, 20}, std::nullopt}, {{-30, -25}, std::nullopt}, {{270, 160}, std::nullopt},
                          {{100, 60}, Rect2{120, 70, 33, 21}}};
    auto con = [&](bool directo) {
        renderer.begin_frame(BLACK);
        SDL_SetTextureBlendMode(t_fondo->sdl(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer.sdl(), t_fondo->sdl(), nullptr, nullptr);
        for (const Caso& k : casos) {
            c().set_clip(k.clip);
            if (directo) EXPECT_TRUE(c().image(pic, k.pos));
            else c().texture(t_pic, k.pos);
        }
        c().set_clip(std::nullopt);
        return renderer.capture();
    };
    const Image por_textura = con(false), directa = con(true);
    EXPECT_TRUE(same_pixels(por_textura, directa));

    // A picture whose texture keeps its CPU copy takes the same way by itself, tinted or not.
    TexturePtr t_copia = Texture::from_image(pic, true);
    ASSERT_TRUE(t_copia && t_copia->image());
    for (Color tinte : {WHITE, Color{0.8f, 0.4f, 0.2f, 1.0f}, Color{1, 1, 1, 0.5f}, Color{0.04f, 0.98f, 0.5f, 0.3f}}) {
        auto con_tinte = [&](const TexturePtr& t) {
            renderer.begin_frame(BLACK);
            SDL_SetTextureBlendMode(t_fondo->sdl(), SDL_BLENDMODE_NONE);
            SDL_RenderCopy(renderer.sdl(), t_fondo->sdl(), nullptr, nullptr);
            for (const Caso& k : casos) {
                c().set_clip(k.clip);
                c().texture(t, k.pos, tinte);
            }
            c().set_clip(std::nullopt);
            return renderer.capture();
        };
        const Image sdl = con_tinte(t_pic), nuestra = con_tinte(t_copia);
        EXPECT_TRUE(same_pixels(sdl, nuestra)) << "tint " << tinte.r << " " << tinte.g << " " << tinte.b << " " << tinte.a;
    }

    // What only a texture can do is refused, and nothing is drawn.
    c().set_modulate(Color{1, 0.5f, 0.5f});
    EXPECT_FALSE(c().image(pic, {0, 0}));
    c().set_modulate(WHITE);
    c().set_local_transform(Transform2D::make({0, 0}, 0.0f, {2, 2}));
    EXPECT_FALSE(c().image(pic, {0, 0}));
    c().reset_local_transform();
}

// The background's flashes add a picture onto the frame: straight onto the surface it must be
// the additive texture blit's result to the bit (colour times alpha rounded down, capped at 255,
// the frame's alpha kept), over a frame of every colour, cut by the edges and by a clip.
TEST_F(CanvasTest, PicturesAddedDirectlyMatchTheAdditiveBlitExactly) {
    constexpr int W = 320, H = 200;
    Noise ruido(4242);
    auto azar = [&] { return ruido.next(); };
    TexturePtr t_fondo = Texture::from_image(noisy_frame(ruido, W, H));
    constexpr int PW = 75, PH = 50;  // not a multiple of four: the row's tail goes pixel by pixel
    std::vector<uint8_t> dibujo(static_cast<size_t>(PW) * PH * 4);
    for (size_t i = 0; i < dibujo.size(); i += 4) {
        for (int k = 0; k < 3; ++k) dibujo[i + k] = azar();
        const uint8_t tipo = azar() % 3;
        dibujo[i + 3] = tipo == 0 ? 0 : tipo == 1 ? 255 : azar();
    }
    // A run of transparent pixels with colour in them adds nothing.
    for (int x = 0; x < 8; ++x) dibujo[static_cast<size_t>(x) * 4 + 3] = 0;
    const Image pic = Image::from_rgba(PW, PH, dibujo.data(), dibujo.size());
    TexturePtr t_pic = Texture::from_image(pic, false);
    ASSERT_TRUE(t_fondo && t_pic);
    struct Caso {
        Vec2 pos;
        std::optional<Rect2> clip;
    };
    const Caso casos[] = {{{10, 20}, std::nullopt}, {{-30, -25}, std::nullopt}, {{280, 170}, std::nullopt},
                          {{12.4f, 80.6f}, std::nullopt}, {{100, 60}, Rect2{120, 70, 33, 21}}};
    auto con = [&](bool directo) {
        renderer.begin_frame(BLACK);
        SDL_SetTextureBlendMode(t_fondo->sdl(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer.sdl(), t_fondo->sdl(), nullptr, nullptr);
        for (const Caso& k : casos) {
            c().set_clip(k.clip);
            if (directo) {
                EXPECT_TRUE(c().image_added(pic, k.pos));
            } else {
                c().set_blend(BlendMode::Add);
                c().texture(t_pic, k.pos);
                c().set_blend(BlendMode::Normal);
            }
        }
        c().set_clip(std::nullopt);
        return renderer.capture();
    };
    const Image sdl = con(false), directa = con(true);
    EXPECT_TRUE(same_pixels(sdl, directa));

    // What only a texture can do is refused, and nothing is drawn.
    c().set_blend(BlendMode::Add);
    EXPECT_FALSE(c().image_added(pic, {0, 0}));
    c().set_blend(BlendMode::Normal);
    c().set_modulate(Color{1, 0.5f, 0.5f});
    EXPECT_FALSE(c().image_added(pic, {0, 0}));
    c().set_modulate(WHITE);
}

// The light multiply (vector code, wider where the processor allows) is a rounded product per
// channel: a flat ambient over a frame of every colour gives round(p * ambient / 255) exactly.
TEST_F(CanvasTest, LightMultiplyRoundsEveryChannel) {
    constexpr int W = 320, H = 200;
    const Image marco = noisy_frame(99, W, H, true);
    const uint8_t* px = marco.data();
    TexturePtr t = Texture::from_image(marco);
    ASSERT_TRUE(t);
    const Color ambiente = Color::bytes(37, 128, 250);
    renderer.begin_frame(BLACK);
    SDL_SetTextureBlendMode(t->sdl(), SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer.sdl(), t->sdl(), nullptr, nullptr);
    renderer.light_pass(ambiente, {});
    const Image img = renderer.capture();
    const int l[3] = {37, 128, 250};
    int distintos = 0;
    for (int y = 0; y < H; ++y)
        for (int x = 0; x < W; ++x)
            for (int k = 0; k < 3; ++k) {
                const size_t i = (static_cast<size_t>(y) * W + x) * 4 + k;
                const int esperado = static_cast<int>(std::lround(px[i] * l[k] / 255.0));
                if (img.data()[i] != esperado && distintos++ < 5)
                    ADD_FAILURE() << x << "," << y << " channel " << k << ": " << int(img.data()[i]) << " vs " << esperado;
            }
    EXPECT_EQ(distintos, 0);
}

// Every texture draw the headless frame takes straight onto its surface (pictures with or
// without a CPU copy, tinted, mirrored, as silhouettes, cut by the frame and by clips, at
// half-pixel places) must leave the frame exactly as the software renderer's own blit does:
// each case is drawn both ways over the same noisy frame, the second with the canvas's direct
// surface taken away.
TEST_F(CanvasTest, TextureDrawsOnTheFrameMatchTheSoftwareRendererExactly) {
    constexpr int W = 320, H = 200;
    Noise ruido(4242);
    TexturePtr t_fondo = Texture::from_image(noisy_frame(ruido, W, H));
    const Pictures pics = test_pictures(ruido);
    const Image& img_mixto = pics.mixed;
    const Image& img_opaco = pics.opaque;
    constexpr int PW = 37, PH = 29;
    TexturePtr sin_copia = Texture::from_image(img_mixto, false), con_copia = Texture::from_image(img_mixto, true);
    TexturePtr opaca = Texture::from_image(img_opaco, false);
    ASSERT_TRUE(t_fondo && sin_copia && con_copia && opaca);
    ASSERT_NE(sin_copia->argb(), nullptr);  // the software texture's own pixels

    const Rect2 todo{0, 0, PW, PH};
    const Color TINTE{0.8f, 0.4f, 0.2f, 1.0f}, MEDIO{1, 1, 1, 0.5f}, RARO{0.04f, 0.98f, 0.5f, 0.3f};
    struct Caso {
        const char* que;
        TexturePtr tex;
        Rect2 dst, src;
        Color tinte;
        bool plano;
        std::optional<Rect2> clip;
        BlendMode modo = BlendMode::Normal;
    };
    const Caso casos[] = {
        {"plain, no copy", sin_copia, {10, 20, PW, PH}, todo, WHITE, false, std::nullopt},
        {"plain, with copy", con_copia, {60, 20, PW, PH}, todo, WHITE, false, std::nullopt},
        {"opaque", opaca, {110, 20, PW, PH}, todo, WHITE, false, std::nullopt},
        {"opaque tinted", opaca, {160, 20, PW, PH}, todo, TINTE, false, std::nullopt},
        {"opaque half alpha", opaca, {210, 20, PW, PH}, todo, MEDIO, false, std::nullopt},
        {"tinted", sin_copia, {10, 70, PW, PH}, todo, TINTE, false, std::nullopt},
        {"half alpha", sin_copia, {60, 70, PW, PH}, todo, MEDIO, false, std::nullopt},
        {"odd tint", sin_copia, {110, 70, PW, PH}, todo, RARO, false, std::nullopt},
        {"invisible", sin_copia, {160, 70, PW, PH}, todo, Color{1, 1, 1, 0}, false, std::nullopt},
        {"region", sin_copia, {210, 70, 11, 9}, {5, 7, 11, 9}, WHITE, false, std::nullopt},
        {"mirrored, with copy", con_copia, {10 + PW, 120, -PW, PH}, todo, WHITE, false, std::nullopt},
        {"mirrored region, tinted", con_copia, {60 + 11, 120, -11, 9}, {5, 7, 11, 9}, TINTE, false, std::nullopt},
        {"mirrored, no copy", sin_copia, {110 + PW, 120, -PW, PH}, todo, WHITE, false, std::nullopt},
        {"silhouette", con_copia, {160, 120, PW, PH}, todo, Color{1, 0.2f, 0.2f, 0.7f}, true, std::nullopt},
        {"half pixels", sin_copia, {210.5f, 120.5f, PW, PH}, todo, WHITE, false, std::nullopt},
        {"just under half", con_copia, {250.49f, 120.51f, PW, PH}, todo, MEDIO, false, std::nullopt},
        {"off the top left", sin_copia, {-20, -15, PW, PH}, todo, WHITE, false, std::nullopt},
        {"off the bottom right", con_copia, {300, 185, PW, PH}, todo, TINTE, false, std::nullopt},
        {"clipped", sin_copia, {100, 150, PW, PH}, todo, WHITE, false, Rect2{110, 155, 13, 11}},
        {"clipped away", sin_copia, {100, 150, PW, PH}, todo, WHITE, false, Rect2{0, 0, 5, 5}},
        {"far away", sin_copia, {-1e9f, 3e9f, PW, PH}, todo, WHITE, false, std::nullopt},
        {"added", sin_copia, {10, 20, PW, PH}, todo, WHITE, false, std::nullopt, BlendMode::Add},
        {"added with copy, tinted", con_copia, {60, 20, PW, PH}, todo, TINTE, false, std::nullopt, BlendMode::Add},
        {"added opaque, half alpha", opaca, {110, 20, PW, PH}, todo, MEDIO, false, std::nullopt, BlendMode::Add},
        {"added odd tint, clipped", sin_copia, {100, 150, PW, PH}, todo, RARO, false, Rect2{110, 155, 13, 11},
         BlendMode::Add},
        {"added mirrored", con_copia, {160 + PW, 120, -PW, PH}, todo, WHITE, false, std::nullopt, BlendMode::Add},
        {"added silhouette", con_copia, {210, 120, PW, PH}, todo, Color{0.3f, 0.6f, 1, 0.8f}, true, std::nullopt,
         BlendMode::Add},
    };
    for (const Caso& k : casos) {
        auto dibujo = [&] { texture_case(k.tex, k.dst, k.src, k.tinte, k.plano, k.clip, k.modo); };
        EXPECT_TRUE(same_pixels(over(t_fondo, false, dibujo), over(t_fondo, true, dibujo), 3)) << k.que;
    }
}

// Stretched and shrunk texture draws taken straight onto the headless frame must leave it
// exactly as the software renderer's own scaling blit does, in both of its ways: a stretch
// wholly on the frame is blended as it scales, one that pokes out is stretched into a
// picture of its own and then blitted. Each case is drawn both ways over the same noisy frame.
TEST_F(CanvasTest, ScaledTextureDrawsMatchTheSoftwareRendererExactly) {
    constexpr int W = 320, H = 200;
    Noise ruido(777);
    TexturePtr t_fondo = Texture::from_image(noisy_frame(ruido, W, H));
    const Pictures pics = test_pictures(ruido);
    constexpr int PW = 37, PH = 29;
    TexturePtr mixta = Texture::from_image(pics.mixed, true);
    TexturePtr opaca = Texture::from_image(pics.opaque, false);
    TexturePtr suave = Texture::from_image(pics.mixed, false);
    suave->set_filter(Filter::Linear);
    TexturePtr suave_opaca = Texture::from_image(pics.opaque, false);
    suave_opaca->set_filter(Filter::Linear);
    ASSERT_TRUE(t_fondo && mixta && opaca && suave && suave_opaca);

    const Rect2 todo{0, 0, PW, PH};
    const Color TINTE{0.8f, 0.4f, 0.2f, 1.0f}, MEDIO{1, 1, 1, 0.5f}, RARO{0.04f, 0.98f, 0.5f, 0.3f};
    const Color BRILLO{1.6f, 1.2f, 1.0f, 1.0f};  // past 1: a white pass is added on top
    const Transform2D DOBLE = Transform2D::make({30, 40}, 0.0f, {2, 2});
    struct Caso {
        const char* que;
        TexturePtr tex;
        Rect2 dst, src;
        Color tinte = WHITE;
        std::optional<Rect2> clip = std::nullopt;
        BlendMode modo = BlendMode::Normal;
        Transform2D xf = Transform2D{};
        bool plano = false;
    };
    const Caso casos[] = {
        {"twice", mixta, {10, 20, 2 * PW, 2 * PH}, todo},
        {"three times", mixta, {90, 10, 3 * PW, 3 * PH}, todo},
        {"uneven stretch", mixta, {210, 20, 50, 41}, todo},
        {"shrunk", mixta, {270, 20, 20, 13}, todo},
        {"wide, not tall", mixta, {10, 100, 3 * PW, PH}, todo},
        {"opaque", opaca, {130, 100, 2 * PW, 2 * PH}, todo},
        {"opaque tinted", opaca, {210, 100, 45, 33}, todo, TINTE},
        {"opaque half alpha", opaca, {260, 100, 45, 33}, todo, MEDIO},
        {"tinted", mixta, {10, 130, 2 * PW, 2 * PH}, todo, TINTE},
        {"half alpha", mixta, {90, 130, 50, 41}, todo, MEDIO},
        {"odd tint", mixta, {150, 130, 2 * PW, 2 * PH}, todo, RARO},
        {"brighter than white", mixta, {230, 130, 2 * PW, 2 * PH}, todo, BRILLO},
        {"region", mixta, {10, 20, 33, 27}, {5, 7, 11, 9}},
        {"mirrored", mixta, {10 + 2 * PW, 20, -2 * PW, 2 * PH}, todo},
        {"silhouette", mixta, {90, 10, 2 * PW, 2 * PH}, todo, Color{1, 0.2f, 0.2f, 0.7f}, std::nullopt,
         BlendMode::Normal, Transform2D{}, true},
        {"half pixels", mixta, {10.5f, 20.5f, 2 * PW, 2 * PH}, todo},
        {"by the transform", mixta, {0, 0, PW, PH}, todo, WHITE, std::nullopt, BlendMode::Normal, DOBLE},
        {"off the top left", mixta, {-30, -20, 2 * PW, 2 * PH}, todo},
        {"off the bottom right", mixta, {290, 180, 50, 41}, todo, TINTE},
        {"off the right, opaque", opaca, {300, 50, 3 * PW, 2 * PH}, todo},
        {"off the left, half alpha", mixta, {-40, 60, 3 * PW, 2 * PH}, todo, MEDIO},
        {"wider than the frame", mixta, {-200, 80, 9 * PW, 2 * PH}, todo},
        {"inside the clip", mixta, {100, 60, 2 * PW, 2 * PH}, todo, WHITE, Rect2{90, 50, 120, 100}},
        {"cut by the clip", mixta, {100, 60, 50, 41}, todo, WHITE, Rect2{110, 70, 23, 19}},
        {"off the frame, cut by the clip", mixta, {-30, -20, 2 * PW, 2 * PH}, todo, TINTE, Rect2{0, 0, 20, 25}},
        {"clipped away", mixta, {100, 60, 2 * PW, 2 * PH}, todo, WHITE, Rect2{0, 0, 5, 5}},
        {"far away", mixta, {-1e9f, 3e9f, 2 * PW, 2 * PH}, todo},
        {"too wide to scale", mixta, {-40000, 10, 70000, 2 * PH}, todo},
        {"smoothed", suave, {10, 20, 2 * PW, 2 * PH}, todo},
        {"smoothed, uneven", suave, {90, 10, 50, 41}, todo},
        {"smoothed, shrunk", suave, {270, 20, 20, 13}, todo},
        {"smoothed, wide, not tall", suave, {10, 100, 3 * PW, PH}, todo},
        {"smoothed, opaque", suave_opaca, {130, 100, 2 * PW + 3, 2 * PH + 1}, todo},
        {"smoothed, opaque tinted", suave_opaca, {210, 100, 45, 33}, todo, TINTE},
        {"smoothed, tinted", suave, {10, 130, 2 * PW, 2 * PH}, todo, TINTE},
        {"smoothed, half alpha", suave, {90, 130, 50, 41}, todo, MEDIO},
        {"smoothed, region", suave, {10, 20, 33, 27}, {5, 7, 11, 9}},
        {"smoothed, half pixels", suave, {10.5f, 20.5f, 2 * PW, 2 * PH}, todo},
        {"smoothed, off the top left", suave, {-30, -20, 2 * PW, 2 * PH}, todo},
        {"smoothed, off the bottom right", suave, {290, 180, 50, 41}, todo, TINTE},
        {"smoothed, wider than the frame", suave_opaca, {-200, 80, 9 * PW, 2 * PH}, todo},
        {"smoothed, cut by the clip", suave, {100, 60, 50, 41}, todo, WHITE, Rect2{110, 70, 23, 19}},
        {"smoothed, added", suave, {90, 10, 50, 41}, todo, RARO, std::nullopt, BlendMode::Add},
        {"smoothed, a sliver", suave, {10, 20, 3 * PW, 2 * PH}, {0, 0, 2, PH}},
        {"added", mixta, {10, 20, 2 * PW, 2 * PH}, todo, WHITE, std::nullopt, BlendMode::Add},
        {"added, tinted", mixta, {90, 10, 50, 41}, todo, RARO, std::nullopt, BlendMode::Add},
        {"added off the frame", opaca, {-20, 170, 2 * PW, 2 * PH}, todo, MEDIO, std::nullopt, BlendMode::Add},
        {"multiplied", mixta, {10, 20, 2 * PW, 2 * PH}, todo, WHITE, std::nullopt, BlendMode::Multiply},
    };
    for (const Caso& k : casos) {
        auto dibujo = [&] { texture_case(k.tex, k.dst, k.src, k.tinte, k.plano, k.clip, k.modo, k.xf); };
        EXPECT_TRUE(same_pixels(over(t_fondo, false, dibujo), over(t_fondo, true, dibujo), 3)) << k.que;
    }
}

// The smooth stretches taken straight onto the frame are kept from draw to draw under their
// texture and placement: a picture drawn again (moved, between others, in the next frame), at
// another size, cut by the frame, or a new picture made where a freed one was must each still
// leave the frame exactly as the software renderer does.
TEST_F(CanvasTest, KeptSmoothStretchesStayExact) {
    constexpr int W = 320, H = 200, PW = 37, PH = 29;
    Noise ruido(31337);
    TexturePtr t_fondo = Texture::from_image(noisy_frame(ruido, W, H));
    const Pictures uno = test_pictures(ruido), otro = test_pictures(ruido);
    auto suave = [](const Image& img) {
        TexturePtr t = Texture::from_image(img, false);
        if (t) t->set_filter(Filter::Linear);
        return t;
    };
    TexturePtr a = suave(uno.mixed), b = suave(uno.opaque);
    ASSERT_TRUE(t_fondo && a && b);
    const Rect2 todo{0, 0, PW, PH};
    const Color TINTE{0.8f, 0.4f, 0.2f, 1.0f};
    auto dibuja = [&](const TexturePtr& t, Rect2 dst, Color k = WHITE) { c().texture_region(t, dst, todo, k); };
    struct Cuadro {
        const char* que;
        std::function<void()> antes;  // run once, before the frame
        std::function<void()> dibujo;
    };
    const Cuadro cuadros[] = {
        {"first", nullptr, [&] { dibuja(a, {10, 20, 2 * PW, 2 * PH}); }},
        {"again, moved", nullptr, [&] { dibuja(a, {40, 30, 2 * PW, 2 * PH}); }},
        {"between two others", nullptr,
         [&] {
             dibuja(a, {10, 20, 2 * PW, 2 * PH});
             dibuja(b, {100, 20, 2 * PW, 2 * PH});
             dibuja(a, {200, 20, 2 * PW, 2 * PH}, TINTE);
         }},
        {"another size", nullptr, [&] { dibuja(a, {10, 20, 2 * PW + 1, 2 * PH}); }},
        {"made anew where one was freed", [&] { a = suave(otro.mixed); }, [&] { dibuja(a, {10, 20, 2 * PW + 1, 2 * PH}); }},
        {"cut by the frame", nullptr, [&] { dibuja(a, {-30, -20, 2 * PW + 1, 2 * PH}); }},
        {"cut otherwise", nullptr, [&] { dibuja(a, {-10, -20, 2 * PW + 1, 2 * PH}); }},
        {"whole again", nullptr, [&] { dibuja(a, {10, 20, 2 * PW + 1, 2 * PH}); }},
    };
    for (const Cuadro& k : cuadros) {
        if (k.antes) k.antes();
        ASSERT_TRUE(a);
        const Image esperado = over(t_fondo, false, k.dibujo);
        EXPECT_TRUE(same_pixels(over(t_fondo, true, k.dibujo), esperado, 3)) << k.que;
    }
}

// Shapes of one colour (circles, arcs, strokes, polygons, turned rectangles) taken straight onto
// the headless frame must leave it exactly as the software renderer's triangles do, including
// its habit of filling two triangles that make an axis-aligned rectangle as that rectangle.
TEST_F(CanvasTest, ShapesOnTheFrameMatchTheSoftwareRendererExactly) {
    constexpr int W = 320, H = 200;
    TexturePtr t_fondo = Texture::from_image(noisy_frame(991, W, H));
    ASSERT_TRUE(t_fondo);
    const Color SOLIDO = Color::hex("c08030"), VELO{0.2f, 0.7f, 0.9f, 0.45f}, TENUE{1, 1, 1, 0.06f};
    const std::vector<Vec2> estrella = {{150, 20}, {162, 60}, {200, 64}, {168, 86}, {180, 126},
                                        {150, 100}, {120, 126}, {132, 86}, {100, 64}, {138, 60}};
    const std::vector<Vec2> zigzag = {{10, 150}, {40, 120}, {70, 170}, {100, 130}, {100, 180}};
    const std::vector<Vec2> marco = {{220, 130}, {300, 130}, {300, 190}, {220, 190}};
    const Vec2 tri[3] = {{0, 0}, {60.7f, 10.2f}, {20.3f, 50.9f}};
    const Vec2 caja[4] = {{20.5f, 30.25f}, {90.75f, 30.25f}, {90.75f, 80.5f}, {20.5f, 80.5f}};
    const Vec2 tira[4] = {{-10, 150}, {330, 150}, {330, 150.6f}, {-10, 150.6f}};
    const Color colores[3] = {Color::hex("ff0000"), Color::hex("00ff00"), Color::hex("0000ff")};
    struct Caso {
        const char* que;
        std::function<void(Canvas&)> dibujo;
        BlendMode modo = BlendMode::Normal;
        std::optional<Rect2> clip = std::nullopt;
        Transform2D xf = Transform2D{};
    };
    auto girado = [](Vec2 pos, float angulo) { return Transform2D::make(pos, angulo, {1, 1}); };
    // Turned a quarter and mirrored: a quad's corners land on an axis-aligned rectangle in the
    // order the renderer reads as one.
    Transform2D espejo;
    espejo.x = {0, 1};
    espejo.y = {1, 0};
    espejo.origin = {120.5f, 90.75f};
    const Rect2 RECT{-40, -20, 80, 40};
    const Caso casos[] = {
        {"solid circle", [&](Canvas& c) { c.circle({60, 60}, 37.5f, SOLIDO); }},
        {"translucent circle", [&](Canvas& c) { c.circle({61.5f, 58.3f}, 23, VELO); }},
        {"faint circle", [&](Canvas& c) { c.circle({200, 100}, 80, TENUE); }},
        {"ring", [&](Canvas& c) { c.circle({120, 100}, 30, VELO, false, 3.5f); }},
        {"arc", [&](Canvas& c) { c.arc({200, 80}, 50, 0.3f, 2.6f, 0, SOLIDO, 4); }},
        {"star", [&](Canvas& c) { c.polygon(estrella, VELO); }},
        {"zigzag", [&](Canvas& c) { c.polyline(zigzag, SOLIDO, 5); }},
        {"diagonal line", [&](Canvas& c) { c.line({5, 5}, {300, 190}, VELO, 2); }},
        {"frame of rectangles", [&](Canvas& c) { c.polyline(marco, VELO, 6, true); }},
        {"turned rectangle", [&](Canvas& c) { c.rect(RECT, VELO); }, BlendMode::Normal, std::nullopt, girado({160, 100}, 0.6f)},
        {"half turn", [&](Canvas& c) { c.rect(RECT, SOLIDO); }, BlendMode::Normal, std::nullopt,
         girado({100.5f, 60.5f}, 3.14159265f)},
        {"off the edges", [&](Canvas& c) { c.circle({5, 195}, 40, VELO); c.circle({318, -3}, 25, SOLIDO); }},
        {"clipped", [&](Canvas& c) { c.circle({160, 100}, 60, VELO); }, BlendMode::Normal, Rect2{130, 70, 45, 50}},
        {"added", [&](Canvas& c) { c.circle({100, 100}, 50, VELO); c.polygon(estrella, SOLIDO); }, BlendMode::Add},
        {"far corners", [&](Canvas& c) { c.line({-9000, 20}, {9000, 180}, SOLIDO, 3); }},
        {"rectangle as a polygon", [&](Canvas& c) { c.polygon(std::span<const Vec2>(caja, 4), VELO); }},
        {"thin strip as a polygon", [&](Canvas& c) { c.polygon(std::span<const Vec2>(tira, 4), SOLIDO); }},
        {"added rectangle", [&](Canvas& c) { c.polygon(std::span<const Vec2>(caja, 4), VELO); }, BlendMode::Add},
        {"rectangle of two triangles",
         [&](Canvas& c) {
             c.rect(RECT, VELO);
             c.rect({50, 30, 33.7f, 12.2f}, SOLIDO);
             c.set_blend(BlendMode::Add);
             c.rect({-70, -60, 20, 30}, VELO);
         },
         BlendMode::Normal, std::nullopt, espejo},
        {"quarter turn", [&](Canvas& c) { c.rect(RECT, VELO); }, BlendMode::Normal, std::nullopt,
         girado({160, 100}, 1.5707964f)},
        {"added rectangles",
         [&](Canvas& c) {
             c.rect({0, 0, W, H}, TENUE);
             c.rect({20.5f, 30.25f, 70.25f, 50.25f}, VELO);
             c.rect({-30, 150, 60, 80}, SOLIDO);
             c.rect({200, 20, 0.3f, 0.2f}, SOLIDO);
             c.rect({100, 100, 50, 50}, Color{1, 1, 1, 0.001f});
         },
         BlendMode::Add},
        {"added rectangle, clipped", [&](Canvas& c) { c.rect({100, 50, 120, 90}, VELO); }, BlendMode::Add,
         Rect2{130, 70, 45, 50}},
        {"shaded triangle", [&](Canvas& c) { c.polygon(std::span<const Vec2>(tri, 3), std::span<const Color>(colores, 3)); }},
        {"multiplied", [&](Canvas& c) { c.circle({60, 60}, 30, VELO); }, BlendMode::Multiply},
    };
    for (const Caso& k : casos) {
        auto dibujo = [&] {
            c().set_transform(k.xf);
            c().set_clip(k.clip);
            c().set_blend(k.modo);
            k.dibujo(c());
            c().set_blend(BlendMode::Normal);
            c().set_clip(std::nullopt);
            c().set_transform(Transform2D{});
        };
        EXPECT_TRUE(same_pixels(over(t_fondo, false, dibujo), over(t_fondo, true, dibujo), 3)) << k.que;
    }
}

namespace {

// The row kernels work on groups of pixels (skipping wholly clear ones, copying wholly opaque
// ones, blending the rest together) and finish a row pixel by pixel, so every length and
// start of a row must come out as its pixels would one at a time. Rows of every length from 0
// to 40 and one long one, at starts 0..7 in both the frame and the picture, of pixels whose
// alphas come in stretches of one kind (0, 1, 127, 128, 254, 255 or anything), are drawn over
// a noisy frame, blended, tinted and added: as one row from a software texture's own pixels
// (ARGB), from a CPU copy (RGBA) and (untinted) from a run layout, and against them SDL's own
// blit of the same rows and the same rows drawn a pixel at a time.
TEST_F(CanvasTest, RowsOfEveryLengthAndStartMatchTheirPixelsOneByOne) {
    constexpr int W = 320, LONG = 300, ROWS = 42;
    Noise ruido(2718);
    TexturePtr t_fondo = Texture::from_image(noisy_frame(ruido, W, 200));
    constexpr uint8_t RANDOM = 2;  // not one of the kinds: a stretch of any alphas
    const uint8_t clases[] = {0, 1, 127, 128, 254, 255, RANDOM};
    std::vector<uint8_t> bytes(static_cast<size_t>(W) * ROWS * 4);
    for (size_t i = 0; i < bytes.size();) {
        const uint8_t clase = clases[ruido.next() % 7];
        for (int largo = 1 + ruido.next() % 16; largo > 0 && i < bytes.size(); --largo, i += 4) {
            for (int k = 0; k < 3; ++k) bytes[i + k] = ruido.next();  // colour under clear pixels too
            bytes[i + 3] = clase == RANDOM ? ruido.next() : clase;
        }
    }
    const Image pic = Image::from_rgba(W, ROWS, bytes.data(), bytes.size());
    TexturePtr argb = Texture::from_image(pic, false), rgba = Texture::from_image(pic, true);
    ASSERT_TRUE(t_fondo && argb && rgba);
    ASSERT_EQ(argb->image(), nullptr);
    ASSERT_NE(argb->argb(), nullptr);

    // Row i of the picture is case i: length i, the last one long; drawn on frame row 4 * i.
    auto largo = [](int i) { return i == ROWS - 1 ? LONG : i; };
    struct Modo {
        const char* que;
        Color tinte;
        BlendMode blend;
    };
    const Modo modos[] = {
        {"blended", WHITE, BlendMode::Normal},
        {"tinted", Color{0.8f, 0.4f, 0.2f, 1.0f}, BlendMode::Normal},
        {"half alpha", Color{1, 1, 1, 0.5f}, BlendMode::Normal},
        {"odd tint", Color{0.04f, 0.98f, 0.5f, 0.3f}, BlendMode::Normal},
        {"added", WHITE, BlendMode::Add},
        {"added, tinted", Color{0.8f, 0.4f, 0.2f, 0.7f}, BlendMode::Add},
    };
    for (const Modo& m : modos)
        for (int o = 0; o < 8; ++o) {
            const int sx = (3 * o + 5) % 8;  // the picture's start, apart from the frame's
            const bool plain = m.tinte == WHITE;
            auto con_modo = [&](const std::function<void()>& dibujo) {
                return [&m, dibujo, this] {
                    c().set_blend(m.blend);
                    dibujo();
                    c().set_blend(BlendMode::Normal);
                };
            };
            auto filas = [&](const TexturePtr& t) {
                return con_modo([&, t] {
                    for (int i = 0; i < ROWS; ++i) {
                        const float n = static_cast<float>(largo(i));
                        c().texture_region(t, {static_cast<float>(o), 4.0f * i, n, 1},
                                           {static_cast<float>(sx), static_cast<float>(i), n, 1}, m.tinte);
                    }
                });
            };
            auto de_a_uno = [&](const TexturePtr& t) {
                return con_modo([&, t] {
                    for (int i = 0; i < ROWS; ++i)
                        for (int x = 0; x < largo(i); ++x)
                            c().texture_region(t, {static_cast<float>(o + x), 4.0f * i, 1, 1},
                                               {static_cast<float>(sx + x), static_cast<float>(i), 1, 1}, m.tinte);
                });
            };
            const Image sdl = over(t_fondo, false, filas(argb));
            EXPECT_TRUE(same_pixels(sdl, over(t_fondo, true, filas(argb)))) << m.que << ", ARGB rows, start " << o;
            EXPECT_TRUE(same_pixels(sdl, over(t_fondo, true, de_a_uno(argb)))) << m.que << ", ARGB pixels, start " << o;
            EXPECT_TRUE(same_pixels(sdl, over(t_fondo, true, filas(rgba)))) << m.que << ", RGBA rows, start " << o;
            EXPECT_TRUE(same_pixels(sdl, over(t_fondo, true, de_a_uno(rgba)))) << m.que << ", RGBA pixels, start " << o;
            if (!plain) continue;
            std::vector<RunImage> tiras;
            for (int i = 0; i < ROWS; ++i) {
                const uint8_t* desde = bytes.data() + (static_cast<size_t>(i) * W + static_cast<size_t>(sx)) * 4;
                tiras.emplace_back(Image::from_rgba(largo(i), 1, desde, static_cast<size_t>(largo(i)) * 4));
            }
            const bool add = m.blend == BlendMode::Add;
            auto por_tramos = [&] {
                for (int i = 0; i < ROWS; ++i)
                    EXPECT_EQ(c().image_runs(tiras[static_cast<size_t>(i)], {static_cast<float>(o), 4.0f * i}, add), i > 0);
            };
            EXPECT_TRUE(same_pixels(sdl, over(t_fondo, true, por_tramos))) << m.que << ", runs, start " << o;
        }
}

}  // namespace
