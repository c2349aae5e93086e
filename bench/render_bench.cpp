// One headless frame of a typical level view at 640x360: a full-screen tile layer, 100 sprites,
// 300 particles and 8 point lights, drawn and read back. The game needs well over 1000 frames
// per second of this for its fast headless runs.
#include <benchmark/benchmark.h>

#include <cmath>
#include <vector>

#include "engine/render/renderer.h"
#include "engine/util/rng.h"

using namespace eng;

namespace {

// Times one windowless frame: tiles, sprites, a light pass and particles are drawn, then the
// picture is read back, all inside the timed loop. The pictures are painted in code and become
// textures once, when the scene is built after the renderer has started, so the loop pays for
// drawing and readback and not for setup. The benchmark's argument chooses between two ways of
// drawing the same tile layout, which makes their times comparable.
constexpr int W = 640, H = 360, TILE = 32;

Image tile_atlas() {
    Image img(TILE * 4, TILE);
    for (int t = 0; t < 4; ++t)
        for (int y = 0; y < TILE; ++y)
            for (int x = 0; x < TILE; ++x) {
                // The grey runs from 0.3 (tile 0, dark square) to 0.7 (tile 3, light square), in
                // checks of 4 pixels.
                float v = 0.3f + 0.1f * t + ((x / 4 + y / 4) % 2) * 0.1f;
                img.set_pixel(t * TILE + x, y, Color{v, v * 0.9f, v * 0.8f, 1});
            }
    return img;
}

Image sprite() {
    Image img(16, 16);
    for (int y = 0; y < 16; ++y)
        for (int x = 0; x < 16; ++x)
            if ((x - 7.5f) * (x - 7.5f) + (y - 7.5f) * (y - 7.5f) < 49) img.set_pixel(x, y, Color::hex("e07020"));
    return img;
}

Image light(int size) {
    Image img(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Distance from the pixel's centre to the picture's, as a share of the radius. With
            // size 128 a corner pixel gives about 1.4, so the clamp below is what keeps the
            // corners black instead of negative.
            float d = std::hypot(x + 0.5f - size / 2.0f, y + 0.5f - size / 2.0f) / (size / 2.0f);
            float k = std::max(0.0f, 1.0f - d);
            img.set_pixel(x, y, Color{k, k, k, 1});
        }
    return img;
}

// The tile layer pre-rendered into chunks once (as a level does for its static tiles), so a
// frame copies a few large pictures instead of 240 small ones.
constexpr int CHUNK = 256;

struct Scene {
    TexturePtr tiles, spr, lamp;
    std::vector<TexturePtr> chunks;  // (W / CHUNK + 1) x (H / CHUNK + 1), row by row
    std::vector<Vec2> sprites, particles;
    std::vector<LightInstance> lights;

    Scene() {
        tiles = Texture::from_image(tile_atlas());
        spr = Texture::from_image(sprite());
        lamp = Texture::from_image(light(128));
        // Blitting needs the atlas as an Image, while the tiles member holds it as a texture.
        Image atlas = tile_atlas();
        // Gives 3 columns and 2 rows, 768 x 512 in all, so the last column and row reach past the
        // view. draw_chunks relies on this row-by-row order.
        for (int cy = 0; cy * CHUNK < H; ++cy)
            for (int cx = 0; cx * CHUNK < W; ++cx) {
                Image chunk(CHUNK, CHUNK);
                for (int ty = 0; ty < CHUNK / TILE; ++ty)
                    for (int tx = 0; tx < CHUNK / TILE; ++tx) {
                        // Cell of the whole layer, not of the chunk. The formula below must match
                        // the one in draw_tiles: cell (10, 0) gives 70 % 4 = 2, the third tile of
                        // the atlas.
                        int gx = cx * CHUNK / TILE + tx, gy = cy * CHUNK / TILE + ty;
                        chunk.blit(atlas, {((gx * 7 + gy * 3) % 4) * TILE, 0, TILE, TILE}, tx * TILE, ty * TILE);
                    }
                chunks.push_back(Texture::from_image(chunk, false));
            }
        // A fixed seed keeps the positions the same from run to run.
        Rng rng(42);
        for (int i = 0; i < 100; ++i)
            sprites.push_back({static_cast<float>(rng.randi_range(0, W - 16)), static_cast<float>(rng.randi_range(0, H - 16))});
        for (int i = 0; i < 300; ++i)
            particles.push_back({static_cast<float>(rng.randi_range(0, W - 2)), static_cast<float>(rng.randi_range(0, H - 2))});
        for (int i = 0; i < 8; ++i)
            lights.push_back({{40.0f + i * 80.0f, 120.0f + (i % 3) * 60.0f}, lamp, 1.0f + (i % 2) * 0.5f,
                              Color::from_hsv(i / 8.0f, 0.5f, 1.0f), 1.0f});
    }

    void draw_tiles(Canvas& c) {
        // The height is rounded up because 360 / 32 leaves a partial row: 12 rows of 20 tiles.
        for (int ty = 0; ty < (H + TILE - 1) / TILE; ++ty)
            for (int tx = 0; tx < W / TILE; ++tx) {
                float u = static_cast<float>(((tx * 7 + ty * 3) % 4) * TILE);
                c.texture_region(tiles, {static_cast<float>(tx * TILE), static_cast<float>(ty * TILE), TILE, TILE},
                                 {u, 0, TILE, TILE});
            }
    }
    void draw_chunks(Canvas& c) {
        // Must equal the number of columns the constructor made, 3 here; chunk 4 then lands at
        // column 1, row 1, which is (256, 256).
        const int across = (W + CHUNK - 1) / CHUNK;
        for (size_t i = 0; i < chunks.size(); ++i)
            c.texture(chunks[i], {static_cast<float>(static_cast<int>(i) % across * CHUNK),
                                  static_cast<float>(static_cast<int>(i) / across * CHUNK)});
    }

    void draw(Renderer& r, int frame, bool chunked) {
        Canvas& c = r.canvas();
        r.begin_frame(BLACK);
        if (chunked)
            draw_chunks(c);
        else
            draw_tiles(c);
        for (size_t i = 0; i < sprites.size(); ++i) {
            // Shifts the sprites by 0 to 6 pixels, so consecutive frames differ. A mirrored sprite
            // at x 100 starts at 116 with width -16 and still spans 100 to 116.
            Vec2 p = sprites[i] + Vec2{static_cast<float>(frame % 7), 0};
            // Half of them face left, as walkers do.
            c.texture_rect(spr, {i % 2 ? p.x + 16 : p.x, p.y, i % 2 ? -16.0f : 16.0f, 16}, WHITE);
        }
        // Tiles and sprites are drawn before this call, the particles after it.
        r.light_pass(Color{0.25f, 0.25f, 0.4f}, lights);
        for (Vec2 p : particles) c.rect({p.x, p.y, 2, 2}, Color{1, 0.9f, 0.5f, 0.8f});
        r.end_frame();
    }
};

// state.range(0): 1 draws the tile layer from pre-rendered chunks, 0 tile by tile.
void BM_HeadlessFrame(benchmark::State& state) {
    Renderer r;
    if (!r.init(nullptr, {W, H})) {
        state.SkipWithError("no renderer");
        return;
    }
    // Declared after the renderer, so it is destroyed first and lets go of its textures while the
    // renderer still exists.
    Scene scene;
    int frame = 0;
    size_t bytes = 0;
    for (auto _ : state) {
        scene.draw(r, frame++, state.range(0) != 0);
        Image shot = r.capture();
        // Four bytes per pixel: a 640 x 360 capture adds 921,600.
        bytes += static_cast<size_t>(shot.width()) * static_cast<size_t>(shot.height()) * 4;
        benchmark::DoNotOptimize(shot.data());
    }
    // kIsRate divides the count by the elapsed time, which turns iterations into frames per
    // second.
    state.counters["fps"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
    state.SetBytesProcessed(static_cast<int64_t>(bytes));
}
BENCHMARK(BM_HeadlessFrame)->ArgName("chunked")->Arg(1)->Arg(0)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

}  // namespace

BENCHMARK_MAIN();
