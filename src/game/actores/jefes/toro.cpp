// The summoned bull: warning at its entry edge, the charge across the arena, the passing shake.
#include "actores/jefes/toro.h"

#include <cmath>

#include "actores/componentes_actor.h"
#include "actores/enemigo.h"
#include "actores/jugador/jugador.h"
#include "engine/math/mathf.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "sonido/snd.h"
#include "ui/anim.h"

namespace {
constexpr eng::Color COLOR_FALTA{0.12f, 0.1f, 0.12f};
constexpr eng::Color ROJO_AVISO{1.0f, 0.45f, 0.4f};
// Red fills the first half of each 0.16 s period, so the 0.6 s warning shows four red flashes, the
// last from 0.48 to 0.56 s.
constexpr double PARPADEO = 0.16, ENCENDIDO = 0.08;
constexpr double PASOS_POR_SEG = 12;  // gallop frames a second
constexpr float POLVO_ORILLA = 14;    // px inside the camera edge the off-screen dust rises
}  // namespace

// The position is the middle of the feet: the box reaches 45 px to each side and 56 px up.
eng::Rect2 Toro::caja() const { return {position.x - TAM.x / 2, position.y - TAM.y, TAM.x, TAM.y}; }

void Toro::_enter_tree() {
    if (!spr) {
        spr = add_child(Enemigo::crear_sprite());
        spr->configurar({{"toro", FilaAnim{"jefe_toro", 1, true, {}}}}, true, COLOR_FALTA, TAM);
        spr->reproducir("toro", true);
    }
    // A lying bull keeps the position and dir its creator gave it and needs no arena; this state
    // also makes every physics step return at once.
    if (echado) {
        _estado = "echado";
        spr->fijar_cuadro(0);
        spr->mirar(dir);
        return;
    }
    dir = desde_izquierda ? 1 : -1;
    position = {static_cast<float>(desde_izquierda ? arena.left() + ENTRA : arena.right() - ENTRA),
                static_cast<float>(suelo_y)};
    // With an arena from 0 to 640, a bull from the left starts at 49 and ends at 730; one from the
    // right runs from 591 to -90.
    _x_fin = desde_izquierda ? arena.right() + SALE : arena.left() - SALE;
    spr->mirar(dir);
    spr->fijar_cuadro(3);
    Snd().sfx("boss_roar", 0.6, 0.8);
    if (Efectos* fx = Fx()) fx->humo(position - eng::Vec2{0, 28}, 5);
}

void Toro::_physics_process(double dt) {
    if (_se_fue || _estado == "echado") return;
    Nivel* n = dynamic_cast<Nivel*>(nivel.get());
    // Returning before the clock advances makes a freeze hold the warning and the charge alike.
    if (n && n->congelado()) return;
    const auto* boss = dynamic_cast<const JefeNivel*>(jefe.get());
    // The null test comes first because the next one dereferences the handle's node.
    if (!boss || jefe.get()->is_queued_for_deletion() || !boss->vivo()) {
        _irse();
        return;
    }
    _t += dt;
    if (_estado == "aviso") _paso_aviso(dt);
    else _paso_carga(dt);
}

void Toro::_irse() {
    _se_fue = true;
    if (Efectos* fx = Fx()) fx->humo(position - eng::Vec2{0, 24}, 4);
    queue_free();
}

void Toro::_paso_aviso(double dt) {
    const bool rojo = eng::fposmod(_t + eng::TIME_EPS, PARPADEO) < ENCENDIDO;
    spr->self_modulate = rojo ? ROJO_AVISO : eng::WHITE;
    Nivel* n = dynamic_cast<Nivel*>(nivel.get());
    _polvo -= dt;
    // Adding the interval instead of setting it carries the overshoot over, so the puffs keep
    // their average pace.
    if (_polvo <= eng::TIME_EPS) {
        _polvo += POLVO_AVISO;
        eng::Vec2 p{position.x - static_cast<float>(dir) * 30, static_cast<float>(suelo_y)};
        // Off screen, the dust rises at the camera's edge it will come through, so the player
        // sees where it comes from.
        if (n && !n->en_pantalla(position, 0)) {
            const eng::Rect2 cam = n->camara_rect();
            p.x = dir > 0 ? cam.left() + POLVO_ORILLA : cam.right() - POLVO_ORILLA;
        }
        if (Efectos* fx = Fx()) fx->polvo(p, 3);
    }
    if (!_retumbo && eng::time_reached(_t, RETUMBO_EN)) {
        _retumbo = true;
        if (n) n->sacudir(1.5, 0.4);
    }
    if (eng::time_reached(_t, AVISO)) {
        _estado = "carga";
        // The gallop frames count from this clock, and the zeroed dust timer gives a puff on the
        // first charge step.
        _t = 0;
        _polvo = 0;
        spr->self_modulate = eng::WHITE;
        Snd().sfx("boss_roar", 0.8, 0.9);
    }
}

void Toro::_paso_carga(double dt) {
    position.x += static_cast<float>(dir * VEL * dt);
    // Alternates frames 1 and 2: at 0.1 s, floor(1.2) is 1, which gives frame 2.
    spr->fijar_cuadro(1 + static_cast<int>(std::floor(_t * PASOS_POR_SEG + eng::TIME_EPS)) % 2);
    if (Nivel* n = dynamic_cast<Nivel*>(nivel.get())) n->herir_jugador(caja(), DANO, position.x - dir * 40.0);
    _polvo -= dt;
    if (_polvo <= eng::TIME_EPS) {
        _polvo += POLVO_CARGA;
        if (Efectos* fx = Fx()) fx->polvo({position.x - static_cast<float>(dir) * 40, static_cast<float>(suelo_y)}, 2);
    }
    _mirar_paso();
    if (dir > 0 ? position.x >= _x_fin : position.x <= _x_fin) {
        _se_fue = true;
        queue_free();
    }
}

// The moment the bull runs past the hero (over a dash or a jump) the ground shakes under him.
void Toro::_mirar_paso() {
    Nivel* n = dynamic_cast<Nivel*>(nivel.get());
    const Jugador* j = n ? n->jugador.get() : nullptr;
    if (!j) return;
    const int lado = j->position.x >= position.x ? 1 : -1;
    // Zero means no side noted yet, so the first charge step only records one. With the hero at
    // 300, a bull going from 298 to 303 flips the side from 1 to -1 and shakes; a hero who
    // overtakes it again sets off another shake.
    if (_lado_j != 0 && lado != _lado_j) {
        n->sacudir(4.0, 0.25);
        if (Efectos* fx = Fx()) {
            fx->polvo({j->position.x, static_cast<float>(suelo_y)}, 6);
            fx->vibrar(50);
        }
    }
    _lado_j = lado;
}
