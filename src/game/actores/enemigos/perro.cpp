// The dog: lies in wait, runs at the hero, warns with a growl and leaps when there is ground
// to land on; its leap hurts only by contact.
#include "actores/enemigos/suelo.h"
#include "engine/math/mathf.h"
#include "fx/fx.h"

// From its wait the dog runs, warns and leaps, then slides and runs again; only the run can fall
// back to waiting. The slide is the common exit for a landing, a leap that lasts too long and a
// leap refused for lack of ground.
void Perro::_config() {
    hp = 3;
    dano = 2;
    tam = {30, 22};
    vel = CORRE;
    peso = 1;
    color = {0.35f, 0.27f, 0.2f};
    anims({{"correr", {"en_perro", 11, true, {1, 2, 4, 5, 6, 7}}},
           {"quieto", {"en_perro", 1, false, {0}}},
           {"salto", {"en_perro", 1, false, {3}}}});
    cambiar("acecha");
}

void Perro::_ia(double dt) {
    if (estado_ == "acecha") {
        parar();
        anim("quieto");
        if (ve_jugador(VISTA, VISTA_Y)) cambiar("corre");
    } else if (estado_ == "corre") {
        mirar_jugador();
        // Sight starts the run within 260 px but ends it only outside 390, so a hero near the
        // limit does not make it stop and start.
        if (!ve_jugador(PIERDE, PIERDE_Y) && t > PIERDE_T) {
            cambiar("acecha");
        } else if (en_suelo() && dist_jugador() < SALTA_A) {
            parar();
            cambiar("aviso");
            avisar();
            anim("quieto");
            sonar("boss_roar", 2.0, 0.25);
        } else if (bloqueado_delante()) {
            parar();
            anim("quieto");
        } else {
            andar(vel);
            anim("correr");
        }
    } else if (estado_ == "aviso") {
        parar();
        mirar_jugador();
        // A dog that is off the ground when the warning ends keeps warning until it lands, since
        // the leap needs footing.
        if (pasado(AVISO) && en_suelo()) {
            const float x = position.x + static_cast<float>(dir * SONDA_ADELANTE);
            // Looks for ground 100 px ahead, from 30 px above position to 34 below. A deeper drop
            // counts as no ground, and the dog stays on its side.
            const bool suelo = _rayo({x, position.y - static_cast<float>(SONDA_ARRIBA)},
                                     {x, position.y + static_cast<float>(SONDA_ABAJO)}, MASCARA_ANDA)
                                   .has_value();
            if (!suelo) {
                cambiar("derrapa");
                anim("quieto");
            } else {
                velocity = {static_cast<float>(dir * SALTO.x), SALTO.y};
                cambiar("salta");
                anim("salto");
            }
        }
    } else if (estado_ == "salta") {
        // The first 0.1 s is ignored because it may still count as grounded at takeoff. SALTO_MAX
        // ends a leap that finds no floor.
        if ((t > 0.1 && en_suelo()) || t > SALTO_MAX) {
            cambiar("derrapa");
            anim("quieto");
            if (Efectos* fx = Fx()) fx->humo(position, 2);
        }
    } else if (estado_ == "derrapa") {
        // Landing at 190, it loses 420 * 0.4 = 168 during the slide and has about 22 left when the
        // run takes over.
        velocity.x = static_cast<float>(eng::move_toward(velocity.x, 0, DERRAPE * dt));
        if (bloqueado_delante()) parar();
        if (pasado(DERRAPA_DURA)) {
            mirar_jugador();
            cambiar("corre");
        }
    }
}
