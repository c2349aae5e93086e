// The buried corpse: hidden and untouchable under the ground until the hero comes near, then
// rises for EMERGE seconds (its tell) and walks after him.
#include <algorithm>
#include <cmath>

#include "actores/enemigos/suelo.h"
#include "fx/fx.h"
#include "nivel/nivel.h"

// The corpse goes one way through enterrado, saliendo and camina; no branch leads back. It starts
// invulnerable, harmless to touch and with its sprite hidden. The sprite returns when the rise
// begins, but vulnerability and contact damage only when it ends, so during the rise it neither
// hurts nor is hurt by touch.
void Cadaver::_config() {
    hp = 6;
    dano = 3;
    tam = {20, 44};
    vel = 22;
    peso = 0.4;
    color = {0.45f, 0.5f, 0.38f};
    invulnerable = true;
    contacto = false;
    anims({{"saliendo", {"en_cadaver", 1, false, {0}}}, {"andar", {"en_cadaver", 4, true, {1, 2, 3, 4}}}});
    cambiar("enterrado");
}

void Cadaver::_preparado() {
    if (spr) spr->visible = false;
}

void Cadaver::_ia(double) {
    if (estado_ == "enterrado") {
        parar();
        // Both limits must hold: a hero at distance 100 but 95 px higher or lower leaves it
        // buried, as DESPIERTA_Y is 90. sale_ya skips both.
        const bool cerca = dist_jugador() < DESPIERTA && std::abs(jugador_pos().y - centro().y) <= DESPIERTA_Y;
        if (sale_ya || cerca) {
            cambiar("saliendo");
            avisar();
            anim("saliendo", true);
            if (spr) {
                spr->visible = true;
                spr->scale = {1, ESCALA_ENTERRADO};
            }
            if (Efectos* fx = Fx()) {
                fx->humo(position, 3);
                fx->polvo(position, 6);
            }
            if (Nivel* n = nivel_()) n->sacudir(1.0, 0.1);
            sonar("land", 0.6, 1);
        }
    } else if (estado_ == "saliendo") {
        parar();
        mirar_jugador();
        // Halfway, at t = 0.35, the height is 0.2 + 0.8 * 0.5 = 0.6. The min keeps a late step
        // from stretching the sprite beyond 1.
        if (spr) spr->scale.y = ESCALA_ENTERRADO + (1 - ESCALA_ENTERRADO) * static_cast<float>(std::min(t / EMERGE, 1.0));
        if (pasado(EMERGE)) {
            if (spr) spr->scale = {1, 1};
            if (Efectos* fx = Fx()) fx->polvo(position, 3);
            invulnerable = false;
            contacto = true;
            cambiar("camina");
            anim("andar");
        }
    } else if (estado_ == "camina") {
        mirar_jugador();
        anim("andar");
        if (bloqueado_delante()) parar();
        else andar();
    }
}
