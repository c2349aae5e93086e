// The small figures and particles of the front canvas: fireflies, stars, smoke, birds, dust,
// rain, embers, a drop of blood, falling drops, a spreading pool, a burst of sparks and a single
// glowing pixel. Each particle takes its constants from hash() seeded with the layer's index, so
// every figure is a function of the shot time alone. Everything is in screen pixels, snapped.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "pantallas/cine/capas.h"
#include "pantallas/cine/plano.h"
#include "pantallas/cine/tablas.h"
#include "ui/ui.h"

using eng::Color;
using eng::Json;
using eng::Rect2;
using eng::Vec2;

namespace cine {

namespace {

// Snaps a coordinate to a whole pixel; the figures here would blur or shimmer as they move if
// drawn at fractions.
float r(double v) { return std::round(f(v)); }

// A size x size square whose corner is the snapped point.
void pixel(eng::Canvas& c, double x, double y, float tam, Color col) { c.rect({r(x), r(y), tam, tam}, col); }
// A square of odd size centred on the snapped point.
void centrado(eng::Canvas& c, double x, double y, float tam, Color col) {
    // Size 3 starts 1 pixel before the point and size 5 starts 2 before, which leaves the point in
    // the middle. An even size would sit off centre.
    c.rect({r(x) - std::floor(tam / 2), r(y) - std::floor(tam / 2), tam, tam}, col);
}

// Besides having nothing to show, an empty zone would be a zero divisor for the wrapping in
// several kinds below, so they return on it first.
bool vacia(const Rect2& z) { return z.size.x <= 0 || z.size.y <= 0; }

// Each trait of a firefly uses its own offset on the hash seed: phase, place, blink period and
// climbing speed. Two traits given the same offset would vary together.
class Luciernagas : public Capa {
public:
    Luciernagas(const Json& d, int i)
        : Capa(i),
          zona_(Zona::leer(d)),
          n_(entero(d, "n", 8)),
          color_(color(d, "color", {0.8f, 1.0f, 0.5f})),
          sube_borde_(bandera(d, "sube_borde")),
          grande_(bandera(d, "grande")),
          rampa_(Rampa::leer(d)) {}
    void frente(eng::Canvas& c, const Vista& v) override {
        const double e = rampa_.fuerza(1.0, v.t);
        const Rect2 z = zona_.en(v);
        if (e <= 0 || vacia(z)) return;
        const double t = v.t;
        for (int k = 0; k < n_; ++k) {
            const double fase = eng::TAU * hash(k, i);
            // The drift is added after choosing the place, so a firefly can stray up to 8 pixels
            // out of the zone sideways.
            const double x = z.pos.x + hash(k, i + 1) * z.size.x + 8 * std::sin(0.37 * t + fase);
            double y = z.pos.y + hash(k, i + 2) * z.size.y + 6 * std::cos(0.29 * t + 1.3 * fase);
            // In this mode the drift in y is dropped: the firefly climbs from the bottom edge and,
            // after the full height, starts at the bottom again. The hashed start keeps them from
            // climbing in one row.
            if (sube_borde_)
                y = z.pos.y + z.size.y -
                    eng::fposmod(t * (10 + 6 * hash(k, i + 4)) + hash(k, i + 2) * z.size.y, z.size.y);
            const double periodo = 1.6 + 1.4 * hash(k, i + 3);
            // The negative half of the sine is cut off, so each one rests at a quarter of the
            // strength for half its period and swells to full in the other half.
            const double a = e * (0.25 + 0.75 * std::max(0.0, std::sin(eng::TAU * t / periodo + fase)));
            if (grande_) {
                // The wide faint square goes first so that the bright core is drawn over it.
                centrado(c, x, y, 5, color_.with_alpha(f(0.22 * a)));
                pixel(c, x, y, 2, color_.with_alpha(f(a)));
                continue;
            }
            pixel(c, x, y, 1, color_.with_alpha(f(a)));
            // The small kind gets a halo only near its peak. It starts from 0 at 0.6, so it does
            // not pop in, and reaches 0.2 at full strength.
            if (a > 0.6) centrado(c, x, y, 3, color_.with_alpha(f((a - 0.6) * 0.5)));
        }
    }

private:
    Zona zona_;
    int n_;
    Color color_;
    bool sube_borde_, grande_;
    Rampa rampa_;
};

class Estrellas : public Capa {
public:
    Estrellas(const Json& d, int i) : Capa(i), hz_(num(d, "hz", 0.7)) {
        const Json& puntos = eng::jsonu::at(d, "puntos");
        if (puntos.is_array())
            for (const Json& p : puntos)
                if (es_punto(p)) puntos_.push_back(punto(p, {}));
    }
    void frente(eng::Canvas& c, const Vista& v) override {
        const Color luz{1.0f, 0.97f, 0.85f};
        for (size_t k = 0; k < puntos_.size(); ++k) {
            // The opacity stays between 0.5 and 1, so no star goes out; the 1.7 radians per star
            // keep neighbours from twinkling together.
            const double a = 0.5 + 0.5 * (0.5 + 0.5 * std::sin(eng::TAU * hz_ * v.t + 1.7 * k));
            const Vec2 p = v.pantalla(puntos_[k]);
            if (a > 0.85) {
                // The cross appears only above 0.85 and grows from nothing to 0.6 at the peak.
                const Color cruz = luz.with_alpha(f((a - 0.85) * 4));
                c.rect({r(p.x) - 1, r(p.y), 3, 1}, cruz);
                c.rect({r(p.x), r(p.y) - 1, 1, 3}, cruz);
            }
            pixel(c, p.x, p.y, 1, luz.with_alpha(f(a)));
        }
    }

private:
    std::vector<Vec2> puntos_;
    double hz_;
};

class Humo : public Capa {
public:
    Humo(const Json& d, int i) : Capa(i), ancla_(Ancla::leer(d)), n_(entero(d, "n", 8)) {}
    void frente(eng::Canvas& c, const Vista& v) override {
        if (n_ <= 0) return;
        const Vec2 a = ancla_.en(v);
        for (int k = 0; k < n_; ++k) {
            // The puffs are spread evenly over a life of 3 s: with n 8 they are 0.375 s apart.
            // Each is fully faded at the end of its life, 42 pixels up, so its return to the
            // anchor is not seen.
            const double edad = eng::fposmod(v.t + 3.0 * k / n_, 3.0);
            const double x = a.x + 4 * std::sin(2 * edad + k) + 6 * (hash(k, i) - 0.5);
            pixel(c, x, a.y - 14 * edad, 2, Color{0.7f, 0.65f, 0.6f, f(0.35 * (1 - edad / 3))});
        }
    }

private:
    Ancla ancla_;
    int n_;
};

class Aves : public Capa {
public:
    Aves(const Json& d, int i)
        : Capa(i),
          y0_(num(d, "y0", 60)),
          y1_(num(d, "y1", 140)),
          n_(entero(d, "n", 5)),
          dir_(num(d, "dir", 1)),
          vel_(num(d, "vel", 30)) {}
    void frente(eng::Canvas& c, const Vista& v) override {
        const Color col{0.08f, 0.06f, 0.1f, 0.85f};
        const double arriba = v.pantalla({0, f(y0_)}).y, abajo = v.pantalla({0, f(y1_)}).y;
        // The path is 40 pixels wider than the view and begins 20 before it, so a bird 5 pixels
        // wide jumps back to the start while out of sight.
        const double ancho = v.vw + 40;
        for (int k = 0; k < n_; ++k) {
            // The flight runs rightward and is mirrored for a negative `dir`, so that birds of
            // dir -1 cross from right to left.
            double x = eng::fposmod(v.t * vel_ * std::fabs(dir_) * (0.8 + 0.4 * hash(k, i)) + hash(k, i + 1) * ancho,
                                    ancho) -
                       20;
            if (dir_ < 0) x = v.vw - x;
            const double y = arriba + (abajo - arriba) * hash(k, i + 2) + 3 * std::sin(1.3 * v.t + k);
            // The wing tips switch between row 0, which makes a V, and row 2, which makes an M.
            // That happens four times a second, from a different moment for each bird.
            const float ala = eng::fposmod(4 * v.t + hash(k, i + 3), 1.0) < 0.5 ? 0.0f : 2.0f;
            const float px = r(x), py = r(y);
            const Vec2 puntos[] = {{0, ala}, {1, 1}, {2, 2}, {3, 1}, {4, ala}};
            for (Vec2 q : puntos) c.rect({px + q.x, py + q.y, 1, 1}, col);
        }
    }

private:
    double y0_, y1_;
    int n_;
    double dir_, vel_;
};

class Polvo : public Capa {
public:
    Polvo(const Json& d, int i)
        : Capa(i),
          zona_(Zona::leer(d)),
          n_(entero(d, "n", 10)),
          color_(color(d, "color", {0.8f, 0.7f, 0.55f, 0.4f})),
          viento_(num(d, "viento", -8)),
          cae_(num(d, "cae", 0)),
          tam_(f(num(d, "tam", 1))),
          rampa_(Rampa::leer(d)) {}
    void frente(eng::Canvas& c, const Vista& v) override {
        const Rect2 z = zona_.en(v);
        if (vacia(z)) return;
        // The colour's own alpha is a ceiling that the ramp scales; the default colour is already
        // only 0.4 opaque.
        const Color col = color_.with_alpha(f(color_.a * rampa_.fuerza(1.0, v.t)));
        if (col.a <= 0) return;
        for (int k = 0; k < n_; ++k) {
            // The wrap keeps dust inside the zone for wind of either sign. In a zone 100 wide, a
            // speck 10 from the left that the wind has carried 16 left comes out at 94. The hashed
            // factor gives each speck its own speed.
            const double x =
                z.pos.x + eng::fposmod(hash(k, i) * z.size.x + viento_ * v.t * (0.7 + 0.6 * hash(k, i + 4)), z.size.x);
            // The bobbing is added outside the wrap, so a speck near an edge may pass it by 3
            // pixels but does not jump to the other side.
            const double y = z.pos.y + eng::fposmod(hash(k, i + 1) * z.size.y + cae_ * v.t, z.size.y) +
                             3 * std::sin(0.9 * v.t + k);
            pixel(c, x, y, tam_, col);
        }
    }

private:
    Zona zona_;
    int n_;
    Color color_;
    double viento_, cae_;
    float tam_;
    Rampa rampa_;
};

class Lluvia : public Capa {
public:
    Lluvia(const Json& d, int i) : Capa(i), zona_(Zona::leer(d)), n_(entero(d, "n", 20)) {}
    void frente(eng::Canvas& c, const Vista& v) override {
        const Rect2 z = zona_.en(v);
        if (vacia(z)) return;
        const Color col{0.7f, 0.75f, 0.9f, 0.35f};
        for (int k = 0; k < n_; ++k) {
            // Drops move 60 pixels a second left and 260 down, and the streak drawn below leans 1
            // left for 5 down, close to the same slope.
            const float x = r(z.pos.x + eng::fposmod(hash(k, i) * z.size.x - 60 * v.t, z.size.x));
            const float y = r(z.pos.y + eng::fposmod(hash(k, i + 7) * z.size.y + 260 * v.t, z.size.y));
            c.line({x, y}, {x - 1, y + 5}, col);
        }
    }

private:
    Zona zona_;
    int n_;
};

class Brasas : public Capa {
public:
    Brasas(const Json& d, int i) : Capa(i), zona_(Zona::leer(d)), n_(entero(d, "n", 20)) {}
    void frente(eng::Canvas& c, const Vista& v) override {
        const Rect2 z = zona_.en(v);
        if (vacia(z)) return;
        for (int k = 0; k < n_; ++k) {
            // Each ember has its own life, and its age starts at a hashed fraction of it, so they
            // are not all born at once.
            const double vida = 1.5 + hash(k, i);
            const double edad = eng::fposmod(v.t + hash(k, i + 3) * vida, vida);
            const double rapidez = 20 + 20 * hash(k, i + 5);
            const double x = z.pos.x + hash(k, i + 9) * z.size.x + 3 * std::sin(3 * edad + k);
            // Embers rise from the bottom edge at their own speed until their life ends. The
            // zone's height does not stop them: one living 2 s at 30 pixels a second climbs 60.
            const double y = z.pos.y + z.size.y - edad * rapidez;
            // The ember is fully faded when its life ends, so its return to the bottom is not
            // seen.
            pixel(c, x, y, k % 2 == 0 ? 1.0f : 2.0f, Color{1.0f, 0.55f, 0.15f, f(1 - edad / vida)});
        }
    }

private:
    Zona zona_;
    int n_;
};

// One drop per period: it falls 10 picture units at an even speed in 0.4 s, then lies as a flat
// stain until the next. Unlike Gotas, a period of zero or less draws nothing.
class Gota : public Capa {
public:
    Gota(const Json& d, int i)
        : Capa(i), p_(punto(d, "p", {0, 0})), cada_(num(d, "cada", 2.4)), color_(color(d, "color", SANGRE)) {}
    void frente(eng::Canvas& c, const Vista& v) override {
        if (cada_ <= 0) return;
        const double edad = eng::fposmod(v.t, cada_);
        const Vec2 p = v.pantalla(p_);
        const double caida = 10 * v.esc;
        if (edad < 0.4) pixel(c, p.x, p.y + caida * edad / 0.4, 2, color_);
        const double m = std::clamp((edad - 0.4) / 0.3, 0.0, 1.0);
        if (m > 0) {
            // The stain widens from 2 to 5 pixels in 0.3 s. The drop is 2 wide from p.x, so p.x +
            // 1 is its middle and the stain spreads evenly from there.
            const float w = r(2 + 3 * m);
            // The fade follows the period and does not reach zero: with cada 2.4 the stain is at
            // half its opacity when the next drop begins.
            c.rect({r(p.x + 1 - w / 2), r(p.y + caida + 1), w, 1},
                   color_.with_alpha(f(color_.a * (1 - 0.6 * (edad - 0.4) / cada_))));
        }
    }

private:
    Vec2 p_;
    double cada_;
    Color color_;
};

// Drop k lets go at k x cada_ and falls with gravity g_ down to suelo_. Place, floor and gravity
// are in picture units and turned into pixels only when drawing, so the fall keeps its timing at
// every scale.
class Gotas : public Capa {
public:
    static constexpr double CADA_MIN = 0.1;
    Gotas(const Json& d, int i)
        : Capa(i),
          p_(punto(d, "p", {0, 0})),
          suelo_(num(d, "suelo", p_.y + 100)),
          cada_(std::max(CADA_MIN, num(d, "cada", 0.7))),
          g_(num(d, "g", 620)),
          tam_(num(d, "tam", 2)),
          color_(color(d, "color", SANGRE)) {}
    // Seconds a drop falls from the point to the floor.
    double caida() const { return std::sqrt(2 * std::max(1.0, suelo_ - p_.y) / std::max(1e-6, g_)); }
    void frente(eng::Canvas& c, const Vista& v) override {
        if (v.t < 0) return;
        const double F = caida();
        const float w = r(tam_);
        // Skips the drops that have already landed. With the defaults a fall lasts about 0.57 s:
        // at 1.5 s both bounds are 2, and drop 2 is 0.1 s old and 3.1 units down.
        const long desde = std::max(0L, static_cast<long>(std::ceil((v.t - F) / cada_)));
        const long hasta = static_cast<long>(std::floor(v.t / cada_));
        for (long k = desde; k <= hasta; ++k) {
            const double a = v.t - k * cada_;
            if (a < 0 || a > F) continue;
            const Vec2 p = v.pantalla({p_.x, f(p_.y + g_ * a * a / 2)});
            // A drop stretches as it speeds up, by 3 pixels at most; at 0.3 s with g 620 it is
            // about 0.8 longer.
            c.rect({r(p.x - tam_ / 2), r(p.y), w, r(tam_ + std::min(3.0, g_ * a / 220))}, color_);
        }
        // The next drop forming at the point.
        const Vec2 p = v.pantalla(p_);
        // The next drop swells from nothing to tam_ over the period and lets go as the remainder
        // returns to 0, the same moment at which the loop above starts drawing it as a falling
        // one.
        const float h = r(tam_ * (eng::fposmod(v.t, cada_) / cada_));
        if (h > 0) c.rect({r(p.x - tam_ / 2), r(p.y), w, h}, color_);
    }

private:
    // p_ must be declared before suelo_, whose default is 100 units below p_.y and is read while
    // the members are initialised.
    Vec2 p_;
    double suelo_, cada_, g_, tam_;
    Color color_;
};

class Mancha : public Capa {
public:
    Mancha(const Json& d, int i)
        : Capa(i),
          p_(punto(d, "p", {0, 0})),
          t0_(num(d, "t0", 0.0)),
          con_crece_(eng::jsonu::at(d, "crece").is_number()),
          crece_(num(d, "crece", 0.0)),
          ancho_(num(d, "ancho", 14)),
          color_(color(d, "color", SANGRE)) {}
    void frente(eng::Canvas& c, const Vista& v) override {
        // Without a `crece` in the data the pool takes the length of the shot to spread;
        // con_crece_ tells that apart from a `crece` of 0, which fills it almost at once.
        const double crece = con_crece_ ? crece_ : v.dur;
        const double k = std::clamp((v.t - t0_) / std::max(0.01, crece), 0.0, 1.0);
        const double w = ancho_ * k * v.esc;
        if (w < 1) return;
        const Vec2 q = v.pantalla(p_);
        // The pool is a flat shape, 0.22 as high as wide: at 28 pixels wide it is 6 high. It never
        // gets thinner than one row.
        const float h = std::max(1.0f, r(0.22 * w));
        const float arriba = r(q.y - h / 2);
        c.rect({r(q.x - w / 2), arriba, r(w), h}, color_.darkened(0.25f).with_alpha(0.95f * color_.a));
        // The lighter middle covers 60% of the width and one row less, which leaves a darker rim
        // at the sides and below.
        c.rect({r(q.x - 0.3 * w), arriba, r(0.6 * w), std::max(1.0f, h - 1)}, color_);
    }

private:
    Vec2 p_;
    double t0_;
    bool con_crece_;
    double crece_, ancho_;
    Color color_;
};

class Rafaga : public Capa {
public:
    Rafaga(const Json& d, int i)
        : Capa(i),
          ancla_(Ancla::leer(d)),
          t_(num(d, "t", 0.0)),
          vida_(num(d, "vida", 1.2)),
          n_(entero(d, "n", 24)),
          vel_(num(d, "vel", 120)),
          color_(color(d, "color", Ui::ORO_CLARO)) {}
    void frente(eng::Canvas& c, const Vista& v) override {
        const double d = v.t - t_;
        if (d < 0 || d >= vida_ || n_ <= 0) return;
        const Vec2 a = ancla_.en(v);
        for (int k = 0; k < n_; ++k) {
            // The sparks share the circle evenly, each moved on by at most 0.6 of a step, so two
            // neighbours never leave in the same direction.
            const double ang = eng::TAU * (k + 0.6 * hash(k, i)) / n_;
            const double rapidez = vel_ * (0.55 + 0.45 * hash(k, i + 11));
            const double x = a.x + std::cos(ang) * rapidez * d;
            // The last term is the pull downward, which bends the paths: after 1 s every spark is
            // 60 pixels lower than a straight flight would leave it.
            const double y = a.y + std::sin(ang) * rapidez * d + 60 * d * d;
            // Each spark dies somewhere between 60% and 100% of vida_, so the burst thins out and
            // nothing is cut off at the end.
            const double alfa = std::clamp(1 - d / (vida_ * (0.6 + 0.4 * hash(k, i + 5))), 0.0, 1.0);
            pixel(c, x, y, k % 2 == 0 ? 1.0f : 2.0f, color_.with_alpha(f(color_.a * alfa)));
        }
    }

private:
    Ancla ancla_;
    double t_, vida_;
    int n_;
    double vel_;
    Color color_;
};

class Punto : public Capa {
public:
    Punto(const Json& d, int i)
        : Capa(i), ancla_(Ancla::leer(d)), hz_(num(d, "hz", 7)), color_(color(d, "color", {1.0f, 0.6f, 0.2f})) {}
    void frente(eng::Canvas& c, const Vista& v) override {
        const Vec2 a = ancla_.en(v);
        // The slow sine changes the depth of the fast one, so the flicker comes and goes. The
        // opacity stays between 0.1 and 1, and the point never goes out.
        const double alfa = 0.55 + 0.45 * std::sin(eng::TAU * hz_ * v.t) * std::sin(3.1 * v.t);
        pixel(c, a.x, a.y, 1, color_.with_alpha(f(alfa)));
    }

private:
    Ancla ancla_;
    double hz_;
    Color color_;
};

}  // namespace

std::unique_ptr<Capa> crear_capa_particulas(const std::string& tipo, const Json& d, int i) {
    if (tipo == "luciernagas") return std::make_unique<Luciernagas>(d, i);
    if (tipo == "estrellas") return std::make_unique<Estrellas>(d, i);
    if (tipo == "humo") return std::make_unique<Humo>(d, i);
    if (tipo == "aves") return std::make_unique<Aves>(d, i);
    if (tipo == "polvo") return std::make_unique<Polvo>(d, i);
    if (tipo == "lluvia") return std::make_unique<Lluvia>(d, i);
    if (tipo == "brasas") return std::make_unique<Brasas>(d, i);
    if (tipo == "gota") return std::make_unique<Gota>(d, i);
    if (tipo == "gotas") return std::make_unique<Gotas>(d, i);
    if (tipo == "mancha") return std::make_unique<Mancha>(d, i);
    if (tipo == "rafaga") return std::make_unique<Rafaga>(d, i);
    if (tipo == "punto") return std::make_unique<Punto>(d, i);
    return nullptr;
}

}  // namespace cine
