// El Silbón: his whistle, its cut, his five attacks, the rise of phase 2 and his death gesture.
#include "actores/jefes/silbon.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "actores/jugador/jugador.h"
#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

namespace {

// Drives the boss through his own routine, in which a whistle opens a window where a whip hit can
// cut the attack short. The hit handler and the attack coroutines talk through shared flags:
// _silbando says the window is open, _corte that it was cut, and the attack checks _corte after
// each whistling wait. Attacks return false only when a wait was interrupted, which ends the
// routine; a cut returns true and the fight goes on. The phase change only raises a flag, and the
// routine makes him grow between attacks.
RegistroJefe<Silbon> registro("silbon");

constexpr eng::Color COLOR_HUESO{0.95f, 0.9f, 0.7f};
constexpr eng::Color CHISPA_LATIGO{1.0f, 0.9f, 0.7f};
constexpr eng::Color TEXTO_FUIII{0.85f, 0.9f, 1.0f};
constexpr eng::Color ARCO_SACO{0.85f, 0.85f, 1.0f};
constexpr eng::Color TINTE_ONDA{0.8f, 0.75f, 0.9f, 1.0f};
constexpr eng::Color DESTELLO_FASE{0.7f, 0.75f, 1.0f, 0.4f};
constexpr eng::Color ANILLO_YERGUE{0.75f, 0.8f, 1.0f, 0.7f};
constexpr eng::Color ANILLO_SILENCIO{0.85f, 0.9f, 1.0f, 0.45f};
constexpr double SLICE_SILBIDO = 0.05;  // s: the whistling window is checked this often
constexpr int PASOS_TEMBLOR = 8;
constexpr int PASOS_YERGUE = 12;
constexpr int PASOS_REVERENCIA = 7;
constexpr double PASO_CORTO = 0.05;

eng::Json punto(double x, double y) { return eng::Json::array({x, y}); }
eng::Json rect(double x, double y, double w, double h) { return eng::Json::array({x, y, w, h}); }
eng::Json colorj(eng::Color c) { return eng::Json::array({c.r, c.g, c.b, c.a}); }

// A breakable bone worth 2 damage, given by position, velocity, gravity and lifetime. It is the
// same projectile for the fan, the falling bones and the sack.
eng::Json hueso(double x, double y, double vx, double vy, double grav, double vida) {
    return {{"pos", punto(x, y)}, {"vel", punto(vx, vy)}, {"dibujo", "hueso"}, {"dmg", 2},
            {"grav", grav},       {"vida", vida},         {"rompible", true}};
}

// A warning only: it deals no damage and lasts no longer than its notice. cx is its middle and
// suelo its bottom edge.
eng::Json sombra(double cx, double suelo, double w, double h, double aviso) {
    return {{"rect", rect(cx - w / 2, suelo - h, w, h)}, {"aviso", aviso}, {"dura", 0.0}, {"dmg", 0},
            {"dibujo", "sombra"}};
}

}  // namespace

// ------------------------------------------------------------------ pure rules

int Silbon::zancadas(double dist) {
    const int n = static_cast<int>(eng::round_half_away(std::abs(dist) / ZANCADA));
    return std::clamp(n, 1, ZANCADAS_MAX);
}

// Two fixed volumes, not a slope; a distance of exactly CERCA already counts as far.
double Silbon::volumen_silbido(double dist_x) { return std::abs(dist_x) < CERCA ? VOL_CERCA : VOL_LEJOS; }

// Places him behind the hero's back: to the left of a hero facing right, and a direction of 0
// counts as right. If that lies outside the span he goes in front instead, and the final clamp
// covers a span too narrow for either.
double Silbon::x_tras_heroe(double heroe_x, int heroe_dir, double media_ancho, double x_min, double x_max) {
    const double mira = heroe_dir >= 0 ? 1.0 : -1.0;
    const double dist = ATRAS_HEROE + media_ancho;
    double x = heroe_x - mira * dist;
    if (x < x_min || x > x_max) x = heroe_x + mira * dist;
    return acotar(x, x_min, x_max);
}

// ------------------------------------------------------------------ set-up and hits

void Silbon::_config() {
    id_ = "silbon";
    nombre_ = "El Silbón";
    hp_max = 330;
    dano_contacto = 2;
    tam = TAM_BASE;
    color = eng::Color(0.28f, 0.24f, 0.3f);
    ofrece_gesto = true;
}

// The whip counts double. The base class decides first: a hit it refuses has no effect here, and
// one that kills him gives no sparks and no cut.
bool Silbon::recibir(int dmg, int dir_golpe, const std::string& origen) {
    const bool latigo = origen == "latigo";
    if (!Jefe::recibir(latigo ? dmg * 2 : dmg, dir_golpe, origen)) return false;
    if (!latigo || !vivo_) return true;
    if (Efectos* fx = Fx()) fx->chispas(centro() - eng::Vec2{0, tam.y / 4}, CHISPA_LATIGO, 5, 70);
    // A cut needs an open whistle window and a finished cooldown. Closing _silbando at once keeps
    // a second hit from cutting the same whistle again; _esperar_silbando notices _corte when its
    // current slice ends.
    if (_silbando && eng::time_reached(_reloj, _corte_listo_en)) {
        _corte = true;
        _silbando = false;
        _corte_listo_en = _reloj + ENFRIA_CORTE;
        if (G.debug.auto_ || G.debug.piloto) eng::out(eng::strf("CORTE_SILBIDO fase=%d hp=%d", fase_, hp_));
    }
    return true;
}

void Silbon::_exit_tree() {
    // A room rebuilt during the gesture's silence must not leave the music muted.
    if (_silencio) Snd().atenuar(1.0, 0.3);
    _silencio = false;
    eng::Node2D::_exit_tree();
}

// Uses the hero's own position when there is one and the base class's last answer when not.
double Silbon::_heroe_x() const {
    const Jugador* j = heroe();
    return j ? j->position.x : jugador_pos().x;
}

// ------------------------------------------------------------------ the whistle

void Silbon::_silbar(double tono) { sonar("whistle", tono, volumen_silbido(_heroe_x() - position.x)); }

// Waits in slices so that a cut is noticed within about 0.05 s; 0.12 s becomes 0.05, 0.05 and
// 0.02. It returns true both when the time ran out and when it was cut, so the caller must look at
// _corte. Both ways out close the window.
Sec Silbon::_esperar_silbando(double seg) {
    _silbando = true;
    double resta = seg;
    while (resta > eng::TIME_EPS && !_corte) {
        const double tramo = std::min(SLICE_SILBIDO, resta);
        if (const bool ok = co_await esperar(tramo); !ok) {
            _silbando = false;
            co_return false;
        }
        resta -= tramo;
    }
    _silbando = false;
    co_return true;
}

Sec Silbon::_aviso_silbando(double seg, eng::Color c) { return _avisando(_esperar_silbando(seg), seg, c); }

Sec Silbon::_aturdido() {
    // The cut may come in the middle of a warning, so what is left of it is dropped before the
    // stagger.
    _aviso_t = 0;
    cuadro(0);
    sonar("whistle", 0.55, 0.3);
    if (Efectos* fx = Fx()) fx->texto(centro() - eng::Vec2{0, tam.y * 0.55f}, FUIII, TEXTO_FUIII);
    for (int i = 0; i < PASOS_TEMBLOR; ++i) {
        // Eight steps of 0.05 s shake only the sprite, 2 px each way, for 0.4 s; his body stays in
        // place. The offset is put back to 0 on the interrupted path too.
        if (spr) spr->position.x = i % 2 == 0 ? -2.0f : 2.0f;
        if (const bool ok = co_await esperar(PASO_CORTO); !ok) {
            if (spr) spr->position.x = 0;
            co_return false;
        }
    }
    if (spr) spr->position.x = 0;
    co_return true;
}

// ------------------------------------------------------------------ the routine

Sec Silbon::_rutina() {
    if (const bool ok = co_await esperar(0.5); !ok) co_return false;
    int turno = 0;
    while (vivo_) {
        // The rise waits for the attack in progress to end, and the turn count restarts so that
        // phase 2 opens with the first attack of its own order.
        if (_yerguerse_pendiente) {
            if (const bool ok = co_await _yerguerse(); !ok) co_return false;
            turno = 0;
        }
        // Forgets the cut of the previous attack; left set, it would end the next whistle before
        // it began.
        _corte = false;
        const std::string ataque = fase_ >= 2 ? ORDEN_2[static_cast<size_t>(turno) % ORDEN_2.size()]
                                              : ORDEN_1[static_cast<size_t>(turno) % ORDEN_1.size()];
        if (const bool ok = co_await _atacar(ataque); !ok) co_return false;
        ++turno;
        cuadro(0);
        if (const bool ok = co_await esperar(fase_ >= 2 ? 0.5 : 0.75); !ok) co_return false;
    }
    co_return true;
}

Sec Silbon::_atacar(const std::string& ataque) {
    if (ataque == "silbido") {
        if (const bool ok = co_await _silbido(); !ok) co_return false;
        // A cut whistle also cancels the blow that was to follow it, yet returns true so that the
        // routine goes on to the next turn.
        if (_corte) co_return true;
        {
        const bool fin = co_await _sacazo();
        co_return fin;
    }
    }
    if (ataque == "sacazo") {
        if (const bool ok = co_await _acercarse(); !ok) co_return false;
        {
        const bool fin = co_await _sacazo();
        co_return fin;
    }
    }
    if (ataque == "huesos") {
        const bool fin = co_await _huesos();
        co_return fin;
    }
    if (ataque == "zancada") {
        const bool fin = co_await _zancada();
        co_return fin;
    }
    // The whistle, the sack blow and the bones in one turn, with no rest of the routine between
    // them.
    if (ataque == "cadena") {
        if (const bool ok = co_await _silbido(); !ok) co_return false;
        if (_corte) co_return true;
        if (const bool ok = co_await _sacazo(); !ok) co_return false;
        if (_corte) co_return true;
        {
        const bool fin = co_await _huesos();
        co_return fin;
    }
    }
    if (ataque == "saco") {
        const bool fin = co_await _saco();
        co_return fin;
    }
    {
        // A name not listed above does nothing and passes the turn.
        const bool fin = co_await esperar(0);
        co_return fin;
    }
}

// ------------------------------------------------------------------ attacks

Sec Silbon::_silbido() {
    cuadro(0);
    _silbar(eng::Rng::global().randf_range(0.95, 1.05));
    // The window is 0.3 s long, and only if it passes uncut does he vanish.
    if (const bool ok = co_await _esperar_silbando(0.3); !ok) co_return false;
    if (_corte) {
        const bool fin = co_await _aturdido();
        co_return fin;
    }
    const Jugador* j = heroe();
    // Worked out after the window, so he appears behind where the hero is now, not where he was
    // when the whistle began. With no hero the facing counts as right.
    const double x = x_tras_heroe(_heroe_x(), j ? j->dir : 1, _ancho() / 2, x_izq(), x_der());
    if (const bool ok = co_await aparecer_en({static_cast<float>(x), static_cast<float>(suelo_y)}, 0.3); !ok) co_return false;
    mirar_jugador();
    co_return true;
}

Sec Silbon::_acercarse() {
    mirar_jugador();
    const double hx = _heroe_x();
    const double lado = hx >= position.x ? 1.0 : -1.0;
    // He stops with his edge 60 px short of the hero, on the side he comes from, and within the
    // arena.
    const double meta = x_arena(hx - lado * (60 + _ancho() / 2));
    const double dist = std::abs(meta - position.x);
    // Walks at 150 px/s, so 90 px take 0.6 s; past 165 px the time stays at 1.1 s and he goes
    // faster. Within 8 px he does not bother to move.
    if (dist > 8) {
        andar(6);
        if (const bool ok = co_await ir_a({static_cast<float>(meta), position.y}, std::min(dist / 150.0, 1.1), false); !ok) co_return false;
    }
    mirar_jugador();
    co_return true;
}

Sec Silbon::_sacazo() {
    // A plain warning that opens no whistle window, so the whip cannot cut this blow.
    if (const bool ok = co_await aviso(fase_ >= 2 ? 0.4 : 0.45); !ok) co_return false;
    cuadro(4);
    sonar("hit", 0.6, 0.9);
    // Distances ahead of him start from his half width, so the blow keeps its place at his edge
    // after he grows in phase 2.
    const double m = _ancho() / 2;
    if (Nivel* n = nivel_()) n->sacudir(3.0, 0.2);
    if (Efectos* fx = Fx()) {
        fx->polvo({static_cast<float>(position.x + dir * (m + 60)), static_cast<float>(suelo_y)}, 5);
        fx->arco({static_cast<float>(position.x + dir * (m + 40)), static_cast<float>(position.y - tam.y * 0.4)}, dir,
                 "h", ARCO_SACO);
    }
    // The wave starts 100 px past his edge, where the reach of the blow ends, and covers 210 * 0.4
    // = 84 px more along the floor.
    disparar({{"pos", punto(position.x + dir * (m + 100), suelo_y - 10)},
              {"vel", punto(210.0 * dir, 0)},
              {"dibujo", "onda"},
              {"dmg", 2},
              {"vida", 0.4},
              {"suelo", false},
              {"atraviesa", true},
              {"color", colorj(TINTE_ONDA)}});
    if (const bool ok = co_await golpe_zona(zona_delante(100, 90, 0, m - 6), 4, 0.15); !ok) co_return false;
    {
        const bool fin = co_await esperar(0.45);
        co_return fin;
    }
}

Sec Silbon::_huesos() {
    mirar_jugador();
    if (const bool ok = co_await aviso(0.45, COLOR_HUESO); !ok) co_return false;
    cuadro(5);
    sonar("knife", 0.6, 0.8);
    eng::Json c = hueso(position.x + dir * 12, position.y - tam.y * 0.85, 0, 0, 430, 3.0);
    // Seven bones go up in a fan centred a little forward of straight up, thrown harder in phase
    // 2.
    abanico(7, -M_PI / 2 + 0.55 * dir, 1.3, fase_ >= 2 ? 275 : 250, c);

    // The first bone falls on the hero's place; up to two more are drawn at random, at least 64 px
    // from every other. After 20 tries it goes on with those it has, so a narrow arena may get
    // fewer than three.
    std::vector<double> puntos{acotar(_heroe_x(), arena.left() + 16, arena.right() - 16)};
    for (int intento = 0; intento < 20 && puntos.size() < 3; ++intento) {
        const double x = azar_entre(arena.left() + 24, arena.right() - 24);
        if (std::all_of(puntos.begin(), puntos.end(), [x](double p) { return std::abs(p - x) >= 64; }))
            puntos.push_back(x);
    }
    for (double x : puntos) {
        eng::Json s = sombra(x, suelo_y, 24, 20, 0.75);
        s["color"] = colorj(COLOR_HUESO);
        peligro(std::move(s));
    }
    if (const bool ok = co_await esperar(0.2); !ok) co_return false;
    // Drops from 300 px above the floor, or from just under the top of a lower arena.
    const double alto = std::max<double>(arena.top() + 8, suelo_y - 300);
    const double caida = suelo_y - alto;
    // Chosen so that the fall takes 0.6 s: the distance is v0 * 0.6 + 900 * 0.18. For 300 px, v0 =
    // 500 - 270 = 230, and 138 + 162 = 300. With the 0.2 s wait the bones land at 0.8 s, just
    // after the 0.75 s shadows end. Below 162 px v0 stays at 0 and they land sooner.
    const double v0 = std::max(0.0, caida / 0.6 - 900 * 0.3);
    for (double x : puntos) disparar(hueso(x, alto, 0, v0, 900, 2.0));
    if (const bool ok = co_await esperar(0.7); !ok) co_return false;
    cuadro(0);
    {
        const bool fin = co_await esperar(0.3);
        co_return fin;
    }
}

Sec Silbon::_zancada() {
    const double x0 = position.x;
    // Heads for the farther wall, so the crossing covers at least half the span; from the exact
    // middle he goes right.
    const double fin = (x0 - x_izq()) <= (x_der() - x0) ? x_der() : x_izq();
    mirar(fin >= x0 ? 1 : -1);
    _silbar(0.85);
    const int n = zancadas(fin - x0);
    std::vector<eng::Handle<eng::Node2D>> marcas;
    std::vector<double> llegadas;
    for (int i = 0; i < n; ++i) {
        // Splits the way into equal strides, the last ending on the wall itself: from 100 to 500
        // in 4 strides the landings are 200, 300, 400 and 500. Each shadow lasts 0.61 s longer
        // than the one before, so they go out in the order he lands.
        const double x = x0 + (fin - x0) * (i + 1) / n;
        llegadas.push_back(x);
        marcas.emplace_back(peligro(sombra(x, suelo_y, _ancho() + 8, 10, 0.9 + 0.61 * i)));
    }
    if (const bool ok = co_await _aviso_silbando(AVISO_ZANCADA); !ok) co_return false;
    if (_corte) {
        // No landing will follow, so the shadows still on the floor are removed. They can also run
        // out by themselves, which is why each handle is checked.
        for (eng::Handle<eng::Node2D>& m : marcas)
            if (eng::Node2D* p = m.get()) p->queue_free();
        {
        const bool fin = co_await _aturdido();
        co_return fin;
    }
    }
    for (int i = 0; i < n; ++i) {
        // Alternates two frames from stride to stride.
        _fijar(i % 2 == 0 ? 1 : 2);
        if (const bool ok = co_await saltar_a(llegadas[static_cast<size_t>(i)], ALTO_ZANCADA, DUR_ZANCADA); !ok) co_return false;
        if (Efectos* fx = Fx()) fx->polvo({position.x, static_cast<float>(suelo_y)}, 3);
        sonar("land", 0.7, 0.6);
        if (Nivel* nv = nivel_()) nv->sacudir(2.0, 0.1);
        if (i + 1 < n) {
            if (const bool ok = co_await esperar(ENTRE_ZANCADAS); !ok) co_return false;
        }
    }
    cuadro(0);
    {
        const bool fin = co_await esperar(0.35);
        co_return fin;
    }
}

Sec Silbon::_saco() {
    mirar_jugador();
    _silbar(1.2);
    // This warning doubles as a whistle window, so a whip hit here stops the bones before the
    // first is thrown.
    if (const bool ok = co_await _aviso_silbando(0.45, COLOR_HUESO); !ok) co_return false;
    if (_corte) {
        const bool fin = co_await _aturdido();
        co_return fin;
    }
    cuadro(4);
    sonar("hit", 0.7, 0.6);
    if (Efectos* fx = Fx()) fx->polvo({static_cast<float>(position.x + dir * 26), static_cast<float>(suelo_y)}, 4);
    for (int k = 0; k < 6; ++k) {
        const double lado = k % 2 == 0 ? 1.0 : -1.0;
        // A bone thrown up at 250 under a gravity of 620 is back at its starting height after 500
        // / 620, about 0.8 s. Dividing by 0.8 makes 110, 160 and 210 px the distance each pair
        // covers by then; k / 2 is whole-number division, so two bones share a distance, one to
        // each side.
        const double vx = (110.0 + 50.0 * (k / 2)) / 0.8 * lado;
        disparar(hueso(position.x + dir * 26, position.y - 16, vx, -250, 620, 2.5));
        sonar("knife", 0.7 + 0.05 * k, 0.4);
        if (k < 5) {
            if (const bool ok = co_await esperar(0.16); !ok) co_return false;
        }
    }
    if (const bool ok = co_await esperar(0.4); !ok) co_return false;
    cuadro(0);
    {
        const bool fin = co_await esperar(0.3);
        co_return fin;
    }
}

// ------------------------------------------------------------------ phase 2

void Silbon::_al_cambiar_fase(int n) {
    if (n < 2) return;
    _yerguerse_pendiente = true;
    if (Efectos* fx = Fx()) fx->destello(DESTELLO_FASE, 0.15);
}

Sec Silbon::_yerguerse() {
    // Cleared first, so one phase change gives one rise.
    _yerguerse_pendiente = false;
    // He may have been left above the floor; he comes down before he grows.
    if (suelo_y - position.y > 1) {
        if (const bool ok = co_await ir_a({position.x, static_cast<float>(suelo_y)}, 0.15); !ok) co_return false;
    }
    cuadro(3);
    rugir();
    _silbar(0.8);
    for (int i = 1; i <= PASOS_YERGUE; ++i) {
        // Sprite and body grow together in twelve steps of 0.04 s, so what is drawn and what is
        // hit stay in proportion. TAM_BASE is scaled afresh each time, so the steps do not
        // multiply one another, and the position is held to the arena as he widens.
        escala = 1.0 + (ESCALA_2 - 1.0) * i / PASOS_YERGUE;
        if (spr) spr->scale = {static_cast<float>(escala), static_cast<float>(escala)};
        tam = TAM_BASE * static_cast<float>(escala);
        position.x = static_cast<float>(x_arena(position.x));
        if (const bool ok = co_await esperar(0.04); !ok) co_return false;
    }
    if (Efectos* fx = Fx()) fx->anillo(centro(), 110, 0.4, ANILLO_YERGUE);
    cuadro(0);
    if (const bool ok = co_await esperar(0.25); !ok) co_return false;
    // An old cut must not reach _saco: its whistling wait would end at once and he would stagger
    // instead of throwing.
    _corte = false;
    {
        const bool fin = co_await _saco();
        co_return fin;
    }
}

// ------------------------------------------------------------------ the death gesture

Sec Silbon::_gesto_final() {
    // Undoes what an attack cut off by his death may have left: a jump, a fade or the sideways
    // shake.
    position.y = static_cast<float>(suelo_y);
    modulate.a = 1.0f;
    if (spr) spr->position = {};
    cuadro(0);
    co_await esperar(0.3);
    mirar_gesto();
    sonar("whistle", 0.75, 0.25);
    co_await esperar(0.5);
    // The bow: wider and lower, then back.
    const eng::Vec2 antes = spr ? spr->scale : eng::Vec2{1, 1};
    for (int i = 1; i <= PASOS_REVERENCIA; ++i) {
        const float k = float(i) / PASOS_REVERENCIA;
        if (spr) spr->scale = {antes.x * (1 + 0.04f * k), antes.y * (1 - 0.08f * k)};
        co_await _tic_gesto(PASO_CORTO);
    }
    if (spr) spr->scale = antes;
    cuadro(4);
    if (Efectos* fx = Fx()) fx->polvo({static_cast<float>(position.x + dir * 30), static_cast<float>(suelo_y)}, 3);
    sonar("land", 0.6, 0.35);
    co_await esperar(0.2);
    Snd().callar_voz();
    // Set before the music is lowered, so that _exit_tree can bring it back if he leaves the tree
    // during the silence. It is cleared only once the volume has been sent back up.
    _silencio = true;
    Snd().atenuar(0.0, 0.15);
    if (Efectos* fx = Fx()) fx->anillo(centro(), 70, 1.2, ANILLO_SILENCIO);
    co_await esperar(1.5);
    Snd().atenuar(1.0, 0.6);
    _silencio = false;
    co_return true;
}
