// The compound one-call effects: what a hit, a wound, a broken bone or plank, a spark, a
// footstep, a puff of smoke, a departing soul and an explosion look like. Fixed recipes of
// particles and figures, random within their bounds from the shared generator.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "fx/fx_dibujo.h"

using fx_dibujo::finito;

namespace {

// Turns one call into a batch of short-lived particles, figures and lights. Each effect rejects
// non-finite input and stops unless `_listo()` holds, then takes records from `_particula` and
// `_figura` and fills in their fields; ageing and painting happen elsewhere. `impacto` ties the
// recipes together: it plays `golpe`, then picks debris by material from the smaller effects.
// Screen y grows downward, so negative vertical speeds and angles point up. The random draws come
// from the global generator, so each effect also moves on the sequence that its other users see.
eng::Rng& azar() { return eng::Rng::global(); }
float U(double a, double b) { return static_cast<float>(azar().randf_range(a, b)); }
eng::Vec2 polar(double ang) { return {static_cast<float>(std::cos(ang)), static_cast<float>(std::sin(ang))}; }
// Zero counts as right here, while `signo` keeps it as zero; effects that must fly to some side
// use this one.
int lado(int dir) { return dir >= 0 ? 1 : -1; }
float signo(int dir) { return dir > 0 ? 1.0f : (dir < 0 ? -1.0f : 0.0f); }

// These cap what one call may ask for, not how many particles are alive in total.
constexpr int TOPE_ASTILLAS = 24, TOPE_MOTAS = 24, TOPE_CHISPAS = 40, TOPE_POLVO = 16, TOPE_HUMO = 12;
constexpr double LUZ_EXPLOSION_PRIORIDAD = 200.0;
constexpr eng::Color MADERA{0.45f, 0.3f, 0.18f};
constexpr eng::Color FUEGO{1.0f, 0.55f, 0.15f};

}  // namespace

void Efectos::golpe(eng::Vec2 pos, int dir, bool fuerte) {
    if (!finito(pos) || !_listo()) return;
    const int d = lado(dir);
    // Fill each returned figure before asking for the next: when the queue is full, `_figura`
    // drops the oldest record to make room.
    Figura& estrella = _figura(F_ESTRELLA, pos, fuerte ? 0.14 : 0.1, {1, 0.92f, 0.6f});
    estrella.r0 = fuerte ? 15 : 9;
    Figura& trazo = _figura(F_TRAZO, pos, 0.06, eng::WHITE);
    // A streak reads its fields in its own way: `r0` is the full length and `grosor` is the slope
    // of the line, not a width. A `dir` of 1 with `grosor` -0.35 leans upward to the right.
    trazo.r0 = U(18, 28);
    trazo.dir = d;
    trazo.grosor = U(-0.35, 0.2);
    const int n = fuerte ? 9 : 5;
    for (int i = 0; i < n; ++i) {
        // The fan runs from -1.15 to 0.65 radians, so it leans upward. The cosine stays positive
        // over that whole range, which leaves `d` alone to decide the side.
        const double ang = U(-0.9, 0.9) - 0.25;
        const double vel = U(90, 230) * (fuerte ? 1.25 : 1.0);
        const eng::Vec2 v = eng::Vec2{std::cos(static_cast<float>(ang)) * d, std::sin(static_cast<float>(ang))} *
                            static_cast<float>(vel);
        Particula& p = _particula(P_CHISPA, pos, v, U(0.14, 0.3));
        p.grav = 420;
        p.freno = 2;
        // A strong hit makes sparks 0, 3 and 6 of its nine bigger; a weak one has small sparks
        // throughout.
        p.tam = fuerte && i % 3 == 0 ? 2 : 1;
        p.c0 = {1, 1, 0.9f};
        p.c1 = {1, 0.55f, 0.15f};
    }
    if (fuerte) {
        Figura& anillo_ = _figura(F_ANILLO, pos, 0.2, {1, 0.95f, 0.8f});
        anillo_.r0 = 4;
        anillo_.r1 = 26;
        anillo_.grosor = 2;
        Figura& brillo = _figura(F_BRILLO, pos, 0.14, {1, 0.85f, 0.5f, 0.55f});
        brillo.r0 = 26;
        brillo.r1 = 34;
    }
}

void Efectos::sangre(eng::Vec2 pos, int dir, int cantidad, eng::Color color) {
    if (!finito(pos) || !finito(color) || !_listo()) return;
    // One floor for every drop: a drop thrown off a ledge still stains where it was spilt.
    const double suelo = _suelo(pos);
    // The standard blood has its own dark partner; other colours get one by darkening, so stains
    // of odd-coloured creatures still match them.
    const eng::Color oscura = color == SANGRE ? SANGRE_OSCURA : color.darkened(0.5f);
    // A negative amount becomes zero, which also skips the heavy drops further down.
    const int n = std::clamp(cantidad, 0, TOPE_GOTAS);
    const float s = signo(dir);
    for (int i = 0; i < n; ++i) {
        eng::Vec2 v;
        // Without a direction the blood just drips: a slight sideways drift and a downward start.
        if (dir == 0) {
            v = {U(-14, 14), U(10, 50)};
        } else {
            // Angles from -1.25 to 0.55 keep the cosine positive, so `s` alone sends the spray
            // left or right.
            const double ang = U(-0.9, 0.9) - 0.35;
            v = eng::Vec2{static_cast<float>(std::cos(ang)) * s, static_cast<float>(std::sin(ang))} * U(110, 260);
        }
        const eng::Vec2 donde = pos + eng::Vec2{U(-2, 2), U(-2, 2)};
        Particula& p = _particula(P_GOTA, donde, v, U(0.6, 1.0));
        p.grav = 620;
        const double u = azar().randf();
        // Two fifths of the drops have size 3, two fifths size 4 and the last fifth size 5.
        p.tam = u < 0.4 ? 3 : (u < 0.8 ? 4 : 5);
        // Drops 4, 9, 14 and so on are dark from the start, which breaks up the flat colour.
        p.c0 = i % 5 == 4 ? oscura : color;
        p.c1 = oscura;
        p.suelo = suelo;
        p.mancha = true;
    }
    // The test uses the clamped count, and the heavy drops come on top of it, so the total may
    // pass `TOPE_GOTAS`.
    if (n >= BORBOTON_DESDE) {
        const int extra = static_cast<int>(azar().randi_range(2, 3));
        for (int i = 0; i < extra; ++i) {
            // With `dir` 0 the first term vanishes and just the spread of 18 either way remains.
            // The vertical speed is negative throughout, so these drops are thrown up before they
            // fall.
            const eng::Vec2 v{s * U(20, 70) + U(-18, 18), U(-150, -60)};
            Particula& p = _particula(P_GOTA, pos + eng::Vec2{U(-3, 3), U(-2, 1)}, v, 1.6);
            p.grav = 560;
            p.tam = TAM_GOTERON;
            p.c0 = color;
            p.c1 = oscura;
            p.suelo = suelo;
            p.mancha = true;
            p.rebotes = 1;  // lands as a puddle
        }
    }
}

void Efectos::astillas(eng::Vec2 pos, int dir, int n, eng::Color color) {
    if (!finito(pos) || !finito(color) || !_listo()) return;
    const double suelo = _suelo(pos);
    const int d = lado(dir);
    // A negative count gives no splinters instead of a loop bound below zero.
    const int cuantas = std::clamp(n, 0, TOPE_ASTILLAS);
    for (int i = 0; i < cuantas; ++i) {
        // From -1.5 to 0.3 radians: mostly upward, with the cosine still just above zero at the
        // steep end, so no splinter flies backward.
        const double ang = U(-1.1, 0.7) - 0.4;
        eng::Vec2 v = eng::Vec2{static_cast<float>(std::cos(ang)) * d, static_cast<float>(std::sin(ang))} * U(70, 190);
        // `lado` turned 0 into right, so the horizontal speed is rescaled by a factor from -1 to 1
        // to spread the splinters over both sides.
        if (dir == 0) v.x *= U(-1, 1);  // both ways
        Particula& p = _particula(P_ASTILLA, pos, v, U(0.5, 0.8));
        p.grav = 700;
        p.c0 = color;
        p.c1 = color.darkened(0.35f);
        p.suelo = suelo;
        p.rebotes = 1;
        // A random phase keeps splinters thrown together from moving in step.
        p.fase = U(0, eng::TAU);
    }
}

void Efectos::luz_anima(eng::Vec2 pos, int n) {
    if (!finito(pos) || !_listo()) return;
    const int cuantas = std::clamp(n, 0, TOPE_MOTAS);
    for (int i = 0; i < cuantas; ++i) {
        Particula& p = _particula(P_MOTA, pos + eng::Vec2{U(-6, 6), U(-6, 6)}, {0, -U(40, 90)}, U(0.6, 1.0));
        p.c0 = {0.85f, 0.97f, 1.0f, 0.95f};
        p.c1 = {0.55f, 0.8f, 1.0f, 0.0f};
        p.fase = U(0, eng::TAU);
        p.tam = i % 3 == 0 ? 2 : 1;
    }
}

void Efectos::anima(eng::Vec2 pos, eng::Color color, double escala) {
    if (!finito(pos) || !finito(color) || !finito(escala) || !_listo()) return;
    // Making room before the push keeps the queue within `TOPE_ANIMAS`; the oldest soul gives way
    // to the new one.
    if (static_cast<int>(_animas.size()) >= TOPE_ANIMAS) _animas.pop_front();
    Anima a;
    a.p = pos;
    // The starting column is stored apart from the position, so it survives when `p` changes.
    a.x0 = pos.x;
    a.c = color;
    // Zero or negative scales end up as 0.5, so a soul cannot shrink to nothing or flip.
    a.e = std::max(0.5, escala);
    a.f = U(0, eng::TAU);
    _animas.push_back(a);
}

void Efectos::impacto(eng::Vec2 pos, int dir, const std::string& material, double fuerza, eng::Color color,
                      int cantidad) {
    if (!finito(pos) || !finito(fuerza) || !finito(color) || !_listo()) return;
    golpe(pos, dir, fuerza >= 1);
    // Clamping before the cast keeps the table index within 0 to 2 for negative or huge forces. A
    // force of 0.9 gives 0, 1.7 gives 1 and 5 gives 2.
    const int f = static_cast<int>(std::clamp(fuerza, 0.0, 2.0));
    static constexpr int GOTAS[3] = {6, 10, 14};
    static constexpr int TROZOS[3] = {5, 8, 10};
    // A positive `cantidad` replaces the table for blood alone; splinters and motes still follow
    // the force.
    const int gotas = cantidad > 0 ? cantidad : GOTAS[f];
    // A fully transparent colour stands for "no colour given".
    const bool visible = color.a > 0;
    if (material == "hueso") {
        astillas(pos, dir, TROZOS[f], HUESO);
    } else if (material == "anima") {
        luz_anima(pos, TROZOS[f]);
        anillo(pos, 16, 0.2, {0.6f, 0.85f, 1.0f, 0.8f});
        // Spirits bleed just when given a visible colour other than the standard blood, so a call
        // that passes `SANGRE` shows no red on them.
        if (visible && !(color == SANGRE)) sangre(pos, dir, gotas, color);
    } else if (material == "fuego") {
        chispas(pos, FUEGO, 8);
        humo(pos, 2);
    } else if (material == "madera") {
        astillas(pos, dir, TROZOS[f], MADERA);
        polvo(pos, 3);
    } else {
        // Any material name not matched above bleeds, including an empty or misspelt one.
        sangre(pos, dir, gotas, visible ? color : SANGRE);
    }
}

void Efectos::chispas(eng::Vec2 pos, eng::Color color, int n, double vel) {
    if (!finito(pos) || !finito(color) || !finito(vel) || !_listo()) return;
    const float alto = std::max({color.r, color.g, color.b}), bajo = std::min({color.r, color.g, color.b});
    // The spread between channels relative to the brightest one. Black would divide by zero, hence
    // the guard.
    const float saturacion = alto > 0 ? (alto - bajo) / alto : 0.0f;
    // Grey stone gives falling grit instead of sparks.
    const bool apagado = alto < 0.72f || (saturacion < 0.12f && alto < 0.9f);
    const int cuantas = std::clamp(n, 0, TOPE_CHISPAS);
    for (int i = 0; i < cuantas; ++i) {
        const double ang = U(0, eng::TAU);
        // The vertical part runs from -1.25 to 0.35, so the burst goes all round but mostly
        // upward.
        const eng::Vec2 v = eng::Vec2{static_cast<float>(std::cos(ang)), static_cast<float>(0.8 * std::sin(ang) - 0.45)} *
                            static_cast<float>(vel * U(0.35, 1.0));
        if (apagado) {
            Particula& p = _particula(P_TROZO, pos + eng::Vec2{U(-3, 3), U(-3, 3)}, v, U(0.35, 0.6));
            p.grav = 520;
            p.tam = i % 2 == 0 ? 2 : 3;
            p.c0 = color;
            p.c1 = color.darkened(0.45f);
        } else {
            Particula& p = _particula(P_CHISPA, pos, v, U(0.2, 0.45));
            p.grav = 300;
            p.freno = 1.5;
            p.tam = i % 4 == 0 ? 2 : 1;
            p.c0 = color.lerp(eng::WHITE, 0.6f);
            p.c1 = color.darkened(0.25f);
        }
    }
}

void Efectos::polvo(eng::Vec2 pos, int n) {
    if (!finito(pos) || !_listo()) return;
    const int cuantas = std::clamp(n, 0, TOPE_POLVO);
    for (int i = 0; i < cuantas; ++i) {
        // Puffs alternate left and right so the dust parts to both sides; three puffs make two
        // left and one right.
        const float l = i % 2 == 0 ? -1.0f : 1.0f;
        Particula& p = _particula(P_POLVO, pos + eng::Vec2{U(-4, 4), -U(0, 2)}, {l * U(14, 46), -U(4, 26)}, U(0.28, 0.5));
        p.freno = 3.5;
        p.grav = -20;  // they drift up
        p.tam = U(1.6, 2.6);
        p.c0 = {0.86f, 0.8f, 0.7f, 0.75f};
        p.c1 = {0.7f, 0.66f, 0.6f, 0.0f};
    }
}

void Efectos::humo(eng::Vec2 pos, int n) {
    if (!finito(pos) || !_listo()) return;
    const int cuantas = std::clamp(n, 0, TOPE_HUMO);
    for (int i = 0; i < cuantas; ++i) {
        Particula& p = _particula(P_HUMO, pos + eng::Vec2{U(-5, 5), U(-4, 4)}, {U(-12, 12), -U(18, 44)}, U(0.6, 1.1));
        p.freno = 1.2;
        p.tam = U(2.4, 3.6);
        p.c0 = {0.42f, 0.4f, 0.45f, 0.6f};
        p.c1 = {0.2f, 0.19f, 0.24f, 0.0f};
    }
}

void Efectos::explosion(eng::Vec2 pos, double radio, eng::Color color) {
    if (!finito(pos) || !finito(radio) || !finito(color) || !_listo()) return;
    // The shapes, speeds and counts below derive from this clamped radius, so a zero or enormous
    // input still gives a bounded blast.
    const double r = std::clamp(radio, 4.0, 160.0);
    const float rf = static_cast<float>(r);
    // For a radius of 40 the flash disc grows from 18 to 34, while the main ring runs from 14 to
    // 50 and outlasts it.
    Figura& disco = _figura(F_DISCO, pos, 0.09, {1, 1, 0.9f});
    disco.r0 = 0.45 * r;
    disco.r1 = 0.85 * r;
    Figura& a = _figura(F_ANILLO, pos, 0.24, color.lerp(eng::WHITE, 0.25f));
    a.r0 = 0.35 * r;
    a.r1 = 1.25 * r;
    a.grosor = std::max(2.0, 0.16 * r);
    Figura& b = _figura(F_ANILLO, pos, 0.16, {1, 1, 0.92f});
    b.r0 = 0.2 * r;
    b.r1 = 0.8 * r;
    b.grosor = std::max(1.0, 0.08 * r);
    Figura& brillo = _figura(F_BRILLO, pos, 0.22, color.with_alpha(0.6f));
    brillo.r0 = 1.5 * r;
    brillo.r1 = 2.1 * r;

    // The count follows the size within limits: radius 4 gives 1 and is raised to 5, 20 gives 8,
    // and 40 gives 16, cut to 14.
    const int trozos = std::clamp(static_cast<int>(r / 2.4), 5, 14);
    for (int i = 0; i < trozos; ++i) {
        // Each piece gets a random angle inside its own slice of the circle, so the burst looks
        // irregular yet leaves no side empty. Eight pieces have 45 degrees each.
        const double ang = eng::TAU * (i + U(0, 1)) / trozos;
        // Taking 0.35 off y tilts the burst upward. Speed scales with the radius: at 40 the factor
        // lies between 120 and 300.
        const eng::Vec2 v = (polar(ang) - eng::Vec2{0, 0.35f}) * (rf * U(3, 7.5));
        Particula& p = _particula(P_TROZO, pos, v, U(0.3, 0.55));
        p.grav = 480;
        p.freno = 1;
        p.tam = i % 3 == 0 && r >= 20 ? 3 : 2;
        p.c0 = color.lerp({1, 1, 0.8f}, 0.5f);
        p.c1 = color.darkened(0.5f);
    }
    // Integer division: 5 pieces bring 2 sparks and 14 bring 7.
    for (int i = 0; i < trozos / 2; ++i) {
        Particula& p = _particula(P_CHISPA, pos, polar(U(0, eng::TAU)) * (rf * U(5, 10)), U(0.15, 0.3));
        p.freno = 3;
        p.c0 = eng::WHITE;
        p.c1 = color;
    }
    const int humos = std::clamp(static_cast<int>(r / 9), 1, 4);
    for (int i = 0; i < humos; ++i) {
        // The offset reaches 0.4 of the radius on each axis, so the smoke starts well inside the
        // blast.
        const eng::Vec2 donde = pos + eng::Vec2{U(-r, r), U(-r, r)} * 0.4f;
        Particula& p = _particula(P_HUMO, donde, {U(-10, 10), -U(14, 30)}, U(0.5, 0.9));
        p.tam = std::clamp(0.16 * r, 2.0, 5.0);
        p.freno = 1.4;
        p.c0 = {0.3f, 0.27f, 0.3f, 0.55f};
        p.c1 = {0.16f, 0.15f, 0.2f, 0.0f};
    }
    // Small blasts make no light, which leaves the lights to the bigger ones.
    if (r >= 12) {
        if (Luz* l = luz(mundo.get(), 3.2 * r, color.lerp(eng::WHITE, 0.3f), 1.1, pos)) {
            l->vida = 0.2;
            l->parpadeo = 0;
            l->prioridad = LUZ_EXPLOSION_PRIORIDAD;
        }
        // Runs after the priority is set, so the sharing out can take it into account.
        _repartir_luces();
    }
}
