// The skeleton swordsman: patrols, gives chase, warns, slashes and recovers.
#include <algorithm>
#include <cmath>

#include "actores/enemigos/suelo.h"
#include "fx/fx.h"

// Patrol gives way to a chase, and from there warning, slash and recovery loop back to the chase,
// which alone decides that the hero is lost. sale_ya starts the chase unseen and keeps it from
// being given up.
void Esqueleto::_config() {
    hp = 4;
    dano = 2;
    tam = {18, 44};
    vel = 40;
    peso = 1;
    color = {0.86f, 0.82f, 0.68f};
    anims({{"andar", {"en_esqueleto", 6, true, {3, 4, 5, 6}}},
           {"quieto", {"en_esqueleto", 1, false, {0}}},
           {"tajo", {"en_esqueleto", 14, false, {1, 2}}}});
    cambiar("patrulla");
}

void Esqueleto::_ia(double) {
    const eng::Vec2 j = jugador_pos();
    if (estado_ == "patrulla") {
        anim("andar");
        girar_en_bordes();
        andar();
        if (sale_ya || ve_jugador(VISTA, VISTA_Y)) cambiar("persigue");
    } else if (estado_ == "persigue") {
        mirar_jugador();
        const double bajo = j.y - centro().y;
        // He is noticed within 170 px but lost only outside 255, which stops it from flickering
        // between the two states at the edge of its sight.
        if (!sale_ya && !ve_jugador(PIERDE, PIERDE_Y) && t > PIERDE_T) {
            cambiar("patrulla");
        } else if (en_suelo() && dist_jugador() <= ALCANCE && std::abs(bajo) <= ALCANCE_Y) {
            cambiar("aviso");
            avisar();
            parar();
            anim("quieto");
            sonar("machete", 0.6, 0.5);
        } else if (hay_pared() || (hay_borde() && !(sale_ya && bajo > BAJA_TRAS))) {
            parar();
            anim("quieto");
        } else {
            andar(1.5 * vel);
            anim("andar");
        }
    } else if (estado_ == "aviso") {
        parar();
        // The extra wait applies until a first slash is made. A warning broken by a hit does not
        // raise tajos, so the next one is long again.
        if (pasado(AVISO + (tajos == 0 ? espera_primer_golpe : 0.0))) {
            ++tajos;
            cambiar("tajo");
            tajo_acerto = false;
            anim("tajo", true);
            // The hero may have stepped back during the warning; beyond 30 px it lunges, about 18
            // px before TAJO_FRENA stops it.
            if (dist_jugador() > ESTOCADA_DESDE) andar(ESTOCADA);
            else parar();
            sonar("machete", 1.3, 0.6);
            if (Efectos* fx = Fx()) fx->arco(centro() + eng::Vec2{dir * 16.0f, 0}, dir, "h", COLOR_ARCO);
        }
    } else if (estado_ == "tajo") {
        // The flag limits a slash to one hit, and a miss is retried until TAJO_HIERE.
        if (!tajo_acerto && t < TAJO_HIERE) tajo_acerto = herir_zona(zona_delante(ZONA.x, ZONA.y), DANO_TAJO);
        if (pasado(TAJO_FRENA)) parar();
        if (pasado(TAJO_DURA)) {
            cambiar("recupera");
            anim("quieto");
        }
    } else if (estado_ == "recupera") {
        parar();
        // Slash and warning count toward entre_golpes: 1.5 leaves 1.5 - 0.3 - 0.35 = 0.85 to rest,
        // while 1.0 leaves 0.35, raised to 0.45.
        if (pasado(std::max(RECUPERA_MIN, entre_golpes - TAJO_DURA - AVISO))) cambiar("persigue");
    }
}

// A hit during the warning loses the slash.
void Esqueleto::_al_recibir(int, int) {
    if (estado_ == "aviso") cambiar("recupera");
}
