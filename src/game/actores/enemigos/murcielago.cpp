// The bat: hangs from the ceiling above it (or hovers over the floor when there is none),
// shivers as a warning and flies off in a wave toward the hero; it leaves when it has flown
// out of view or too long.
#include <algorithm>
#include <cmath>

#include "actores/enemigos/aire.h"
#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "nivel/nivel.h"

void Murcielago::_config() {
    vuela_ = true;
    hp = 1;
    dano = 1;
    tam = {18, 14};
    vel = 120;
    peso = 1;
    color = {0.25f, 0.2f, 0.3f};
    anims({{"colgado", {"en_murcielago", 1, false, {0}}}, {"aleteo", {"en_murcielago", 12, true, {1, 2, 3, 4}}}});
    cambiar("colgado");
}

// The hanging waits for the end of the frame and one physics step, so that the room's terrain
// is all in place; the signal drops the slot if the bat is gone by then.
void Murcielago::_preparado() {
    call_deferred([this] {
        if (eng::SceneTree* tr = tree()) tr->physics_frame_signal.connect([this] { _colgar(); }, id(), true);
    });
}

void Murcielago::_colgar() {
    if (!vivo_ || !is_inside_tree()) return;
    const float h = tam.y;
    if (auto techo = _rayo(position - eng::Vec2{0, 4}, position - eng::Vec2{0, static_cast<float>(TECHO_MAX)}, MASCARA_ANDA)) {
        position.y = techo->y + h / 2;
        return;
    }
    sin_techo = true;
    if (auto suelo = _rayo(position - eng::Vec2{0, h}, position + eng::Vec2{0, static_cast<float>(SUELO_BUSCA)}, MASCARA_ANDA))
        position.y = std::min(position.y, suelo->y - static_cast<float>(SOBRE_SUELO));
}

void Murcielago::_ia(double dt) {
    const eng::Vec2 j = jugador_pos();
    if (estado_ == "colgado") {
        if (sin_techo) {
            anim("aleteo");
            velocity = {0, static_cast<float>(std::cos(5 * reloj()) * 14)};
        } else {
            velocity = {};
            anim("colgado");
        }
        if (sale_ya || (j - position).length() < DESPIERTA) {
            cambiar("aviso");
            avisar();
            sonar("whistle", 2.2, 0.2);
        }
    } else if (estado_ == "aviso") {
        velocity = {};
        if (spr) spr->position.x = eng::fposmod(t + eng::TIME_EPS, 0.08) < 0.04 ? 1.0f : -1.0f;
        if (pasado(AVISO)) {
            if (spr) spr->position.x = 0;
            mirar_jugador();
            const eng::Vec2 d = j - position;
            const double pendiente = std::clamp(d.y / std::max(std::abs(static_cast<double>(d.x)), 40.0), -0.8, 0.8);
            rumbo = eng::Vec2{static_cast<float>(dir), static_cast<float>(pendiente)}.normalized();
            base_y = position.y;
            meta_y = j.y;
            x0 = position.x;
            cambiar("vuela");
            anim("aleteo");
        }
    } else if (estado_ == "vuela") {
        base_y += rumbo.y * RAPIDEZ * dt;
        // An ambush bat levels off at the hero's height instead of diving past him.
        if (sale_ya && rumbo.y > 0 && base_y >= meta_y) {
            base_y = meta_y;
            rumbo.y = 0;
        }
        const double meta = base_y + std::sin(std::abs(position.x - x0) / 30.0) * ONDA;
        velocity = {static_cast<float>(rumbo.x * RAPIDEZ), static_cast<float>((meta - position.y) / std::max(dt, 0.001))};
        const Nivel* n = nivel_();
        if ((t > FUERA_T && n && !n->en_pantalla(position, FUERA_MARGEN)) || t > VUELO_MAX) retirar();
    }
}
