// The light map on the CPU: the lights laid into a buffer of ARGB words exactly as
// SDL 2's software renderer draws them into a target texture (nearest-neighbour scaling,
// colour and alpha modulation, saturating add), and the multiply of the frame by it.
#pragma once

#include <cstdint>

namespace eng {

// Multiplies a row of ARGB frame pixels by a light-map row whose texels each cover two pixels:
// every colour channel becomes round(p * l / 255); the frame's alpha is kept (the map's alpha
// is 255).
void modulate_row(uint32_t* row, const uint32_t* light, int n);
// The same multiply by one texel `light` over the whole row: where no light reaches, the map is
// the ambient colour everywhere.
void modulate_row_by(uint32_t* row, uint32_t light, int n);

// A light map of `w` x `h` texels, rows packed one after the other.
struct LightMapView {
    uint32_t* px = nullptr;
    int w = 0, h = 0;
};

// A texture's ARGB rows, `stride` words apart; `opaque` when every alpha is 255.
struct ArgbView {
    const uint32_t* px = nullptr;
    int w = 0, h = 0, stride = 0;
    bool opaque = false;
};

// The texels [x0, x1) x [y0, y1) of a map; empty when x0 >= x1 or y0 >= y1.
struct LightRect {
    int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
    bool empty() const { return x0 >= x1 || y0 >= y1; }
};

// The opaque ambient texel.
inline uint32_t ambient_texel(uint8_t r, uint8_t g, uint8_t b) {
    return 0xff000000u | (uint32_t{r} << 16) | (uint32_t{g} << 8) | uint32_t{b};
}

// Every texel set to the opaque ambient colour.
void clear_light_map(LightMapView map, uint8_t r, uint8_t g, uint8_t b);
// `n` words set to `v`.
void fill_texels(uint32_t* px, int n, uint32_t v);

// Adds `passes` copies of `tex` over the destination rectangle (x, y, w, h) in texels, as
// SDL_RenderCopyF does on a software target with the additive blend, a colour modulation of
// (r, g, b) and an alpha modulation of `a`: the float rectangle is truncated toward zero, the
// picture stretched nearest-neighbour over the whole rectangle and then cut at the map's edges.
// Returns the texels it changed or may have changed (empty when it drew nothing).
LightRect add_light(LightMapView map, ArgbView tex, float x, float y, float w, float h, uint8_t r, uint8_t g, uint8_t b,
               uint8_t a, int passes);

}  // namespace eng
