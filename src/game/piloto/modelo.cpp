/*
 * Predicts the hero's movement by stepping feet position and velocity through the tile map and the
 * platforms' clocks, with y growing downward. `sim` is the core: each step it updates speed, then
 * x, then y, asking the terrain and platform helpers about walls, floors and hazards. The pit,
 * jump and ring-pull tests chain several runs, handing the end position, and where platforms must
 * stay in phase the end time, to the next. The methods are const and share only the fields the
 * caller sets beforehand: constants, step, map, platforms and goal.
 */
#include "piloto/modelo.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "actores/jugador/jugador.h"
#include "engine/math/mathf.h"
#include "nivel/mapa.h"

namespace piloto {

namespace {

constexpr double INF = std::numeric_limits<double>::infinity();
constexpr double T = Mapa::T;

int signo(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
// Floor, not truncation, so x = -1 falls in cell -1 and not in cell 0.
int celda(double v) { return static_cast<int>(std::floor(v / T)); }
// Whole steps in a span, a span a hair short of a whole step counting as that step.
int pasos(double dur, double dt) { return std::max(0, static_cast<int>(std::ceil(dur / dt - 1e-6))); }

}  // namespace

Constantes constantes_del_heroe() {
    Constantes c;
    c.VEL = Jugador::VEL;
    c.ACEL_SUELO = Jugador::ACEL_SUELO;
    c.ACEL_AIRE = Jugador::ACEL_AIRE;
    c.FRENO_SUELO = Jugador::FRENO_SUELO;
    c.ARRASTRE_AIRE = Jugador::ARRASTRE_AIRE;
    c.V_SALTO = Jugador::V_SALTO;
    c.GRAVEDAD = Jugador::GRAVEDAD;
    c.CAIDA_MAX = Jugador::CAIDA_MAX;
    return c;
}

// ------------------------------------------------------------------ terrain

bool Modelo::solido(int cx, int cy) const { return m && m->es_solido({cx, cy}); }

// Without a map each cell reads as "." and none is solid, so the simulation still runs, over empty
// space.
std::string Modelo::simbolo(int cx, int cy) const { return m ? m->simbolo({cx, cy}) : std::string("."); }

// The box stops 0.5 px above the feet and 43.9 px up, so standing exactly on a row's top or
// touching a ceiling 44 px above is no collision.
bool Modelo::choca(double x, double y) const {
    for (int cx = celda(x - MEDIO_ANCHO); cx <= celda(x + MEDIO_ANCHO); ++cx)
        for (int cy = celda(y - ALTO); cy <= celda(y - PIE); ++cy)
            if (solido(cx, cy)) return true;
    return false;
}

double Modelo::apoyo_cruzado(double x, double y0, double y1, std::optional<double> x0) const {
    // Feet resting exactly on a row's top, or up to 0.5 px below it, still find that row, which is
    // how a standing hero keeps his floor from step to step. Rows above the map are skipped.
    const int desde = std::max(0, static_cast<int>(std::ceil((y0 - PIE) / T)));
    for (int cy = desde; cy <= celda(y1); ++cy) {
        // Where he is when his feet cross the row's top: he moves along both axes at once.
        double xc = x;
        if (x0 && y1 > y0) xc = *x0 + (x - *x0) * std::clamp((cy * T - y0) / (y1 - y0), 0.0, 1.0);
        for (int cx = celda(xc - MEDIO_ANCHO); cx <= celda(xc + MEDIO_ANCHO); ++cx)
            if (solido(cx, cy) || (m && m->es_plataforma({cx, cy}))) return cy * T;
    }
    return INF;
}

bool Modelo::peligro(double x, double y) const {
    // This symbol counts only at one point 8 px above the feet, while "^" below is tested against
    // the whole body.
    if (simbolo(celda(x), celda(y - 8)) == "~") return true;
    const eng::Rect2 caja{static_cast<float>(x - 7), static_cast<float>(y - 44), 14, 44};
    for (int cx = celda(caja.left()); cx <= celda(caja.right() - 0.01); ++cx)
        for (int cy = celda(caja.top()); cy <= celda(caja.bottom() - 0.01); ++cy) {
            if (simbolo(cx, cy) != "^") continue;
            // The harmful box is smaller than its cell: it starts 4 px in and 14 px down, so
            // sharing a cell with it is not yet a hit.
            const eng::Rect2 puas{static_cast<float>(cx * T + 4), static_cast<float>(cy * T + 14), 24, 18};
            if (puas.intersects(caja)) return true;
        }
    return false;
}

bool Modelo::apoyo_seguro(double x, double y) const {
    // Two pixels below the feet lies the supporting cell even when the feet sit exactly on its
    // top; the cell above it is the one the hero would stand in.
    const int cx = celda(x), cy = celda(y + 2);
    if (!solido(cx, cy) && !(m && m->es_plataforma({cx, cy}))) return false;
    const std::string arriba = simbolo(cx, cy - 1);
    return arriba != "^" && arriba != "~";
}

// ------------------------------------------------------------------ platforms

eng::Vec2 Modelo::pos_plat(int i, double tau) const {
    // A sine around the rest point: with a period of 6 s, a clock of 1.5 s is a quarter turn and
    // gives the full amplitude.
    const PlataformaModelo& pl = plats[i];
    const double d = std::sin((pl.t + tau) * eng::TAU / pl.p) * pl.a;
    return pl.base + (pl.v ? eng::Vec2{0, static_cast<float>(d)} : eng::Vec2{static_cast<float>(d), 0});
}

// The time derivative of `pos_plat`; the two must change together.
eng::Vec2 Modelo::vel_plat(int i, double tau) const {
    const PlataformaModelo& pl = plats[i];
    const double w = eng::TAU / pl.p;
    const double s = std::cos((pl.t + tau) * w) * pl.a * w;
    return pl.v ? eng::Vec2{0, static_cast<float>(s)} : eng::Vec2{static_cast<float>(s), 0};
}

int Modelo::plat_bajo(eng::Vec2 p, double tau) const {
    for (int i = 0; i < static_cast<int>(plats.size()); ++i) {
        const eng::Vec2 c = pos_plat(i, tau);
        if (std::fabs(c.y - PLAT_ALTO - p.y) <= 4 && std::fabs(c.x - p.x) <= PLAT_MEDIO) return i;
    }
    return -1;
}

// ------------------------------------------------------------------ the simulation

Resultado Modelo::sim(eng::Vec2 p, eng::Vec2 v, int d, double dur, bool salto, double t0) const {
    // `salto` starts him airborne and ends the run at the first landing; without it he starts as
    // if on the ground and the run goes on through safe landings.
    double x = p.x, y = p.y, vx = v.x, vy = v.y;
    bool suelo = !salto, aereo = salto, muro = false;
    int plat = salto ? -1 : plat_bajo(p, t0);
    const double muerte = (m ? m->alto_px() : 0) + MUERTE_BAJO;
    // Starting inside a hazard (the end of a dash over spikes, still guarded), the way out of
    // it is no death: only a hazard entered after leaving it is.
    bool dentro = peligro(x, y);
    // A walk that is in the air when its time is up gets up to 1.5 s more to land, 90 steps at
    // 1/60 s.
    const int n = pasos(dur, dt), extra = pasos(1.5, dt);
    auto fin = [&](bool ok, int hechos) {
        return Resultado{ok, x, y, vx, vy, muro, t0 + hechos * dt, plat >= 0};
    };
    int i = 0;
    while (i < n || (!salto && !suelo && i < n + extra)) {
        ++i;
        const double tau = t0 + i * dt;
        // Horizontal speed: the air drag above the top speed, else toward the held direction.
        if (!suelo && std::fabs(vx) > k.VEL && (d == 0 || d == signo(vx))) {
            vx = eng::move_toward(vx, signo(vx) * k.VEL, k.ARRASTRE_AIRE * dt);
        } else {
            double a = suelo ? (d == 0 ? k.FRENO_SUELO : k.ACEL_SUELO) : k.ACEL_AIRE;
            // Pushing against the current motion turns him round twice as fast.
            if (d * vx < 0) a *= 2;
            vx = eng::move_toward(vx, d * k.VEL, a * dt);
        }
        // Gravity acts on the ground too: the small downward speed sends each standing step
        // through the falling branch below, which finds the floor again or notices that it has
        // ended.
        vy = std::min(vy + k.GRAVEDAD * dt, k.CAIDA_MAX);
        // A platform moves first and carries him.
        if (plat >= 0) {
            const eng::Vec2 a0 = pos_plat(plat, tau - dt), a1 = pos_plat(plat, tau);
            x += a1.x - a0.x;
            y = a1.y - PLAT_ALTO;
        }
        // Horizontal move, stopping in contact with a wall.
        const double x_antes = x;
        muro = d != 0 && choca(x + d, y);
        const double nx = x + vx * dt;
        if (choca(nx, y)) {
            // The stop is 7 px from the wall while the box reaches 6.9, so he rests 0.1 px clear
            // and the next test does not collide. The clamp keeps the correction between the old
            // and the wanted x, never pushing him backwards.
            if (vx > 0) x = std::clamp(celda(nx + MEDIO_ANCHO) * T - 7.0, x, nx);
            else if (vx < 0) x = std::clamp((celda(nx - MEDIO_ANCHO) + 1) * T + 7.0, nx, x);
            vx = 0;
        } else {
            x = nx;
        }
        eng::Vec2 deja;  // the velocity of a platform he walks off, his from the next step
        if (plat >= 0) {
            if (std::fabs(x - pos_plat(plat, tau).x) <= PLAT_MEDIO) {
                // Cleared so that gravity does not build up while he rides.
                vy = 0;
                continue;
            }
            deja = vel_plat(plat, tau);
            plat = -1;
            suelo = false;
            aereo = true;
        }
        double ny = y + vy * dt;
        if (vy > 0) {
            double h = apoyo_cruzado(x, y, ny, x_antes);
            int pl = -1;
            for (int q = 0; q < static_cast<int>(plats.size()); ++q) {
                const eng::Vec2 c = pos_plat(q, tau);
                const double tope = c.y - PLAT_ALTO;
                // A top up to 3 px above the feet still catches him, as the platform has already
                // moved this step. The highest support wins, and on a tie the terrain does,
                // leaving `plat` at -1.
                if (tope >= y - 3 && tope <= ny && std::fabs(c.x - x) <= PLAT_ATERRIZA && tope < h) {
                    h = tope;
                    pl = q;
                }
            }
            if (std::isfinite(h)) {
                ny = h;
                vy = 0;
                suelo = true;
                plat = pl;
            } else {
                suelo = false;
                aereo = true;
            }
        } else if (vy < 0) {
            suelo = false;
            aereo = true;
            if (choca(x, ny)) {
                // The corner slip: up to 5 px aside when that frees the rise.
                const int s = signo(std::round(vx));
                bool libre = false;
                for (int paso = 1; paso <= ESQUINA && !libre; ++paso)
                    for (int lado : {s, -s, 1, -1}) {
                        if (lado == 0 || choca(x + lado * paso, y) || choca(x + lado * paso, ny)) continue;
                        x += lado * paso;
                        libre = true;
                        break;
                    }
                if (!libre) {
                    // The head stops at the underside of the blocking row, 44 px above the feet;
                    // the minimum keeps a rising step from moving him down.
                    ny = std::min(y, (celda(ny - ALTO) + 1) * T + 44.0);
                    vy = 0;
                }
            }
        }
        y = ny;
        vx += deja.x;
        vy += deja.y;
        if (dentro) dentro = peligro(x, y);
        else if (peligro(x, y)) return fin(false, i);
        if (y > muerte) return fin(false, i);
        // `aereo` remembers that he has left the ground, so this is a landing and not a standing
        // step. An unsafe landing ends either kind of run as a failure; a safe one ends only a
        // jump.
        if (suelo && aereo) {
            const bool sano = plat >= 0 || apoyo_seguro(x, y);
            if (salto || !sano) return fin(sano, i);
            aereo = false;
        }
    }
    // Time ran out: a jump that has not landed fails, while a walk succeeds if he is on the
    // ground.
    return fin(!salto && suelo, i);
}

// ------------------------------------------------------------------ pits and timing

bool Modelo::trampa(eng::Vec2 p, const Resultado& anda, int ir) const {
    // A pit needs a drop of at least 72 px that does not end on a moving platform. From there he
    // walks on until a wall stops him, then tries a jump at it.
    if (anda.y - p.y < 72 || anda.plat) return false;
    const Resultado r = sim(anda.pos(), {}, ir, 3.0, false, anda.t);
    if (!r.ok || !r.muro) return false;
    // A floor that leads past the goal (the exit) before its wall is the way on, not a pit.
    if (std::isfinite(meta_x) && (r.x - meta_x) * ir >= 0) return false;
    const Resultado s = sim(r.pos(), {0, static_cast<float>(k.V_SALTO)}, ir, 2.0, true, r.t);
    // Only a safe landing more than 20 px higher is a way out: from y = 400, one at 370 escapes
    // and one at 390 does not.
    return !(s.ok && s.y < r.y - 20);
}

// Tells whether to jump now, by comparing with the same jump begun 4 px further on. Waiting is
// worth it only if that one lands safely and at least 4 px beyond: with `ahora.x` at 200 going
// right, 204 means wait and 203 means jump.
bool Modelo::salto_mejor(eng::Vec2 p, eng::Vec2 v, int ir, const Resultado& ahora) const {
    const Resultado luego = sim(p + eng::Vec2{static_cast<float>(4 * ir), 0}, {v.x, static_cast<float>(k.V_SALTO)}, ir,
                                2.0, true);
    return !luego.ok || (luego.x - ahora.x) * ir < 4;
}

// ------------------------------------------------------------------ ring pulls

std::pair<eng::Vec2, eng::Vec2> Modelo::llegada(eng::Vec2 p, eng::Vec2 q) const {
    const eng::Vec2 agarre = p - eng::Vec2{0, static_cast<float>(JALON_AGARRE)};
    const eng::Vec2 hacia = q - agarre;
    const double largo = hacia.length();
    const eng::Vec2 dir = largo > 0 ? hacia / static_cast<float>(largo) : eng::Vec2{1, 0};
    // The pull moves a whole step at a time and lets go once within 12 px of the ring.
    const double paso = JALON_VEL * dt;
    // At 600 px/s and 1/60 s a step is 10 px: from 100 px away, 88 must be covered, so 9 steps
    // leave him 10 px short. The 1e-9 stops rounding from adding a step when the division is
    // exact.
    const double resto = largo <= JALON_LLEGADA ? largo : largo - paso * std::ceil((largo - JALON_LLEGADA) / paso - 1e-9);
    const eng::Vec2 fin = q - dir * static_cast<float>(std::max(0.0, resto)) + eng::Vec2{0, static_cast<float>(JALON_AGARRE)};
    eng::Vec2 sale = dir * static_cast<float>(JALON_SALIDA);
    // He leaves with at least 170 px/s upward: a level pull gives (240, -170), while one straight
    // up keeps its -240.
    sale.y = std::min(sale.y, static_cast<float>(JALON_SUBIDA));
    return {fin, sale};
}

ResultadoJalon Modelo::sim_jalon(eng::Vec2 p, eng::Vec2 q, int ir) const {
    const auto [a, v] = llegada(p, q);
    if (choca(a.x, a.y)) return {false, a.x, a.y, false};
    const Resultado sin = sim(a, v, ir, 2.5, true);
    const Resultado con = sim_brinco(a, v, ir);
    const Resultado* mejor = nullptr;
    bool brinco = false;
    if (sin.ok) mejor = &sin;
    if (con.ok) {
        // The hop is chosen only when it pays: it lands over 24 px further on, or within 24 px of
        // the plain landing but over 8 px higher, or is the only one that survives.
        const bool lejos = mejor && (con.x - mejor->x) * ir > 24;
        const bool alto = mejor && std::fabs((con.x - mejor->x) * ir) <= 24 && con.y < mejor->y - 8;
        if (!mejor || lejos || alto) {
            mejor = &con;
            brinco = true;
        }
    }
    if (!mejor) return {false, a.x, a.y, false};
    return {true, mejor->x, mejor->y, brinco};
}

Resultado Modelo::sim_brinco(eng::Vec2 a, eng::Vec2 v, int ir, double t0) const {
    // Time to the top of the rise: 170 px/s against a gravity of 980 takes about 0.17 s. It is 0
    // when he is not rising, and the hop then starts at once.
    const double cima = std::max(0.0, -v.y / k.GRAVEDAD);
    const Resultado sube = sim(a, v, ir, cima, true, t0);
    // Ending before the top means he landed or died on the way, so that result stands. Running out
    // of time there also gives `ok` false, which is why the time is compared instead.
    if (sube.t < t0 + cima - 0.001) return sube;
    // The hop keeps the speed he has at the top.
    return sim(sube.pos(), {static_cast<float>(sube.vx), static_cast<float>(V_BRINCO)}, ir, 2.5, true, sube.t);
}

bool Modelo::rayo_libre(eng::Vec2 a, eng::Vec2 b) const {
    // Samples lie 6 px apart or slightly more: 20 px gives n = 3 and two points tested. Under 12
    // px n is 1, nothing is sampled and the line counts as free.
    const int n = std::max(1, static_cast<int>((b - a).length() / 6));
    for (int i = 1; i < n; ++i) {
        const eng::Vec2 q = a + (b - a) * (static_cast<float>(i) / n);
        if (solido(celda(q.x), celda(q.y))) return false;
    }
    return true;
}

}  // namespace piloto
