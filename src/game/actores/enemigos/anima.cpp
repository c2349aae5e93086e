// The wandering soul: weaves toward the hero and charges; a hit it survives throws it back,
// untouchable and harmless for INMUNE seconds. Hits never stun or push it (weight 0).
#include <cmath>

#include "actores/enemigos/aire.h"
#include "engine/core/lights.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "engine/math/mathf.h"
#include "engine/util/rng.h"
#include "fx/fx.h"

namespace {
constexpr double LUZ_RADIO = 70, LUZ_FUERZA = 0.8;
}  // namespace

// A random starting phase keeps several souls from weaving in step.
Anima::Anima() : fase(eng::Rng::global().randf_range(0, eng::TAU)) {}

void Anima::_config() {
    vuela_ = true;
    hp = 4;
    dano = 2;
    tam = {20, 30};
    vel = 50;
    peso = 0;
    color = {0.75f, 0.85f, 1.0f, 0.8f};
    anims({{"flotar", {"en_anima", 6, true, {}}}});
    cambiar("acerca");
}

void Anima::_preparado() {
    if (Efectos* fx = Fx()) fx->luz(this, LUZ_RADIO, COLOR_LUZ, LUZ_FUERZA);
    if (spr) spr->self_modulate.a = OPACIDAD;
}

// Sets only the velocity; the base moves the body after this returns. `t` counts seconds in the
// current state, so each timeout below runs from the last cambiar().
void Anima::_ia(double dt) {
    fase += 2.4 * dt;
    const eng::Vec2 d = jugador_pos() - position;
    // A hero right on top of it gives no direction: it then drifts by its weave alone.
    const eng::Vec2 u = d.normalized();
    if (estado_ == "acerca") {
        // Pursuit plus a sideways swing at right angles to it: with the hero straight to the
        // right, u is (1, 0) and the target swings between (50, -45) and (50, 45).
        const eng::Vec2 deseada = u * static_cast<float>(RAPIDEZ) + eng::Vec2{-u.y, u.x} * static_cast<float>(std::sin(fase) * VAIVEN);
        // Closes a share of the gap each step, 5% at 60 Hz; the cap at 1 stops a long step from
        // overshooting.
        velocity += (deseada - velocity) * static_cast<float>(std::min(3 * dt, 1.0));
        mirar_jugador();
        // The minimum time leaves a pause between charges when one ends with the hero still near.
        if (d.length() < CERCA && t > ACERCA_MIN) {
            cambiar("aviso");
            avisar();
        }
    } else if (estado_ == "aviso") {
        acercar_vel({}, 300, dt);
        mirar_jugador();
        if (pasado(AVISO)) {
            // The direction is fixed here and the charge never steers: 120 px/s for 0.6 s covers
            // 72 px, more than the 60 px trigger distance.
            velocity = u * static_cast<float>(EMBISTE);
            cambiar("embiste");
        }
    } else if (estado_ == "embiste") {
        if (pasado(EMBISTE_DURA)) cambiar("acerca");
    } else if (estado_ == "inmune") {
        acercar_vel({}, 120, dt);
        if (pasado(INMUNE)) {
            // Undoes what _al_recibir set; a new way out of this state must restore these three as
            // well.
            invulnerable = false;
            contacto = true;
            if (spr) spr->self_modulate.a = OPACIDAD;
            cambiar("acerca");
        }
    }
}

void Anima::_al_recibir(int, int dir_golpe) {
    if (hp <= 0) return;
    // A hit without a direction throws it away from the hero: hero on the right, lado is -1 and it
    // flies up and to the left.
    const int lado = dir_golpe != 0 ? dir_golpe : -lado_jugador();
    velocity = {lado * 140.0f, -40};
    invulnerable = true;
    contacto = false;
    if (spr) spr->self_modulate.a = OPACIDAD_INMUNE;
    cambiar("inmune");
    sonar("anima", 0.8, 1);
}

void Anima::_al_morir() {
    const eng::Vec2 c = centro();
    Efectos* fx = Fx();
    if (fx) {
        fx->luz_anima(c, 20);
        fx->anillo(c, 44, 0.55, {COLOR_ALMA.r, COLOR_ALMA.g, COLOR_ALMA.b, 0.85f});
        fx->anima(c, COLOR_ALMA, 2.2);
    }
    // The light rises from where it died, on a node of its own that outlives the soul.
    if (eng::Node2D* p = portador(c)) {
        eng::Tween* tw = p->create_tween();
        tw->set_parallel(true);
        tw->tween_property(&p->position, c - eng::Vec2{0, 70}, 1.0).set_trans(eng::Trans::Quad).set_ease(eng::Ease::Out);
        if (fx)
            if (auto* luz = dynamic_cast<eng::PointLight2D*>(fx->luz(p, 60, {0.65f, 0.82f, 1.0f}, 1.4))) {
                tw->tween_property(&luz->energy, 0.0f, 1.25);
                tw->tween_property(&luz->texture_scale, luz->texture_scale * 130.0f / 60.0f, 1.0);
            }
        // The tweens above run together; chain() holds the callback until the longest, the 1.25 s
        // fade, is over, so the node and its light are not freed mid-animation.
        tw->chain();
        tw->tween_callback([p] { p->queue_free(); });
    }
    if (eng::SceneTree* tr = tree()) {
        const eng::Vec2 arriba = c - eng::Vec2{0, 30};
        // Captures the point by value and asks for Fx() again, since the soul may be gone 0.3 s
        // later.
        tr->create_timer(0.3, false)->timeout.connect([arriba] {
            if (Efectos* f = Fx()) {
                f->anillo(arriba, 64, 0.7, {COLOR_ALMA.r, COLOR_ALMA.g, COLOR_ALMA.b, 0.6f});
                f->luz_anima(arriba, 10);
            }
        });
    }
}
