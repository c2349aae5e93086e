// The automatic player's movement model: the hero's own rules stepped over the room's tile map
// and its moving platforms, to foresee where a walk, a jump, a fall, a hop or the end of a
// ring pull would leave him, whether he would die on the way, and whether a landing is a pit
// with no way out.
//
// It follows the hero step for step: semi-implicit Euler at the hero's own physics step (speeds
// first, then the move), the run and air rules of his constants, his 14 x 44 body (a hair
// narrower and shorter for terrain, so that touching is not colliding), moves that stop in
// contact with walls and ceilings, the corner slip while rising, one-way tops crossed going
// down, the platform's motion carried and its velocity added on leaving it, and the pull's
// stop 2 to 12 px short of the ring. The mover, the route planner and the fights ask it.
#pragma once

#include <limits>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/vec2.h"
#include "piloto/terreno.h"

namespace piloto {

// The hero's movement constants, copied from his component at start-up.
struct Constantes {
    double VEL = 150;
    double ACEL_SUELO = 1600;
    double ACEL_AIRE = 1100;
    double FRENO_SUELO = 2200;
    double ARRASTRE_AIRE = 240;
    double V_SALTO = -400;
    double GRAVEDAD = 980;
    double CAIDA_MAX = 560;
};
// The hero's values.
Constantes constantes_del_heroe();

// A moving platform as the model sees it.
struct PlataformaModelo {
    eng::Vec2 base;  // centre at rest
    double t = 0;    // its clock now
    double a = 0;    // amplitude, px
    double p = 6;    // period, s (at least 0.5)
    bool v = false;  // moves along y
};

// Where a simulation ends.
struct Resultado {
    bool ok = false;
    double x = 0, y = 0;    // the feet
    double vx = 0, vy = 0;  // the velocity there
    bool muro = false;      // a wall right ahead in the held direction in the last step
    double t = 0;           // the start offset plus the simulated time
    bool plat = false;      // standing on a moving platform
    eng::Vec2 pos() const { return {static_cast<float>(x), static_cast<float>(y)}; }
};

// The landing after a ring pull.
struct ResultadoJalon {
    bool ok = false;
    double x = 0, y = 0;
    bool brinco = false;  // it needs the hop at the top
};

class Modelo {
public:
    static constexpr double DT = 1.0 / 60;     // the step at the normal game speed
    static constexpr double V_BRINCO = -350;    // a double jump or the hop after a pull
    static constexpr double JALON_SALIDA = 240;
    static constexpr double JALON_SUBIDA = -170;
    static constexpr double JALON_AGARRE = 30;
    static constexpr double JALON_VEL = 600;    // the hero's pull speed and its stop distance
    static constexpr double JALON_LLEGADA = 12;
    static constexpr double MEDIO_ANCHO = 6.9;  // terrain box: x +- 6.9, from 43.9 to 0.5 above the feet
    static constexpr double ALTO = 43.9, PIE = 0.5;
    static constexpr double MUERTE_BAJO = 40;   // px below the map where a fall is death
    static constexpr double PLAT_MEDIO = 38;    // px from a platform's centre that still stand on it
    static constexpr double PLAT_ATERRIZA = 37;
    static constexpr double PLAT_ALTO = 6;      // its top above its centre
    static constexpr int ESQUINA = 5;           // px of the corner slip

    Constantes k;
    double dt = DT;  // the hero's physics step (1/60 s times the game speed)
    const Terreno* m = nullptr;
    std::vector<PlataformaModelo> plats;
    double meta_x = std::numeric_limits<double>::infinity();  // the goal's x, for the pit test

    Resultado sim(eng::Vec2 p, eng::Vec2 v, int d, double dur, bool salto, double t0 = 0.0) const;

    // ---- terrain ----
    bool choca(double x, double y) const;
    // The top of the first row crossed going down from y0 to y1 that holds ground under the
    // body, or infinity; with x0, the body moves from x0 to x over the same step.
    double apoyo_cruzado(double x, double y0, double y1, std::optional<double> x0 = std::nullopt) const;
    bool peligro(double x, double y) const;
    bool apoyo_seguro(double x, double y) const;

    // ---- platforms ----
    eng::Vec2 pos_plat(int i, double tau) const;
    eng::Vec2 vel_plat(int i, double tau) const;
    int plat_bajo(eng::Vec2 p, double tau = 0.0) const;

    // ---- tests over simulations ----
    bool trampa(eng::Vec2 p, const Resultado& anda, int ir) const;
    bool salto_mejor(eng::Vec2 p, eng::Vec2 v, int ir, const Resultado& ahora) const;

    // ---- ring pulls ----
    // Where the feet are when the pull to the ring at q ends, and the velocity he leaves with.
    std::pair<eng::Vec2, eng::Vec2> llegada(eng::Vec2 p, eng::Vec2 q) const;
    ResultadoJalon sim_jalon(eng::Vec2 p, eng::Vec2 q, int ir) const;
    Resultado sim_brinco(eng::Vec2 a, eng::Vec2 v, int ir, double t0 = 0.0) const;

    // No solid cell on the straight line between two points (the end points not tested).
    bool rayo_libre(eng::Vec2 a, eng::Vec2 b) const;

private:
    bool solido(int cx, int cy) const;
    std::string simbolo(int cx, int cy) const;
};

}  // namespace piloto
