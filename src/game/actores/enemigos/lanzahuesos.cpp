// The bone thrower: keeps the hero between CERCA and LEJOS, raises its arm as a warning and
// lobs a bone aimed to reach him in VUELO seconds. It draws its own drop.
#include <algorithm>

#include "actores/enemigos/lanzadores.h"
#include "fx/fx.h"

Lanzahuesos::Lanzahuesos() : azar(0x6c616e7a61ull ^ id()) {}

void Lanzahuesos::_config() {
    hp = 3;
    dano = 2;
    tam = {18, 44};
    vel = 45;
    peso = 1;
    color = {0.8f, 0.78f, 0.66f};
    anims({{"andar", {"en_lanzahuesos", 6, true, {1, 4, 5, 6}}},
           {"quieto", {"en_lanzahuesos", 1, false, {0}}},
           {"brazo", {"en_lanzahuesos", 1, false, {2}}},
           {"lanza", {"en_lanzahuesos", 1, false, {3}}}});
    cambiar("guarda");
}

void Lanzahuesos::_ia(double dt) {
    if (estado_ == "guarda") {
        if (!ve_jugador(VISTA, VISTA_Y)) {
            parar();
            anim("quieto");
            return;
        }
        mirar_jugador();
        timer -= dt;
        _guardar_distancia();
        if (timer <= eng::TIME_EPS && en_suelo()) {
            parar();
            cambiar("aviso");
            avisar();
            anim("brazo");
            sonar("hit", 1.25, 0.35);
        }
    } else if (estado_ == "aviso") {
        parar();
        mirar_jugador();
        if (pasado(AVISO)) {
            _lanzar();
            cambiar("lanzado");
            anim("lanza");
        }
    } else if (estado_ == "lanzado") {
        parar();
        if (pasado(LANZADO)) {
            timer = CADA - AVISO - LANZADO;
            cambiar("guarda");
        }
    }
}

// Backs off when too near, comes closer when too far, keeps facing the hero either way: the
// edge and wall probes look toward where it moves, not where it faces.
void Lanzahuesos::_guardar_distancia() {
    const double d = dist_jugador();
    const int mueve = d < CERCA ? -dir : (d > LEJOS ? dir : 0);
    if (mueve == 0 || !en_suelo()) {
        parar();
        anim("quieto");
        return;
    }
    const int mira = dir;
    dir = mueve;
    const bool bloqueado = bloqueado_delante();
    dir = mira;
    if (bloqueado) {
        parar();
        anim("quieto");
    } else {
        velocity.x = static_cast<float>(mueve * vel);
        anim("andar");
    }
}

void Lanzahuesos::_lanzar() {
    const eng::Vec2 desde = centro() + eng::Vec2{dir * 8.0f, -16};
    const eng::Vec2 j = jugador_pos();
    const double vx = std::clamp(static_cast<double>(j.x - desde.x), -ALCANCE_X, ALCANCE_X) / VUELO;
    const double vy = (j.y - desde.y - 0.5 * GRAV * VUELO * VUELO) / VUELO;
    disparar({{"pos", {desde.x, desde.y}}, {"vel", {vx, vy}}, {"grav", GRAV}, {"dmg", DANO_HUESO},
              {"dibujo", "hueso"}, {"rompible", true}, {"vida", 3.0}});
    sonar("machete", 0.8, 0.5);
}

// A hit during the warning loses the throw.
void Lanzahuesos::_al_recibir(int, int) {
    if (estado_ != "aviso") return;
    timer = TRAS_GOLPE;
    cambiar("guarda");
}

void Lanzahuesos::morir() {
    if (!vivo_) return;
    // Its own drop, never the level's draw; a drop given at creation stays.
    if (botin.empty()) {
        const double r = azar.randf();
        botin = r < 0.55 ? "fe" : (r < 0.7 ? "fe_grande" : "nada");
    }
    const eng::Vec2 c = centro();
    Enemigo::morir();
    if (Efectos* fx = Fx()) {
        fx->chispas(c, COLOR_CHISPA, 16, 170);
        fx->astillas(c - eng::Vec2{0, tam.y / 4}, 0, 12);
    }
}
