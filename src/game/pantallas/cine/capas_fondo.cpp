// The kinds drawn on the player's own canvas, over the picture: two scrolling backgrounds
// `paralaje`, the country map picture `mapa`, a breathing piece of the picture `respira`, three
// bands of drifting fog `niebla` and a veil over the whole view `velo`. (The country's outline,
// `contorno`, is capa_contorno.cpp.)
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/render/noise.h"
#include "nucleo/g.h"
#include "pantallas/cine/capas.h"
#include "pantallas/cine/plano.h"
#include "ui/ui.h"

using eng::Color;
using eng::Json;
using eng::Rect2;
using eng::Vec2;

namespace cine {

namespace {

// A texture of a layer, by its path under assets/ with its extension; a missing one is said once.
eng::TexturePtr textura_de_capa(const std::string& ruta, const char* tipo) {
    // An empty path is a layer that asks for no picture, so it returns null without a warning;
    // callers test the pointer before drawing.
    if (ruta.empty()) return nullptr;
    eng::TexturePtr t = G.tex(ruta);
    if (!t) avisar_una_vez("tex:" + ruta, std::string("cine: la capa ") + tipo + " no tiene su imagen '" + ruta + "'");
    return t;
}

// Tiles of width w across the view from x = -dx.
template <class Dibujar>
void en_fila(double vw, double w, double dx, Dibujar&& dibujar) {
    // A width of zero or less would never carry x past the right edge, and the loop below would
    // not end.
    if (w <= 0) return;
    // Callers pass dx already wrapped into [0, w), so the first tile starts at or left of the edge
    // and no gap shows. With w 100, dx 30 and a view 250 wide, tiles start at -30, 70 and 170 and
    // reach 270.
    for (double x = -dx; x < vw; x += w) dibujar(x);
}

// Either picture may be missing and the other is still drawn. The far one goes first because the
// middle one must cover it. Both speeds are in screen pixels a second, and a positive one moves
// the picture left.
class Paralaje : public Capa {
public:
    Paralaje(const Json& d, int i)
        : Capa(i),
          lejos_(textura_de_capa(texto(d, "lejos"), "paralaje")),
          medio_(textura_de_capa(texto(d, "medio"), "paralaje")),
          vl_(num(d, "vl", 10)),
          vm_(num(d, "vm", 22)),
          baja_(num(d, "baja", 40)) {}
    void propia(eng::Canvas& c, const Vista& v) override {
        if (lejos_) {
            // The far picture is scaled to fill the height of the view exactly, and its width
            // follows in proportion.
            const double s = v.vh / lejos_->height();
            const double w = lejos_->width() * s;
            en_fila(v.vw, w, eng::fposmod(v.t * vl_, w),
                    [&](double x) { c.texture_rect(lejos_, {f(x), 0, f(w), f(v.vh)}); });
        }
        if (medio_) {
            // The middle picture grows with the view but never shrinks below its own size: a view
            // 720 high draws it at 2, one 300 high still at 1.
            const double s = std::max(1.0, v.vh / 360.0);
            const double w = medio_->width() * s, h = medio_->height() * s;
            // The bottom edge lands baja_ pixels below the view, so with the default 40 the lowest
            // strip of the picture is cut off.
            const double y = v.vh + baja_ - h;
            en_fila(v.vw, w, eng::fposmod(v.t * vm_, w),
                    [&](double x) { c.texture_rect(medio_, {f(x), f(y), f(w), f(h)}); });
        }
    }

private:
    eng::TexturePtr lejos_, medio_;
    double vl_, vm_, baja_;
};

class Mapa : public Capa {
public:
    Mapa(const Json& d, int i)
        : Capa(i),
          tex_(textura_de_capa(texto(d, "tex", "ui/mapa_venezuela.png"), "mapa")),
          alfa_(num(d, "alfa", 0.5)),
          alto_(num(d, "alto", 70)),
          ancla_(Ancla::leer(d)),
          rampa_(Rampa::leer(d)) {}
    void propia(eng::Canvas& c, const Vista& v) override {
        if (!tex_) return;
        const double a = rampa_.fuerza(alfa_, v.t);
        // alto_ is the drawn height in screen pixels, whatever the size of the texture; the shot's
        // scale v.esc plays no part.
        const double s = alto_ / tex_->height();
        const Vec2 tam{f(tex_->width() * s), f(tex_->height() * s)};
        // The anchor's point is the centre of the map, so half the size is taken off to get the
        // corner.
        const Vec2 esquina = ancla_.en(v) - tam * 0.5f;
        c.texture_rect(tex_, {esquina, tam}, Ui::ORO.with_alpha(f(a)));
        // The spot beats 1.2 times a second between 0 and 1, which moves its radius from 2 to 4
        // pixels and its opacity from 0.4 to 1 times the map's.
        const double latido = 0.5 + 0.5 * std::sin(eng::TAU * 1.2 * v.t);
        // The spot is placed by fractions of the drawn size, 42% across and 55% down, so it stays
        // on the same place of the map at every height.
        c.circle(esquina + tam * Vec2{0.42f, 0.55f}, f(2 + 2 * latido), Ui::ORO_CLARO.with_alpha(f(a * (0.4 + 0.6 * latido))));
    }

private:
    eng::TexturePtr tex_;
    double alfa_, alto_;
    Ancla ancla_;
    Rampa rampa_;
};

// Draws a rectangle of the shot's own picture again, shifted upward by a sine, so that part seems
// to breathe. The default rectangle is empty and draws nothing.
class Respira : public Capa {
public:
    Respira(const Json& d, int i)
        : Capa(i), rect_(rect(d, "rect", {})), amp_(num(d, "amp", 1.0)), hz_(num(d, "hz", 1.0)) {}
    void propia(eng::Canvas& c, const Vista& v) override {
        if (!v.imagen || rect_.size.x <= 0 || rect_.size.y <= 0) return;
        const double k = v.pixeles_por_unidad();
        // The sine is moved into 0 to 1, so the piece only rises from its place and never sinks
        // below it. With amp 1 and a scale of 2 the lift runs from 0 to 2 pixels.
        const double alza = amp_ * v.esc * 0.5 * (1.0 + std::sin(eng::TAU * hz_ * v.t));
        const Vec2 esquina = v.pantalla(rect_.pos) - Vec2{0, f(alza)};
        // rect_ is in picture units while the source region is in texture pixels, hence the factor
        // k; rounding keeps the region on whole texels.
        const Rect2 fuente{f(std::round(rect_.pos.x * k)), f(std::round(rect_.pos.y * k)),
                           f(std::round(rect_.size.x * k)), f(std::round(rect_.size.y * k))};
        c.texture_region(v.imagen, {esquina, rect_.size * f(v.esc)}, fuente, v.tinte.with_alpha(f(v.aparece)));
    }

private:
    Rect2 rect_;
    double amp_, hz_;
};

// The fog texture: 256 x 40, white, its alpha smooth noise that tiles sideways, fading at the
// top and bottom edges. Made once and kept (again only if the renderer it lived on went away).
eng::TexturePtr textura_niebla() {
    static eng::TexturePtr t;
    if (t && t->sdl()) return t;
    constexpr int W = 256, H = 40;
    eng::Noise2D ruido(11);
    ruido.frequency = 0.03f;
    ruido.octaves = 1;
    eng::Image img(W, H);
    for (int y = 0; y < H; ++y) {
        // The half pixel makes the fade symmetric: rows 0 and 39 get about 0.04, and rows 19 and
        // 20 almost 1.
        const double borde = std::sin(eng::PI * (y + 0.5) / H);
        for (int x = 0; x < W; ++x) {
            // b is the same noise one texture width to the left. Blending from a to b across the
            // row makes the column after the last equal to column 0, so copies join without a
            // seam. Doubling y squeezes the noise, which leaves the wisps longer than they are
            // tall.
            const double a = ruido.get(f(x), f(2 * y)), b = ruido.get(f(x - W), f(2 * y));
            const double n = a + (b - a) * x / W;
            // Noise at or below -0.3 becomes fully clear, 0 gives 0.36, and from about 0.53 up it
            // is solid, before the edge fade.
            img.set_pixel(x, y, {1, 1, 1, f(std::clamp((n + 0.3) * 1.2, 0.0, 1.0) * borde)});
        }
    }
    t = eng::Texture::from_image(img, false);
    return t;
}

class Niebla : public Capa {
public:
    Niebla(const Json& d, int i)
        : Capa(i),
          y0_(num(d, "y0", 0)),
          y1_(num(d, "y1", 360)),
          vel_(num(d, "vel", 6)),
          alfa_(num(d, "alfa", 0.25)),
          con_color_(es_color(eng::jsonu::at(d, "color"))),
          color_(color(d, "color", eng::WHITE)),
          rampa_(Rampa::leer(d)) {}
    void propia(eng::Canvas& c, const Vista& v) override {
        const eng::TexturePtr tex = textura_niebla();
        if (!tex) return;
        // With no colour in the data the fog takes the ambient light, lifted halfway to white.
        const Color base = con_color_ ? color_ : v.ambiente.lerp(eng::WHITE, 0.5f);
        const Color col = base.with_alpha(f(rampa_.fuerza(alfa_, v.t)));
        const double arriba = v.pantalla({0, f(y0_)}).y, abajo = v.pantalla({0, f(y1_)}).y;
        const double g = std::max(1.0, v.esc / 2);
        const double w = 256 * g, h = 40 * g;
        for (int b = 0; b < 3; ++b) {
            // The bands are centred at 1/6, 3/6 and 5/6 of the way down, and 20 g is half a band's
            // height. From 0 to 360 with g 1, their tops are at 40, 160 and 280.
            const double y = arriba + (abajo - arriba) * (b + 0.5) / 3 - 20 * g;
            // Each band drifts 30% of vel_ faster than the one before and starts 90 pixels further
            // on, so the repeats do not line up. With vel 6 they move at 6, 7.8 and 9.6 pixels a
            // second.
            const double dx = eng::fposmod(v.t * vel_ * (1 + 0.3 * b) + 90 * b, w);
            for (double x = dx - w; x < v.vw; x += w) c.texture_rect(tex, {f(x), f(y), f(w), f(h)}, col);
        }
    }

private:
    static bool es_color(const Json& v) { return v.is_array() && (v.size() == 3 || v.size() == 4); }
    double y0_, y1_, vel_, alfa_;
    // Kept apart from color_, whose default white could not be told from a white that was asked
    // for.
    bool con_color_;
    Color color_;
    Rampa rampa_;
};

class Velo : public Capa {
public:
    Velo(const Json& d, int i)
        : Capa(i),
          alfa_(num(d, "alfa", 0.3)),
          alfa1_(num(d, "alfa1", alfa_)),
          cambio_(num(d, "cambio", 1.5)),
          color_(color(d, "color", eng::BLACK)),
          rampa_(Rampa::leer(d)) {}
    void propia(eng::Canvas& c, const Vista& v) override {
        // The opacity goes from alfa_ to alfa1_ in cambio_ seconds and then holds. From 0.3 to 0.6
        // in 1.5 s it is 0.45 at 0.75 s. The floor of 0.01 keeps a zero cambio_ from dividing by
        // zero.
        const double k = std::clamp(v.t / std::max(0.01, cambio_), 0.0, 1.0);
        const double opacidad = alfa_ + (alfa1_ - alfa_) * k;
        c.rect({0, 0, f(v.vw), f(v.vh)}, color_.with_alpha(f(rampa_.fuerza(opacidad, v.t))));
    }

private:
    // alfa_ must stay declared before alfa1_: members are initialised in this order, and alfa1_
    // takes alfa_ as its default.
    double alfa_, alfa1_, cambio_;
    Color color_;
    Rampa rampa_;
};

}  // namespace

// Null means the name is not one of these kinds, so a caller must check the result before using
// it.
std::unique_ptr<Capa> crear_capa_fondo(const std::string& tipo, const Json& d, int i) {
    if (tipo == "paralaje") return std::make_unique<Paralaje>(d, i);
    if (tipo == "mapa") return std::make_unique<Mapa>(d, i);
    if (tipo == "respira") return std::make_unique<Respira>(d, i);
    if (tipo == "niebla") return std::make_unique<Niebla>(d, i);
    if (tipo == "velo") return std::make_unique<Velo>(d, i);
    return nullptr;
}

}  // namespace cine
