/*
 * Drives a floating boss whose attacks are coroutines chosen by name, together with the small tear
 * she sheds in her last gesture. atacar turns a name from the phase's table into a coroutine,
 * which typically warns, takes a pose with _fijar, spawns projectiles or hazards and waits. The
 * souls are not stored anywhere: they are looked up in the scene tree whenever they are counted,
 * topped up or dismissed. Hovering moves only the sprite, while position carries her real place,
 * and the closing gesture first clears what the fight left on the sprite.
 */
#include "actores/jefes/llorona.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "sonido/snd.h"

namespace {

RegistroJefe<Llorona> registro("llorona");

constexpr eng::Color DESTELLO_FASE{0.5f, 0.7f, 1.0f, 0.45f};
constexpr eng::Color COLOR_GRITO{0.8f, 0.85f, 1.0f};
constexpr eng::Color DESTELLO_GRITO{0.8f, 0.9f, 1.0f, 0.5f};
constexpr eng::Color ANILLO_GRITO{0.8f, 0.85f, 1.0f, 0.7f};
constexpr eng::Color PALIDA{0.85f, 0.92f, 1.0f, 0.7f};
constexpr eng::Color SALPICA{0.65f, 0.85f, 1.0f};
constexpr double HOVER_RITMO = 2.4, HOVER_ALTO = 4;  // rad/s of her clock, px

eng::Json xy(eng::Vec2 v) { return eng::Json::array({v.x, v.y}); }

}  // namespace

void Llorona::_config() {
    id_ = "llorona";
    nombre_ = "La Llorona";
    hp_max = 170;
    dano_contacto = 2;
    tam = {40, 84};
    flota = true;
    color = {0.75f, 0.82f, 0.95f};
}

// She is made on the arena floor and rises to her floating height before the entrance plays.
void Llorona::_enter_tree() {
    // The height is written after the base call, so whatever that call does to position.y cannot
    // override it.
    Jefe::_enter_tree();
    position.y = static_cast<float>(suelo_y - ALTO_FLOTE);
}

// "animas" appears only in the phase 2 table. The statics keep the returned reference valid after
// the call.
const std::vector<std::string>& Llorona::orden(int fase) const {
    static const std::vector<std::string> O1{"llanto", "deriva", "manos", "deriva", "grito"};
    static const std::vector<std::string> O2{"llanto", "manos", "deriva", "animas", "grito", "deriva", "manos"};
    return fase >= 2 ? O2 : O1;
}

// A plain function that hands on the chosen coroutine without wrapping it in another. Any name not
// matched here ends in _animas.
Sec Llorona::atacar(const std::string& ataque) {
    if (ataque == "llanto") return _llanto();
    if (ataque == "deriva") return _deriva();
    if (ataque == "manos") return _manos();
    if (ataque == "grito") return _grito();
    return _animas();
}

Sec Llorona::recuperar() {
    // Since this is not a coroutine itself, the pose changes at the moment of the call, before
    // anyone awaits the returned pause.
    _fijar(0);
    return esperar(fase_ >= 2 ? 0.55 : 0.9);
}

void Llorona::_al_cambiar_fase(int /*n*/) {
    if (Efectos* fx = Fx()) fx->destello(DESTELLO_FASE, 0.18);
    // The phase change fills up the missing souls at once, without the warning that _animas gives.
    _llamar_almas();
}

void Llorona::_cada_cuadro(double /*dt*/) {
    // Only the sprite sways, 4 px up and down about every 2.6 s (2 pi / 2.4). position stays put,
    // so moves and shots reckoned from it do not inherit the wobble.
    if (spr) spr->position.y = static_cast<float>(std::sin(HOVER_RITMO * _reloj) * HOVER_ALTO);
}

double Llorona::x_lado_izq() const { return arena.left() + arena.size.x * LADO_IZQ; }
double Llorona::x_lado_der() const { return arena.left() + arena.size.x * LADO_DER; }

// ------------------------------------------------------------------ tears

Sec Llorona::_llanto() {
    mirar_jugador();
    AGUARDAR(aviso(0.5, AZUL));
    _fijar(5);
    sonar("holy_water", 1.3, 0.8);
    const eng::Json lagrima{{"dibujo", "lagrima"}, {"dmg", 2}, {"vida", 6.0}, {"suelo", false}, {"rompible", true}};
    // A random turn of up to a full circle, so the gaps do not fall in the same places every time.
    // Both phase 2 rings must use this one value: with 12 tears, say, they are 30 degrees apart
    // and the second ring is shifted by 15, which a fresh random number would spoil.
    const double desfase = eng::Rng::global().randf() * 2 * std::numbers::pi;
    if (fase_ >= 2) {
        anillo(LAGRIMAS_2, VEL_LAGRIMA, lagrima, desfase);
        AGUARDAR(esperar(0.8));
        sonar("holy_water", 1.5, 0.7);
        // Between the first ring's tears: half their spacing on.
        anillo(LAGRIMAS_2, VEL_LAGRIMA, lagrima, desfase + 2 * std::numbers::pi / (2 * LAGRIMAS_2));
    } else {
        anillo(LAGRIMAS_1, VEL_LAGRIMA, lagrima, desfase);
    }
    AGUARDAR(esperar(0.5));
    _fijar(0);
    const bool sigue = co_await esperar(0.6);
    co_return sigue;
}

// ------------------------------------------------------------------ drift

Sec Llorona::_deriva() {
    // Always changes sides: from the right half she goes to the left mark, and from the left half
    // or the exact centre to the right one.
    const double lado = position.x > x_centro() ? x_lado_izq() : x_lado_der();
    sonar("holy_water", 0.6, 0.6);
    const float alto = static_cast<float>(suelo_y - ALTO_FLOTE);
    AGUARDAR(aparecer_en({static_cast<float>(lado), alto}, 0.35));
    mirar_jugador();
    andar(5);
    // Drifts 30 % of the way back to the middle: from a mark at 100 with the centre at 300 she
    // ends at 160, sinking by BAJA_DERIVA as she goes.
    const double x = lado + (x_centro() - lado) * 0.3;
    AGUARDAR(ir_a({static_cast<float>(x), alto + static_cast<float>(BAJA_DERIVA)}, 1.1));
    _fijar(0);
    co_return true;
}

// ------------------------------------------------------------------ water hands

Sec Llorona::_manos() {
    mirar_jugador();
    AGUARDAR(aviso(0.4, AZUL));
    const double aviso_mano = fase_ >= 2 ? 0.38 : 0.5;
    // A little longer than the warning in both phases, so one hand strikes just before the next is
    // announced. In phase 2 that hand, lasting 0.35 s, is still up during the next warning.
    const double entre = fase_ >= 2 ? 0.4 : 0.6;
    for (int i = 0; i < 3; ++i) {
        mirar_jugador();
        _fijar(4);
        // Each hand is aimed where the hero stands when its warning starts and does not follow
        // him, so moving on avoids it. The margin keeps the column inside the arena; x = 200 gives
        // 178 to 222.
        const double x = acotar(jugador_pos().x, arena.left() + MARGEN_MANOS, arena.right() - MARGEN_MANOS);
        peligro({{"rect", eng::Json::array({x - 22, suelo_y - 92, 44, 92})},
                 {"aviso", aviso_mano},
                 {"dura", 0.35},
                 {"dmg", 3},
                 {"dibujo", "manos_agua"}});
        AGUARDAR(esperar(entre));
    }
    _fijar(0);
    // The last hand needs its warning plus 0.35 s. With the loop's final wait, this pause outlasts
    // it: 1.4 s against 0.85 in phase 1.
    const bool sigue = co_await esperar(aviso_mano + 0.3);
    co_return sigue;
}

// ------------------------------------------------------------------ scream

Sec Llorona::_grito() {
    mirar_jugador();
    AGUARDAR(aviso(0.35, COLOR_GRITO));
    andar(6);
    // She comes down for the scream and is brought between the two side marks if she had strayed
    // beyond them.
    const float bajo = static_cast<float>(suelo_y - ALTO_GRITO);
    const double x = acotar(position.x, x_lado_izq(), x_lado_der());
    AGUARDAR(ir_a({static_cast<float>(x), bajo}, 0.5));
    mirar_jugador();
    AGUARDAR(aviso(0.4, COLOR_GRITO));
    _fijar(5);
    rugir();
    _efectos_grito();
    const int lados = fase_ >= 2 ? 2 : 1;
    for (int k = 0; k < lados; ++k) {
        const int lado = k == 0 ? dir : -dir;  // ahead, then behind her
        // The wave's height is taken from the floor and not from her body, so it runs along the
        // ground however high she floats.
        disparar({{"pos", xy({position.x + lado * 24.0f, static_cast<float>(suelo_y) - 24})},
                  {"vel", xy({lado * 230.0f, 0})},
                  {"dibujo", "onda"},
                  {"escala", 2.4},
                  {"atraviesa", true},
                  {"suelo", false},
                  {"dmg", 3},
                  {"vida", 4.0}});
    }
    if (Efectos* fx = Fx()) fx->anillo(centro(), 70, 0.4, ANILLO_GRITO);
    AGUARDAR(esperar(0.9));
    _fijar(0);
    andar(5);
    // Climbs back to the floating height, which the scream had left; the next attack may not set
    // it itself.
    AGUARDAR(ir_a({position.x, static_cast<float>(suelo_y - ALTO_FLOTE)}, 0.6));
    _fijar(0);
    co_return true;
}

void Llorona::_efectos_grito() {
    if (Efectos* fx = Fx()) {
        fx->destello(DESTELLO_GRITO, 0.08);
        fx->vibrar(80);
    }
    Nivel* nv = nivel_();
    if (nv) nv->sacudir(3.0, 0.3);
    // Read before the music is lowered, otherwise the reduced factor would be remembered as the
    // one to restore. A non-finite value is replaced by 1, because clamp would let a NaN through.
    const double f = Snd()._f_aten();
    const double antes = std::isfinite(f) ? std::clamp(f, 0.0, 1.0) : 1.0;
    Snd().atenuar(ATEN_GRITO, 0.05);
    // The music comes back on the frame clock even if she falls or the room is left meanwhile:
    // the timer holds no pointer, only the factor to restore, and dies with its owner.
    eng::SceneTree* arbol = tree();
    if (!arbol) return;
    // The level is preferred as owner because it outlasts her; she owns the timer herself only
    // when no level is in the tree.
    const eng::Node* dueno = nv && nv->is_inside_tree() ? static_cast<const eng::Node*>(nv) : this;
    auto t = arbol->create_timer(ATEN_VUELVE, true, false, dueno->id());
    // The factor is captured by value, so the callback needs neither her nor the level. It never
    // restores less than ATEN_GRITO, even if the music was quieter before.
    t->timeout.connect([antes] { Snd().atenuar(std::max(antes, ATEN_GRITO), 0.3); });
}

// ------------------------------------------------------------------ souls

std::vector<eng::Node2D*> Llorona::_almas() const {
    // Gathers the souls from the "enemigo" group, leaving out those already queued for deletion.
    // The pointers are raw and meant for immediate use: a list kept across a co_await could name
    // souls that have since been freed.
    std::vector<eng::Node2D*> r;
    eng::SceneTree* arbol = tree();
    if (!arbol) return r;
    for (eng::Node* n : arbol->get_nodes_in_group("enemigo")) {
        if (n == this || n->is_queued_for_deletion()) continue;
        const auto* e = dynamic_cast<const EnemigoNivel*>(n);
        if (e && e->tipo() == "anima")
            if (auto* n2 = dynamic_cast<eng::Node2D*>(n)) r.push_back(n2);
    }
    return r;
}

int Llorona::almas_presentes() const { return static_cast<int>(_almas().size()); }

void Llorona::_llamar_almas() {
    // Zero or negative when enough souls are present, and then the loop does not run. The first
    // one summoned takes the left mark, so a single replacement comes from the left whichever soul
    // was lost.
    const int faltan = ALMAS - almas_presentes();
    for (int i = 0; i < faltan; ++i)
        invocar("anima", {static_cast<float>(i == 0 ? x_lado_izq() : x_lado_der()), static_cast<float>(suelo_y - ALMA_ALTO)});
}

Sec Llorona::_animas() {
    const int presentes = almas_presentes();
    // Checked before the warning, so a turn with nothing to summon ends at once. _llamar_almas
    // counts again afterwards and thus also replaces a soul lost during the warning.
    if (presentes >= ALMAS) co_return true;
    mirar_jugador();
    AGUARDAR(aviso(0.45, AZUL));
    _fijar(5);
    _llamar_almas();
    const bool sigue = co_await esperar(0.6);
    co_return sigue;
}

// ------------------------------------------------------------------ the calm of a mourner

Sec Llorona::_gesto_final() {
    // Unlike the attacks, the gesture ignores the results of its waits and runs through to its
    // end. The souls go first so that nothing hostile of hers remains during it.
    for (eng::Node2D* a : _almas()) {
        if (Efectos* fx = Fx()) fx->chispas(a->position, AZUL, 8, 60);
        a->queue_free();
    }
    // Clears the tint, hover offset and squash the fight may have left, since the steps below set
    // scale and offset as absolute values.
    modulate = eng::WHITE;
    if (spr) {
        spr->self_modulate = eng::WHITE;
        spr->position = {};
        spr->scale = {1, 1};
    }
    _fijar(0);

    const eng::Vec2 cuadro = spr ? spr->tam_cuadro() : tam;
    // The frame's top is reckoned at floor(fh / 2) above position. For fh = 100 the resting row
    // lies 99 - 50 = 49 px below it, so she stops 49 px above the floor.
    const float fw = cuadro.x, fh = cuadro.y;
    // The row at 99 % of the frame's height rests on the floor.
    const eng::Vec2 orilla{static_cast<float>(acotar(position.x, x_lado_izq(), x_lado_der())),
                           static_cast<float>(suelo_y - (0.99 * fh - std::floor(fh / 2)))};
    sonar("holy_water", 0.6, 0.4);
    co_await ir_a(orilla, 0.7);

    const eng::Vec2 aplastes[3] = {{1.03f, 0.94f}, {1.06f, 0.88f}, {1.09f, 0.82f}};
    for (int i = 0; i < 3; ++i) {
        if (spr) {
            spr->scale = aplastes[i];
            // Lowers the sprite by half of the height it loses, so its foot stays on the ground:
            // at 0.82 a frame of 100 loses 18, and the shift is 9.
            spr->position.y = fh * 0.03f * (i + 1);
        }
        co_await _tic_gesto(0.05);
    }
    if (spr) {
        spr->scale = {1, 1};
        spr->position = {};
    }
    _fijar(5);
    if (Efectos* fx = Fx()) fx->polvo({position.x, static_cast<float>(suelo_y)}, 3);
    sonar("land", 1.4, 0.25);
    co_await esperar(0.3);

    // Three sobs of 0.48 s, each with a slight dip and one tear.
    for (int i = 0; i < 3; ++i) {
        if (spr) spr->scale = {1, 0.97f};
        sonar("anima", 0.55, 0.25);
        if (eng::Node* padre = parent()) {
            auto l = std::make_unique<Lagrima>(suelo_y);
            // The tear starts 19 % of the frame's width ahead of her, the second one 2 px further.
            // It is added to her parent, so it falls on its own and does not take on her fading.
            l->position = position + eng::Vec2{(0.19f * fw + (i == 1 ? 2.0f : 0.0f)) * dir, 0};
            padre->add_child(std::move(l));
        }
        co_await esperar(0.1);
        if (spr) spr->scale = {1, 1};
        co_await esperar(0.38);
    }

    co_await esperar(0.3);
    for (int k = 1; k <= 10; ++k) {
        const float f = k / 10.0f;
        // Blends from white to PALIDA in ten steps; at the fifth, alpha is 1 - 0.3 * 0.5 = 0.85.
        // She ends translucent, not invisible.
        modulate = eng::Color(1 + (PALIDA.r - 1) * f, 1 + (PALIDA.g - 1) * f, 1 + (PALIDA.b - 1) * f,
                              1 + (PALIDA.a - 1) * f);
        co_await _tic_gesto(0.05);
    }
    co_await esperar(0.15);
    co_return true;
}

// ------------------------------------------------------------------ a falling tear

void Lagrima::_process(double dt) {
    // Speed grows before the move, so the tear already falls in its first step. y increases
    // downwards, which is why the landing test waits for position.y to reach suelo_y.
    vel += ACELERA * dt;
    position.y += static_cast<float>(vel * dt);
    if (position.y < suelo_y) return;
    // A step can overshoot the floor, so the tear is set back onto it before the splash takes its
    // position.
    position.y = static_cast<float>(suelo_y);
    if (Efectos* fx = Fx()) fx->chispas(position, SALPICA, 3, 30);
    Snd().sfx("holy_water", 1.9, 0.15);
    queue_free();
}

void Lagrima::_draw(eng::Canvas& c) {
    const eng::Color borde{0.08f, 0.12f, 0.3f, 0.9f};
    // The dark outline is drawn first as four stacked bars, 2, 4, 6 and 4 px wide; the lighter
    // fills then cover its inside and leave a rim.
    for (const eng::Rect2& r : {eng::Rect2{0, -6, 2, 1}, eng::Rect2{-1, -5, 4, 2}, eng::Rect2{-2, -3, 6, 5},
                                eng::Rect2{-1, 2, 4, 1}})
        c.rect(r, borde);
    c.rect({0, -5, 2, 2}, {0.8f, 0.93f, 1.0f});
    c.rect({-1, -3, 4, 4}, {0.55f, 0.8f, 1.0f});
    c.rect({0, -3, 1, 2}, eng::WHITE);
    c.rect({0, 1, 2, 1}, {0.35f, 0.6f, 0.95f});
}
