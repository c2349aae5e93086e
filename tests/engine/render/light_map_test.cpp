// The headless light pass: the row multiply against a plain rounded product, and the light map
// drawn on the CPU against the one the software renderer draws, texel for texel.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/render/light_map.h"
#include "engine/render/renderer.h"
#include "render_fixtures.h"

using namespace eng;
using render_test::HeadlessTest;

namespace {

// round(a * b / 255): a * b / 255 is never exactly half-way (2ab = 255 * odd has no solution).
uint32_t rounded(uint32_t a, uint32_t b) { return static_cast<uint32_t>(std::lround(a * b / 255.0)); }

uint32_t expected_pixel(uint32_t p, uint32_t l) {
    return (p & 0xff000000u) | rounded((p >> 16) & 255u, (l >> 16) & 255u) << 16 |
           rounded((p >> 8) & 255u, (l >> 8) & 255u) << 8 | rounded(p & 255u, l & 255u);
}

uint32_t next_word(render_test::Noise& noise) {
    uint32_t w = 0;
    for (int i = 0; i < 4; ++i) w = w << 8 | noise.next();
    return w;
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
        // The same texel over the whole row, as where no light reaches.
        row = before;
        modulate_row_by(row.data(), light[0], N);
        for (int x = 0; x < N; ++x)
            if (row[x] != expected_pixel(before[x], light[0]) && bad++ < 5)
                ADD_FAILURE() << std::hex << before[x] << " x " << light[0] << " gave " << row[x] << " (one texel)";
    }
    EXPECT_EQ(bad, 0);
}

// Rows of every short length and some odd long ones go through the wide loop, the four-pixel
// one and the single-pixel tail: each pixel is multiplied by its own texel, and nothing past
// the row's end (in the frame or in the light row) is touched.
TEST(LightMultiply, OddLengthsUseTheirOwnTexelsAndStopAtTheEnd) {
    render_test::Noise noise(7);
    std::vector<int> lengths;
    for (int n = 1; n <= 37; ++n) lengths.push_back(n);
    for (int n : {639, 640, 641, 643, 1281}) lengths.push_back(n);
    for (int n : lengths) {
        std::vector<uint32_t> row(static_cast<size_t>(n) + 8);
        for (uint32_t& p : row) p = next_word(noise);
        std::vector<uint32_t> light(static_cast<size_t>((n + 1) / 2));  // exactly the texels the row needs
        for (uint32_t& l : light) l = 0xff000000u | (next_word(noise) >> 8);
        const std::vector<uint32_t> before = row;
        modulate_row(row.data(), light.data(), n);
        int bad = 0;
        for (int x = 0; x < n; ++x)
            if (row[x] != expected_pixel(before[x], light[x / 2]) && bad++ < 3)
                ADD_FAILURE() << "length " << n << ", pixel " << x;
        for (size_t x = static_cast<size_t>(n); x < row.size(); ++x) EXPECT_EQ(row[x], before[x]) << "length " << n;
        row = before;
        modulate_row_by(row.data(), light[0], n);
        for (int x = 0; x < n; ++x)
            if (row[x] != expected_pixel(before[x], light[0]) && bad++ < 3)
                ADD_FAILURE() << "length " << n << ", pixel " << x << " (one texel)";
        for (size_t x = static_cast<size_t>(n); x < row.size(); ++x) EXPECT_EQ(row[x], before[x]) << "length " << n;
    }
}

namespace {

// A frame of 97x63 (a light map of 49x32: the last texel column covers one pixel).
constexpr int FW = 97, FH = 63, MW = 49, MH = 32;

class LightMapTest : public HeadlessTest {
protected:
    void SetUp() override {
        start(FW, FH);
        background = Texture::from_image(render_test::noisy_frame(3, FW, FH, true));
        soft = Texture::from_image(render_test::light_image(32));
        // Colour and alpha both vary, with fully clear and fully opaque texels among them.
        Image img(20, 14);
        for (int y = 0; y < 14; ++y)
            for (int x = 0; x < 20; ++x)
                img.set_pixel(x, y, Color::bytes(static_cast<uint8_t>(x * 13), static_cast<uint8_t>(255 - y * 18),
                                                 static_cast<uint8_t>(90 + x * y),
                                                 static_cast<uint8_t>(x == 0 ? 0 : y == 0 ? 255 : (x * 29 + y * 7) % 256)));
        tinted = Texture::from_image(img);
        noise = Texture::from_image(render_test::noisy_frame(11, 40, 30));
        tiny1 = Texture::from_image(render_test::light_image(2));
        tiny3 = Texture::from_image(render_test::light_image(6));
        // Opaque pictures take the loops that leave out the alpha weighting; 48 texels shrunk to
        // half end on a run of eight read by the gather (its plain loads would pass the row's end).
        solid = Texture::from_image(render_test::noisy_frame(13, 40, 30, true));
        solid48 = Texture::from_image(render_test::noisy_frame(17, 48, 20, true));
        ASSERT_TRUE(background && soft && tinted && noise && tiny1 && tiny3 && solid && solid48);
        ASSERT_TRUE(solid->opaque() && solid48->opaque());
    }

    struct Result {
        std::vector<uint32_t> map;
        Image frame;
        bool on_cpu = false;
    };

    Result draw(bool through_sdl, Color ambient, const std::vector<LightInstance>& lights) {
        renderer.sdl_light_map = through_sdl;
        renderer.begin_frame(BLACK);
        SDL_SetTextureBlendMode(background->sdl(), SDL_BLENDMODE_NONE);
        SDL_RenderCopy(renderer.sdl(), background->sdl(), nullptr, nullptr);
        SDL_SetTextureBlendMode(background->sdl(), SDL_BLENDMODE_BLEND);
        renderer.light_pass(ambient, lights);
        Result r{renderer.light_map(), renderer.capture(), renderer.light_map_on_cpu()};
        renderer.end_frame();
        return r;
    }

    TexturePtr background, soft, tinted, noise, tiny1, tiny3, solid, solid48;
};

}  // namespace

TEST_F(LightMapTest, CpuMapEqualsTheSoftwareRenderersMap) {
    const Color AMB = Color::bytes(40, 52, 77);
    const Color ODD{0.9f, 0.13f, 0.57f};
    // `soft` is 32 pixels: at scale 1 it covers 16x16 texels, centred on position / 2.
    struct Case {
        const char* name;
        Color ambient;
        std::vector<LightInstance> lights;
    };
    const std::vector<Case> cases = {
        {"no lights", AMB, {}},
        {"inside", AMB, {{{48, 30}, soft, 1.0f, WHITE, 1.0f}}},
        {"left edge", AMB, {{{4, 30}, soft, 1.0f, WHITE, 1.0f}}},
        {"right edge", AMB, {{{94, 30}, soft, 1.0f, WHITE, 1.0f}}},
        {"top edge", AMB, {{{48, 2}, soft, 1.0f, WHITE, 1.0f}}},
        {"bottom edge", AMB, {{{48, 62}, soft, 1.0f, WHITE, 1.0f}}},
        {"four corners",
         AMB,
         {{{0, 0}, soft, 1.0f, WHITE, 1.0f},
          {{97, 0}, soft, 1.3f, ODD, 1.0f},
          {{0, 63}, soft, 0.8f, WHITE, 1.0f},
          {{97, 63}, soft, 1.5f, ODD, 1.0f}}},
        {"half off each side",
         AMB,
         {{{0, 30}, soft, 1.0f, WHITE, 1.0f},
          {{98, 30}, soft, 1.0f, WHITE, 1.0f},
          {{48, 0}, soft, 1.0f, WHITE, 1.0f},
          {{48, 64}, soft, 1.0f, WHITE, 1.0f}}},
        {"wholly off",
         AMB,
         {{{-40, 30}, soft, 1.0f, WHITE, 1.0f},
          {{140, 30}, soft, 1.0f, WHITE, 1.0f},
          {{48, -40}, soft, 1.0f, WHITE, 1.0f},
          {{48, 110}, soft, 1.0f, WHITE, 1.0f}}},
        // The rectangle ends 0.4 texels before the map and starts 0.4 after it.
        {"a fraction off", AMB, {{{-16.8f, 30}, soft, 1.0f, WHITE, 1.0f}, {{98.8f + 16, 30}, soft, 1.0f, WHITE, 1.0f}}},
        {"scale 1.5", AMB, {{{40, 28}, soft, 1.5f, WHITE, 1.0f}}},
        {"scale 0.37", AMB, {{{40, 28}, soft, 0.37f, WHITE, 1.0f}, {{3, 60}, soft, 0.37f, WHITE, 1.0f}}},
        {"negative scale", AMB, {{{40, 28}, soft, -1.2f, WHITE, 1.0f}, {{95, 5}, soft, -0.6f, ODD, 1.0f}}},
        {"scale 0", AMB, {{{40, 28}, soft, 0.0f, WHITE, 1.0f}}},
        {"energy 1.7 (two passes)", AMB, {{{40, 28}, soft, 1.0f, ODD, 1.7f}}},
        {"energy 3.2 (four passes)", AMB, {{{40, 28}, soft, 1.0f, Color{0.3f, 0.6f, 0.9f}, 3.2f}}},
        {"energy 20 (at most eight)", AMB, {{{40, 28}, soft, 1.0f, Color{0.1f, 0.05f, 0.02f}, 20.0f}}},
        {"energy 0 and below", AMB, {{{40, 28}, soft, 1.0f, WHITE, 0.0f}, {{20, 20}, soft, 1.0f, WHITE, -2.0f}}},
        {"alpha below 1", AMB, {{{40, 28}, soft, 1.0f, Color{1, 0.8f, 0.4f, 0.4f}, 1.0f}}},
        {"odd colours overlapping", AMB, {{{30, 30}, soft, 1.1f, ODD, 1.0f}, {{50, 26}, soft, 0.9f, Color{0.2f, 0.97f, 0.33f}, 1.4f}}},
        {"tiny lights",
         AMB,
         {{{10, 10}, tiny1, 1.0f, WHITE, 1.0f},
          {{30, 10}, tiny3, 0.5f, WHITE, 1.0f},
          {{50, 10}, tiny3, 1.0f, WHITE, 1.0f},
          {{70, 10}, soft, 0.1f, WHITE, 1.0f},
          {{0.5f, 62.5f}, tiny3, 1.0f, ODD, 2.0f}}},
        {"texture with alpha",
         AMB,
         {{{40, 28}, tinted, 1.0f, WHITE, 1.0f},
          {{60, 40}, tinted, 2.0f, ODD, 1.0f},
          {{-5, 5}, tinted, 1.7f, Color{1, 1, 1, 0.6f}, 2.5f},
          {{90, 58}, tinted, 0.55f, WHITE, 1.0f}}},
        // Every colour and alpha value, wide enough for whole runs of eight texels.
        {"noise texture",
         AMB,
         {{{30, 30}, noise, 1.3f, WHITE, 1.0f},
          {{70, 34}, noise, 2.0f, Color{0.7f, 0.33f, 0.96f, 0.7f}, 2.6f},
          {{50, 20}, noise, 1.0f, ODD, 1.0f}}},
        // Scale 2 copies a picture 1:1 into the map, scale 1 takes every other texel.
        {"opaque 1:1",
         AMB,
         {{{48, 30}, solid, 2.0f, WHITE, 1.0f},
          {{-9, 20}, solid, 2.0f, ODD, 1.0f},
          {{91, 40}, solid, 2.0f, Color{0.4f, 0.7f, 0.2f}, 2.5f},
          {{30, 10}, solid, 2.0f, Color{1, 1, 1, 0.5f}, 1.0f}}},
        {"opaque shrunk to half",
         AMB,
         {{{48, 30}, solid, 1.0f, WHITE, 1.0f},
          {{7, 20}, solid, 1.0f, ODD, 3.0f},
          {{40, 40}, solid48, 1.0f, WHITE, 1.0f},
          {{-3, 10}, solid48, 1.0f, Color{0.8f, 0.3f, 0.6f, 0.7f}, 1.0f},
          {{95, 60}, solid48, 1.0f, ODD, 1.2f}}},
        {"texture missing", AMB, {{{40, 28}, nullptr, 1.0f, WHITE, 1.0f}, {{20, 20}, soft, 1.0f, WHITE, 1.0f}}},
        // Centres on odd pixels put the rectangle at half texels; below zero the software
        // renderer truncates toward zero rather than down.
        {"half texels",
         AMB,
         {{{21, 17}, soft, 1.0f, WHITE, 1.0f},
          {{-3, 45}, soft, 1.0f, WHITE, 1.0f},
          {{61, -3}, soft, 1.0f, ODD, 1.0f},
          {{-1, -1}, tinted, 1.0f, WHITE, 1.0f},
          {{33.3f, 20.7f}, soft, 1.25f, WHITE, 1.0f}}},
        {"coloured ambient, saturated", Color{0.9f, 0.2f, 1.0f}, {{{48, 30}, soft, 2.0f, WHITE, 2.0f}}},
        {"black ambient", BLACK, {{{48, 30}, soft, 1.0f, ODD, 1.0f}}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        const Result sdl = draw(true, k.ambient, k.lights);
        const Result cpu = draw(false, k.ambient, k.lights);
        EXPECT_FALSE(sdl.on_cpu);
        EXPECT_TRUE(cpu.on_cpu);
        ASSERT_EQ(sdl.map.size(), static_cast<size_t>(MW) * MH);
        ASSERT_EQ(cpu.map.size(), sdl.map.size());
        int bad = 0;
        for (size_t i = 0; i < sdl.map.size(); ++i)
            if (sdl.map[i] != cpu.map[i] && bad++ < 5)
                ADD_FAILURE() << "texel " << i % MW << "," << i / MW << ": " << std::hex << sdl.map[i] << " vs "
                              << cpu.map[i];
        EXPECT_EQ(bad, 0);
        ASSERT_FALSE(sdl.frame.empty());
        EXPECT_TRUE(render_test::same_pixels(sdl.frame, cpu.frame));
    }
}

// The map's meaning, pinned by hand on a one-texel picture: a flat colour of (200, 100, 40) at
// alpha 128, modulated by (255, 128, 255) and alpha 255, is 200, 50, 40 weighted by 128/255
// (floors: 100, 25, 20), added to the ambient (10, 10, 10) in two passes: 210, 60, 50.
TEST(LightMapAdd, OneTexelWorkedByHand) {
    std::vector<uint32_t> px(4 * 3);
    clear_light_map({px.data(), 4, 3}, 10, 10, 10);
    const uint32_t texel = 128u << 24 | 200u << 16 | 100u << 8 | 40u;
    add_light({px.data(), 4, 3}, {&texel, 1, 1, 1}, 1.0f, 1.0f, 1.0f, 1.0f, 255, 128, 255, 255, 2);
    const uint32_t ambient = 0xff0a0a0au;
    for (int i = 0; i < 12; ++i) EXPECT_EQ(px[i], i == 5 ? 0xffd23c32u : ambient) << i;
}

// A smoothed light texture is stretched by SDL in another way: the map is left to SDL, and
// the frame still comes out the same either way.
TEST_F(LightMapTest, SmoothedTextureLeavesTheMapToSdl) {
    TexturePtr smooth = Texture::from_image(render_test::light_image(32));
    ASSERT_TRUE(smooth);
    smooth->set_filter(Filter::Linear);
    const std::vector<LightInstance> lights = {{{48, 30}, soft, 1.0f, WHITE, 1.0f}, {{30, 20}, smooth, 1.3f, WHITE, 1.0f}};
    const Result sdl = draw(true, Color::bytes(40, 52, 77), lights);
    const Result cpu = draw(false, Color::bytes(40, 52, 77), lights);
    EXPECT_FALSE(cpu.on_cpu);
    EXPECT_EQ(sdl.map, cpu.map);
    EXPECT_TRUE(render_test::same_pixels(sdl.frame, cpu.frame));
}

// A white ambient lights everything fully, whatever the lights: the frame is left as it was.
TEST_F(LightMapTest, WhiteAmbientLeavesTheFrame) {
    const Result none = draw(false, Color{1, 1, 1}, {});
    renderer.begin_frame(BLACK);
    SDL_SetTextureBlendMode(background->sdl(), SDL_BLENDMODE_NONE);
    SDL_RenderCopy(renderer.sdl(), background->sdl(), nullptr, nullptr);
    const Image plain = renderer.capture();
    renderer.end_frame();
    EXPECT_TRUE(render_test::same_pixels(plain, none.frame));
    const Result lit = draw(false, Color{1, 1, 1}, {{{48, 30}, soft, 1.0f, Color{0.9f, 0.13f, 0.57f}, 3.0f}});
    EXPECT_TRUE(render_test::same_pixels(plain, lit.frame));
}

// Frame after frame the CPU map only sets back to the ambient what the last lights reached: a
// light that moves, goes out or changes, an ambient that changes, a white ambient between two
// lit frames and a map drawn by SDL in between must each leave the map and the frame exactly as
// SDL draws them afresh.
TEST_F(LightMapTest, EachFrameOfASequenceEqualsAFreshMap) {
    const Color AMB = Color::bytes(40, 52, 77);
    const Color ODD{0.9f, 0.13f, 0.57f};
    struct Step {
        const char* name;
        Color ambient;
        std::vector<LightInstance> lights;
        bool through_sdl = false;
    };
    const std::vector<Step> steps = {
        {"two lights", AMB, {{{20, 16}, soft, 1.0f, WHITE, 1.0f}, {{80, 50}, solid, 2.0f, ODD, 1.0f}}},
        {"one moves away, one goes out", AMB, {{{60, 40}, soft, 1.0f, WHITE, 1.0f}}},
        {"none", AMB, {}},
        {"wide and at the right edge", AMB, {{{96, 30}, soft, 3.0f, ODD, 2.0f}, {{10, 60}, tinted, 1.0f, WHITE, 1.0f}}},
        {"smaller, same place", AMB, {{{96, 30}, soft, 0.5f, ODD, 2.0f}}},
        {"another ambient", Color{0.1f, 0.6f, 0.3f}, {{{40, 20}, soft, 1.0f, WHITE, 1.0f}}},
        {"white ambient", Color{1, 1, 1}, {{{70, 50}, soft, 1.0f, WHITE, 1.0f}}},
        {"back to the ambient", Color{0.1f, 0.6f, 0.3f}, {{{70, 50}, soft, 1.0f, WHITE, 1.0f}}},
        {"drawn by SDL", AMB, {{{30, 30}, noise, 2.0f, WHITE, 1.0f}}, true},
        {"after SDL", AMB, {{{50, 10}, soft, 1.0f, WHITE, 1.0f}}},
        {"wholly off", AMB, {{{-60, 30}, soft, 1.0f, WHITE, 1.0f}}},
    };
    std::vector<Result> fresh;
    for (const Step& k : steps) fresh.push_back(draw(true, k.ambient, k.lights));
    for (size_t i = 0; i < steps.size(); ++i) {
        SCOPED_TRACE(steps[i].name);
        const Result got = draw(steps[i].through_sdl, steps[i].ambient, steps[i].lights);
        EXPECT_TRUE(render_test::same_pixels(fresh[i].frame, got.frame));
        // A white ambient draws no map at all: the one kept is the last frame's.
        if (steps[i].ambient.r >= 1.0f && steps[i].ambient.g >= 1.0f && steps[i].ambient.b >= 1.0f) continue;
        EXPECT_EQ(got.on_cpu, !steps[i].through_sdl);
        ASSERT_EQ(got.map.size(), fresh[i].map.size());
        int bad = 0;
        for (size_t t = 0; t < got.map.size(); ++t)
            if (got.map[t] != fresh[i].map[t] && bad++ < 5)
                ADD_FAILURE() << "texel " << t % MW << "," << t / MW << ": " << std::hex << fresh[i].map[t] << " vs "
                              << got.map[t];
        EXPECT_EQ(bad, 0);
    }
}
