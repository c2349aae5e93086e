// The kinds that draw music notes: notes rising or falling from a point and breaking `notas`,
// notes circling a point and flying off `orbita`, and a soul that rises and bursts into notes
// `anima`. All share one pixel glyph, a quaver of rectangles.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "pantallas/cine/capas.h"
#include "pantallas/cine/plano.h"
#include "ui/ui.h"

using eng::Color;
using eng::Json;
using eng::Rect2;
using eng::Vec2;

namespace cine {

namespace {

// Seconds a rising or falling note lives. Together with CADA_MIN it bounds the work of a frame: at
// one note every 0.05 s no more than about 45 are alive.
constexpr double VIDA_NOTA = 2.2;
// The period is a divisor in Notas::frente(), so a zero or negative value in the data is raised to
// this.
constexpr double CADA_MIN = 0.05;
constexpr double QUIEBRE = 0.5;  // a broken note's halves fall for this long
const Color GRIS_NOTA{0.62f, 0.62f, 0.68f, 0.5f};
const Color SOMBRA_NOTA{0.05f, 0.03f, 0.02f};

// A broken note is drawn as two pieces that fall apart, so the glyph can be asked for by halves.
enum class Parte { Entera, Cabeza, Palo };

// The note glyph at point p, in units of max(1, 2 x factor) pixels: a head, a stem and a flag,
// and, for a whole note that shows, a shadow below and right of them.
void nota(eng::Canvas& c, Vec2 p, double factor, Color col, Parte parte = Parte::Entera) {
    if (col.a <= 0) return;
    // The unit is a whole number of pixels, so the rectangles meet without gaps. Factor 1 gives 2
    // pixels and a glyph of 10 by 14; a small factor stops at 1 pixel. The point p is the glyph's
    // top left corner, not its centre.
    const float u = std::max(1.0f, std::round(f(2 * factor)));
    const Vec2 o{std::round(p.x), std::round(p.y)};
    auto cuadro = [&](float x, float y, float w, float h, Color k) { c.rect({o.x + x * u, o.y + y * u, w * u, h * u}, k); };
    // The shadow is drawn first so that the note covers it, and the loose halves have none.
    if (parte == Parte::Entera && col.a > 0.05f) {
        const Color sombra = SOMBRA_NOTA.with_alpha(0.6f * col.a);
        cuadro(1, 6, 3, 2, sombra);
        cuadro(3, 1, 1, 5, sombra);
    }
    if (parte != Parte::Palo) cuadro(0, 5, 3, 2, col);
    if (parte != Parte::Cabeza) {
        cuadro(2, 0, 1, 5, col);
        cuadro(3, 0, 2, 1, col);
        cuadro(4, 1, 1, 1, col);
    }
}

// No list of live notes is kept. Note k is born at fase_ + k x cada_, and its place and opacity
// follow from its age, so a frame can be drawn for any time without the ones before it.
class Notas : public Capa {
public:
    Notas(const Json& d, int i)
        : Capa(i),
          ancla_(Ancla::leer(d)),
          cada_(std::max(CADA_MIN, num(d, "cada", 0.55))),
          vel_(num(d, "vel", 26)),
          escala_(num(d, "escala", 1.0)),
          fase_(num(d, "fase", 0.0)),
          color_(bandera(d, "gris") ? GRIS_NOTA : Ui::ORO_CLARO),
          cae_(bandera(d, "cae")),
          con_quebrar_(eng::jsonu::at(d, "quebrar").is_number()),
          quebrar_(num(d, "quebrar", 0.0)) {}

    void frente(eng::Canvas& c, const Vista& v) override {
        const Vec2 a = ancla_.en(v);
        // con_quebrar_ is needed because a `quebrar` of 0 is a valid moment, different from notes
        // that never break.
        const bool rota = con_quebrar_ && v.t >= quebrar_;
        if (rota && v.t - quebrar_ >= QUIEBRE) return;
        // The notes alive at this time, or, once broken, those alive when they broke.
        const double ahora = rota ? quebrar_ : v.t;
        // Only notes that can still be alive are visited. With cada 0.55 and fase 0, at 5 s the
        // range is 5 to 9; note 5 is 2.25 s old, over the limit of 2.2, and the age test below
        // drops it. Before fase_ the upper bound is negative and nothing is drawn.
        const long desde = std::max(0L, static_cast<long>(std::floor((ahora - VIDA_NOTA - fase_) / cada_)));
        const long hasta = static_cast<long>(std::floor((ahora - fase_) / cada_));
        for (long k = desde; k <= hasta; ++k) {
            const double nace = fase_ + k * cada_;
            // A note due exactly at the break is left out, as it would break without having been
            // seen.
            if (nace > ahora || (rota && nace >= quebrar_)) continue;
            const double edad = ahora - nace;
            if (edad > VIDA_NOTA) continue;
            const Vec2 p = a + Vec2{f(5 * std::sin(3 * edad + k)), f((cae_ ? 1 : -1) * vel_ * edad)};
            // Fades in over the first 0.2 s and out over the last 0.5 s, so a note 0.1 s old and
            // one 1.95 s old are both at half opacity.
            const float alfa = f(color_.a * std::clamp(edad / 0.2, 0.0, 1.0) * std::clamp((VIDA_NOTA - edad) / 0.5, 0.0, 1.0));
            if (!rota) {
                nota(c, p, escala_, color_.with_alpha(alfa), Parte::Entera);
                continue;
            }
            // alfa stays frozen at the break while d runs on. After 0.5 s the head has fallen 37.5
            // pixels and gone 11 to the left, the stem has fallen 45 and gone 13 to the right, and
            // both have faded out.
            const double d = v.t - quebrar_, caida = 150 * d * d;
            const Color col = color_.with_alpha(f(alfa * (1 - d / QUIEBRE)));
            nota(c, p + Vec2{f(-1 - 20 * d), f(caida)}, escala_, col, Parte::Cabeza);
            nota(c, p + Vec2{f(1 + 24 * d), f(1.2 * caida)}, escala_, col, Parte::Palo);
        }
    }

private:
    Ancla ancla_;
    double cada_, vel_, escala_, fase_;
    Color color_;
    bool cae_, con_quebrar_;
    double quebrar_;
};

class Orbita : public Capa {
public:
    Orbita(const Json& d, int i)
        : Capa(i),
          c_(punto(d, "c", {0, 0})),
          r_(num(d, "r", 40)),
          n_(entero(d, "n", 6)),
          sale_(punto(d, "sale", {0, 0})),
          sale_t0_(num(d, "sale_t0", 0.3)) {}
    void frente(eng::Canvas& c, const Vista& v) override {
        const double u = std::clamp(v.t / std::max(0.01, v.dur), 0.0, 1.0);
        const double radio = r_ * v.esc * 0.5;
        // With no exit direction the notes circle for the whole shot. Otherwise they begin to
        // leave at the fraction sale_t0_ of it and finish leaving at its end.
        const double ks = sale_ == Vec2{} ? 0.0 : eng::smoothstep(sale_t0_, 1.0, u);
        const Vec2 centro = v.pantalla(c_);
        for (int k = 0; k < n_; ++k) {
            const double ang = 0.5 * v.t + eng::TAU * k / n_;
            // The circle is flattened to 0.6 of its height, as if seen at a slant, and shrinks to
            // half its size as the notes leave.
            const Vec2 giro = Vec2{f(std::cos(ang)), f(0.6 * std::sin(ang))} * f(radio * (1 - 0.5 * ks));
            // Each later note is carried further, 1.6 times sale_ for note 0 and 2.85 for note 5,
            // which stretches the group into a line.
            const Vec2 p = centro + giro + sale_ * f(v.esc * ks * (1.6 + 0.25 * k));
            // Note 0 fades between 0.6 and 0.9 of the exit and each next one 0.05 later. Note 5
            // starts at 0.85, so it is still at half when the shot ends.
            const double alfa = 0.9 * (1 - std::clamp((ks - 0.6 - 0.05 * k) / 0.3, 0.0, 1.0));
            nota(c, p, 1.0, Ui::ORO_CLARO.with_alpha(f(alfa)));
        }
    }

private:
    Vec2 c_;
    double r_;
    int n_;
    Vec2 sale_;
    double sale_t0_;
};

// Until t1_ a soul rises, with its glow in suma() and its body and trail in frente(). After that
// only frente() draws: nine notes fly to a row and fade. Both passes compare with t1_ the same
// way, so the glow and the body end on the same frame.
class Anima : public Capa {
public:
    static constexpr double REVIENTA = 1.2;  // the burst lasts this after t1
    static constexpr int ESTELA = 12;
    Anima(const Json& d, int i)
        : Capa(i),
          x_(num(d, "x", 0.5)),
          y0_(num(d, "y0", 0.5)),
          y1_(num(d, "y1", 0.18)),
          t1_(num(d, "t1", 1.8)),
          nota_y_(num(d, "nota_y", 0.45)) {}

    void suma(eng::Canvas& c, const Vista& v) override {
        if (v.t > t1_) return;
        const double s = std::clamp(v.t / 0.3, 0.0, 1.0);
        const Vec2 p = alma(v, v.t);
        discos(c, p, 22, fracciones_parejas(6), Color{0.6f, 0.75f, 1.0f}, 0.28 * s / 3);
    }
    void frente(eng::Canvas& c, const Vista& v) override {
        if (v.t <= t1_) {
            // The trail is worked out again from alma() at earlier times, 0.07 s apart, instead of
            // being remembered. It fades from 0.6 to 0.05, and early in the shot the dots that
            // would lie before time 0 are skipped.
            for (int j = 0; j < ESTELA; ++j) {
                const double antes = v.t - 0.07 * (j + 1);
                if (antes < 0) break;
                const Vec2 p = alma(v, antes) + Vec2{f(6 * (hash(j, 3) - 0.5)), 0};
                c.rect({std::round(p.x), std::round(p.y), 1, 1}, Color{0.75f, 0.88f, 1.0f, f(0.6 * (1 - j / 12.0))});
            }
            const Vec2 p = alma(v, v.t) - Vec2{2, 2};
            c.rect({std::round(p.x), std::round(p.y), 4, 4}, Color{0.88f, 0.94f, 1.0f});
            return;
        }
        const double d = v.t - t1_;
        if (d >= REVIENTA) return;
        // The flight takes 0.7 s and the fade below another 0.5; the two add up to REVIENTA, so
        // the notes have vanished when the burst stops being drawn.
        const double k = std::clamp(d / 0.7, 0.0, 1.0);
        const double e = eng::smoothstep(0.0, 1.0, k);
        const Vec2 desde{f(v.vw * x_), f(v.vh * y1_)};
        const float alfa = f(1 - std::clamp((d - 0.7) / 0.5, 0.0, 1.0));
        for (int j = 0; j < 9; ++j) {
            // The nine notes end 26 pixels apart, centred on the view, from -104 to +104.
            const Vec2 hasta{f(v.vw / 2 + 26 * (j - 4)), f(v.vh * nota_y_)};
            // The added arc is zero at both ends of the flight and largest halfway, where it lifts
            // the notes 30 pixels and spreads the outer ones 56 more to the sides.
            const Vec2 p = desde + (hasta - desde) * f(e) + Vec2{f(14 * (j - 4)), -30.0f} * f(std::sin(eng::PI * k));
            nota(c, p, 1.0, Ui::ORO_CLARO.with_alpha(alfa));
        }
    }

private:
    // Where the soul stands at time x of its rise.
    Vec2 alma(const Vista& v, double x) const {
        const double k = std::clamp(x / std::max(0.01, t1_), 0.0, 1.0);
        // Fast at first and slow at the end: at half the time the soul has made three quarters of
        // the climb.
        const double e = 1 - (1 - k) * (1 - k);
        return {f(v.vw * x_ + 3 * std::sin(3 * x)), f(v.vh * y0_ + (v.vh * y1_ - v.vh * y0_) * e)};
    }

    // x_, y0_, y1_ and nota_y_ are fractions of the view, not picture units, so this kind does not
    // follow the shot's camera.
    double x_, y0_, y1_, t1_, nota_y_;
};

}  // namespace

std::unique_ptr<Capa> crear_capa_notas(const std::string& tipo, const Json& d, int i) {
    if (tipo == "notas") return std::make_unique<Notas>(d, i);
    if (tipo == "orbita") return std::make_unique<Orbita>(d, i);
    if (tipo == "anima") return std::make_unique<Anima>(d, i);
    return nullptr;
}

}  // namespace cine
