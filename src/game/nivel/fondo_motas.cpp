// The background's weather motes (two screen-fixed canvases, one behind the world and one in
// front of it) and its foreground silhouettes.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "nivel/fondo.h"
#include "nivel/fondo_arte.h"
#include "nivel/fondo_dibujo.h"

using namespace fondo;

// Scatters weather motes over a field in a number set by type and view size, moves them with time,
// paints them as small pixel rectangles, and sets up the repeating foreground silhouettes.
// _crear_motas fills motas_, _mover_motas advances it, and the two Motas nodes read that same
// list, each painting the motes whose frente flag matches its own. Stored positions are never
// wrapped; en_pantalla folds them into the field when they are drawn. The type string picks the
// branch in creation, movement and drawing, so the three must agree on what tam and clase mean for
// a type.
std::shared_ptr<Lamina> lamina_siluetas(const std::string& tema);  // fondo.cpp

namespace {

struct Cuenta {
    const char* tipo;
    int base;
};
// A type missing from this table gets a count of 0, so it has no motes even if the branches
// further down know its name.
constexpr Cuenta CUENTA[] = {{"luciernagas", 32}, {"niebla", 14}, {"hojas", 24}, {"ceniza", 50},
                             {"lluvia", 90},      {"brasas", 44}, {"polvo", 40}, {"animas", 9}};
constexpr double AREA_BASE = 640.0 * 360.0;
constexpr double AREA_TOPE = 1.9;
constexpr double OSCURO_FACTOR = 0.6;

// Indexed by clase, which is drawn from 0 to 3 and clamped to 3 when painting; a fifth colour
// would need both limits raised.
constexpr eng::Color HOJAS[] = {{0.36f, 0.6f, 0.26f}, {0.58f, 0.68f, 0.24f}, {0.74f, 0.56f, 0.2f}, {0.26f, 0.48f, 0.3f}};
constexpr eng::Color BRASAS[] = {{1.0f, 0.55f, 0.14f}, {1.0f, 0.82f, 0.36f}, {0.86f, 0.26f, 0.1f}};
constexpr eng::Color LLUVIA{0.72f, 0.8f, 1.0f};
constexpr eng::Color POLVO_HACIA{1.0f, 0.96f, 0.86f};

eng::Vec2 vec(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// A line one pixel wide drawn as runs of pixel rectangles (a run per column of a steep line,
// per row of a flat one): the pixels a thin line covers, at the cost of a few plain fills.
void linea_px(eng::Canvas& c, eng::Vec2 a, eng::Vec2 b, eng::Color col) {
    const eng::Vec2 d = b - a;
    const bool empinada = std::fabs(d.y) >= std::fabs(d.x);
    // One step per pixel of the longer axis, rounded up, so that axis never skips a pixel. The
    // minimum of 1 avoids a division by zero when both ends coincide; such a line still paints one
    // pixel.
    const int pasos = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(d.x), std::fabs(d.y)))));
    int x0 = static_cast<int>(std::floor(a.x)), y0 = static_cast<int>(std::floor(a.y));
    int x1 = x0, y1 = y0;  // the run so far, both ends included
    auto soltar = [&] {
        c.rect({static_cast<float>(std::min(x0, x1)), static_cast<float>(std::min(y0, y1)),
                static_cast<float>(std::abs(x1 - x0) + 1), static_cast<float>(std::abs(y1 - y0) + 1)},
               col);
    };
    for (int k = 1; k <= pasos; ++k) {
        const eng::Vec2 p = a + d * (static_cast<float>(k) / static_cast<float>(pasos));
        const int x = static_cast<int>(std::floor(p.x)), y = static_cast<int>(std::floor(p.y));
        if (x == x1 && y == y1) continue;
        // A run grows only while the line stays in its column (steep) or row (flat). From (10, 5)
        // to (12, 13) there are 8 steps, giving three rectangles: column 10 rows 5 to 8, column 11
        // rows 9 to 12, column 12 row 13.
        const bool sigue = empinada ? x == x0 && std::abs(y - y1) == 1 : y == y0 && std::abs(x - x1) == 1;
        if (sigue) {
            x1 = x, y1 = y;
            continue;
        }
        soltar();
        x0 = x1 = x, y0 = y1 = y;
    }
    // The loop emits a run only when the next one starts, so the last run is still pending here.
    soltar();
}

}  // namespace

namespace fondo {

int cuenta_motas(const std::string& tipo, eng::Vec2 vista, bool oscuro) {
    for (const Cuenta& c : CUENTA)
        if (tipo == c.tipo) {
            // Views up to the base area get the base count, and large ones stop at 1.9 times it:
            // 1280 x 720 is 4 times the base but counts as 1.9, so 24 hojas become 45 (from 45.6),
            // or 27 (from 27.36) when oscuro.
            const double area = std::clamp(static_cast<double>(vista.x) * vista.y / AREA_BASE, 1.0, AREA_TOPE);
            // A small margin keeps products such as 90 x 1.9 x 0.6 = 102.6 from flooring low.
            return static_cast<int>(std::floor(c.base * area * (oscuro ? OSCURO_FACTOR : 1.0) + 1e-9));
        }
    return 0;
}

}  // namespace fondo

// ------------------------------------------------------------------ motes

void Fondo::_crear_motas() {
    // Rebuilds the whole list, so tipo_, vista_, oscuro_ and campo_ must hold their final values
    // before this runs.
    motas_.clear();
    const int n = cuenta_motas(tipo_, vista_, oscuro_);
    auto U = [this](double a, double b) { return rng_.randf_range(a, b); };
    for (int i = 0; i < n; ++i) {
        Mota m;
        m.p = vec(campo_.pos.x + U(0, campo_.size.x), campo_.pos.y + U(0, campo_.size.y));
        m.fase = U(0, eng::TAU);
        if (tipo_ == "luciernagas") {
            const double a = U(0, eng::TAU), vel = U(5, 12);
            m.v = vec(std::cos(a) * vel, 0.6 * std::sin(a) * vel);
            m.prof = U(0.55, 1.1);
            m.frente = rng_.chance(0.3);
        } else if (tipo_ == "niebla") {
            // One mote in three drifts left, the others right.
            m.v = vec(U(4, 11) * (i % 3 == 0 ? -1 : 1), 0);
            // Replaces the height chosen above, so this type starts in the lower 60% of the field.
            m.p.y = static_cast<float>(campo_.pos.y + campo_.size.y * U(0.4, 1.0));
            m.prof = U(0.8, 1.2);
            m.frente = rng_.chance(0.7);
            m.tam = U(9, 24);
        } else if (tipo_ == "hojas") {
            m.v = vec(-U(8, 22), U(20, 38));
            m.prof = U(0.7, 1.25);
            m.frente = rng_.chance(0.5);
            m.clase = static_cast<int>(rng_.randi_range(0, 3));
        } else if (tipo_ == "ceniza") {
            m.v = vec(U(-8, 4), U(9, 22));
            m.prof = U(0.6, 1.2);
            m.frente = rng_.chance(0.5);
            m.tam = rng_.chance(0.4) ? 2 : 1;
            m.clase = rng_.chance(0.14) ? 1 : 0;
        } else if (tipo_ == "lluvia") {
            const bool lejos = rng_.chance(0.25);
            // Far drops fall at 0.7 of the speed, in shorter streaks on the back canvas. Their
            // prof of 0.6 also serves as the far mark: drawing picks the fainter alpha for prof
            // below 1.
            m.v = vec(-115, 520) * static_cast<float>(U(0.85, 1.1) * (lejos ? 0.7 : 1.0));
            m.prof = lejos ? 0.6 : 1.0;
            m.frente = !lejos;
            m.tam = lejos ? U(4, 6) : U(7, 11);
        } else if (tipo_ == "brasas") {
            m.v = vec(U(-6, 6), -U(12, 34));
            m.prof = U(0.7, 1.2);
            m.frente = rng_.chance(0.45);
            m.tam = rng_.chance(0.35) ? 2 : 1;
        } else if (tipo_ == "polvo") {
            m.v = vec(U(-4, 4), U(-2.5, 2.5));
            m.prof = U(0.5, 1.1);
            m.frente = rng_.chance(0.4);
        } else if (tipo_ == "animas") {
            m.v = vec(U(-7, 7), -U(3, 9));
            m.prof = U(0.6, 1.0);
            m.frente = rng_.chance(0.2);
            m.tam = U(2, 3);
        }
        motas_.push_back(m);
    }
}

void Fondo::_mover_motas(double dt) {
    const double t = t_;
    for (Mota& m : motas_) {
        eng::Vec2 v = m.v;
        if (tipo_ == "luciernagas") {
            const double giro = std::sin(0.7 * t + 3.1 * m.fase) * 1.6 * dt;
            // The turn is written back to m.v, so the heading wanders over time, at up to 1.6
            // radians per second. The other types add their sway to the local copy only, which
            // leaves the stored drift unchanged.
            m.v = m.v.rotated(static_cast<float>(giro));
            v = m.v;
        } else if (tipo_ == "hojas") {
            v.x += static_cast<float>(14 * std::sin(2.2 * t + m.fase));
        } else if (tipo_ == "ceniza") {
            v.x += static_cast<float>(9 * std::sin(1.3 * t + m.fase));
        } else if (tipo_ == "brasas") {
            v.x += static_cast<float>(10 * std::sin(2.6 * t + m.fase));
        } else if (tipo_ == "animas") {
            v = v + vec(8 * std::sin(0.9 * t + m.fase), 4 * std::cos(1.3 * t + m.fase));
        }
        m.p = m.p + v * static_cast<float>(dt);
    }
}

eng::Vec2 Fondo::en_pantalla(const Mota& m, eng::Vec2 c) const {
    // prof is the parallax factor: a mote at 0.6 shifts 0.6 pixels per pixel of camera travel. The
    // positive modulo then folds any position into the field, so motes need no respawning: in a
    // field 700 wide, -70 becomes 630. Subtracting MARGEN makes the range start at -MARGEN instead
    // of 0, and the floor keeps the small rectangles on whole pixels.
    const double qx = m.p.x - c.x * m.prof, qy = m.p.y - c.y * m.prof;
    return vec(std::floor(eng::fposmod(qx, campo_.size.x) - MARGEN), std::floor(eng::fposmod(qy, campo_.size.y) - MARGEN));
}

void Fondo::_dibujar_motas(eng::Canvas& c, bool frente) const {
    const double t = t_;
    const eng::Vec2 esq = esquina();
    auto R = [&](double x, double y, double w, double h, eng::Color col) {
        c.rect({static_cast<float>(x), static_cast<float>(y), static_cast<float>(w), static_cast<float>(h)}, col);
    };
    for (const Mota& m : motas_) {
        if (m.frente != frente) continue;
        const eng::Vec2 q = en_pantalla(m, esq);
        if (tipo_ == "luciernagas") {
            // The negative half of the sine is cut to 0, so a mote stays dark for at least half of
            // its cycle of about 4.5 seconds. Squaring makes the glow rise and fade softly.
            const double b = std::pow(std::max(0.0, std::sin(1.4 * t + m.fase)), 2);
            if (b < 0.06) continue;
            if (b > 0.4) {
                const eng::Color halo{0.7f, 1.0f, 0.35f, static_cast<float>(0.3 * b)};
                R(q.x - 1, q.y, 3, 1, halo);
                R(q.x, q.y - 1, 1, 3, halo);
            }
            R(q.x, q.y, 1, 1, {0.86f, 1.0f, 0.5f, static_cast<float>(std::min(1.0, 1.6 * b))});
        } else if (tipo_ == "niebla") {
            // w is half the width of the two-row core, with a fainter, narrower row above and
            // below. With w = 10 the core is 20 wide, the upper row 12 and the lower row 15.
            const double a = 0.07 + 0.04 * std::sin(0.5 * t + m.fase), w = m.tam;
            R(q.x - w, q.y, 2 * w, 2, col_niebla_.with_alpha(static_cast<float>(a)));
            const eng::Color tenue = col_niebla_.with_alpha(static_cast<float>(0.7 * a));
            R(q.x - std::floor(0.6 * w), q.y - 1, std::floor(1.2 * w), 1, tenue);
            R(q.x - std::floor(0.75 * w), q.y + 2, std::floor(1.5 * w), 1, tenue);
        } else if (tipo_ == "hojas") {
            eng::Color col = HOJAS[std::clamp(m.clase, 0, 3)];
            if (!frente) col = col.darkened(0.3f);
            const eng::Color luz = col.lightened(0.35f);
            // Steps through four tumbling poses at 5 per second; the phase keeps the leaves out of
            // step with each other.
            switch (eng::posmod(static_cast<int64_t>(std::floor(5 * t + 2 * m.fase)), 4)) {
                case 0: R(q.x, q.y, 4, 2, col); R(q.x + 1, q.y, 2, 1, luz); break;
                case 1: R(q.x, q.y, 2, 2, col); R(q.x + 2, q.y + 1, 2, 2, col); R(q.x + 1, q.y + 1, 1, 1, luz); break;
                case 2: R(q.x + 1, q.y - 1, 2, 4, col); R(q.x + 1, q.y, 1, 2, luz); break;
                default: R(q.x + 2, q.y, 2, 2, col); R(q.x, q.y + 1, 2, 2, col); R(q.x + 2, q.y + 1, 1, 1, luz); break;
            }
        } else if (tipo_ == "ceniza") {
            if (m.clase == 1) {
                const double k = 0.5 + 0.5 * std::sin(5 * t + m.fase);
                R(q.x - 1, q.y, 3, 1, {1.0f, 0.4f, 0.1f, 0.3f});
                R(q.x, q.y, 1, 1, {1.0f, static_cast<float>(0.5 + 0.35 * k), 0.14f, 0.95f});
            } else {
                // Depends on the phase alone, so each flake keeps its own grey, between 0.56 and
                // 0.88.
                const float g = static_cast<float>(0.72 + 0.16 * std::sin(3 * m.fase));
                const eng::Color col{g, 0.96f * g, 0.93f * g, static_cast<float>(0.55 + 0.3 * std::min(1.0, m.prof))};
                // Swaps between lying and standing three times a second, which shows only on
                // flakes with tam 2.
                if (eng::posmod(static_cast<int64_t>(std::floor(3 * t + m.fase)), 2) == 0) R(q.x, q.y, m.tam, 1, col);
                else R(q.x, q.y, 1, m.tam, col);
            }
        } else if (tipo_ == "lluvia") {
            // The streak follows the mote's own velocity, so its slant matches its fall.
            linea_px(c, q, q + m.v.normalized() * static_cast<float>(m.tam), LLUVIA.with_alpha(m.prof < 1 ? 0.22f : 0.4f));
        } else if (tipo_ == "brasas") {
            // Runs from 0 to 1; below 0.1 the ember is skipped, and from 0.5 its core is fully
            // opaque.
            const double vivo = 0.5 + 0.5 * std::sin(1.1 * t + m.fase);
            if (vivo < 0.1) continue;
            const eng::Color col =
                BRASAS[eng::posmod(static_cast<int64_t>(std::floor(7 * t + 3 * m.fase)), 3)].with_alpha(
                    static_cast<float>(std::min(1.0, 2 * vivo)));
            if (m.tam > 1) {
                const eng::Color halo{1.0f, 0.4f, 0.1f, static_cast<float>(0.4 * vivo)};
                R(q.x - 1, q.y, 3, 1, halo);
                R(q.x, q.y - 1, 1, 3, halo);
            }
            R(q.x, q.y, 1, 1, col);
        } else if (tipo_ == "polvo") {
            const eng::Color col = amb_.lerp(POLVO_HACIA, 0.7f);
            // The sine's negative half leaves the alpha at 0.16, so these motes dim but never
            // vanish; the peak is 0.58.
            R(q.x, q.y, 1, 1, col.with_alpha(static_cast<float>(0.16 + 0.42 * std::max(0.0, std::sin(0.8 * t + m.fase)))));
        } else if (tipo_ == "animas") {
            const double late = 0.6 + 0.4 * std::sin(2.3 * t + m.fase), r = m.tam;
            for (int i = 0; i < 3; ++i) {
                // Three trail points, placed where the stored drift alone would have been 0.3, 0.6
                // and 0.9 seconds ago, with alphas 0.22, 0.16 and 0.10. The sway from _mover_motas
                // is not in m.v, so the trail stays straight.
                const eng::Vec2 p = q - m.v * static_cast<float>(0.3 * (i + 1));
                R(eng::round_half_away(p.x), eng::round_half_away(p.y), 1, 1,
                  {0.55f, 0.75f, 1.0f, static_cast<float>(0.22 - 0.06 * i)});
            }
            const eng::Color halo{0.5f, 0.72f, 1.0f, static_cast<float>(0.16 * late)};
            // The two halo bars cross, so the middle 3 x 3 pixels receive the halo twice before
            // the brighter core goes on top.
            R(q.x - r - 1, q.y - 1, 2 * r + 3, 3, halo);
            R(q.x - 1, q.y - r - 1, 3, 2 * r + 3, halo);
            R(q.x - 1, q.y - 1, 3, 3, {0.7f, 0.86f, 1.0f, static_cast<float>(0.55 * late)});
            R(q.x, q.y, 1, 1, {0.94f, 0.98f, 1.0f, 0.95f});
        }
    }
}

Fondo::Motas::Motas(const Fondo& f, bool frente)
    : eng::Node2D(frente ? "motas_delante" : "motas_detras"), f_(f), frente_(frente) {
    // The front canvas is drawn after the light pass, the ambient tint applied by hand.
    unshaded = frente;
}

void Fondo::Motas::_draw(eng::Canvas& c) {
    if (f_.motas_.empty()) return;
    const eng::Color antes = c.modulate();
    // Multiplies the tint into the modulation already set, so an inherited fade still applies.
    // Forcing alpha to 1 keeps the ambient colour from changing the motes' opacity.
    if (frente_) c.set_modulate(antes * f_._ambiente().clamped().with_alpha(1.0f));
    f_._dibujar_motas(c, frente_);
    c.set_modulate(antes);
}

// ------------------------------------------------------------------ foreground

void Fondo::_crear_frente() {
    // Dark rooms and themes without a foreground style get no layer, and frente_ is left as it
    // was.
    if (oscuro_ || fondo_arte::estilo_frente(tema_).empty()) return;
    std::shared_ptr<Lamina> lam = lamina_siluetas(tema_);
    auto* capa = _nueva_capa("frente", FACTOR_FRENTE, Z_FRENTE);
    capa->repeat_size = {static_cast<float>(PERIODO_FRENTE), 0};
    capa->scroll_offset = {0, static_cast<float>(vista_.y + FACTOR_FRENTE.y * cam_baja_)};
    auto* s = capa->make_child<Siluetas>(*this);
    // Siluetas::_draw uses this picture directly, so it has to be set before the node is first
    // drawn.
    s->lamina = lam;
    frente_ = capa;
}

void Fondo::Siluetas::_draw(eng::Canvas& c) {
    // Raised by FRENTE_SUELO, so that row of the picture lands on the layer's y = 0, in line with
    // cull_rect. With the light clamped to 1, Lamina has no part above 1 to bake and needs no
    // additive pass.
    lamina->dibujar(c, {0, -static_cast<float>(fondo_arte::FRENTE_SUELO)}, f_._ambiente().clamped().with_alpha(1.0f));
}
