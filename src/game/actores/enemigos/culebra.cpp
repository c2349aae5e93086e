// The snake: crawls, coils as a warning, then bites when the hero is close or spits venom.
#include <algorithm>
#include <cmath>

#include "actores/enemigos/suelo.h"

// A crawl leads to a coiled warning and then to a bite or a spit, both ending in _fin_ataque,
// which sets the cooldown enfriar and resumes the crawl. The cooldown runs down in all states but
// is consulted only while crawling.
void Culebra::_config() {
    hp = 3;
    dano = 2;
    tam = {30, 14};
    vel = 35;
    peso = 1;
    color = {0.4f, 0.6f, 0.2f};
    anims({{"reptar", {"en_culebra", 5, true, {0, 1, 4, 5}}},
           {"enroscada", {"en_culebra", 1, false, {2}}},
           {"ataque", {"en_culebra", 1, false, {3}}}});
    cambiar("repta");
}

void Culebra::_ia(double dt) {
    enfriar = std::max(0.0, enfriar - dt);
    if (estado_ == "repta") {
        anim("reptar");
        girar_en_bordes();
        andar();
        if (enfriar <= 0 && en_suelo() && ve_jugador(VISTA, VISTA_Y)) {
            mirar_jugador();
            parar();
            // Remembered through the warning, so a hero who was near when it coiled is bitten at
            // even if he backs off; one who comes near later is caught by the second test.
            morder = dist_jugador() < MUERDE;
            cambiar("aviso");
            avisar();
            anim("enroscada");
            sonar("hit", 1.8, 0.3);
        }
    } else if (estado_ == "aviso") {
        parar();
        mirar_jugador();
        if (pasado(AVISO)) {
            const bool muerde = morder || dist_jugador() < MUERDE;
            // Cleared for each attack, or one bite that landed would disarm the later ones.
            mordisco_acerto = false;
            anim("ataque");
            if (muerde) {
                velocity.x = static_cast<float>(dir * 120);
                cambiar("muerde");
            } else {
                _escupir();
                cambiar("escupe");
            }
        }
    } else if (estado_ == "muerde") {
        if (!mordisco_acerto && t < 0.18)
            mordisco_acerto = herir_zona(zona_delante(ZONA_MORDISCO.x, ZONA_MORDISCO.y), DANO_MORDISCO);
        // The lunge at 120 covers about 14 px in 0.12 s; the zone can still hurt until 0.18, from
        // a standstill.
        if (pasado(0.12)) parar();
        if (pasado(0.35)) _fin_ataque();
    } else if (estado_ == "escupe") {
        parar();
        if (pasado(0.4)) _fin_ataque();
    }
}

void Culebra::_fin_ataque() {
    enfriar = ENFRIA;
    cambiar("repta");
}

void Culebra::_escupir() {
    const eng::Vec2 d = jugador_pos() - centro();
    const eng::Vec2 desde = centro() + eng::Vec2{dir * 12.0f, -4};
    // A hero 45 px away gives 50, raised to 80; 135 px gives 150; beyond 171 px the cap of 190
    // holds. The sign comes from dir, turned toward him in the same step.
    const double vx = std::clamp(std::abs(d.x) / 0.9, 80.0, 190.0) * dir;
    // The result stays between -110 (hero 80 px or more above) and -50 (40 px or more below), so
    // the venom always leaves upward.
    const double vy = -70 + 0.5 * std::clamp(static_cast<double>(d.y), -80.0, 40.0);
    disparar({{"pos", {desde.x, desde.y}}, {"vel", {vx, vy}}, {"grav", 140}, {"dmg", 2},
              {"dibujo", "veneno"}, {"vida", 2.5}});
}

// A hit during the warning loses the attack and waits a little before the next.
void Culebra::_al_recibir(int, int) {
    if (estado_ != "aviso") return;
    enfriar = ENFRIA_GOLPE;
    cambiar("repta");
}
