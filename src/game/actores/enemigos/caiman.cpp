// The caiman: crawls, opens its jaws as a warning and charges with a biting lunge.
#include "actores/enemigos/suelo.h"
#include "fx/fx.h"

// Four states follow in a ring: crawl, warning, charge, rest. The hero is looked for only while
// crawling, and the facing taken at that moment is kept to the end of the charge, so he can get
// behind it by jumping over.
void Caiman::_config() {
    hp = 7;
    dano = 3;
    tam = {60, 22};
    vel = 25;
    peso = 0.3;
    color = {0.3f, 0.42f, 0.22f};
    anims({{"reptar", {"en_caiman", 6, true, {0, 1, 4, 5, 6, 7}}},
           {"fauces", {"en_caiman", 1, false, {2}}},
           {"mordisco", {"en_caiman", 1, false, {3}}},
           {"quieto", {"en_caiman", 1, false, {0}}}});
    cambiar("repta");
}

void Caiman::_ia(double) {
    if (estado_ == "repta") {
        anim("reptar");
        girar_en_bordes();
        andar();
        if (en_suelo() && ve_jugador(ALCANCE, ALCANCE_Y)) {
            mirar_jugador();
            parar();
            cambiar("aviso");
            avisar();
            anim("fauces");
            sonar("hit", 0.6, 0.5);
        }
    } else if (estado_ == "aviso") {
        parar();
        if (pasado(AVISO)) {
            cambiar("embiste");
            anim("mordisco");
            if (Efectos* fx = Fx()) fx->humo(position + eng::Vec2{-dir * 24.0f, -4}, 2);
        }
    } else if (estado_ == "embiste") {
        // A blocked charge stands still but keeps biting, and still lasts DURA_EMBISTE.
        if (bloqueado_delante()) parar();
        else andar(VEL_EMBISTE);
        // The zone measures 60 / 2 + 10 = 40 by 22 and is tested on each step of the charge, the
        // last one included.
        herir_zona(zona_delante(tam.x / 2 + 10, tam.y), DANO_EMBISTE);
        if (pasado(DURA_EMBISTE)) {
            cambiar("descansa");
            anim("quieto");
        }
    } else if (estado_ == "descansa") {
        parar();
        if (pasado(DESCANSA)) cambiar("repta");
    }
}
