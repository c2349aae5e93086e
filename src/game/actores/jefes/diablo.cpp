// El Diablo: the test flag, both forms, the transformation, the eight attacks and the summons.
#include "actores/jefes/diablo.h"

#include <algorithm>
#include <cmath>

#include "actores/jugador/jugador.h"
#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

namespace {

RegistroJefe<Diablo> registro("diablo");

constexpr int VIDA_COPLA = 4;  // "--diablo=copla": the duel comes with the first blows
constexpr double PASO_1 = 60;  // px of the first form's step between attacks
constexpr double LEJOS_1 = 200;
constexpr double SOMBRA_TRAS = 58;
constexpr int VOLEAS = 8;
constexpr int PILARES = 4;
constexpr int ANILLOS = 3;
constexpr eng::Color COLOR_LATIDO{0.8f, 0.1f, 0.08f, 0.6f};
constexpr eng::Color ANILLO_ESTALLIDO{1.0f, 1.0f, 1.0f, 0.5f};
constexpr eng::Color ANILLO_FORMA{1.0f, 0.5f, 0.25f, 0.85f};
constexpr eng::Color ESTELA_EMBESTIDA{1.0f, 0.35f, 0.2f, 0.5f};
constexpr double ESTELA_CADA = 0.06;

eng::Json punto(double x, double y) { return eng::Json::array({x, y}); }
eng::Json rect(double x, double y, double w, double h) { return eng::Json::array({x, y, w, h}); }

// The record for one hazard: a box from its top left corner, the seconds of warning, the seconds
// it lasts, and its damage. With no duration and no damage it serves as a mere mark on the floor,
// as _sombra and _embestida use it.
eng::Json zona(double x, double y, double w, double h, double aviso, double dura, int dmg, const char* dibujo) {
    return {{"rect", rect(x, y, w, h)}, {"aviso", aviso}, {"dura", dura}, {"dmg", dmg}, {"dibujo", dibujo}};
}

// With y growing downward, positive angles point down the screen.
eng::Vec2 polar(double a, double v) {
    return {static_cast<float>(std::cos(a) * v), static_cast<float>(std::sin(a) * v)};
}

}  // namespace

// ------------------------------------------------------------------ pure rules

int Diablo::modo_diablo(const std::string& valor) {
    // Any other text, the empty one included, means a normal fight.
    if (valor == "2") return 2;
    if (valor == "copla") return 1;
    return 0;
}

std::vector<int> Diablo::direcciones_anillo(int hueco) {
    std::vector<int> r;
    for (int i = 0; i < ANILLO; ++i) {
        // How many steps direction i lies after the start of the gap, wrapped into 0 to ANILLO -
        // 1; the extra addition is there because the remainder of a negative number is negative.
        // In a ring of 12 with a gap of 3, hueco 11 would leave out 11, 0 and 1.
        const int tras = ((i - hueco) % ANILLO + ANILLO) % ANILLO;
        if (tras >= HUECO) r.push_back(i);
    }
    return r;
}

std::vector<double> Diablo::columnas_lluvia(double base, double izq, double der) {
    std::vector<double> r;
    // Up to six columns on each side of the base, leaving out those closer than 16 px to a wall.
    // With a spacing of 60, a base of 100 and walls at 0 and 320, the columns would stand at 40,
    // 100, 160, 220 and 280.
    for (int k = -6; k <= 6; ++k) {
        const double x = base + ESPACIO_LLUVIA * k;
        if (x < izq + 16 || x > der - 16) continue;
        r.push_back(x);
    }
    return r;
}

double Diablo::y_vuelo() const {
    // The height of the centre in flight. In a low arena the upper limit wins, which leaves 4 px
    // between the top of the box and the arena's top.
    return std::max<double>(arena.top() + tam.y / 2 + 4, suelo_y - ALTURA_VUELO);
}

double Diablo::x_flotar(int lado) const {
    const double c = x_centro();
    // A quarter of the way in from the limit of travel on that side: with the left limit at 100
    // and the centre at 300 it gives 150.
    return lado < 0 ? x_izq() + (c - x_izq()) / 4 : x_der() - (x_der() - c) / 4;
}

// ------------------------------------------------------------------ set-up

void Diablo::_config() {
    id_ = "diablo";
    nombre_ = "El Diablo";
    hp_max = 300;
    dano_contacto = 2;
    tam = TAM_1;
    flota = false;
    tira = "jefe_diablo1";
    // The share of health at which phase 2 starts. The divisor repeats hp_max, so the two must
    // change together.
    umbral_fase2 = double(VIDA_FASE2) / 300.0;
    color = eng::Color(0.13f, 0.08f, 0.12f);
}

void Diablo::_enter_tree() {
    Jefe::_enter_tree();
    _versos = versos_de(G.textos);
    const int modo = modo_diablo(G.debug.diablo);
    if (modo == 0) return;
    // Straight into phase 2, without its effects; the transformation opens the fight.
    fase_ = 2;
    hp_ = modo == 2 ? VIDA_FASE2 : VIDA_COPLA;
    // Raised here by hand because setting fase_ directly does not go through _al_cambiar_fase;
    // _transformacion lowers it again.
    _cambio = true;
}

void Diablo::_exit_tree() {
    // A room rebuilt during the transformation's silence brings the music back.
    if (_silencio) Snd().atenuar(1.0, 0.3);
    _silencio = false;
    eng::Node2D::_exit_tree();
}

void Diablo::empezar() {
    Jefe::empezar();
    // With the gesture flag on there is no fight: the health drops to zero, the bar is refreshed
    // and the fall begins within this same call.
    if (!G.debug.gesto || !vivo_) return;
    eng::out(eng::strf("GESTO_INICIO diablo cuadro %llu",
                       static_cast<unsigned long long>(tree() ? tree()->frame_count() : 0)));
    hp_ = 0;
    _barra();
    _empezar_caida();
}

double Diablo::_heroe_x() const {
    // Without a hero node the position falls back on jugador_pos.
    const Jugador* j = heroe();
    return j ? j->position.x : jugador_pos().x;
}

// ------------------------------------------------------------------ his own waits

Sec Diablo::_seguir(double seg) {
    // The wait used by the attacks. It hands over the address of _cambio, not its value, so that a
    // phase change during the wait is noticed; seg is captured by copy because the test outlives
    // this call.
    return _cronometro([seg](double t) { return eng::time_reached(t, seg); }, &_cambio);
}

// The warning is built around _seguir, so a phase change reaches it too.
Sec Diablo::_avisar(double seg, eng::Color c) { return _avisando(_seguir(seg), seg, c); }

Sec Diablo::_ir(eng::Vec2 destino, double dur, bool suave) {
    // Unlike _seguir, the move is not given _cambio: the flag is read only when the move is over,
    // and turns an arrival into false so that the attack stops there.
    const bool llego = co_await ir_a(destino, dur, suave);
    co_return llego && !_cambio;
}

// ------------------------------------------------------------------ the routine

Sec Diablo::_rutina() {
    // Taken on the first call of a debug start in phase 2, or on the call that follows the change
    // during a fight. _transformado keeps it from playing again.
    if (fase_ >= 2 && !_transformado) {
        if (const bool ok = co_await _transformacion(); !ok) co_return false;
    }
    if (const bool ok = co_await _seguir(0.5); !ok) co_return false;
    // The turn counter belongs to this call, so the second form starts its own list from the first
    // attack.
    int turno = 0;
    while (vivo_) {
        // Phase 2 came during the first form: end here; the base's loop calls again and the
        // transformation opens the next call.
        if (fase_ >= 2 && !_transformado) co_return true;
        const std::string ataque = _transformado ? ORDEN_2[static_cast<size_t>(turno) % ORDEN_2.size()]
                                                 : ORDEN_1[static_cast<size_t>(turno) % ORDEN_1.size()];
        if (G.debug.jefe) eng::out(eng::strf("JEFE %s f%d %s", id_.c_str(), fase_, ataque.c_str()));
        if (const bool ok = co_await _atacar(ataque); !ok) co_return false;
        ++turno;
        cuadro(0);
        // (Two awaits, not one on a conditional: g++ 12 destroys the branch it never made.)
        if (_transformado) {
            // The second form flies to a new place between attacks; the first one walks a step.
            if (const bool ok = co_await _reposicionar(); !ok) co_return false;
        } else {
            if (const bool ok = co_await _caminar(); !ok) co_return false;
        }
    }
    co_return true;
}

Sec Diablo::_atacar(const std::string& a) {
    if (a == "coplas") {
        const bool fin = co_await _coplas();
        co_return fin;
    }
    if (a == "pilares") {
        const bool fin = co_await _pilares();
        co_return fin;
    }
    if (a == "sombra") {
        const bool fin = co_await _sombra();
        co_return fin;
    }
    if (a == "invocar") {
        const bool fin = co_await _invocar();
        co_return fin;
    }
    if (a == "aliento") {
        const bool fin = co_await _aliento();
        co_return fin;
    }
    if (a == "anillos") {
        const bool fin = co_await _anillos();
        co_return fin;
    }
    if (a == "lluvia") {
        const bool fin = co_await _lluvia();
        co_return fin;
    }
    if (a == "embestida") {
        const bool fin = co_await _embestida();
        co_return fin;
    }
    {
        // An unknown name costs an empty wait, and the turn then passes as usual.
        const bool fin = co_await _seguir(0);
        co_return fin;
    }
}

// Called while an attack may be running. Raising _cambio makes the attack's waits end early, and
// he stays invulnerable until _transformacion has finished, so no blow counts in between.
void Diablo::_al_cambiar_fase(int n) {
    if (n < 2 || _transformado) return;
    _cambio = true;
    invulnerable = true;
    _limpiar_sala();
}

// Removes the enemy shots and the hazards in the group. It runs at the phase change and again when
// the transformation opens, which catches what was added in between and covers the debug start,
// where the first call never happens.
void Diablo::_limpiar_sala() {
    if (Nivel* nv = nivel_()) nv->limpiar_tiros_enemigos();
    if (eng::SceneTree* t = tree())
        for (eng::Node* p : t->get_nodes_in_group("peligro_e"))
            if (!p->is_queued_for_deletion()) p->queue_free();
}

void Diablo::_cada_cuadro(double dt) {
    // Only _embestida raises this flag; it also zeroes the clock, so the first after-image comes
    // on the first frame of the dive.
    if (!_embistiendo) return;
    _reloj_estela -= dt;
    if (_reloj_estela > eng::TIME_EPS) return;
    _reloj_estela = ESTELA_CADA;
    if (Efectos* fx = Fx(); fx && spr) fx->estela(spr, ESTELA_EMBESTIDA, 0.3);
}

// ------------------------------------------------------------------ moves between attacks

Sec Diablo::_caminar() {
    const double hx = _heroe_x();
    const double hacia = hx >= position.x ? 1.0 : -1.0;
    // Far from the hero he steps toward him, otherwise away. From x 300, a hero at 550 brings him
    // to 360 and a hero at 400 sends him to 240, before the arena's limits apply.
    const double paso_x = std::abs(hx - position.x) > LEJOS_1 ? PASO_1 * hacia : -PASO_1 * hacia;
    const double meta = x_arena(position.x + paso_x);
    const double dist = std::abs(meta - position.x);
    // With a wall at his back hardly any step is left, so he stands for a moment instead of
    // playing a tiny walk.
    if (dist < 8) {
        const bool fin = co_await _seguir(0.6);
        co_return fin;
    }
    mirar(meta > position.x ? 1 : -1);
    andar(7);
    if (const bool ok = co_await _ir({static_cast<float>(meta), position.y}, dist / VEL_PASO, false); !ok) co_return false;
    cuadro(0);
    {
        const bool fin = co_await _seguir(0.35);
        co_return fin;
    }
}

Sec Diablo::_reposicionar() {
    int lado = _heroe_x() > x_centro() ? -1 : 1;
    if (eng::Rng::global().chance(0.5)) lado = -lado;
    const eng::Vec2 meta{static_cast<float>(x_flotar(lado)), static_cast<float>(y_vuelo())};
    const double dist = (meta - position).length();
    if (dist > 8) {
        mirar(meta.x > position.x ? 1 : -1);
        // The time grows with the distance but stays between 0.35 and 0.9 s: 130 px takes 0.5 s,
        // and anything over 234 px takes the full 0.9.
        if (const bool ok = co_await _ir(meta, std::clamp(dist / 260.0, 0.35, 0.9), true); !ok) co_return false;
    }
    mirar_jugador();
    {
        const bool fin = co_await _seguir(0.4);
        co_return fin;
    }
}

// ------------------------------------------------------------------ the transformation

Sec Diablo::_transformacion() {
    // Repeated here for the debug start, which does not pass through _al_cambiar_fase.
    invulnerable = true;
    _limpiar_sala();
    _despedir_diablitos();
    cuadro(5);
    mirar_jugador();
    // Marks that the music is muted, so that _exit_tree can bring it back if the room goes away
    // before the burst.
    _silencio = true;
    Snd().atenuar(0.0, 0.15);
    // The transformation uses the base's plain esperar and ir_a, not _seguir and _ir: _cambio is
    // still up, and those would answer false.
    bool sigue = co_await esperar(0.55);
    for (int latido = 0; latido < 2 && sigue; ++latido) {
        sonar("latido", latido == 0 ? 1.0 : 0.92, 1.0);
        if (Efectos* fx = Fx()) fx->anillo(centro(), latido == 0 ? 34 : 50, 0.3, COLOR_LATIDO);
        _destello = 0.06;
        // Only the first beat is followed by a pause; the burst comes right on the second.
        if (latido == 0) sigue = co_await esperar(0.5);
    }
    _silencio = false;
    // A cut during the silence has to restore the music here, since _silencio is already down and
    // _exit_tree will not do it.
    if (!sigue) {
        Snd().atenuar(1.0, 0.3);
        co_return false;
    }
    Nivel* nv = nivel_();
    if (Efectos* fx = Fx()) {
        fx->destello(eng::Color(1.0f, 0.1f, 0.05f, 0.7f), 0.3);
        fx->vibrar(300);
        fx->anillo(centro(), 90, 0.35, ANILLO_ESTALLIDO);
    }
    if (nv) nv->sacudir(6.0, 0.8);
    sonar("boss_roar");
    Snd().atenuar(1.0, 0.8);
    eng::Rng& azar = eng::Rng::global();
    // Six blasts 0.18 s apart, a little over a second, scattered around his centre.
    for (int i = 0; i < 6; ++i) {
        if (Efectos* fx = Fx()) {
            fx->destello(eng::Color(1.0f, 0.45f, 0.25f, 0.5f), 0.1);
            fx->explosion(centro() + eng::Vec2{static_cast<float>(azar.randf_range(-20, 20)),
                                               static_cast<float>(azar.randf_range(-30, 20))},
                          18);
        }
        _destello = 0.1;
        if (const bool ok = co_await esperar(0.18); !ok) co_return false;
    }
    if (nv)
        if (FondoNivel* f = nv->fondo()) f->cambiar_lejos("j10b", 1.5);
    if (Efectos* fx = Fx()) {
        fx->destello(eng::WHITE, 0.3);
        fx->anillo(centro(), 170, 0.6, ANILLO_FORMA);
    }
    sonar("boss_roar", 0.7);
    // The giant: a floating box on the same feet, inside the new span.
    const float pies = flota ? position.y + tam.y / 2 : position.y;
    // The feet had to be worked out before this, from the old size and the old kind of position: a
    // walking body is placed by its feet, a floating one by its centre. With the feet at 200 and a
    // new height of 100, the centre would go to 150. x_arena comes after the new size for the same
    // reason.
    tam = TAM_2;
    flota = true;
    color = eng::Color(0.55f, 0.1f, 0.08f);
    position = {static_cast<float>(x_arena(position.x)), pies - tam.y / 2};
    usar_tira("jefe_diablo2");
    cuadro(5);
    if (const bool ok = co_await esperar(0.5); !ok) co_return false;
    if (const bool ok = co_await ir_a({position.x, static_cast<float>(y_vuelo())}, 0.7, true); !ok) co_return false;
    // Set only once he has risen to flying height. If a wait fails earlier the flag stays down,
    // and the next call of _rutina plays the transformation from the start. Lowering _cambio lets
    // _seguir and _ir work again.
    _transformado = true;
    _cambio = false;
    invulnerable = false;
    cuadro(0);
    {
        const bool fin = co_await esperar(0.4);
        co_return fin;
    }
}

// ------------------------------------------------------------------ first form

Sec Diablo::_coplas() {
    mirar_jugador();
    sonar("verse", 0.6, 0.7);
    if (const bool ok = co_await _avisar(0.55, eng::Color(1.0f, 0.4f, 0.2f)); !ok) co_return false;
    cuadro(5);
    // A random first angle, so the pattern cannot be learned by place.
    const double a0 = eng::Rng::global().randf_range(0.0, 2.0 * M_PI);
    for (int i = 0; i < VOLEAS; ++i) {
        const double a = a0 + 0.42 * i;
        // The two angles have the same sine and opposite cosines, so each volley is a pair
        // mirrored left and right. Both arms turn 0.42 rad per volley, which makes sixteen shots
        // in two opposite spirals.
        for (double ang : {a, M_PI - a}) {
            const eng::Vec2 v = polar(ang, 112);
            disparar({{"vel", punto(v.x, v.y)}, {"dibujo", "copla"}, {"dmg", 2}, {"vida", 5.0},
                      {"rompible", true}, {"luz", i % 2 == 0}});
        }
        sonar("fire", 1.1, 0.4);
        // No pause after the last volley; the closing wait follows at once.
        if (i + 1 < VOLEAS) {
            if (const bool ok = co_await _seguir(0.14); !ok) co_return false;
        }
    }
    cuadro(0);
    {
        const bool fin = co_await _seguir(0.5);
        co_return fin;
    }
}

Sec Diablo::_pilares() {
    mirar_jugador();
    if (const bool ok = co_await _avisar(0.45, eng::Color(1.0f, 0.55f, 0.2f)); !ok) co_return false;
    cuadro(5);
    for (int i = 0; i < PILARES; ++i) {
        // Each pillar is aimed at where the hero stands at that moment. The 20 px margin is half
        // the pillar's width and keeps it whole inside the arena.
        const double x = acotar(_heroe_x(), arena.left() + 20, arena.right() - 20);
        peligro(zona(x - 20, suelo_y - 150, 40, 150, 0.65, 0.35, 3, "pilar_fuego"));
        // The pause is shorter than the 0.65 s warning, so the next pillar is announced before the
        // last one burns and the hero has to keep moving.
        if (i + 1 < PILARES) {
            if (const bool ok = co_await _seguir(0.5); !ok) co_return false;
        }
    }
    cuadro(0);
    {
        const bool fin = co_await _seguir(0.6);
        co_return fin;
    }
}

Sec Diablo::_sombra() {
    const double hx = _heroe_x();
    const double lado = hx >= position.x ? 1.0 : -1.0;
    // Lands on the far side of the hero: from 200 with the hero at 300 he aims for 358. If that is
    // past the limits he takes the near side, 242.
    double x = hx + lado * SOMBRA_TRAS;
    if (x < x_izq() || x > x_der()) x = hx - lado * SOMBRA_TRAS;
    x = x_arena(x);
    // A harmless mark where he is about to appear, laid before he leaves.
    peligro(zona(x - 22, suelo_y - 10, 44, 10, 0.5, 0.0, 0, "sombra"));
    sonar("whistle", 0.6, 0.5);
    if (const bool ok = co_await aparecer_en({static_cast<float>(x), static_cast<float>(suelo_y)}, 0.28); !ok) co_return false;
    // aparecer_en is not given _cambio, so the flag is checked by hand, here and again after
    // golpe_zona.
    if (_cambio) co_return false;
    mirar_jugador();
    if (const bool ok = co_await _avisar(0.42, AVISO_COLOR); !ok) co_return false;
    cuadro(4);
    sonar("machete", 0.6);
    if (Efectos* fx = Fx())
        fx->arco({static_cast<float>(position.x + dir * 30), position.y - 36}, dir, "h", eng::Color(1.0f, 0.6f, 0.3f));
    if (const bool ok = co_await golpe_zona(zona_delante(58, 58, 4, 4), 3, 0.14); !ok) co_return false;
    if (_cambio) co_return false;
    {
        const bool fin = co_await _seguir(0.5);
        co_return fin;
    }
}

Sec Diablo::_invocar() {
    // Drops the handles whose imp is gone, so that the limit of two counts only those still there.
    std::erase_if(_diablitos, [](const eng::Handle<eng::Node2D>& h) { return !h.get(); });
    if (_diablitos.size() >= 2) {
        // With both imps still about, the turn is spent on the verses instead of being lost.
        const bool fin = co_await _coplas();
        co_return fin;
    }
    if (const bool ok = co_await _avisar(0.5, eng::Color(0.7f, 0.3f, 1.0f)); !ok) co_return false;
    cuadro(5);
    sonar("boss_roar", 1.4, 0.6);
    for (double x : {x_izq() + 30, x_der() - 30}) {
        // With one imp left from before, the first summons fills the limit and the second side is
        // skipped.
        if (_diablitos.size() >= 2) break;
        if (eng::Node2D* d = invocar("diablito", {static_cast<float>(x), static_cast<float>(suelo_y)}))
            _diablitos.emplace_back(d);
    }
    {
        const bool fin = co_await _seguir(0.8);
        co_return fin;
    }
}

// Used by the transformation, so the second form starts without imps from the first.
void Diablo::_despedir_diablitos() {
    for (eng::Handle<eng::Node2D>& h : _diablitos) {
        eng::Node2D* d = h.get();  // a handle answers nothing once its node is queued
        if (!d) continue;
        if (Efectos* fx = Fx()) fx->humo(d->position - eng::Vec2{0, 12}, 4);
        d->queue_free();
    }
    _diablitos.clear();
}

// ------------------------------------------------------------------ second form

Sec Diablo::_aliento() {
    // The fire starts at the end of the arena on his own side of the centre and sweeps to the
    // other.
    const int d = position.x < x_centro() ? 1 : -1;
    mirar(d);
    const double izq = arena.left() + 8, der = arena.right() - 8;
    // Marks the whole strip for the second of the warning, without damage.
    peligro(zona(izq, suelo_y - 40, der - izq, 40, 1.0, 0.0, 0, "pilar_fuego"));
    sonar("boss_roar", 1.2, 0.6);
    if (const bool ok = co_await _avisar(1.0, eng::Color(1.0f, 0.5f, 0.15f)); !ok) co_return false;
    cuadro(4);
    const double desde = d > 0 ? izq : der, hasta = d > 0 ? der : izq;
    // aliento_dir is nonzero only while the fire is moving, so every way out of the loop has to
    // put it back to 0; aliento_x holds the front of the sweep.
    aliento_dir = d;
    aliento_x = desde;
    for (int k = 0;; ++k) {
        // The time comes from the step count, not from a running sum, and the position from the
        // time, so the last patch falls exactly on the far end. A sweep of 1 s would lay 21
        // patches, counting both ends.
        const double t = 0.05 * k;
        aliento_x = desde + (hasta - desde) * std::min(1.0, t / ALIENTO_DUR);
        // Each patch lasts 0.15 s and a new one comes about every 0.05 s, so a few overlap and the
        // front has a short burning tail.
        peligro(zona(aliento_x - 20, suelo_y - 40, 40, 40, 0.0, 0.15, 3, "pilar_fuego"));
        if (Efectos* fx = Fx())
            fx->chispas({static_cast<float>(aliento_x), static_cast<float>(suelo_y - 20)}, eng::Color(1.0f, 0.6f, 0.2f),
                        3, 90);
        if (t >= ALIENTO_DUR - eng::TIME_EPS) break;
        if (const bool ok = co_await _seguir(0.05); !ok) {
            aliento_dir = 0;
            co_return false;
        }
    }
    aliento_dir = 0;
    cuadro(0);
    {
        const bool fin = co_await _seguir(0.5);
        co_return fin;
    }
}

Sec Diablo::_anillos() {
    mirar_jugador();
    if (const bool ok = co_await _avisar(0.5, eng::Color(1.0f, 0.45f, 0.2f)); !ok) co_return false;
    cuadro(5);
    eng::Rng& azar = eng::Rng::global();
    int hueco = azar.randi_range(0, ANILLO - 1);
    // The direction is drawn once, so the gap moves the same way through all three rings and can
    // be followed.
    const int giro = azar.chance(0.5) ? 1 : -1;
    for (int r = 0; r < ANILLOS; ++r) {
        for (int i : direcciones_anillo(hueco)) {
            const eng::Vec2 v = polar(2.0 * M_PI * i / ANILLO, 105);
            disparar({{"vel", punto(v.x, v.y)}, {"dibujo", "fuego"}, {"dmg", 2}, {"escala", 1.3}, {"suelo", false},
                      {"vida", 6.0}, {"rompible", true}, {"luz", i % 3 == 0}});
        }
        sonar("fire", 1.0, 0.6);
        // Moves the gap two directions on, wrapped at both ends: in a ring of 12, going backward
        // from 1 gives 11.
        hueco = ((hueco + 2 * giro) % ANILLO + ANILLO) % ANILLO;
        if (r + 1 < ANILLOS) {
            if (const bool ok = co_await _seguir(0.75); !ok) co_return false;
        }
    }
    cuadro(0);
    {
        const bool fin = co_await _seguir(0.5);
        co_return fin;
    }
}

Sec Diablo::_lluvia() {
    mirar_jugador();
    if (const bool ok = co_await _avisar(0.45, eng::Color(1.0f, 0.6f, 0.2f)); !ok) co_return false;
    cuadro(5);
    for (int ola = 0; ola < 2; ++ola) {
        if (ola == 1) {
            // The first wave is over 1.2 s after it is laid. The second is laid at 0.95 s but
            // burns only after its own 0.75 s warning, so the two never burn together.
            if (const bool ok = co_await _seguir(0.95); !ok) co_return false;
        }
        // The second wave burns the gaps of the first: half the spacing over.
        const double base = _heroe_x() + (ola == 1 ? ESPACIO_LLUVIA / 2 : 0.0);
        // The base is read anew for each wave: the first puts a column on the hero himself, the
        // second is shifted half a spacing from where he stands then.
        for (double x : columnas_lluvia(base, arena.left(), arena.right()))
            peligro(zona(x - 18, arena.top(), 36, suelo_y - arena.top(), 0.75, 0.45, 2, "pilar_fuego"));
        sonar("fire", 0.7, 0.6);
    }
    cuadro(0);
    {
        const bool fin = co_await _seguir(0.4);
        co_return fin;
    }
}

Sec Diablo::_embestida() {
    // The target is fixed before the warning, so the hero has those 0.65 s to leave the marked
    // strip, which is as wide as the body.
    const double tx = x_arena(_heroe_x());
    mirar(tx >= position.x ? 1 : -1);
    peligro(zona(tx - tam.x / 2, suelo_y - 14, tam.x, 14, 0.65, 0.0, 0, "sombra"));
    sonar("boss_roar", 1.1, 0.7);
    if (const bool ok = co_await _avisar(0.65, eng::Color(1.0f, 0.3f, 0.25f)); !ok) co_return false;
    cuadro(4);
    _embistiendo = true;
    _reloj_estela = 0;
    // His position is the centre of the box, so this brings its lower edge to 2 px above the
    // floor.
    const bool llego = co_await _ir({static_cast<float>(tx), static_cast<float>(suelo_y - 2 - tam.y / 2)}, 0.5, false);
    // Lowered before the result is looked at, so a dive cut short does not go on leaving
    // after-images.
    _embistiendo = false;
    if (!llego) co_return false;
    if (Nivel* nv = nivel_()) nv->sacudir(4.0, 0.25);
    if (Efectos* fx = Fx()) fx->polvo({position.x, static_cast<float>(suelo_y)}, 6);
    cuadro(0);
    // Stunned on the floor, then the flight away: harmless to touch through both, and harmful
    // again once he hovers (also when the attack is cut on the way).
    contacto = false;
    bool sigue = co_await _seguir(ATURDIDO);
    if (sigue) {
        // He flies off to the opposite half: a landing left of the centre sends him to the
        // right-hand hover point.
        const int lado = tx < x_centro() ? 1 : -1;
        mirar(lado);
        sigue = co_await _ir({static_cast<float>(x_flotar(lado)), static_cast<float>(y_vuelo())}, 0.7, false);
    }
    contacto = true;
    if (!sigue) co_return false;
    {
        const bool fin = co_await _seguir(0.4);
        co_return fin;
    }
}
