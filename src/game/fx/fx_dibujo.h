// Small drawing helpers of the effects: whole-pixel positions and pixel-exact filled shapes.
#pragma once

#include <cmath>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/canvas.h"

namespace fx_dibujo {

// Effects floor their positions to whole pixels: the pixel look.
inline eng::Vec2 piso(eng::Vec2 p) { return {std::floor(p.x), std::floor(p.y)}; }

// A filled disc of whole radius r centred on the pixel corner c, one span per pixel row: crisp
// at the small sizes of puffs and cheap on the software renderer.
inline void disco(eng::Canvas& lienzo, eng::Vec2 c, int r, eng::Color col) {
    if (r <= 0) return;
    const float rr = static_cast<float>(r) * static_cast<float>(r);
    for (int fila = -r; fila < r; ++fila) {
        const float y = static_cast<float>(fila) + 0.5f;  // the row's centre
        const float medio = std::sqrt(std::max(0.0f, rr - y * y));
        const float x0 = std::round(-medio), x1 = std::round(medio);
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
