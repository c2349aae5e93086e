// La Bola de Fuego: bounce, spit, shower and split; the size that follows its health; the lamp
// of its gesture and the sign over it.
#include "actores/jefes/candileja.h"

#include <algorithm>
#include <cmath>

#include "actores/objetos/config.h"
#include "engine/math/mathf.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "ui/ui.h"

namespace {

RegistroJefe<Candileja> registro("candileja");

constexpr double ESPERA_INICIAL = 0.4;
constexpr double TECHO_LINEA = 24;   // px between the arena's top and the ball's top on the high line
constexpr double SUELO_LINEA = 6;    // px between the floor and the ball's bottom on the low line
constexpr double MARGEN_CAJA = 8;    // px the travel box keeps from the walls (beyond half the ball)
constexpr double ESCALA_MIN = 0.82;  // the sprite's scale at no health left
constexpr eng::Color COLOR_ESTELA{1.0f, 0.55f, 0.2f, 0.45f};
constexpr eng::Color COLOR_AVISO_LLUVIA{1.0f, 0.8f, 0.3f};
constexpr eng::Color COLOR_AVISO_PARTIR{1.0f, 0.9f, 0.4f};
constexpr eng::Color DESTELLO_PARTIR{1.0f, 0.6f, 0.2f, 0.5f};
constexpr eng::Color DESTELLO_FASE{1.0f, 0.55f, 0.2f, 0.5f};
constexpr eng::Color COLOR_MECHA_LLAMA{1.0f, 0.75f, 0.35f};
constexpr eng::Color ANILLO_CANDIL{1.0f, 0.85f, 0.55f, 0.7f};
constexpr const char* PASE_ADELANTE = "Pase adelante";

// Smoothstep: 0 and 1 stay put, the speed is zero at both ends, and 0.5 gives 0.5.
double suave(double k) { return k * k * (3.0 - 2.0 * k); }

}  // namespace

// ------------------------------------------------------------------ the lamp and the sign

const std::array<const char*, 8> Candil::MAPA{
    "............Mm.", "...KKKKKKKK.K..", "..KbBBBBbbbKbbK", "K.KbbbbbbbbbbbK",
    "KKbbbbbbbbbbKK.", "K.bsssssssssK..", "..KsssssssK....", "....KKKKK......",
};

// Any letter not listed, such as the dots of the map, is transparent, and _draw skips it.
eng::Color Candil::color_de(char ch) {
    switch (ch) {
        case 'K': return {0.18f, 0.09f, 0.06f};
        case 'b': return {0.6f, 0.32f, 0.16f};
        case 'B': return {0.8f, 0.52f, 0.27f};
        case 's': return {0.42f, 0.21f, 0.11f};
        case 'M': return {0.12f, 0.08f, 0.06f};
        case 'm': return {0.3f, 0.2f, 0.12f};
        default: return eng::TRANSPARENT;
    }
}

void Candil::_draw(eng::Canvas& c) {
    for (int fila = 0; fila < int(MAPA.size()); ++fila)
        for (int col = 0; MAPA[fila][col] != '\0'; ++col) {
            // The map is 15 by 8, drawn from x -7 to 8 and y -8 to 0. The origin is therefore at
            // the middle of the base, and placing the lamp at floor height stands it on the floor.
            const eng::Color k = color_de(MAPA[fila][col]);
            if (k.a > 0) c.rect({float(col - 7), float(fila - 8), 1, 1}, k);
        }
}

// The clock stops at the end of the fade, where _draw reaches full alpha.
void Letrero::_process(double dt) { reloj = std::min(FUNDIDO, reloj + dt); }

// The body size is used only when the whole text fits on one line; otherwise the sign falls back
// to Ui::TAM.
int Letrero::tam() const { return Ui::ancho(texto, Ui::CUERPO) <= ANCHO_MAX ? Ui::CUERPO : Ui::TAM; }

std::vector<std::string> Letrero::lineas() const {
    const int t = tam();
    // tam() returns the body size only for text that fits, so wrapping is needed just when the
    // text is too wide at the fallback size as well.
    if (t == Ui::CUERPO || Ui::ancho(texto, t) <= ANCHO_MAX) return {texto};
    return Ui::partir(texto, ANCHO_MAX, t);
}

// Uses the same lines, size and offsets as _draw, so the measured box matches the sign. If the
// body were 12 and the line step 10, two lines would be drawn at -22 and -12 and the box would run
// from -22 to -2.
eng::Rect2 Letrero::caja_gesto() const {
    const std::vector<std::string> ls = lineas();
    const int t = tam();
    double ancho = 0;
    for (const std::string& l : ls) ancho = std::max(ancho, Ui::ancho(l, t));
    // At least one line's height, even if wrapping returns no lines.
    const float alto = float(Ui::paso(t) * std::max<size_t>(1, ls.size()));
    const float base = -float(Ui::CUERPO) + float(Ui::paso(t));  // below the last line
    return {-float(ancho) / 2, base - alto, float(ancho), alto};
}

void Letrero::_draw(eng::Canvas& c) {
    eng::Color k = COLOR;
    k.a = float(std::clamp(reloj / FUNDIDO, 0.0, 1.0));
    const std::vector<std::string> ls = lineas();
    const int t = tam();
    const int n = static_cast<int>(ls.size());
    // The last line stays fixed and earlier ones stack above it, so a longer phrase grows upwards,
    // away from the lamp.
    for (int i = 0; i < n; ++i)
        Ui::texto(c, {0, -float(Ui::CUERPO) - float(Ui::paso(t) * (n - 1 - i))}, ls[size_t(i)], k, t, Ui::CENTRO);
}

// ------------------------------------------------------------------ rules

std::string Candileja::pase_adelante(const eng::Json& lineas) {
    // Finds the first phrase in double quotes among the lines, each a plain string or an object
    // with "texto". An entry reading He said: "Come in." gives Come in, and the fixed phrase
    // serves when nothing is found.
    if (!lineas.is_array()) return PASE_ADELANTE;
    for (const eng::Json& l : lineas) {
        const std::string t = l.is_string() ? l.get<std::string>() : eng::jsonu::str(l, "texto");
        const size_t a = t.find('"');
        if (a == std::string::npos) continue;
        const size_t b = t.find('"', a + 1);
        // An unclosed or empty pair of quotes discards the whole line, and the search goes on with
        // the next.
        if (b == std::string::npos || b == a + 1) continue;
        std::string frase = t.substr(a + 1, b - a - 1);
        if (frase.back() == '.') frase.pop_back();
        return frase;
    }
    return PASE_ADELANTE;
}

// The sprite's size falls linearly with health: 75 of 150 gives 0.82 + 0.18 * 0.5 = 0.91. A
// maximum of 0 or less gives full size instead of a division by zero.
double Candileja::escala_por_vida(int hp, int hp_max) {
    if (hp_max <= 0) return 1.0;
    return ESCALA_MIN + (1.0 - ESCALA_MIN) * std::clamp(double(hp) / hp_max, 0.0, 1.0);
}

Candileja::PasoRebote Candileja::rebotar(eng::Vec2 pos, eng::Vec2 vel, double dt, double x0, double x1, double y0,
                                         double y1) {
    // Moves first, then corrects each axis on its own, so a corner reports both a wall and a floor
    // or ceiling. With x1 = 100, a ball at 98 moving at 200 for 0.02 s reaches 102, is set back to
    // 100 and leaves at -200; the overshoot is dropped, not reflected.
    PasoRebote r{pos + vel * float(dt), vel};
    if (r.pos.x < x0 || r.pos.x > x1) {
        r.vel.x = -r.vel.x;
        r.pos.x = float(acotar(r.pos.x, x0, x1));
        r.pared = true;
    }
    if (r.pos.y < y0 || r.pos.y > y1) {
        // y grows downwards, so passing y1 is the floor and passing y0 the ceiling.
        r.suelo = r.pos.y > y1;
        r.techo = !r.suelo;
        r.vel.y = -r.vel.y;
        r.pos.y = float(acotar(r.pos.y, y0, y1));
    }
    return r;
}

// Height of the ball's centre, hence the half body: with the arena's top at 0 and a body of 64 it
// is 56.
double Candileja::y_alto() const { return arena.top() + tam.y / 2 + TECHO_LINEA; }

double Candileja::y_bajo() const { return suelo_y - tam.y / 2 - SUELO_LINEA; }

double Candileja::x_descanso(double x_heroe, bool a_un_lado) const {
    double x = x_arena(position.x);
    // After the shower it rests at the wall on the hero's side of the arena.
    if (a_un_lado) x = x_heroe < x_centro() ? x_izq() + 24 : x_der() - 24;
    // Too close to the hero, it shifts to a set distance from him on the side of the arena's
    // centre, where there is more room.
    if (std::abs(x - x_heroe) < CERCA_HEROE)
        x = x_arena(x_heroe + (x_heroe < x_centro() ? JUNTO_HEROE : -JUNTO_HEROE));
    return x;
}

double Candileja::x_escupitajo(double x_heroe) const {
    // It spits from the side of the hero that faces the centre, for the same reason.
    return x_arena(x_heroe + (x_heroe >= x_centro() ? -DISTANCIA_ESCUPIR : DISTANCIA_ESCUPIR));
}

// ------------------------------------------------------------------ set-up and routine

void Candileja::_config() {
    id_ = "candileja";
    nombre_ = "La Bola de Fuego";
    hp_max = 150;
    dano_contacto = 2;
    tam = {64, 64};
    flota = true;
    color = {0.95f, 0.45f, 0.12f};
    traza_ataques = true;
    // The starting x is kept for _gesto_final, which sets the lamp there.
    _x_puerta = position.x;
    // A floor at 0 is taken as not set, and the starting height is then left alone.
    if (suelo_y != 0) position.y = float(suelo_y - ALTURA_FLOTE);
    if (Efectos* fx = Fx()) _luz = fx->luz(this, 120, COLOR_LLAMA, 0.9);
}

const std::vector<std::string>& Candileja::orden(int fase) const {
    static const std::vector<std::string> O1{"rebote", "escupitajo", "lluvia", "rebote", "escupitajo"};
    // The first table with the split put in front. rutina_por_turnos keeps counting turns when the
    // phase changes, so without the reset in recuperar the new table would be entered at some
    // middle point.
    static const std::vector<std::string> O2{"partir", "rebote", "escupitajo", "lluvia", "rebote", "escupitajo"};
    return fase >= 2 ? O2 : O1;
}

Sec Candileja::_rutina() { return rutina_por_turnos(ESPERA_INICIAL); }

Sec Candileja::atacar(const std::string& ataque) {
    // Noted for recuperar, which picks the rest according to the attack just made.
    _ultimo = ataque;
    if (ataque == "rebote") return _rebote();
    if (ataque == "escupitajo") return _escupitajo();
    if (ataque == "lluvia") return _lluvia();
    if (ataque == "partir") return _partir();
    // Even a wait of 0 takes one step, so an unknown name cannot make the turn loop spin without
    // yielding.
    return esperar(0);
}

// Phase 2 rests after every attack (at the wall after the shower); phase 1 only after the
// shower, and otherwise holds 0.6 s in the air. The phase-2 cycle opens with the split: once
// phase 2 has begun, the first recovery to end starts the table over.
Sec Candileja::recuperar() {
    const bool lluvia = _ultimo == "lluvia";
    bool sigue = true;
    if (fase_ >= 2) {
        sigue = co_await _bajar_a_descansar(0.8, lluvia);
    } else if (lluvia) {
        sigue = co_await _bajar_a_descansar(1.0, false);
    } else {
        cuadro(0);
        sigue = co_await esperar(0.6);
    }
    // rutina_por_turnos adds to _turno before it calls this, so the 0 set here survives and the
    // next attack is entry 0, the split. If the rest is cut, the flag stays set.
    if (sigue && _abrir_ciclo && fase_ >= 2) {
        _abrir_ciclo = false;
        _turno = 0;
    }
    co_return sigue;
}

Sec Candileja::_bajar_a_descansar(double seg, bool a_un_lado) {
    cuadro(0);
    // The spot is chosen once; the hero moving during the descent does not change it.
    const double x = x_descanso(jugador_pos().x, a_un_lado);
    // Sideways at the current height first, then straight down.
    AGUARDAR(ir_a({float(x), position.y}, 0.35));
    AGUARDAR(ir_a({float(x), float(y_bajo())}, 0.5));
    mirar_jugador();
    const bool sigue = co_await esperar(seg);
    co_return sigue;
}

// ------------------------------------------------------------------ attacks

Sec Candileja::_rebote() {
    mirar_jugador();
    AGUARDAR(aviso(0.45, COLOR_LLAMA));
    const double lado = jugador_pos().x >= position.x ? 1.0 : -1.0;
    const double rapidez = fase_ >= 2 ? VEL_REBOTE_2 : VEL_REBOTE_1;
    // Length of the direction (1, 0.8), about 1.28. Dividing by it makes the total speed exactly
    // rapidez: at 100, about 78 across and 62 down.
    const double norma = std::sqrt(1.0 + 0.8 * 0.8);
    eng::Vec2 vel{float(lado / norma * rapidez), float(0.8 / norma * rapidez)};
    const double dur = fase_ >= 2 ? 4.0 : 3.6;
    andar(10);
    _rebotando = true;
    sonar("fire", 0.8, 0.6);
    double t = 0;
    while (!eng::time_reached(t, dur)) {
        // Returns after one unfrozen step, so the _dt added below is that step's and the ball
        // holds still during a freeze.
        const bool sigue = co_await esperar(0);
        // Tested by hand because the flag must be cleared before leaving; otherwise _cada_cuadro
        // would go on drawing the trail.
        if (!sigue) {
            _rebotando = false;
            co_return false;
        }
        t += _dt;
        const PasoRebote p = rebotar(position, vel, _dt, x_izq(), x_der(), y_alto(), y_bajo());
        const float medio = tam.x / 2;
        if (p.pared) {
            sonar("hit", 0.7, 0.4);
            // The speed is already reversed here, so moving left means the right wall was hit and
            // the sparks go on the ball's right edge.
            _bote({p.pos.x + (p.vel.x < 0 ? medio : -medio), p.pos.y});
        }
        if (p.suelo) {
            sonar("land", 1.3, 0.5);
            if (Efectos* fx = Fx()) fx->polvo({p.pos.x, p.pos.y + medio}, 3);
            _bote({p.pos.x, p.pos.y + medio});
        } else if (p.techo) {
            _bote({p.pos.x, p.pos.y - medio});
        }
        position = p.pos;
        vel = p.vel;
        mirar(vel.x > 0 ? 1 : -1);
    }
    _rebotando = false;
    cuadro(0);  // the flicker of the bounce ends too
    co_return true;
}

void Candileja::_bote(eng::Vec2 donde) {
    if (Nivel* n = nivel_()) n->sacudir(1.0, 0.08);
    if (Efectos* fx = Fx()) fx->chispas(donde, COLOR_LLAMA, 6, 80);
    sonar("fire", azar_entre(0.8, 1.3), 0.5);
}

Sec Candileja::_lluvia() {
    _fijar(1);
    AGUARDAR(ir_a({float(x_centro()), float(y_alto() + 16)}, 0.7));
    _aviso_color = COLOR_AVISO_LLUVIA;
    _fijar(3);
    // The warning is set by hand instead of through aviso because the sprite has to swell while it
    // lasts. The eleven waits of 0.05 s below add up to the same 0.55 s.
    _aviso_t = 0.55;
    for (int i = 0; i <= 10; ++i) {
        // Grows from 1.0 to 1.2 over the eleven steps.
        if (spr) spr->scale = eng::Vec2(1.0f, 1.0f) * float(1.0 + 0.2 * i / 10.0);
        const bool sigue = co_await esperar(0.05);
        if (!sigue) {
            if (spr) spr->scale = {1, 1};
            co_return false;
        }
    }
    _aviso_t = 0;
    _fijar(5);
    sonar("fire", 0.7);
    const bool fase2 = fase_ >= 2;
    // Centred straight down and 1.9 rad wide: five embers lie 0.475 rad apart, and the seven of
    // phase 2 about 0.32. No position is given, so disparar sends them from the boss's centre.
    abanico(fase2 ? 7 : 5, M_PI / 2, 1.9, 150,
            {{"dibujo", "brasa"}, {"grav", 160}, {"dmg", 2}, {"escala", 1.3}, {"vida", 3.0}, {"luz", true},
             {"rompible", true}, {"al_morir", fase2 ? "llama" : ""}});
    // Takes back the swelling and returns to the size that matches its health.
    _escala_de_vida();
    AGUARDAR(esperar(0.5));
    _fijar(0);
    co_return true;
}

Sec Candileja::_escupitajo() {
    const double x = x_escupitajo(jugador_pos().x);
    // In phase 2 it spits from lower down, 10 px above the low line instead of 36.
    const double y = y_bajo() - (fase_ >= 2 ? 10 : 36);
    // Travel height: 120 px above the low line, or where it already is if that is higher. It goes
    // up, across and down in three legs, so the crossing is made high.
    const double y_arriba = std::min<double>(position.y, y_bajo() - 120);
    andar(8);
    AGUARDAR(ir_a({position.x, float(y_arriba)}, 0.25));
    AGUARDAR(ir_a({float(x), float(y_arriba)}, 0.45));
    AGUARDAR(ir_a({float(x), float(y)}, 0.3));
    mirar_jugador();
    AGUARDAR(aviso(0.4));
    const double rapidez = fase_ >= 2 ? 230 : 190;
    for (int i = 0; i < 3; ++i) {
        // Turns before each shot, because dir decides below where the shot leaves from. Each of
        // the three is aimed anew at the hero.
        mirar_jugador();
        _fijar(4);
        sonar("fire", 1.1, 0.7);
        // 40% of the width ahead of the centre: 25.6 px with a body of 64.
        const eng::Vec2 desde = centro() + eng::Vec2{0.4f * tam.x * float(dir), 0};
        eng::Vec2 hacia = jugador_pos() - desde;
        const float largo = hacia.length();
        // If the hero is exactly at the muzzle there is no direction to normalise, so it fires
        // straight ahead.
        hacia = largo > 0 ? hacia * (1.0f / largo) : eng::Vec2{float(dir), 0};
        disparar({{"pos", conf::de(desde)}, {"vel", conf::de(hacia * float(rapidez))}, {"dmg", 2}, {"dibujo", "fuego"},
                  {"escala", 1.3}, {"luz", true}, {"rompible", true}});
        AGUARDAR(esperar(0.28));
        _fijar(3);
        // Shots leave about 0.36 s apart; the last skips this short gap and goes on to the closing
        // pose.
        if (i < 2) AGUARDAR(esperar(0.08));
    }
    _fijar(0);
    const bool sigue = co_await esperar(0.3);
    co_return sigue;
}

Sec Candileja::_partir() {
    AGUARDAR(ir_a({float(x_arena(position.x)), float(y_bajo() - 70)}, 0.5));
    AGUARDAR(aviso(0.5, COLOR_AVISO_PARTIR));
    _fijar(5);
    rugir();
    if (Efectos* fx = Fx()) {
        fx->destello(DESTELLO_PARTIR, 0.1);
        fx->explosion(centro(), 26);
    }
    // Two mirrored fireballs, one per side, each starting 20 px out and thrown up and away from
    // the centre.
    for (int s : {-1, 1}) {
        disparar({{"pos", conf::de(centro() + eng::Vec2{20.0f * s, -6})}, {"vel", conf::de(eng::Vec2{130.0f * s, -170})},
                  {"grav", 320}, {"rebota", 3}, {"bote", 0.9}, {"rompible", true}, {"dmg", 2}, {"dibujo", "fuego"},
                  {"escala", 2.0}, {"radio", 9.0}, {"vida", 7.0}, {"luz", true}});
    }
    AGUARDAR(esperar(0.5));
    _fijar(0);
    co_return true;
}

// ------------------------------------------------------------------ hooks

void Candileja::_escala_de_vida() {
    // Only the sprite shrinks; tam stays as it is, so the travel lines of the bounce do not shift
    // with health.
    if (spr) spr->scale = eng::Vec2(1.0f, 1.0f) * float(escala_por_vida(hp_, hp_max));
}

void Candileja::_al_recibir(int, const std::string&) { _escala_de_vida(); }

void Candileja::_al_cambiar_fase(int n) {
    // Only leaves a note: the attack in progress runs to its end, and recuperar restarts the
    // table.
    if (n >= 2) _abrir_ciclo = true;
    if (Efectos* fx = Fx()) fx->destello(DESTELLO_FASE, 0.15);
}

void Candileja::_cada_cuadro(double dt) {
    if (!_rebotando) {
        // Held at 0 outside the bounce, so each bounce waits a full period before its first ghost.
        _reloj_estela = 0;
        return;
    }
    _reloj_estela += dt;
    if (!eng::time_reached(_reloj_estela, PERIODO_ESTELA)) return;
    // Subtracts the period instead of clearing the clock, so the remainder counts towards the next
    // ghost and the rate does not drift. The floor at 0 covers a clock accepted slightly early.
    _reloj_estela = std::max(0.0, _reloj_estela - PERIODO_ESTELA);
    if (Efectos* fx = Fx(); fx && spr) fx->estela(spr, COLOR_ESTELA, 0.25);
}

// It shrinks into the wick of a lamp that fades in on the floor; the lamp lights, a bell rings
// and a sign shows the phrase of the day's defeat lines.
Sec Candileja::_gesto_final() {
    _fijar(0);
    // The trail must be off before the ball starts to travel and shrink.
    _rebotando = false;
    // The sprite's own offset is removed so that it ends exactly on the wick.
    if (spr) spr->position = {};
    eng::Node* padre = parent();
    Candil* candil = nullptr;
    const eng::Vec2 pie{float(x_gesto(_x_puerta)), float(suelo_y)};
    if (padre) {
        // The lamp hangs from the boss's parent, so the boss moving does not drag it along;
        // encuadre would not find it there, hence the call to encuadrar.
        candil = padre->add_child(std::make_unique<Candil>());
        candil->position = pie;
        candil->scale = {float(ESCALA_CANDIL), float(ESCALA_CANDIL)};
        candil->modulate.a = 0;
        candil->z_index = z_index;
        encuadrar(candil);
    }
    // The waits below span many frames, in which the lamp could be freed, so it is looked up
    // through the handle each time. The light is treated the same way.
    const eng::Handle<Candil> h_candil = candil;
    const eng::Vec2 mecha = pie + Candil::MECHA * float(ESCALA_CANDIL);
    sonar("fire", 0.6, 0.6);

    const eng::Vec2 desde = position;
    // Starts from the current size, which depends on the health left, so the shrinking begins
    // without a jump.
    const double escala0 = spr ? spr->scale.x : 1.0;
    Luz* luz = _luz.get();
    const double radio0 = luz ? luz->radio : 0.0;
    constexpr int PASOS = 24;
    for (int i = 0; i < PASOS; ++i) {
        // Runs from 1/24 to exactly 1, so the last step lands on the wick. The 24 steps of 0.05 s
        // take about 1.2 s.
        const double k = double(i + 1) / PASOS;
        position = desde + (mecha - desde) * float(suave(k));
        // Squaring k makes it shrink slowly at first and fast at the end: from 0.82 it is still
        // 0.63 halfway.
        if (spr) spr->scale = eng::Vec2(1.0f, 1.0f) * float(escala0 + (0.06 - escala0) * k * k);
        // Twice as fast as the rest, so the lamp is fully visible by the middle of the journey.
        if (Candil* cd = h_candil.get()) cd->modulate.a = float(std::min(1.0, 2 * k));
        if (Luz* l = _luz.get()) l->radio = radio0 + (46 - radio0) * k;
        if (i % 5 == 0) {
            if (Efectos* fx = Fx()) fx->chispas(position, COLOR_LLAMA, 3, 40);
            sonar("fire", 1 + 0.6 * k, 0.3);
        }
        // The result is dropped on purpose, here and in the waits below: the gesture carries on to
        // its end, so the lamp and sign still appear if a wait stops early.
        co_await _tic_gesto(0.05);
    }

    if (spr) spr->visible = false;
    // _caer reads centro() after this, so the souls rise from the lit lamp.
    position = mecha;
    if (Candil* cd = h_candil.get())
        if (Efectos* fx = Fx()) fx->llama(cd, Candil::MECHA, 0.8, COLOR_MECHA_LLAMA);
    sonar("candle", 1.2, 0.5);
    co_await esperar(0.35);

    sonar("bell", 1.1, 0.5);
    if (Efectos* fx = Fx()) fx->anillo(mecha, 34, 0.7, ANILLO_CANDIL);
    // The ring's radius is 34, so its square of 68 around the wick is added by hand. A wick at
    // (100, 80) gives 66 to 134 across and 46 to 114 down.
    encuadrar(eng::Rect2{mecha - eng::Vec2{34, 34}, {68, 68}});
    if (padre) {
        auto* letrero = padre->add_child(std::make_unique<Letrero>());
        letrero->texto = pase_adelante(eng::jsonu::at(G.jornada_txt(), "derrota_jefe"));
        letrero->position = mecha - eng::Vec2{0, 30};
        // One layer above the lamp, or above the boss if the lamp is gone.
        letrero->z_index = (h_candil ? h_candil->z_index : z_index) + 1;
        encuadrar(letrero);
    }
    // Leaves the sign up to be read before _caer goes on to the souls and the level.
    co_await esperar(1.8);
    co_return true;
}
