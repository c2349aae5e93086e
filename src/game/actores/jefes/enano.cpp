// The dwarf: hops, embers and smoke while small; the growth; stomps with waves and bells,
// swipes and the half-arena smoke as a giant; the cigar under the bell tower.
#include "actores/jefes/enano.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "actores/jugador/jugador.h"
#include "actores/objetos/config.h"
#include "actores/objetos/tiro.h"
#include "engine/math/mathf.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "sonido/snd.h"
#include "ui/anim.h"

namespace {

// Runs a boss fight in two scales. A coroutine loop picks attack names from a table by phase and
// turn, and atacar turns the name into a coroutine that warns, poses the sprite and then launches
// hazards or shots. The phase change just raises _crecer_pendiente; the phase 1 attacks poll it to
// end early, and the loop then runs the growth between two attacks. Size lives in _escala and tam,
// which change together, and much of the reach of attacks is worked out from tam. Falling bells
// and the bell tower are separate nodes that keep their own clocks once added to the tree.
RegistroJefe<Enano> registro("enano");

constexpr eng::Color COLOR_FALTA{0.45f, 0.3f, 0.22f};
constexpr eng::Color AVISO_SALTO{1.0f, 0.8f, 0.4f};
constexpr eng::Color AVISO_BRASA{1.0f, 0.55f, 0.2f};
constexpr eng::Color AVISO_HUMO{0.75f, 0.7f, 0.85f};
constexpr eng::Color AVISO_MANO{1.0f, 0.45f, 0.25f};
constexpr eng::Color DESTELLO_FASE{1.0f, 0.7f, 0.4f, 0.4f};
constexpr eng::Color ANILLO_CRECE{1.0f, 0.85f, 0.6f, 0.6f};
constexpr eng::Color ANILLO_BLANCO{1, 1, 1, 0.5f};
constexpr eng::Color DESTELLO_GIGANTE{1.0f, 0.85f, 0.6f, 0.5f};
constexpr eng::Color TINTE_ONDA{0.85f, 0.7f, 0.45f};
constexpr eng::Color LUZ_CARA{1.0f, 0.78f, 0.5f};
constexpr eng::Color CHISPA_TABACO{1.0f, 0.75f, 0.3f};
constexpr eng::Color LLAMA_TABACO{1.0f, 0.6f, 0.2f};
constexpr eng::Color LUZ_TABACO{1.0f, 0.65f, 0.3f};
constexpr eng::Color TINTE_GESTO{1.2f, 1.15f, 1.05f};
// 24 steps of PASO make the growth last 1.2 s.
constexpr int PASOS_CRECER = 24;
// Seconds between steps of the growth; the grace check after it and the scaling and fade-in of the
// gesture use the same beat.
constexpr double PASO = 0.05;

}  // namespace

void Enano::_config() {
    id_ = "enano";
    nombre_ = "El Enano de la Catedral";
    hp_max = 300;
    dano_contacto = 2;
    tam = TAM_CHICO;
    umbral_fase2 = 0.55;
    color = COLOR_FALTA;
    ofrece_gesto = true;
}

// The tables are static, so the returned reference stays valid after the call and the routine can
// hold it across a wait.
const std::vector<std::string>& Enano::orden(int fase) const {
    static const std::vector<std::string> O1{"saltitos", "brasas", "saltitos", "bocanada"};
    static const std::vector<std::string> O2{"pisoton", "manotazo", "humareda", "pisoton", "manotazo"};
    return fase >= 2 ? O2 : O1;
}

// The box height follows the sprite exactly while the width grows a little less. At k = 1.25 the
// fraction is 0.133, which gives a box of about 31.9 by 50 px; at k = 2.875 it is 70 by 115.
void Enano::_fijar_escala(double k) {
    _escala = k;
    if (spr) spr->scale = {static_cast<float>(k), static_cast<float>(k)};
    const float f = static_cast<float>((k - 1) / (ESCALA_GIGANTE - 1));
    tam = TAM_CHICO + (TAM_GRANDE - TAM_CHICO) * f;
}

// The growth runs before the next attack and restarts the turn, so phase 2 opens with a stomp.
Sec Enano::_rutina() {
    AGUARDAR(esperar(0.4));
    int turno = 0;
    while (vivo_) {
        // Tested between attacks, so the growth does not start in the middle of one. The table is
        // fetched afterwards, from the phase in force at that moment.
        if (_crecer_pendiente) {
            AGUARDAR(_crecer());
            turno = 0;
        }
        const std::vector<std::string>& tabla = orden(fase_);
        // The modulo wraps the turn over tables of different lengths: turn 5 is the second phase 1
        // entry, but the first phase 2 entry.
        AGUARDAR(atacar(tabla[static_cast<size_t>(turno) % tabla.size()]));
        ++turno;
        cuadro(0);
        AGUARDAR(esperar(fase_ >= 2 ? 0.55 : 0.35));
    }
    co_return true;
}

// A name that matches none of the first five runs _humareda, so a new attack needs its own branch
// before the last else.
Sec Enano::atacar(const std::string& a) {
    bool sigue;
    if (a == "saltitos") sigue = co_await _saltitos();
    else if (a == "brasas") sigue = co_await _brasas();
    else if (a == "bocanada") sigue = co_await _bocanada();
    else if (a == "pisoton") sigue = co_await _pisoton();
    else if (a == "manotazo") sigue = co_await _manotazo();
    else sigue = co_await _humareda();
    co_return sigue;
}

// Runs while an attack may still be under way, so it only leaves a request. Invulnerability starts
// here and not in _crecer, which covers the time until the current attack winds down; _crecer
// lifts it at its end.
void Enano::_al_cambiar_fase(int n) {
    if (n < 2) return;
    invulnerable = true;
    _crecer_pendiente = true;
    if (Efectos* fx = Fx()) fx->destello(DESTELLO_FASE, 0.15);
}

// adelante is measured along dir and altura upwards from his feet, hence the minus sign: y grows
// downwards.
void Enano::_humo(double adelante, double altura, int n) {
    if (Efectos* fx = Fx()) fx->humo(position + eng::Vec2{static_cast<float>(adelante * dir), static_cast<float>(-altura)}, n);
}

Sec Enano::_caminar_a(double x, double tope) {
    const double d = std::abs(x - position.x);
    andar(4);
    // The time is distance over walking speed, cut at tope. For 150 px that is 1.58 s, so a tope
    // of 1.0 wins and the same stretch gets just 1 s.
    const bool ok = co_await ir_a({static_cast<float>(x), position.y}, std::min(d / VEL_PASO_GIGANTE, tope), false);
    // The walk cycle stops before the result is returned, so it also ends when the move reports
    // false.
    parar_ciclo();
    co_return ok;
}

// ------------------------------------------------------------------ phase 1

Sec Enano::_saltitos() {
    mirar_jugador();
    AGUARDAR(aviso(0.35, AVISO_SALTO));
    for (int i = 0; i < 4 && !_crecer_pendiente; ++i) {
        mirar_jugador();
        const double dx = jugador_pos().x - position.x;
        // Too close, within 30 px, he hops 60 px away from where he faces; otherwise he hops
        // towards the hero by at most 85 px. A hero 200 px to the right gives +85, one 10 px to
        // the right gives -60.
        const double salto = std::abs(dx) < 30 ? -60.0 * dir : std::clamp(dx, -85.0, 85.0);
        cuadro(1 + i % 2);
        AGUARDAR(saltar_a(x_arena(position.x + salto), 46, 0.4));
        if (Efectos* fx = Fx()) fx->polvo(position, 2);
        sonar("land", 1.4, 0.4);
        cuadro(0);
        AGUARDAR(esperar(0.12));
    }
    co_return true;
}

Sec Enano::_brasas() {
    mirar_jugador();
    AGUARDAR(aviso(0.4, AVISO_BRASA));
    // With 300 hp the second volley appears below 225.
    const int andanadas = hp_ < 0.75 * hp_max ? 2 : 1;
    for (int i = 0; i < andanadas && !_crecer_pendiente; ++i) {
        mirar_jugador();
        cuadro(4);
        sonar("fire", 1.3, 0.7);
        // The mouth is 10 px ahead and at 70% of the box height, 28 px up while he is small. The
        // fan is centred on the line from there to the hero, worked out again for each volley.
        const eng::Vec2 boca = position + eng::Vec2{10.0f * dir, -0.7f * tam.y};
        const eng::Vec2 a = jugador_pos() - boca;
        abanico(3, std::atan2(a.y, a.x), 0.65, 175,
                {{"pos", conf::de(boca)}, {"dibujo", "brasa"}, {"dmg", 2}, {"vida", 2.6}, {"luz", true}});
        AGUARDAR(esperar(0.45));
    }
    const bool sigue = co_await esperar(0.15);
    co_return sigue;
}

Sec Enano::_bocanada() {
    mirar_jugador();
    AGUARDAR(aviso(0.3, AVISO_HUMO));
    cuadro(5);
    // The rect needs its left edge, so facing left takes off the 120 px width as well as the 8 px
    // gap. From x = 200 the smoke covers 208 to 328 facing right and 72 to 192 facing left.
    const float x0 = dir > 0 ? position.x + 8 : position.x - 8 - 120;
    peligro({{"rect", conf::de(eng::Rect2{x0, static_cast<float>(suelo_y) - 52, 120, 52})},
             {"aviso", 0.4},
             {"dura", 1.2},
             {"dmg", 1},
             {"tic", 0.4},
             {"dibujo", "humo"}});
    // Eight waits of 0.2 s match the 0.4 s of warning plus 1.2 s of smoke. Puffs come on the even
    // steps, 20, 44, 68 and 92 px ahead, so the smoke seems to roll outwards.
    for (int paso = 0; paso < 8 && !_crecer_pendiente; ++paso) {
        if (paso % 2 == 0) _humo(20 + 12 * paso, 0.6 * tam.y, 2);
        AGUARDAR(esperar(0.2));
    }
    co_return true;
}

// ------------------------------------------------------------------ the growth

Sec Enano::_crecer() {
    // Cleared first, so the routine does not start a second growth on its next turn.
    _crecer_pendiente = false;
    invulnerable = true;
    // The box is about to widen over whoever stands beside him; with contact off, that does not
    // hurt the hero.
    contacto = false;
    if (suelo_y - position.y > 1) AGUARDAR(ir_a({position.x, static_cast<float>(suelo_y)}, 0.15));
    cuadro(5);
    sonar("boss_roar", 0.6);
    Efectos* fx = Fx();
    if (fx) {
        fx->vibrar(120);
        fx->anillo(centro(), 90, 0.35, ANILLO_BLANCO);
    }
    const double desde = _escala;
    for (int paso = 0; paso < PASOS_CRECER; ++paso) {
        const double k = (paso + 1) / double(PASOS_CRECER);
        // Starts from the current scale, so there is no jump. From 1.0, step 12 of 24 gives
        // 1.9375, halfway to 2.875.
        _fijar_escala(desde + (ESCALA_GIGANTE - desde) * k);
        position.x = static_cast<float>(x_arena(position.x));  // the span narrows as he widens
        if (Nivel* n = nivel_()) n->sacudir(2 + 3 * k, 0.1);
        // Fx() is asked again after the waits instead of trusting the pointer taken before them.
        if ((fx = Fx())) {
            if (paso % 6 == 0) fx->anillo(centro(), 40 + 60 * k, 0.3, ANILLO_CRECE);
        }
        if (paso % 8 == 0) sonar("bell", 0.6 + 0.3 * k, 0.6);
        AGUARDAR(esperar(PASO));
    }
    if ((fx = Fx())) {
        fx->destello(DESTELLO_GIGANTE, 0.15);
        fx->vibrar(80);
        fx->polvo(position, 6);
    }
    if (Nivel* n = nivel_()) n->sacudir(4, 0.3);
    cuadro(0);
    AGUARDAR(esperar(0.35));
    if ((fx = Fx())) fx->anillo(centro(), 90, 0.4, ANILLO_BLANCO);
    // A hero caught inside the giant may step out unhurt.
    double t = 0;
    // Polls every 0.05 s for at most 0.8 s, and stops early when there is no hero or the hero's
    // box has cleared his by 4 px. A hero who stays inside gets contact damage back when the time
    // runs out.
    while (!eng::time_reached(t, GRACIA_CRECER)) {
        const Jugador* j = heroe();
        if (!j || !caja().grow(4).intersects(j->caja())) break;
        AGUARDAR(esperar(PASO));
        t += PASO;
    }
    contacto = true;
    invulnerable = false;
    co_return true;
}

// ------------------------------------------------------------------ phase 2

std::vector<double> Enano::columnas_campanas(double x_heroe) const {
    std::vector<double> xs{acotar(x_heroe, arena.left() + 16, arena.right() - 16)};
    // Can end with fewer than three columns in a narrow arena, so callers must go by the size.
    // With the first bell at 100, a try at 150 is dropped and one at 180 is kept.
    for (int intento = 0; intento < 20 && xs.size() < 3; ++intento) {
        const double x = azar_entre(arena.left() + 24, arena.right() - 24);
        if (std::all_of(xs.begin(), xs.end(), [x](double o) { return std::abs(o - x) >= CAMPANAS_APARTE; }))
            xs.push_back(x);
    }
    return xs;
}

void Enano::_soltar_campana(double x, double aviso) {
    Nivel* n = nivel_();
    if (!n) return;
    auto c = std::make_unique<Campana>();
    c->jefe = this;
    c->nivel = nivel;
    c->x = x;
    c->suelo = suelo_y;
    // The bell hangs 360 px above the floor, or 8 px below the arena's top if that is lower. With
    // the floor at 300 and the top at 0 it starts at 8.
    c->techo = std::max(double(arena.top()) + 8, suelo_y - 360);
    c->aviso = aviso;
    eng::Node2D* capa = n->capa_tiros ? n->capa_tiros : this;
    // Ownership passes to the layer here. The fields are filled in beforehand because _enter_tree
    // reads x and techo to place the bell.
    capa->add_child(std::move(c));
}

Sec Enano::_pisoton() {
    mirar_jugador();
    const double x0 = position.x;
    // He aims to stand 110 px short of the hero, within the arena and no more than 150 px from his
    // start. From x = 100 with the hero at 400 the goal is 290, cut to 250; with the hero at 150
    // it is 40, a step back.
    const double meta = std::clamp(x_arena(jugador_pos().x - 110 * dir), x0 - 150, x0 + 150);
    if (std::abs(meta - x0) > 8) AGUARDAR(_caminar_a(meta, 1.0));
    mirar_jugador();
    AGUARDAR(aviso(0.5));
    cuadro(4);
    rugir();
    if (Nivel* n = nivel_()) n->sacudir(5, 0.25);
    if (Efectos* fx = Fx()) {
        fx->vibrar(60);
        for (float s : {-1.0f, 1.0f}) fx->polvo(position + eng::Vec2{s * tam.x / 2, 0}, 4);
    }
    for (int s : {-1, 1}) {
        const double desde = position.x + s * tam.x / 2;
        const double borde = s > 0 ? arena.right() : arena.left();
        // The wave lives just long enough to reach the wall from the side of his box: 380 px at
        // 190 px/s is 2 s.
        const double vida = std::abs(borde - desde) / VEL_ONDA;
        // Nearer than about 19 px to the wall a wave would last 0.1 s or less, so that side sends
        // none.
        if (vida <= 0.1 + eng::TIME_EPS) continue;
        disparar({{"pos", conf::de(eng::Vec2{static_cast<float>(desde), static_cast<float>(suelo_y) - 10})},
                  {"vel", conf::de(eng::Vec2{static_cast<float>(s * VEL_ONDA), 0})},
                  {"dibujo", "onda"},
                  {"dmg", 3},
                  {"vida", vida},
                  {"suelo", false},
                  {"atraviesa", true},
                  {"color", conf::de(TINTE_ONDA)}});
    }
    const std::vector<double> xs = columnas_campanas(jugador_pos().x);
    // The warnings are staggered, 0.75, 0.97 and 1.19 s, so the bells land one after another,
    // starting with the one over the hero.
    for (size_t i = 0; i < xs.size(); ++i) _soltar_campana(xs[i], 0.75 + 0.22 * double(i));
    AGUARDAR(esperar(0.5));
    cuadro(0);
    const bool sigue = co_await esperar(0.6);
    co_return sigue;
}

Sec Enano::_manotazo() {
    mirar_jugador();
    // He walks only when the hero is beyond 230 px, and then aims for 150 px away.
    if (std::abs(jugador_pos().x - position.x) > 230) {
        const double meta = x_arena(jugador_pos().x - 150 * dir);
        if (std::abs(meta - position.x) > 8) AGUARDAR(_caminar_a(meta, 1.2));
    }
    mirar_jugador();
    AGUARDAR(aviso(0.5, AVISO_MANO));
    cuadro(4);
    sonar("machete", 0.5, 0.9);
    const float medio = tam.x / 2;
    if (Efectos* fx = Fx()) {
        // Three arcs in a row show the length of the swipe. With a half width of 35 they sit 65,
        // 120 and 175 px ahead.
        for (int i = 0; i < 3; ++i) fx->arco(position + eng::Vec2{(medio + 30 + 55.0f * i) * dir, -14}, dir, "h", eng::WHITE);
        fx->polvo(position + eng::Vec2{(medio + 95) * dir, 0}, 5);
    }
    AGUARDAR(golpe_zona(zona_delante(190, 26, 0, medio - 4), 3, 0.25));
    const bool sigue = co_await esperar(0.45);
    co_return sigue;
}

Sec Enano::_humareda() {
    // The half the hero stands in when the attack begins is the one that fills.
    const bool derecha = jugador_pos().x >= x_centro();
    const double lejos = derecha ? x_izq() : x_der();
    if (std::abs(position.x - lejos) > 8) {
        mirar(lejos > position.x ? 1 : -1);
        AGUARDAR(aviso(0.4, AVISO_HUMO));
        cuadro(1);
        // Contact is off for the leap, which may pass over the hero. The result is kept in ok so
        // that contact comes back on before the early return.
        contacto = false;
        const bool ok = co_await saltar_a(lejos, 140, 0.8);
        contacto = true;
        if (!ok) co_return false;
        if (Efectos* fx = Fx()) fx->polvo(position, 5);
        if (Nivel* n = nivel_()) n->sacudir(3, 0.2);
    }
    mirar(derecha ? 1 : -1);
    AGUARDAR(aviso(0.35, AVISO_HUMO));
    cuadro(5);
    sonar("fire", 0.6, 0.6);
    const float c = static_cast<float>(x_centro());
    const float alto = std::min(arena.size.y, 170.0f);
    const eng::Rect2 mitad = derecha ? eng::Rect2{c, static_cast<float>(suelo_y) - alto, arena.right() - c, alto}
                                     : eng::Rect2{arena.left(), static_cast<float>(suelo_y) - alto, c - arena.left(), alto};
    peligro({{"rect", conf::de(mitad)}, {"aviso", 1.7}, {"dura", 1.4}, {"dmg", 2}, {"tic", 0.5}, {"dibujo", "humo"}});
    // 16 waits of 0.2 s make 3.2 s, just longer than the 1.7 s warning plus 1.4 s of smoke, so he
    // keeps puffing until the hazard is over.
    for (int paso = 0; paso < 16; ++paso) {
        if (paso % 3 == 0) _humo(tam.x / 2 + 10, 0.75 * tam.y, 3);
        AGUARDAR(esperar(0.2));
    }
    co_return true;
}

// ------------------------------------------------------------------ the gesture

Sec Enano::_gesto_final() {
    position.y = static_cast<float>(suelo_y);
    cuadro(0);
    mirar_gesto();
    Efectos* fx = Fx();
    Luz* cara = fx ? fx->luz(this, 64, LUZ_CARA, 0.55, {0, -34}) : nullptr;
    // The effect may be gone after the waits below, so the light is reached through a handle that
    // is tested before use.
    const eng::Handle<Luz> luz_cara(cara);
    AGUARDAR(esperar(0.2));

    const double desde = _escala;
    for (int i = 0; i < 18; ++i) {
        // Eases from whatever scale he died at to 1.25 in 0.9 s. He shrinks if he was a giant and
        // grows slightly if he was still small.
        _fijar_escala(desde + (ESCALA_GESTO - desde) * eng::smoothstep(0, 1, (i + 1) / 18.0));
        if (i % 5 == 0) _humo(0, 0.6 * tam.y, 2);
        AGUARDAR(_tic_gesto(PASO));
    }
    mirar_gesto();
    modulate = TINTE_GESTO.with_alpha(modulate.a);

    eng::Handle<Campanario> torre;
    if (eng::Node* padre = parent()) {
        auto t = std::make_unique<Campanario>();
        const double y = std::max(double(arena.top()) + 30, suelo_y - 150);
        t->position = {position.x, static_cast<float>(y)};
        // The tower draws in its own coordinates, so the ceiling is stored relative to y. With the
        // arena's top at 0 and the floor at 300, y is 150 and techo is -150.
        t->techo = arena.top() - y;
        t->modulate.a = 0;
        torre = padre->add_child(std::move(t));
        encuadrar(torre.get());
    }
    for (int i = 1; i <= 5; ++i) {
        if (Campanario* t = torre.get()) t->modulate.a = i / 5.0f;
        AGUARDAR(_tic_gesto(PASO));
    }

    // PUNTA_TABACO is measured at scale 1, so it is scaled to the gesture's size and mirrored with
    // dir: 22.5 px ahead and 31.25 px up.
    const eng::Vec2 punta{static_cast<float>(PUNTA_TABACO.x * ESCALA_GESTO * dir),
                          static_cast<float>(PUNTA_TABACO.y * ESCALA_GESTO)};
    if ((fx = Fx())) {
        fx->chispas(position + punta, CHISPA_TABACO, 6, 40);
        fx->llama(this, punta, 0.3, LLAMA_TABACO);
        fx->luz(this, 44, LUZ_TABACO, 1.0, punta);
        fx->anillo(position + punta, 18, 0.4, LUZ_TABACO.with_alpha(0.7f));
    }
    if (Luz* l = luz_cara.get()) l->energia = 0.8;
    sonar("fire", 1.5, 0.4);
    AGUARDAR(esperar(0.35));
    if ((fx = Fx())) fx->humo(position + punta - eng::Vec2{0, 4}, 2);

    // Uneven pauses make the bells sound unplanned; there must be one for each of the seven
    // strokes. They add up to 0.89 s.
    static constexpr double ENTRE[] = {0.12, 0.08, 0.2, 0.06, 0.15, 0.1, 0.18};
    for (int golpe = 0; golpe < 7; ++golpe) {
        if (Campanario* t = torre.get()) t->tocar(golpe % 3);
        sonar("bell", azar_entre(0.7, 1.3), azar_entre(0.45, 0.8));
        AGUARDAR(esperar(ENTRE[golpe]));
    }
    const bool sigue = co_await esperar(0.35);
    co_return sigue;
}

// ------------------------------------------------------------------ the falling bell

void Enano::Campana::_enter_tree() {
    _y = techo;
    z_index = 5;
    z_as_relative = false;
    Tiro::material_brillo().aplicar(*this);
    set_global_position({static_cast<float>(x), static_cast<float>(_y)});
}

void Enano::Campana::_physics_process(double dt) {
    const auto* boss = dynamic_cast<const JefeNivel*>(jefe.get());
    // Without a living boss the bell removes itself, whatever stage it is in. The cast comes
    // first: it gives null for an empty handle, so the next test can use the pointer.
    if (!boss || jefe.get()->is_queued_for_deletion() || !boss->vivo()) {
        queue_free();
        return;
    }
    Nivel* n = dynamic_cast<Nivel*>(nivel.get());
    // Returning before _t advances keeps the warning and the fall paused while the level is
    // frozen.
    if (n && n->congelado()) return;
    _t += dt;
    if (_t < aviso) {
        // The blink quickens from a half-period of 0.22 s to 0.07 s over the warning.
        _fase_parpadeo += dt / (0.22 + (0.07 - 0.22) * std::clamp(_t / aviso, 0.0, 1.0));
    } else {
        // Squaring k makes the fall speed up. Half way through the 0.3 s the bell has covered a
        // quarter of the drop: from 8 to 300 it is at 81.
        const double k = std::min(1.0, (_t - aviso) / CAIDA);
        _y = techo + (suelo - techo) * k * k;
        if (k >= 1 - eng::TIME_EPS && !_cayo) {
            _cayo = true;
            Snd().sfx("bell", eng::Rng::global().randf_range(0.8, 1.25), 0.7);
            if (Efectos* fx = Fx()) fx->polvo({static_cast<float>(x), static_cast<float>(suelo)}, 4);
            if (n) n->sacudir(2, 0.1);
        }
        // Tested on each tick of the fall and the rest until a hit is reported. The box is 26 px
        // wide and stands on _y, so its lower edge is the mouth of the drawn bell.
        if (!_pego && n)
            _pego = n->herir_jugador({static_cast<float>(x - ANCHO / 2), static_cast<float>(_y - ALTO),
                                      static_cast<float>(ANCHO), static_cast<float>(ALTO)},
                                     dmg, x);
    }
    set_global_position({static_cast<float>(x), static_cast<float>(_y)});
    if (eng::time_reached(_t, aviso + CAIDA + QUEDA)) queue_free();
}

void Enano::Campana::_draw(eng::Canvas& c) {
    if (_t < aviso) {
        // During the warning the node waits at techo, so the floor lies piso px below its origin.
        // The bar and the faint column are drawn down there.
        const float piso = static_cast<float>(suelo - _y);
        const float a = static_cast<int>(std::floor(_fase_parpadeo)) % 2 == 0 ? 0.9f : 0.4f;
        c.rect({-17, piso - 4, 34, 4}, BRONCE.with_alpha(a));
        c.rect({-13, 0, 26, piso}, BRONCE.with_alpha(0.12f));
        return;
    }
    const eng::Vec2 cuerpo[] = {{-6, -30}, {6, -30}, {9, -22}, {11, -6}, {13, -2}, {-13, -2}, {-11, -6}, {-9, -22}};
    c.polygon(cuerpo, BRONCE);
    c.polyline(cuerpo, BRONCE.darkened(0.45f), 1, true);
    const eng::Color oscuro = BRONCE.darkened(0.45f);
    c.rect({-13, -3, 26, 3}, oscuro);
    c.rect({-3, -34, 6, 4}, oscuro);
    c.rect({-5, -26, 2, 10}, BRONCE.lightened(0.4f));
    c.rect({-2, -3, 4, 4}, oscuro.darkened(0.3f));
}

// ------------------------------------------------------------------ the bell tower

void Enano::Campanario::tocar(int i) {
    if (i < 0 || i >= N) return;
    // A new stroke sets the swing back to 0.55 instead of adding to it. _process takes off 0.5 a
    // second, so a bell comes to rest after 1.1 s.
    _amp[static_cast<size_t>(i)] = 0.55;
    const double x = (i - 1) * SEPARA;
    if (Efectos* fx = Fx()) fx->anillo(to_global({static_cast<float>(x), 10}), 20, 0.35, BRONCE.with_alpha(0.7f));
}

void Enano::Campanario::_process(double dt) {
    _t += dt;
    for (double& a : _amp) a = std::max(0.0, a - 0.5 * dt);
}

void Enano::Campanario::_draw(eng::Canvas& c) {
    const eng::Color labio = BRONCE.darkened(0.25f), brillo = BRONCE.lightened(0.45f);
    for (int i = 0; i < N; ++i) {
        const float x = static_cast<float>((i - 1) * SEPARA);
        c.line({x, static_cast<float>(techo)}, {x, 0}, eng::Color(0.35f, 0.28f, 0.2f));
        // The 1.7 offset per bell keeps the three from swinging in step.
        const float ang = static_cast<float>(_amp[static_cast<size_t>(i)] * std::sin(9 * _t + 1.7 * i));
        const float cs = std::cos(ang), sn = std::sin(ang);
        // Turns a point around the lower end of the rope, at (x, 0), so the parts of one bell
        // swing as a single body.
        auto g = [&](float px, float py) { return eng::Vec2{x + px * cs - py * sn, px * sn + py * cs}; };
        auto caja = [&](float px, float py, float w, float h, eng::Color col) {
            const eng::Vec2 q[] = {g(px, py), g(px + w, py), g(px + w, py + h), g(px, py + h)};
            c.polygon(q, col);
        };
        const eng::Vec2 campana[] = {g(-4, 0), g(4, 0), g(6, 8), g(10, 17), g(-10, 17), g(-6, 8)};
        c.polygon(campana, BRONCE);
        caja(-11, 16, 22, 3, labio);
        caja(-5, 4, 2, 12, brillo);
        c.circle(g(0, 20), 2.5f, labio.darkened(0.3f));
    }
}
