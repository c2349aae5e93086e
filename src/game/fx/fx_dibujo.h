// Small drawing helpers of the effects: whole-pixel positions and pixel-exact filled shapes.
#pragma once

#include <algorithm>
#include <array>
#include <cmath>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

namespace fx_dibujo {

// Effects floor their positions to whole pixels: the pixel look.
inline eng::Vec2 piso(eng::Vec2 p) { return {std::floor(p.x), std::floor(p.y)}; }

// The span of row `fila` (from -r to r - 1) of a disc of whole radius r: from x0 to x1.
inline void tramo_disco(int r, int fila, float& x0, float& x1) {
    const float y = static_cast<float>(fila) + 0.5f;  // the row's centre
    const float medio = std::sqrt(std::max(0.0f, static_cast<float>(r) * static_cast<float>(r) - y * y));
    x0 = std::round(-medio);
    x1 = std::round(medio);
}

// A filled disc of whole radius r centred on the pixel corner c, one span per pixel row: crisp
// at the small sizes of puffs. Small ones are a picture made once per radius and copied, one
// draw instead of a span per row.
inline void disco(eng::Canvas& lienzo, eng::Vec2 c, int r, eng::Color col) {
    constexpr int HECHOS = 16;
    if (r <= 0) return;
    if (r <= HECHOS) {
        static std::array<eng::TexturePtr, HECHOS + 1> hechos;
        eng::TexturePtr& t = hechos[static_cast<size_t>(r)];
        if (!t || !t->sdl()) {
            eng::Image img(2 * r, 2 * r);
            for (int fila = -r; fila < r; ++fila) {
                float x0, x1;
                tramo_disco(r, fila, x0, x1);
                for (int x = static_cast<int>(x0); x < static_cast<int>(x1); ++x) img.set_pixel(x + r, fila + r, eng::WHITE);
            }
            t = eng::Texture::from_image(img, false);
        }
        if (t) {
            lienzo.texture(t, {c.x - static_cast<float>(r), c.y - static_cast<float>(r)}, col);
            return;
        }
    }
    for (int fila = -r; fila < r; ++fila) {
        float x0, x1;
        tramo_disco(r, fila, x0, x1);
        if (x1 > x0) lienzo.rect({c.x + x0, c.y + static_cast<float>(fila), x1 - x0, 1}, col);
    }
}

// A filled quadrilateral (convex or not self-crossing), as two triangles.
inline void cuadrilatero(eng::Canvas& lienzo, eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Vec2 d, eng::Color col) {
    const eng::Vertex v[6] = {{a, col, {}}, {b, col, {}}, {c, col, {}}, {a, col, {}}, {c, col, {}}, {d, col, {}}};
    lienzo.triangles(v);
}

inline bool finito(double v) { return std::isfinite(v); }
inline bool finito(eng::Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }
inline bool finito(eng::Color c) {
    return std::isfinite(c.r) && std::isfinite(c.g) && std::isfinite(c.b) && std::isfinite(c.a);
}

}  // namespace fx_dibujo
