// The vulture: circles above the hero, hangs still as a warning, dives at him and climbs back.
#include <cmath>

#include "actores/enemigos/aire.h"
#include "engine/math/mathf.h"
#include "engine/util/rng.h"

Zamuro::Zamuro() : angulo(eng::Rng::global().randf_range(0, eng::TAU)) {}

void Zamuro::_config() {
    vuela_ = true;
    hp = 2;
    dano = 2;
    tam = {28, 18};
    vel = 95;
    peso = 1;
    color = {0.3f, 0.25f, 0.36f};
    anims({{"aleteo", {"en_zamuro", 9, true, {0, 1, 2, 1}}},
           {"alto", {"en_zamuro", 1, false, {0}}},
           {"picada", {"en_zamuro", 1, false, {3}}}});
    cambiar("planea");
}

// Faces the way it flies, once it flies at all.
void Zamuro::_mirar_vuelo() {
    if (std::abs(velocity.x) > 10) dir = velocity.x > 0 ? 1 : -1;
}

void Zamuro::_ia(double dt) {
    const eng::Vec2 j = jugador_pos();
    if (estado_ == "planea") {
        angulo += 1.7 * dt;
        descanso -= dt;
        const eng::Vec2 meta = j + eng::Vec2{static_cast<float>(std::cos(angulo) * RADIO),
                                             static_cast<float>(-ALTURA + std::sin(2 * angulo) * 10)};
        volar_hacia(meta, vel, dt, 4);
        _mirar_vuelo();
        const double bajo = j.y - position.y;
        if (descanso <= eng::TIME_EPS && std::abs(j.x - position.x) <= VENTANA && bajo > BAJO_MIN && bajo < BAJO_MAX) {
            cambiar("aviso");
            avisar();
            anim("alto");
            sonar("whistle", 1.6, 0.3);
        }
    } else if (estado_ == "aviso") {
        acercar_vel({0, -30}, 500, dt);
        mirar_jugador();
        if (pasado(AVISO)) {
            meta_y = j.y;
            // A hero right on it gives no direction: the dive then holds still until it ends.
            vel_picada = (j - position).normalized() * static_cast<float>(VEL_PICADA);
            dir = vel_picada.x >= 0 ? 1 : -1;
            cambiar("picada");
            anim("picada");
        }
    } else if (estado_ == "picada") {
        velocity = vel_picada;
        if (position.y >= meta_y - 4 || t > 0.9) {
            cambiar("remonta");
            anim("aleteo");
        }
    } else if (estado_ == "remonta") {
        const double lado = vel_picada.x > 0 ? 1 : (vel_picada.x < 0 ? -1 : 0);
        velocity.x = static_cast<float>(eng::move_toward(velocity.x, lado * 90, 500 * dt));
        velocity.y = static_cast<float>(eng::move_toward(velocity.y, -170, 1100 * dt));
        _mirar_vuelo();
        if (position.y <= j.y - ALTURA + 12 || t > 1.1) {
            descanso = 1.3;
            cambiar("planea");
        }
    }
}

// A hit while it warns or dives makes it pull up at once.
void Zamuro::_al_recibir(int, int) {
    if (estado_ == "aviso" || estado_ == "picada") {
        cambiar("remonta");
        anim("aleteo");
    }
}
