// The evil light: a small skull in a cold flame that orbits where it was placed and fires a
// slow homing ember; it draws itself (its strip stays hidden).
#include <cmath>

#include "actores/enemigos/aire.h"
#include "engine/core/lights.h"
#include "engine/core/scene_tree.h"
#include "engine/core/tween.h"
#include "engine/math/mathf.h"
#include "engine/util/rng.h"
#include "fx/fx.h"

namespace {
// The light follows a point on an ellipse, slows to warn, fires at the hero and goes back to the
// ellipse. Its flame and glow are effects attached in _preparado, while _draw paints the skull
// from small rectangles on top of a hidden sprite. On death the flame is made anew on a separate
// node, whose tween times the smoke and finally frees it.
constexpr eng::Color HUESO{0.92f, 0.95f, 0.88f};
constexpr eng::Color HUESO_AVISO{1.0f, 0.85f, 0.4f};
constexpr eng::Color HUECOS{0.05f, 0.1f, 0.15f};
}  // namespace

void Luzmala::_config() {
    vuela_ = true;
    hp = 4;
    dano = 2;
    tam = {16, 16};
    vel = 60;
    peso = 0.4;
    color = {0.55f, 0.9f, 1.0f};
    z_index = 1;
    cambiar("orbita");
}

void Luzmala::_preparado() {
    if (spr) spr->visible = false;
    // Puts the lowest point of the orbit 12 px above where the light was placed: the ellipse
    // reaches 0.7 * RADIO below its centre, and the centre is raised by that much plus 12.
    centro_orbita = position - eng::Vec2{0, static_cast<float>(0.7 * RADIO + 12)};
    // A random phase keeps neighbouring lights from circling in step.
    angulo = eng::Rng::global().randf_range(0, eng::TAU);
    if (Efectos* fx = Fx()) {
        llama = fx->llama(this, {0, -2}, 1.8, COLOR_LLAMA);
        luz = fx->luz(this, 70, COLOR_LLAMA, 0.8);
    }
}

void Luzmala::_ia(double dt) {
    // The angle advances during the warning too, so afterwards the light has to catch up with a
    // target that has moved on; volar_hacia covers the gap in flight.
    angulo += GIRO * dt;
    const eng::Vec2 meta =
        centro_orbita + eng::Vec2{static_cast<float>(std::cos(angulo)), static_cast<float>(0.7 * std::sin(angulo))} * static_cast<float>(RADIO);
    if (estado_ == "orbita") {
        volar_hacia(meta, 90, dt, 6);
        timer -= dt;
        // The timer keeps falling while the hero is out of sight, so once it has run out the
        // warning starts as soon as he is seen.
        if (timer <= eng::TIME_EPS && ve_jugador(VISTA, VISTA_Y)) {
            cambiar("aviso");
            avisar();
            if (eng::Node2D* l = llama.get()) l->scale = {1.5f, 1.5f};
            sonar("hit", 2.0, 0.3);
        }
    } else if (estado_ == "aviso") {
        acercar_vel({}, 300, dt);
        mirar_jugador();
        if (pasado(AVISO)) {
            // A hero right on it gives no direction: the ember then starts still and homes.
            const eng::Vec2 u = (jugador_pos() - position).normalized();
            const eng::Vec2 desde = position + u * 8.0f;
            disparar({{"pos", {desde.x, desde.y}}, {"vel", {u.x * 70, u.y * 70}}, {"dmg", 2}, {"dibujo", "brasa"},
                      {"vida", 3.0}, {"sigue", 1.4}, {"suelo", false}, {"luz", true}, {"rompible", true}});
            // Undoes the swelling set at the start of the warning. The flame is looked up through
            // its handle both times and skipped if it is gone.
            if (eng::Node2D* l = llama.get()) l->scale = {1, 1};
            timer = CADA;
            cambiar("orbita");
        }
    }
}

void Luzmala::_draw(eng::Canvas& c) {
    const float y0 = 2 + static_cast<float>(std::sin(5 * reloj()));
    const bool destella = destello_restante() > 0 && vivo_;
    // Lit for the first half of each PERIODO_AVISO. TIME_EPS keeps a clock that rounding left just
    // short of a boundary from showing the previous half.
    const bool aviso_encendido = avisando && eng::fposmod(reloj() + eng::TIME_EPS, PERIODO_AVISO) < PERIODO_AVISO / 2;
    const eng::Color hueso = destella ? eng::WHITE : (aviso_encendido ? HUESO_AVISO : HUESO);
    if (destella) c.rect({-6, y0 - 6, 12, 13}, {1, 1, 1, 0.55f});
    c.rect({-3.5f, y0 - 3, 7, 5}, hueso);
    c.rect({-2.5f, y0 - 4, 5, 1}, hueso);
    c.rect({-2.5f, y0 + 2, 5, 2}, hueso);
    // The hollows must come after the bone, which would otherwise cover them.
    c.rect({-2.5f, y0 - 1.5f, 2, 2}, HUECOS);
    c.rect({0.5f, y0 - 1.5f, 2, 2}, HUECOS);
    c.rect({-0.5f, y0 + 1, 1, 1}, HUECOS);
    c.rect({-1.5f, y0 + 3, 1, 1}, HUECOS);
    c.rect({0.5f, y0 + 3, 1, 1}, HUECOS);
}

void Luzmala::_al_morir() {
    // A copy, because the smoke callbacks run later and must not reach back into the dying light.
    const eng::Vec2 p = position;
    eng::Tween* fade = create_tween();
    fade->set_physics(true);
    fade->tween_property(&modulate.a, 0.0f, 0.12);
    Efectos* fx = Fx();
    if (fx) {
        fx->explosion(p, 26, COLOR_LLAMA);
        fx->chispas(p, COLOR_LLAMA, 22, 170);
        fx->anillo(p, 38, 0.4, {COLOR_LLAMA.r, COLOR_LLAMA.g, COLOR_LLAMA.b, 0.8f});
    }
    sonar("fire", 0.8, 0.6);
    // The dying flame burns on a node of its own: the light's values live there, not here.
    eng::Node2D* portado = portador(p);
    if (!portado) return;
    eng::Tween* tw = portado->create_tween();
    if (fx) {
        if (auto* l = dynamic_cast<eng::PointLight2D*>(fx->luz(portado, 90, COLOR_LLAMA, 1.2))) {
            // A second tween, since steps on tw run one after another: the glow has to fade while
            // the flame swells and shrinks.
            eng::Tween* apaga = portado->create_tween();
            apaga->tween_property(&l->energy, 0.0f, 0.75);
        }
        if (eng::Node2D* f = fx->llama(portado, {}, 3.2, COLOR_LLAMA)) {
            tw->tween_property(&f->scale, eng::Vec2{1.3f, 1.5f}, 0.15);
            tw->tween_property(&f->scale, eng::Vec2{0.05f, 0.05f}, 0.45).set_ease(eng::Ease::In).set_trans(eng::Trans::Quad);
        }
    }
    tw->tween_callback([p] {
        if (Efectos* f = Fx()) f->humo(p - eng::Vec2{0, 4}, 8);
    });
    tw->tween_interval(0.3);
    tw->tween_callback([p] {
        if (Efectos* f = Fx()) f->humo(p - eng::Vec2{0, 14}, 5);
    });
    tw->tween_interval(0.5);
    // Freeing comes last: 0.15 + 0.45 + 0.3 + 0.5 = 1.4 s in, or 0.8 s if no flame was made. Both
    // are later than the 0.75 s fade, which writes to a light hung on this node.
    tw->tween_callback([portado] { portado->queue_free(); });
}
