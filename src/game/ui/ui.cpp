// Ui's frames, ornaments, slider, gradients, vignettes, veils and picture framer.
#include "ui/ui.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"

namespace Ui {

namespace {

using eng::Canvas;
using eng::Color;
using eng::Rect2;
using eng::Vec2;

float redondo(double v) { return static_cast<float>(eng::round_half_away(v)); }

// Position and size are rounded separately, so the far edge is the sum of two rounded numbers: x
// 10.4 with width 5.4 ends at 10 + 5 = 15, not at 16.
Rect2 redondeado(Rect2 r) {
    return {redondo(r.pos.x), redondo(r.pos.y), redondo(r.size.x), redondo(r.size.y)};
}

// The size can come out negative: a rect 3 wide shrunk by 2 has width -1. Callers test the result
// first or hand it to borde, which skips it.
Rect2 encogido(Rect2 r, float d) { return {r.pos.x + d, r.pos.y + d, r.size.x - 2 * d, r.size.y - 2 * d}; }

void pixel(Canvas& c, float x, float y, Color color) { c.rect({x, y, 1, 1}, color); }

constexpr Color SOMBRA_MARCO{0, 0, 0, 0.5f};
constexpr float OSCURO_FILETE = 0.55f;
constexpr float SOMBRA_INDICADOR = 0.7f;

// Slider cells.
constexpr int CELDAS = 10, CELDA_W = 10, CELDA_H = 14, CELDA_PASO = 12;

// Picture framer fade.
constexpr int PASOS_FUNDIDO = 12;

}  // namespace

// The top and bottom rows own the corners and the sides run between them, so a translucent colour
// such as SOMBRA_MARCO isn't laid twice on a corner.
void borde(Canvas& c, Rect2 r, Color color) {
    if (r.size.x < 2 || r.size.y < 2) return;
    c.rect({r.pos.x, r.pos.y, r.size.x, 1}, color);
    c.rect({r.pos.x, r.bottom() - 1, r.size.x, 1}, color);
    c.rect({r.pos.x, r.pos.y + 1, 1, r.size.y - 2}, color);
    c.rect({r.right() - 1, r.pos.y + 1, 1, r.size.y - 2}, color);
}

// Layers go from the outside in, over the fill: black outline, gold bevel one pixel in,
// translucent shadow line two pixels in.
void marco(Canvas& c, Rect2 r, Color relleno) {
    r = redondeado(r);
    c.rect(r, relleno);
    borde(c, r, NEGRO);
    const Rect2 in = encogido(r, 1);
    if (in.size.x >= 1 && in.size.y >= 1) {
        // Lit from the top left: dark bevel first, then the light one over it.
        c.rect({in.pos.x, in.bottom() - 1, in.size.x, 1}, ORO_OSCURO);
        c.rect({in.right() - 1, in.pos.y, 1, in.size.y}, ORO_OSCURO);
        c.rect({in.pos.x, in.pos.y, in.size.x, 1}, ORO);
        c.rect({in.pos.x, in.pos.y, 1, in.size.y}, ORO);
        for (float x : {in.pos.x, in.right() - 1})
            for (float y : {in.pos.y, in.bottom() - 1}) pixel(c, x, y, ORO_CLARO);
    }
    // Needs no size check here: borde drops a rect under 2, so a frame narrower than 6 gets no
    // shadow line.
    borde(c, encogido(r, 2), SOMBRA_MARCO);
}

// Rounds before calling marco because the inner line, corners and side marks are placed from r
// too; marco rounding it again changes nothing.
void marco_adornado(Canvas& c, Rect2 r, Color relleno) {
    r = redondeado(r);
    marco(c, r, relleno);
    const Rect2 in = encogido(r, 5);
    borde(c, in, ORO_OSCURO);
    if (in.size.x >= 2 && in.size.y >= 2) {
        for (float x : {in.pos.x, in.right() - 1})
            for (float y : {in.pos.y, in.bottom() - 1}) {
                // The black rombo is one pixel larger and goes first, which leaves a dark rim
                // round the gold one.
                rombo(c, {x, y}, 4, NEGRO);
                rombo(c, {x, y}, 3, ORO);
                pixel(c, x, y, ORO_CLARO);
            }
    }
    // The side marks cover medio - 3 to medio + 3, on the bevel's column. With y 10 and height 40,
    // medio is 30 and they fill rows 27 to 33.
    const float medio = redondo(r.pos.y + r.size.y / 2.0);
    c.rect({r.pos.x + 1, medio - 3, 1, 7}, ORO_CLARO);
    c.rect({r.right() - 2, medio - 3, 1, 7}, ORO_CLARO);
}

void hueco(Canvas& c, Rect2 r, Color relleno) {
    r = redondeado(r);
    c.rect(r, relleno);
    borde(c, r, NEGRO);
    const Rect2 in = encogido(r, 1);
    if (in.size.x < 1 || in.size.y < 1) return;
    // The bevel of a panel turned over: lit from below.
    c.rect({in.pos.x, in.pos.y, in.size.x, 1}, ORO_OSCURO);
    c.rect({in.pos.x, in.pos.y, 1, in.size.y}, ORO_OSCURO);
    // Painted after the dark lines, so the top right and bottom left corners, which both bevels
    // cross, end up in ORO.
    c.rect({in.pos.x, in.bottom() - 1, in.size.x, 1}, ORO);
    c.rect({in.right() - 1, in.pos.y, 1, in.size.y}, ORO);
}

// One row per dy, each an odd width so that it centres on a pixel: radius 3 gives 1, 3, 5, 7, 5,
// 3, 1. Radius 0 is a single pixel.
void rombo(Canvas& c, Vec2 centro, int radio, Color color) {
    const float cx = redondo(centro.x), cy = redondo(centro.y);
    for (int dy = -radio; dy <= radio; ++dy) {
        const int media = radio - std::abs(dy);
        c.rect({cx - media, cy + dy, static_cast<float>(2 * media + 1), 1}, color);
    }
}

// With media 40 the lines cover x - 40 to x - 7 and x + 7 to x + 40, and the short dashes lie
// beyond them, out to x - 46 and x + 46. The rombo takes x - 3 to x + 3, leaving three clear
// pixels on each side.
void filete(Canvas& c, Vec2 centro, double media, Color color) {
    const float x = redondo(centro.x), y = redondo(centro.y);
    const float m = redondo(media);
    // Only the colour channels are scaled; alpha stays, so the dashes fade together with the rest.
    const Color tenue{color.r * OSCURO_FILETE, color.g * OSCURO_FILETE, color.b * OSCURO_FILETE, color.a};
    // At 6 or less no length is left for the lines; the dashes and the rombo are still drawn.
    if (m - 6 > 0) {
        c.rect({x - m, y, m - 6, 1}, color);
        c.rect({x + 7, y, m - 6, 1}, color);
    }
    c.rect({x - m - 6, y, 4, 1}, tenue);
    c.rect({x + m + 3, y, 4, 1}, tenue);
    rombo(c, {x, y}, 3, color);
    pixel(c, x, y, NEGRO.with_alpha(color.a));
}

// Points downwards, with p at the middle of its top row: size 4 gives rows 9, 7, 5, 3 and 1 wide.
void indicador(Canvas& c, Vec2 p, Color color, int tam) {
    const float x = redondo(p.x), y = redondo(p.y);
    auto triangulo = [&](float ox, float oy, Color k) {
        for (int i = 0; i <= tam; ++i) {
            const int media = tam - i;
            c.rect({ox - media, oy + i, static_cast<float>(2 * media + 1), 1}, k);
        }
    };
    // The shadow must come before the triangle that covers most of it; its alpha follows the
    // colour's, so both fade as one.
    triangulo(x + 1, y + 1, Color{0, 0, 0, SOMBRA_INDICADOR * color.a});
    triangulo(x, y, color);
}

// The last cell has no gap after it, hence 12 * 9 + 10 = 118 wide.
Rect2 caja_deslizador(Vec2 p) {
    return {redondo(p.x), redondo(p.y), static_cast<float>(CELDA_PASO * (CELDAS - 1) + CELDA_W), CELDA_H};
}

Rect2 deslizador(Canvas& c, Vec2 p, double valor, bool activo) {
    const float x = redondo(p.x), y = redondo(p.y);
    // Rounds to the nearest cell, halves upwards: 0.25 gives 2.5, so 3 cells. The clamp keeps a
    // value slightly outside 0..1 at none or all ten.
    const int n = std::clamp(static_cast<int>(eng::round_half_away(valor * CELDAS)), 0, CELDAS);
    for (int i = 0; i < CELDAS; ++i) {
        const Rect2 celda{x + CELDA_PASO * i, y, CELDA_W, CELDA_H};
        c.rect(celda, NEGRO);
        const bool lleno = i < n;
        c.rect(encogido(celda, 1), lleno ? (activo ? ORO_CLARO : ORO) : HUECO);
        // A two-pixel shade at the foot of the filling, just above the cell's black bottom row.
        if (lleno) c.rect({celda.pos.x + 1, celda.bottom() - 3, CELDA_W - 2, 2}, ORO_OSCURO);
    }
    return caja_deslizador(p);
}

void degradado(Canvas& c, Rect2 r, const std::vector<Color>& colores, int bandas) {
    if (colores.empty() || bandas <= 0) return;
    if (colores.size() == 1) {
        c.rect(r, colores.front());
        return;
    }
    const int n = static_cast<int>(colores.size());
    const double h = r.size.y / bandas;
    for (int i = 0; i < bandas; ++i) {
        // A band's top is the same expression as the previous band's bottom, so flooring leaves no
        // gap between them.
        const double y0 = std::floor(r.pos.y + h * i);
        // With more bands than pixels some would have no height; each gets at least one row, and
        // later bands paint over earlier ones.
        const double y1 = std::max(y0 + 1, std::floor(r.pos.y + h * (i + 1)));
        // Samples at the band's middle, on a scale where each whole number is a colour of the
        // list. With 3 colours and 4 bands, band 2 gives 2.5 / 4 * 2 = 1.25: a quarter of the way
        // from colour 1 to colour 2.
        const double p = (i + 0.5) / bandas * (n - 1);
        const int a = std::clamp(static_cast<int>(p), 0, n - 1);
        const int b = std::min(a + 1, n - 1);
        const Color k = colores[a].lerp(colores[b], static_cast<float>(p - a));
        c.rect({r.pos.x, static_cast<float>(y0), r.size.x, static_cast<float>(y1 - y0)}, k);
    }
}

// Stacks n faint frames, all starting at the screen's edge and each thinner than or as thick as
// the last, so the dark builds up outwards. The defaults give 18 layers, from 96 pixels thick down
// to 5.
void vineta(Canvas& c, Vec2 pantalla, double fuerza, int pasos, double grosor) {
    const int n = std::max(1, pasos) * 3;
    const Color k{0, 0, 0, static_cast<float>(fuerza / n)};
    const float w = pantalla.x, h = pantalla.y;
    for (int i = 0; i < n; ++i) {
        const float g = redondo(grosor / 3.0 * (n - i));
        if (g <= 0) continue;
        c.rect({0, 0, w, g}, k);
        c.rect({0, h - g, w, g}, k);
        // The sides stop at the top and bottom strips, so a layer darkens its corners only once.
        c.rect({0, g, g, h - 2 * g}, k);
        c.rect({w - g, g, g, h - 2 * g}, k);
    }
}

// Ten bands step the alpha up from y0 to y1 in elevenths of fuerza, and a flat block at full
// fuerza continues to y2. The last band is at 10/11, so the block is the final step.
void velo(Canvas& c, double ancho, double y0, double y1, double y2, double fuerza) {
    const double alto = std::max(1.0, (y1 - y0) / 10.0);
    for (int i = 0; i < 10; ++i) {
        const float top = static_cast<float>(std::floor(y0 + alto * i));
        // The height is rounded up because the floored tops can lie that far apart; rounding down
        // would leave unpainted rows.
        c.rect({0, top, static_cast<float>(ancho), static_cast<float>(std::ceil(alto))},
               Color{0, 0, 0, static_cast<float>(fuerza * (i + 1) / 11.0)});
    }
    if (y2 > y1)
        c.rect({0, static_cast<float>(y1), static_cast<float>(ancho), static_cast<float>(y2 - y1)},
               Color{0, 0, 0, static_cast<float>(fuerza)});
}

Rect2 ilustracion(Canvas& c, const eng::TexturePtr& tex, double vw, double vh, Color tinte) {
    if (!tex) return {};
    const float tw = static_cast<float>(tex->width()), th = static_cast<float>(tex->height());
    // A picture larger than the area gets a negative origin and is cropped about its centre; that
    // axis then has no margin to fill.
    const float x0 = static_cast<float>(std::floor((vw - tw) / 2)), y0 = static_cast<float>(std::floor((vh - th) / 2));
    const Rect2 foto{x0, y0, tw, th};
    const bool lados = x0 > 0, franjas = y0 > 0;
    // Negative widths mirror: the side copies and their edge rows are flipped left to right.
    if (lados) {
        // Each copy extends leftwards from its x, and mirroring puts the picture's own edge column
        // against the seam. With vw 1000 and tw 600, x0 is 200: the copies cover -400 to 200 and
        // 800 to 1400.
        c.texture_rect(tex, {x0, y0, -tw, th}, tinte);
        c.texture_rect(tex, {x0 + 2 * tw, y0, -tw, th}, tinte);
    }
    if (franjas) {
        const Rect2 arriba{0, 0, tw, 1}, abajo{0, th - 1, tw, 1};
        // Taken from vh rather than from y0, since flooring leaves the odd pixel below: vh 101 and
        // th 80 give 10 above and 11 below.
        const float alto_abajo = static_cast<float>(vh) - (y0 + th);
        c.texture_region(tex, {x0, 0, tw, y0}, arriba, tinte);
        c.texture_region(tex, {x0, y0 + th, tw, alto_abajo}, abajo, tinte);
        if (lados) {
            c.texture_region(tex, {x0, 0, -tw, y0}, arriba, tinte);
            c.texture_region(tex, {x0 + 2 * tw, 0, -tw, y0}, arriba, tinte);
            c.texture_region(tex, {x0, y0 + th, -tw, alto_abajo}, abajo, tinte);
            c.texture_region(tex, {x0 + 2 * tw, y0 + th, -tw, alto_abajo}, abajo, tinte);
        }
    }
    c.texture_rect(tex, foto, tinte);
    // The margins darken towards the screen's edges.
    for (int i = 0; i < PASOS_FUNDIDO; ++i) {
        // Step 0 touches the picture at about 0.36 of the tint's alpha; step 11 reaches the full
        // tint alpha at the outer edge.
        const Color k = NEGRO.with_alpha(tinte.a * (0.3f + 0.7f * (i + 1) / PASOS_FUNDIDO));
        if (lados) {
            // Widths round up and offsets down, so the strips leave no gaps: for x0 100 they are 9
            // wide, and the last starts 91 out and ends at 100.
            const float w = std::ceil(x0 / PASOS_FUNDIDO), fuera = std::floor(x0 * i / PASOS_FUNDIDO);
            c.rect({x0 - fuera - w, 0, w, static_cast<float>(vh)}, k);
            c.rect({x0 + tw + fuera, 0, w, static_cast<float>(vh)}, k);
        }
        if (franjas) {
            const float h = std::ceil(y0 / PASOS_FUNDIDO), fuera = std::floor(y0 * i / PASOS_FUNDIDO);
            // Kept to the picture's visible width: the side strips already run the full height,
            // and the corners would otherwise be darkened by both fades.
            const float x = std::max(x0, 0.0f), w = std::min(tw, static_cast<float>(vw));
            c.rect({x, y0 - fuera - h, w, h}, k);
            c.rect({x, y0 + th + fuera, w, h}, k);
        }
    }
    return foto;
}

}  // namespace Ui
