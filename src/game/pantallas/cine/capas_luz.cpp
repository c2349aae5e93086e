// The kinds of light: the flickering lamp `candil`, the pulsing glow `halo`, the additive wash
// `velo_suma`, the light shafts `rayos`, the hanging oil lamp drawn in code `candil_dibujo`, and
// the glowing eyes `ojos`. Glows add light on the additive canvas; flames and the lamp's iron
// are pixel figures on the front canvas.
#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/math/mathf.h"
#include "pantallas/cine/capas.h"
#include "pantallas/cine/plano.h"

using eng::Color;
using eng::Json;
using eng::Rect2;
using eng::Vec2;

namespace cine {

namespace {

const Color LUZ_CALIDA{1.0f, 0.7f, 0.34f};
const Color LLAMA{1.0f, 0.93f, 0.66f};

double seno(double hz, double t) { return std::sin(eng::TAU * hz * t); }

// One strength drives both passes: suma() draws the glow and frente() the flame, at the same
// swinging centre. As the lamp dies the flame goes first, at 0.05, and the glow lasts until 0.01.
class Candil : public Capa {
public:
    static constexpr int DISCOS = 8;
    static constexpr float ALFA = 0.22f;
    static constexpr double LUZ_MIN = 0.01, LLAMA_MIN = 0.05;

    Candil(const Json& d, int i)
        : Capa(i),
          p_(punto(d, "p", {0, 0})),
          r_(num(d, "r", 60)),
          energia_(num(d, "energia", 1.0)),
          e1_(num(d, "e1", energia_)),
          hz0_(num(d, "hz0", 9)),
          hz1_(num(d, "hz1", hz0_)),
          osc_(num(d, "osc", 0.0)),
          osc_per_(num(d, "osc_per", 3.4)),
          rampa_(Rampa::leer(d)) {}

    void suma(eng::Canvas& c, const Vista& v) override {
        const double s = fuerza(v);
        if (s <= LUZ_MIN) return;
        const double hz = hz0_ + (hz1_ - hz0_) * avance(v);
        // Two sines of unrelated rates keep the flicker from looking regular. The radius stays
        // within 9% of its base: with r 60 and a scale of 2, between about 109 and 131 pixels.
        const double parpadeo = 1.0 + 0.06 * seno(hz, v.t) + 0.03 * std::sin(eng::TAU * 23 * v.t + 1.3);
        const double radio = r_ * v.esc * parpadeo;
        const Vec2 o = centro(v);
        // The opacity is shared out among the 8 discs, 0.0275 each at strength 1, so where all of
        // them overlap the light adds up to about 0.22.
        discos(c, o, radio, fracciones_parejas(DISCOS), LUZ_CALIDA, ALFA * s / DISCOS);
    }
    void frente(eng::Canvas& c, const Vista& v) override {
        const double s = fuerza(v);
        if (s <= LLAMA_MIN) return;
        // The offset centres the 3 pixel wide flame on the point and puts most of its 5 rows above
        // it. Its size is in screen pixels and does not follow the scale.
        const Vec2 o = centro(v) - Vec2{1, 3};
        // The energy in the data may exceed 1, which makes the glow brighter; the flame's opacity
        // has to be clamped.
        c.rect({std::round(o.x), std::round(o.y), 3, 5}, LLAMA.with_alpha(f(std::clamp(s, 0.0, 1.0))));
    }

private:
    // Progress through the shot, 0 to 1. Both the energy and the flicker rate move along it, from
    // energia_ to e1_ and from hz0_ to hz1_.
    double avance(const Vista& v) const { return std::clamp(v.t / std::max(0.01, v.dur), 0.0, 1.0); }
    double fuerza(const Vista& v) const { return rampa_.fuerza(energia_ + (e1_ - energia_) * avance(v), v.t); }
    Vec2 centro(const Vista& v) const {
        Vec2 o = v.pantalla(p_);
        // osc_ is the swing to each side in picture units and osc_per_ the seconds of a full
        // swing. The period is a divisor only when osc_ is not zero.
        if (osc_ != 0.0) o.x += f(std::sin(eng::TAU * v.t / osc_per_) * osc_ * v.esc);
        return o;
    }

    Vec2 p_;
    // The order matters: e1_ defaults to energia_ and hz1_ to hz0_, so each must be declared after
    // the member it copies.
    double r_, energia_, e1_, hz0_, hz1_, osc_, osc_per_;
    Rampa rampa_;
};

// The opacity of a glow that breathes between a0 and a1, hz times a second.
struct Vaiven {
    double a0, a1, hz;
    double en(double t) const { return a0 + (a1 - a0) * (0.5 + 0.5 * seno(hz, t)); }
};

class Halo : public Capa {
public:
    static constexpr int DISCOS = 6;
    Halo(const Json& d, int i)
        : Capa(i),
          ancla_(Ancla::leer(d)),
          r_(num(d, "r", 40)),
          vaiven_{num(d, "a0", 0.05), num(d, "a1", 0.1), num(d, "hz", 0.5)},
          color_(color(d, "color", {1.0f, 0.4f, 0.2f})) {}
    void suma(eng::Canvas& c, const Vista& v) override {
        // Each disc takes a third of the breathing opacity, so the six add up to twice its value
        // at the centre. With the defaults a disc goes from about 0.017 to 0.033.
        discos(c, ancla_.en(v), r_ * v.esc, fracciones_parejas(DISCOS), color_, vaiven_.en(v.t) / 3.0);
    }

private:
    Ancla ancla_;
    double r_;
    Vaiven vaiven_;
    Color color_;
};

// A flat rectangle over the whole view on the additive canvas: it brightens what is below instead
// of covering it. The default 9 Hz makes it tremble like firelight.
class VeloSuma : public Capa {
public:
    VeloSuma(const Json& d, int i)
        : Capa(i),
          vaiven_{num(d, "a0", 0.06), num(d, "a1", 0.1), num(d, "hz", 9)},
          color_(color(d, "color", {1.0f, 0.7f, 0.35f})) {}
    void suma(eng::Canvas& c, const Vista& v) override {
        c.rect({0, 0, f(v.vw), f(v.vh)}, color_.with_alpha(f(vaiven_.en(v.t))));
    }

private:
    Vaiven vaiven_;
    Color color_;
};

// Each shaft is one thin triangle with its tip at the anchor. The shafts turn slowly together
// while each sways a little on its own.
class Rayos : public Capa {
public:
    Rayos(const Json& d, int i)
        : Capa(i), ancla_(Ancla::leer(d)), n_(entero(d, "n", 5)), alfa_(num(d, "alfa", 0.05)) {}
    void suma(eng::Canvas& c, const Vista& v) override {
        const Color col{1.0f, 0.9f, 0.62f, f(alfa_)};
        const Vec2 o = ancla_.en(v);
        // Longer than the diagonal of the view, so from an anchor inside it the far ends of the
        // shafts never show.
        const double largo = 1.5 * (v.vw + v.vh);
        tri_.clear();
        for (int k = 0; k < n_; ++k) {
            // The fan is centred on 0.62 pi, down and slightly left, with 0.22 radians between
            // shafts. Five shafts sit at -0.44, -0.22, 0, 0.22 and 0.44 from the centre. The whole
            // fan turns 0.03 radians a second.
            const double ang = 0.62 * eng::PI + (k - (n_ - 1) / 2.0) * 0.22 + 0.03 * v.t + 0.03 * std::sin(0.21 * v.t + k);
            // Half the angle of the shaft. It comes from hash() of the shaft's number and not from
            // a running generator, so a shaft keeps its width from frame to frame.
            const double media = 0.035 + 0.02 * hash(k, i);
            tri_.push_back({o, col, {}});
            tri_.push_back({o + Vec2::from_angle(f(ang - media)) * f(largo), col, {}});
            tri_.push_back({o + Vec2::from_angle(f(ang + media)) * f(largo), col, {}});
        }
        c.triangles(tri_);
    }

private:
    Ancla ancla_;
    int n_;
    double alfa_;
    // Kept between frames only to reuse its memory; suma() clears and refills it on every call.
    std::vector<eng::Vertex> tri_;
};

// Nothing shows before t0_. From then on the glow opens over crece_ seconds while the lamp itself
// fades in over 0.3, and both hang from the same swaying centre. Sizes are in screen pixels and
// ignore the shot's scale.
class CandilDibujo : public Capa {
public:
    static constexpr int DISCOS = 14;
    static constexpr float ALFA = 0.022f;
    CandilDibujo(const Json& d, int i)
        : Capa(i),
          ancla_(Ancla::leer(d)),
          t0_(num(d, "t0", 0.0)),
          crece_(num(d, "crece", 0.8)),
          energia_(num(d, "energia", 1.0)),
          radio_(num(d, "radio", 1.0)) {}
    void suma(eng::Canvas& c, const Vista& v) override {
        if (v.t < t0_) return;
        const double e = std::clamp((v.t - t0_) / std::max(0.01, crece_), 0.0, 1.0);
        // 9 and 23 radians a second.
        const double parpadeo = 1.0 + 0.03 * std::sin(9 * v.t) + 0.02 * std::sin(23 * v.t);
        // Discs of radius (168 - 11 k) x radio.
        static const std::vector<double> fracciones = [] {
            // The fractions run from 1 down to 25/168 for the last of the 14 discs. They do not
            // depend on the layer, so one list is built on first use and shared.
            std::vector<double> v;
            for (int k = 0; k < DISCOS; ++k) v.push_back((168.0 - 11 * k) / 168.0);
            return v;
        }();
        // The opacity is per disc and is not divided by their number: at energia 1 the 14 discs
        // add up to about 0.31 at the centre.
        discos(c, centro(v), 168 * radio_ * parpadeo * e, fracciones, LUZ_CALIDA, ALFA * energia_);
    }
    void frente(eng::Canvas& c, const Vista& v) override {
        if (v.t < t0_) return;
        const float a = f(std::clamp((v.t - t0_) / 0.3, 0.0, 1.0));
        const Vec2 o = centro(v);
        const float x = std::round(o.x), y = std::round(o.y);
        const Color hierro{0.05f, 0.03f, 0.03f, a};
        // The clamp keeps the height from going negative when the lamp hangs less than 18 pixels
        // from the top.
        c.rect({x - 1, 0, 2, std::max(0.0f, y - 18)}, hierro);  // the rod, down from the top
        c.rect({x - 6, y - 20, 12, 2}, hierro);                  // the cap
        c.rect({x - 12, y + 7, 24, 2}, hierro);                  // the foot
        c.rect({x - 9, y - 2, 18, 9}, {0.14f, 0.08f, 0.05f, a});  // the body
        // The height moves between 8 and 12 pixels. The top is computed from it, so the foot of
        // the flame stays on the body at y - 2. The inner flame is 4 shorter and therefore at
        // least 4 high.
        const float h = std::round(f(10 + 2 * std::sin(13 * v.t)));
        c.rect({x - 2, y - 2 - h, 4, h}, {1.0f, 0.72f, 0.28f, a});
        c.rect({x - 1, y + 1 - h, 2, h - 4}, LLAMA.with_alpha(a));
    }

private:
    // Sways 3 pixels to each side every 3.2 seconds. The glow and the iron must both use this
    // point, or the light would slide off the lamp.
    Vec2 centro(const Vista& v) const { return ancla_.en(v) + Vec2{f(3 * std::sin(eng::TAU * v.t / 3.2)), 0}; }

    Ancla ancla_;
    double t0_, crece_, energia_, radio_;
};

// Draws nothing itself: marcar() adds one entry per eye to the frame's list `ojos`, with its place
// on screen, colour, radius and strength.
class Ojos : public Capa {
public:
    Ojos(const Json& d, int i)
        : Capa(i),
          color_(color(d, "color", {1, 0, 0})),
          r_(num(d, "r", 4)),
          hz_(num(d, "hz", 1.0)),
          retraso_(num(d, "retraso", 0.0)),
          tam_(num(d, "tam", 2)),
          rampa_(Rampa::leer(d)) {
        // A missing or malformed list leaves no eyes, and entries that are not points are dropped
        // one by one.
        const Json& puntos = eng::jsonu::at(d, "puntos");
        if (puntos.is_array())
            for (const Json& p : puntos)
                if (es_punto(p)) puntos_.push_back(punto(p, {}));
    }
    void marcar(const Vista& v, Cuadro& c) override {
        const double e = rampa_.fuerza(1.0, v.t);
        if (e <= 0) return;
        const double fuerza = e * pulso(v.t - retraso_, hz_);
        // The radius follows the scale only up to 2, so a close shot does not swell the glow: r 4
        // gives 8 at a scale of 2 and also at 3.
        for (Vec2 p : puntos_) c.ojos.push_back({v.pantalla(p), color_, r_ * std::min(v.esc, 2.0), fuerza, tam_});
    }

private:
    std::vector<Vec2> puntos_;
    Color color_;
    double r_, hz_, retraso_, tam_;
    Rampa rampa_;
};

}  // namespace

std::unique_ptr<Capa> crear_capa_luz(const std::string& tipo, const Json& d, int i) {
    if (tipo == "candil") return std::make_unique<Candil>(d, i);
    if (tipo == "halo") return std::make_unique<Halo>(d, i);
    if (tipo == "velo_suma") return std::make_unique<VeloSuma>(d, i);
    if (tipo == "rayos") return std::make_unique<Rayos>(d, i);
    if (tipo == "candil_dibujo") return std::make_unique<CandilDibujo>(d, i);
    if (tipo == "ojos") return std::make_unique<Ojos>(d, i);
    return nullptr;
}

}  // namespace cine
