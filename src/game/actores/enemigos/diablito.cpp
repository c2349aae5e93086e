// The little devil: hops about, dodges the start of the hero's attacks, raises its maraca as a
// warning and throws it burning; the maraca leaves a patch of fire where it lands.
#include <algorithm>

#include "actores/enemigos/lanzadores.h"
#include "actores/jugador/jugador.h"

namespace {
// The dance of short hops is the home state, left for a dodge or for a warning followed by a
// throw. Two clocks drive it: timer counts toward the next throw only while dancing, and enfriar
// spaces the dodges and runs in all states. The constants here size the two probes that _saltar
// sends out before a hop.
constexpr float SONDA_SALTO = 34, SONDA_ARRIBA = 6, SONDA_ABAJO = 24, SONDA_PARED = 24, ALTO_PARED = 10;
}  // namespace

// Devils with different ids get different seeds, so a group does not dodge in unison.
Diablito::Diablito() : azar(0x646961626c6full ^ id()) {}

void Diablito::_config() {
    hp = 5;
    dano = 2;
    tam = {18, 34};
    vel = 55;
    peso = 1;
    color = {0.85f, 0.2f, 0.15f};
    anims({{"baile", {"en_diablito", 6, true, {0, 4, 1, 5}}},
           {"arriba", {"en_diablito", 1, false, {2}}},
           {"lanza", {"en_diablito", 1, false, {3}}}});
    cambiar("baila");
}

bool Diablito::_heroe_ataca() const {
    const Jugador* j = heroe();
    return j && j->atacando();
}

void Diablito::_ia(double dt) {
    enfriar -= dt;
    const bool ataca = _heroe_ataca();
    const bool fresco = ataca && !atacaba;
    // Updated in all states, not just the dance; otherwise an attack begun during a throw would
    // look new when the dance resumes.
    atacaba = ataca;
    if (estado_ == "baila") {
        anim("baile");
        timer -= dt;
        if (en_suelo()) {
            parar();
            if (t > SALTA_TRAS) _saltar();
        }
        // The draw comes last, so a number is used only when the other conditions hold. fresco
        // lasts one step, so an attack gets at most one chance of 0.4.
        if (fresco && enfriar <= 0 && en_suelo() && dist_jugador() < CERCA && azar.randf() < ESQUIVA_PROB) {
            enfriar = ESQUIVA_CADA;
            invulnerable = true;
            mirar_jugador();
            // Facing right, it leaps at {-150, -230}: up and away from the hero.
            velocity = {static_cast<float>(-dir * ESQUIVA.x), ESQUIVA.y};
            cambiar("esquiva");
        } else if (timer <= eng::TIME_EPS && en_suelo() && ve_jugador(VISTA, VISTA_Y)) {
            mirar_jugador();
            parar();
            cambiar("aviso");
            avisar();
            anim("arriba");
            sonar("hit", 1.6, 0.4);
        }
    } else if (estado_ == "esquiva") {
        anim("baile");
        if (t > ESQUIVA_INVUL) invulnerable = false;
        // Just after takeoff it may still count as grounded, hence ESQUIVA_MIN. Landing before
        // ESQUIVA_INVUL also ends the invulnerability, which must not leak into the dance.
        if (en_suelo() && t > ESQUIVA_MIN) {
            invulnerable = false;
            parar();
            cambiar("baila");
        }
    } else if (estado_ == "aviso") {
        parar();
        mirar_jugador();
        if (pasado(AVISO)) {
            _lanzar();
            cambiar("lanza");
            anim("lanza");
        }
    } else if (estado_ == "lanza") {
        parar();
        if (pasado(LANZA)) {
            timer = CADA_MARACA;
            cambiar("baila");
        }
    }
}

void Diablito::_saltar() {
    // The state does not change for a hop, so t is restarted by hand; SALTA_TRAS is thus counted
    // from takeoff. Without it the devil would hop again on any grounded step.
    t = 0;
    ++saltos;
    const bool ve = ve_jugador(VISTA, VISTA_Y);
    int d = ve ? lado_jugador() : dir;
    // Hops 3, 6, 9 and so on go the other way, so it does not simply close in on him.
    if (saltos % 3 == 0) d = -d;
    const float x = position.x + d * SONDA_SALTO;
    const bool sin_suelo = !_rayo({x, position.y - SONDA_ARRIBA}, {x, position.y + SONDA_ABAJO}, MASCARA_ANDA);
    const float yp = position.y - ALTO_PARED;
    const bool pared = _rayo({position.x, yp}, {position.x + d * SONDA_PARED, yp}, MASCARA_TERRENO).has_value();
    if (sin_suelo || pared) d = -d;
    dir = d;
    velocity = {static_cast<float>(dir * SALTO_X * vel), static_cast<float>(SALTO_VY)};
    // Must follow the velocity, which uses dir as the hop's direction; turning first would send a
    // backward hop toward the hero.
    if (ve) mirar_jugador();
}

void Diablito::_lanzar() {
    const eng::Vec2 desde = centro() + eng::Vec2{dir * 6.0f, -14};
    // Only the horizontal distance is aimed: 90 px gives 100, and the cap is about 244. The rise
    // is fixed, and after VUELO the maraca is back near launch height: -260 * 0.9 + 0.5 * 560 *
    // 0.81 is about -7.
    const double vx = std::clamp(static_cast<double>(jugador_pos().x - position.x), -ALCANCE_X, ALCANCE_X) / VUELO;
    disparar({{"pos", {desde.x, desde.y}}, {"vel", {vx, VY_MARACA}}, {"grav", GRAV}, {"dmg", 2}, {"dibujo", "maraca"},
              {"vida", 3.0}, {"al_morir", "llama"}, {"llama_dura", 1.2}, {"luz", true}});
    sonar("machete", 0.8, 0.5);
}

// A hit during the warning loses the throw.
void Diablito::_al_recibir(int, int) {
    if (estado_ != "aviso") return;
    timer = TRAS_GOLPE;
    cambiar("baila");
}
