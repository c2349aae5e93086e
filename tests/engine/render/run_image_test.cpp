// Pictures laid out in runs: the runs a row is cut into, and the pixels they give on a headless
// frame against SDL's own software blit of the same picture.
#include <SDL.h>
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "engine/render/canvas.h"
#include "engine/render/run_image.h"
#include "render_fixtures.h"

using namespace eng;
using render_test::HeadlessTest;
using render_test::Noise;
using render_test::noisy_frame;
using render_test::same_pixels;

namespace {

// A row of RGBA pixels built stretch by stretch: `n` pixels of alpha `a`, red the column.
struct Tramo {
    int n;
    uint8_t a;
};
Image fila_de(std::initializer_list<Tramo> tramos) {
    int w = 0;
    for (const Tramo& t : tramos) w += t.n;
    Image img(w, 1);
    int x = 0;
    for (const Tramo& t : tramos)
        for (int i = 0; i < t.n; ++i, ++x) img.set_pixel(x, 0, Color::bytes(static_cast<uint8_t>(x), 90, 200, t.a));
    return img;
}

struct Tira {
    int x0, x1;
    bool opaque;
    bool operator==(const RunImage::Run& r) const { return r.x0 == x0 && r.x1 == x1 && r.opaque == opaque; }
};

// Clear stretches are left out wherever they are long, and at either end of the row whatever
// their length; short opaque stretches and short clear gaps go into the mixed run around them.
TEST(RunImageRuns, RowsAreCutIntoCopiedBlendedAndSkippedRuns) {
    struct Caso {
        const char* nombre;
        Image fila;
        std::vector<Tira> tiras;
    };
    const Caso casos[] = {
        {"clear, opaque, short gap, soft", fila_de({{20, 0}, {20, 255}, {5, 0}, {5, 128}}), {{20, 40, true}, {40, 50, false}}},
        {"short opaque, long clear, opaque", fila_de({{5, 255}, {25, 0}, {20, 255}}), {{0, 5, false}, {30, 50, true}}},
        {"short clear at both ends", fila_de({{3, 0}, {30, 255}, {2, 0}}), {{3, 33, true}}},
        {"soft, long opaque, soft", fila_de({{4, 1}, {16, 255}, {4, 254}}), {{0, 4, false}, {4, 20, true}, {20, 24, false}}},
        {"dithered", fila_de({{1, 0}, {1, 255}, {1, 0}, {1, 255}, {1, 0}, {1, 255}}), {{1, 6, false}}},
        {"all clear", fila_de({{40, 0}}), {}},
        {"all opaque", fila_de({{40, 255}}), {{0, 40, true}}},
    };
    for (const Caso& k : casos) {
        const RunImage r(k.fila);
        ASSERT_EQ(r.height(), 1);
        const auto runs = r.runs(0);
        ASSERT_EQ(runs.size(), k.tiras.size()) << k.nombre;
        for (size_t i = 0; i < runs.size(); ++i)
            EXPECT_TRUE(k.tiras[i] == runs[i]) << k.nombre << " run " << i << ": " << runs[i].x0 << "-" << runs[i].x1;
        // The picture comes back as it was.
        EXPECT_TRUE(same_pixels(k.fila, r.to_image())) << k.nombre;
    }
    const RunImage r(fila_de({{4, 255}, {1, 7}}));
    EXPECT_EQ(r.row(0)[4], 0x07045ac8u);  // (4, 90, 200, 7) in the frame's order
    EXPECT_FALSE(r.opaque());
    EXPECT_TRUE(RunImage(fila_de({{9, 255}})).opaque());
    EXPECT_TRUE(RunImage(Image()).empty());
}

class RunImageTest : public HeadlessTest {
protected:
    void SetUp() override { start(W, H); }
    Canvas& c() { return renderer.canvas(); }
    static constexpr int W = 320, H = 200;
};

// A picture of every kind of run over a frame of noise (and over a frame still waiting for its
// clear), drawn and added at whole and split places, half off each edge and under a clip: the
// very pixels SDL's software blit of its texture gives.
TEST_F(RunImageTest, RunsDrawnOnTheFrameMatchTheSoftwareBlitExactly) {
    Noise ruido(31337);
    const Image marco = noisy_frame(ruido, W, H);
    // 93 x 48 (not a multiple of four): a band of rows of each kind, eight rows each.
    constexpr int PW = 93, PH = 48;
    Image pic(PW, PH);
    for (int y = 0; y < PH; ++y)
        for (int x = 0; x < PW; ++x) {
            uint8_t a = 0;
            switch (y / 8) {
                case 0: a = 255; break;                                        // opaque
                case 1: a = x < 30 || x > 70 ? 0 : 255; break;                  // clear, opaque, clear
                case 2: a = (x + y) % 2 ? 255 : 0; break;                       // dithered
                case 3: a = x % 20 < 3 ? 0 : x % 40 < 20 ? 255 : ruido.next(); break;  // gaps, soft
                case 4: a = ruido.next() % 3 == 0 ? 0 : ruido.next(); break;    // anything
                default: a = x < 50 ? 0 : 255 - static_cast<uint8_t>(x); break;  // a soft edge
            }
            pic.set_pixel(x, y, Color::bytes(ruido.next(), ruido.next(), ruido.next(), a));
        }
    const RunImage runs(pic);
    TexturePtr t_marco = Texture::from_image(marco), t_pic = Texture::from_image(pic, false);
    ASSERT_TRUE(t_marco && t_pic);

    struct Caso {
        Vec2 pos;
        int x, y;  // where the software renderer places it: the corners rounded
        std::optional<Rect2> clip;
    };
    const Caso casos[] = {{{10, 20}, 10, 20, std::nullopt},     {{-30, -25}, -30, -25, std::nullopt},
                          {{270, 170}, 270, 170, std::nullopt}, {{12.4f, 80.6f}, 12, 81, std::nullopt},
                          {{150.5f, 3}, 151, 3, std::nullopt},  {{100, 60}, 100, 60, Rect2{120, 70, 33, 21}},
                          {{-3, 150}, -3, 150, Rect2{0, 160, 300, 40}}};
    for (bool add : {false, true})
        for (bool con_marco : {true, false}) {
            auto con = [&](bool directo) {
                renderer.begin_frame(Color::bytes(40, 80, 120));
                if (con_marco) {
                    SDL_SetTextureBlendMode(t_marco->sdl(), SDL_BLENDMODE_NONE);
                    SDL_RenderCopy(renderer.sdl(), t_marco->sdl(), nullptr, nullptr);
                }
                for (const Caso& k : casos) {
                    c().set_clip(k.clip);
                    if (directo) {
                        EXPECT_TRUE(c().image_runs(runs, k.pos, add));
                    } else {
                        SDL_Texture* st = t_pic->sdl();
                        SDL_SetTextureBlendMode(st, add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
                        const SDL_Rect dst{k.x, k.y, PW, PH};
                        SDL_RenderCopy(renderer.sdl(), st, nullptr, &dst);
                    }
                }
                c().set_clip(std::nullopt);
                return renderer.capture();
            };
            const Image sdl = con(false), directa = con(true);
            EXPECT_TRUE(same_pixels(sdl, directa)) << (add ? "added" : "blended") << (con_marco ? ", over noise" : ", over the clear");
        }

    // What only a texture can do is refused: a tint, another blend, a scale, a place whose
    // rounded corners make the picture a pixel wider.
    c().set_modulate(Color{1, 0.5f, 0.5f});
    EXPECT_FALSE(c().image_runs(runs, {0, 0}));
    c().set_modulate(WHITE);
    c().set_blend(BlendMode::Add);
    EXPECT_FALSE(c().image_runs(runs, {0, 0}));
    c().set_blend(BlendMode::Normal);
    c().set_local_transform(Transform2D::make({0, 0}, 0.0f, {3, 3}));
    EXPECT_FALSE(c().image_runs(runs, {0, 0}));
    c().reset_local_transform();
    EXPECT_FALSE(c().image_runs(runs, {-10.5f, 0}));
}

// Under a camera zoomed in twice the runs stand for a texture of the picture stretched to
// twice its size: on the frame by the scaling blitter's own blend, poking out of it by a
// stretched copy blitted 1:1, clipped or not, added or blended, opaque or not: the pixels SDL's
// software renderer gives. What SDL must do itself (a clip cutting a stretch that lies on the
// frame, corners that round to a stretch one pixel off) is refused.
TEST_F(RunImageTest, DoubledRunsMatchTheSoftwareStretchExactly) {
    Noise ruido(4242);
    const Image marco = noisy_frame(ruido, W, H);
    constexpr int PW = 45, PH = 23;  // odd sizes: every target column and row pair shows
    Image pic(PW, PH), opaca(PW, PH);
    for (int y = 0; y < PH; ++y)
        for (int x = 0; x < PW; ++x) {
            uint8_t a = 0;
            switch (y / 6) {
                case 0: a = x < 10 || x > 33 ? 0 : 255; break;                   // clear, opaque, clear
                case 1: a = x % 19 < 2 ? 0 : ruido.next(); break;                 // soft, with gaps
                case 2: a = x < 20 ? 255 : static_cast<uint8_t>(255 - 5 * x); break;  // a soft edge
                default: a = ruido.next() % 3 == 0 ? 0 : ruido.next(); break;     // anything
            }
            pic.set_pixel(x, y, Color::bytes(ruido.next(), ruido.next(), ruido.next(), a));
            opaca.set_pixel(x, y, Color::bytes(ruido.next(), ruido.next(), ruido.next(), 255));
        }
    TexturePtr t_marco = Texture::from_image(marco);
    ASSERT_TRUE(t_marco);
    struct Caso {
        Vec2 pos;  // local, doubled by the transform
        int x, y;  // where SDL is told to stretch it to (2 PW x 2 PH)
        std::optional<Rect2> clip;
    };
    const Caso casos[] = {
        {{10, 20}, 20, 40, std::nullopt},                      // on the frame
        {{6.2f, 40.3f}, 12, 81, std::nullopt},                 // corners rounded
        {{20, 30}, 40, 60, Rect2{30, 50, 250, 140}},           // a clip that does not cut it
        {{-15, -12}, -30, -24, std::nullopt},                  // off the top left
        {{120, 85}, 240, 170, std::nullopt},                   // off the bottom right
        {{-10, 50}, -20, 100, Rect2{0, 120, 300, 50}},         // off the frame and clipped
        {{-7.5f, 60}, -15, 120, std::nullopt},                 // cut in the middle of a pixel pair
    };
    for (const Image* img : {&pic, &opaca})
        for (bool add : {false, true}) {
            const RunImage runs(*img);
            TexturePtr t_pic = Texture::from_image(*img, false);
            ASSERT_TRUE(t_pic);
            auto con = [&](bool directo) {
                renderer.begin_frame(Color::bytes(40, 80, 120));
                SDL_SetTextureBlendMode(t_marco->sdl(), SDL_BLENDMODE_NONE);
                SDL_RenderCopy(renderer.sdl(), t_marco->sdl(), nullptr, nullptr);
                for (const Caso& k : casos) {
                    c().set_clip(k.clip);
                    if (directo) {
                        c().set_local_transform(Transform2D::make({0, 0}, 0.0f, {2, 2}));
                        EXPECT_TRUE(c().image_runs(runs, k.pos, add)) << k.x << "," << k.y;
                        c().reset_local_transform();
                    } else {
                        SDL_Texture* st = t_pic->sdl();
                        SDL_SetTextureBlendMode(st, add ? SDL_BLENDMODE_ADD : SDL_BLENDMODE_BLEND);
                        const SDL_Rect dst{k.x, k.y, 2 * PW, 2 * PH};
                        SDL_RenderCopy(renderer.sdl(), st, nullptr, &dst);
                    }
                }
                c().set_clip(std::nullopt);
                return renderer.capture();
            };
            const Image sdl = con(false), directa = con(true);
            EXPECT_TRUE(same_pixels(sdl, directa)) << (img == &pic ? "mixed" : "opaque") << (add ? ", added" : ", blended");
        }

    const RunImage runs(pic);
    renderer.begin_frame(Color::bytes(0, 0, 0));
    c().set_local_transform(Transform2D::make({0, 0}, 0.0f, {2, 2}));
    c().set_clip(Rect2{50, 50, 60, 60});
    EXPECT_FALSE(c().image_runs(runs, {30, 30})) << "a clip cutting a stretch on the frame";
    c().set_clip(std::nullopt);
    EXPECT_FALSE(c().image_runs(runs, {-0.25f, 0})) << "corners -0.5 and 89.5 round to a stretch of 91";
    c().reset_local_transform();
}

}  // namespace
