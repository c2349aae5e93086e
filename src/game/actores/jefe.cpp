// The boss base: start-up, the physics step with its visuals, frames and facing, taking hits,
// the phase change, mercy and the damage cap.
#include "actores/jefe.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>

#include "actores/enemigo.h"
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

struct FilaMateria {
    const char* id;
    const char* materia;
};
// An id missing from this table is "carne", the one material for which _visuales_herida draws the
// drip and the reddish tint.
constexpr std::array<FilaMateria, 3> MATERIAS{{{"candileja", "fuego"}, {"carreton", "madera"}, {"llorona", "anima"}}};

struct FilaSangre {
    const char* id;
    eng::Color color;
};
constexpr std::array<FilaSangre, 3> COLORES_SANGRE{{
    {"hachador", {0.45f, 0.12f, 0.14f}},
    {"diablo", {0.25f, 0.02f, 0.05f}},
    {"llorona", {0.55f, 0.75f, 0.95f}},
}};

constexpr double PERIODO_AVISO = 0.16, ENCENDIDO_AVISO = 0.08;
constexpr float FUERZA_AVISO = 0.6f;
constexpr eng::Color TINTE_HERIDO{1.0f, 0.82f, 0.82f};
constexpr eng::Color ANILLO_FASE{1.0f, 0.85f, 0.6f, 0.8f};
constexpr eng::Color ANILLO_RUGIDO{1, 1, 1, 0.5f};
constexpr double ARENA_FALTA = 320;  // px around the position when the level gave no arena

// The factory returns a null node: the entry exists to be found by name, and no boss can be built
// from it.
RegistroComponente registro_base(comp::JEFE, [] { return std::unique_ptr<eng::Node>(); });

}  // namespace

void registrar_base_jefe() {
    componentes::registrar(comp::JEFE, [] { return std::unique_ptr<eng::Node>(); });
}

std::string Jefe::materia_de_id(const std::string& id) {
    for (const FilaMateria& f : MATERIAS)
        if (id == f.id) return f.materia;
    return "carne";
}

std::optional<eng::Color> Jefe::sangre_de_id(const std::string& id) {
    for (const FilaSangre& f : COLORES_SANGRE)
        if (id == f.id) return f.color;
    return std::nullopt;
}

Jefe::Jefe() : eng::Node2D("jefe") {}

Jefe::~Jefe() = default;

// ------------------------------------------------------------------ start-up

void Jefe::_enter_tree() {
    add_to_group("enemigo");
    // Runs before the defaults below, which fill in just what it left empty. The id must be
    // settled first, since material, blood colour and strip name are looked up by it.
    _config();
    if (id_.empty()) id_ = componente_;
    if (nombre_.empty()) nombre_ = eng::jsonu::str(G.jornada_txt(), "jefe");
    hp_ = hp_max;
    if (materia_.empty()) materia_ = materia_de_id(id_);
    // SANGRE_BASE doubles as the mark for "not set", so a boss in the table that picks exactly
    // that colour still gets the table's.
    if (color_sangre_ == SANGRE_BASE)
        if (std::optional<eng::Color> c = sangre_de_id(id_)) color_sangre_ = *c;
    // The fallback is 640 px wide and 320 high, centred on the boss with its bottom edge at his
    // position: at (400, 300) it spans x 80 to 720 and y -20 to 300.
    if (!arena.has_area())
        arena = {position.x - float(ARENA_FALTA), position.y - float(ARENA_FALTA), float(2 * ARENA_FALTA),
                 float(ARENA_FALTA)};
    if (suelo_y == 0) suelo_y = position.y;
    if (!spr) {
        spr = add_child(Enemigo::crear_sprite());
        spr->material = Enemigo::material_destello();
    }
    usar_tira(tira.empty() ? "jefe_" + id_ : tira);
    // Said once per room build: the fight still runs, every range falling on the arena's middle.
    if (arena_estrecha())
        eng::warnf("jefe %s: la arena (%.0f px) es demasiado estrecha para su caja (%.0f px)", id_.c_str(),
                   double(arena.size.x), double(tam.x));
}

// Called from _config, before the sprite exists, it just stores the name, and _enter_tree applies
// it later. On a live sprite it puts the current frame and facing back on the new strip. It calls
// the sprite directly because _fijar would skip an index that has not changed.
void Jefe::usar_tira(const std::string& nombre) {
    tira = nombre;
    if (!spr) return;
    spr->configurar({{"jefe", FilaAnim{nombre, 1, true, {}}}}, !flota, color, tam);
    spr->reproducir("jefe", true);
    spr->fijar_cuadro(std::max(_cuadro, 0));
    spr->mirar(dir);
}

// Until this sets _empezado, recibir refuses every hit and merced may still lower the health. A
// second call does nothing, so the routine is not started twice.
void Jefe::empezar() {
    if (_empezado || !vivo_) return;
    _empezado = true;
    invulnerable = false;
    _barra();
    start(_bucle_rutina());
    if (ofrece_gesto && G.debug.gesto && vivo_) {
        hp_ = 0;
        _barra();
        _empezar_caida();
    }
}

// ------------------------------------------------------------------ the step

void Jefe::_physics_process(double dt) {
    _dt = dt;
    _traza_gracia = std::max(0.0, _traza_gracia - dt);
    // A frozen step stops the flash, the timers, contact and the boss's own hook. The trace timer
    // above and the signal below still run.
    if (!congelado_()) {
        _tic_visual(dt);
        if (vivo_ && !_empezado) mirar_jugador();
        if (vivo_ && _empezado) {
            _inv_fase = std::max(0.0, _inv_fase - dt);
            _rozado = std::max(0.0, _rozado - dt);
            _mirar_quite();
            if (contacto && !_intangible && dano_contacto > 0 && nivel_()) herir_por_contacto(caja(), dano_contacto);
            if (vivo_) _visuales_herida(dt);
            if (vivo_) _cada_cuadro(dt);
        }
    }
    // Last: a resumed sequence may end the room, and nothing of the step runs after it.
    paso.emit();
}

void Jefe::_tic_visual(double dt) {
    _reloj += dt;
    if (_ciclo_fps > 0) {
        _ciclo_t += dt;
        // Alternates frames 1 and 2. At 8 fps, 0.125 s gives floor(1) and frame 2, and 0.25 s
        // gives floor(2) and frame 1 again. The epsilon keeps a sum that lands just under a whole
        // number from showing the change a step late.
        _fijar(1 + static_cast<int>(std::floor(_ciclo_t * _ciclo_fps + eng::TIME_EPS)) % 2);
    }
    // The hit flash wins over the warning glow, whose time does not run down here meanwhile: a hit
    // during a warning delays the end of the glow by the length of the flash.
    if (_destello > 0) {
        _destello = std::max(0.0, _destello - dt);
        _pintar(_destello > eng::TIME_EPS ? 1.0f : 0.0f, eng::WHITE);
    } else if (_aviso_t > 0) {
        _aviso_t = std::max(0.0, _aviso_t - dt);
        // The blink follows the running clock, not the start of the warning: at 0.20 s the
        // remainder is 0.04 and it is lit, at 0.25 s it is 0.09 and dark.
        const bool encendido = eng::fposmod(_reloj + eng::TIME_EPS, PERIODO_AVISO) < ENCENDIDO_AVISO;
        _pintar(encendido && _aviso_t > eng::TIME_EPS ? FUERZA_AVISO : 0.0f, _aviso_color);
    } else {
        _pintar(0.0f, eng::WHITE);
    }
}

void Jefe::_pintar(float fuerza, eng::Color tinte) {
    // Called on every unfrozen step, so it skips a repaint that would change nothing. At strength
    // 0 the tint does not matter. _fuerza starts at -1, which lets the first call through.
    if (fuerza == _fuerza && (fuerza == 0 || tinte == _tinte_pintado)) return;
    _fuerza = fuerza;
    _tinte_pintado = tinte;
    if (spr) spr->material = {fuerza, tinte};
}

void Jefe::_mirar_quite() {
    const Jugador* j = heroe();
    // Refilled on each step of the dash, so the full time is still left when the dash ends.
    if (j && j->modo == Modo::quite) _quite_visto = QUITE_ATRAVIESA;
    else _quite_visto = std::max(0.0, _quite_visto - _dt);
}

void Jefe::_visuales_herida(double dt) {
    if (_tiembla > 0) {
        _tiembla = std::max(0.0, _tiembla - dt);
        if (spr)
            spr->position.x =
                _tiembla > eng::TIME_EPS ? static_cast<float>(eng::Rng::global().randi_range(-2, 2)) : 0.0f;
    }
    // Whole-number test for a quarter of the health: with hp_max 60 it passes from 15 down. _goteo
    // starts at 0, so the first drop falls on the first such step.
    if (hp_ * 4 > hp_max || materia() != "carne") return;
    _goteo -= dt;
    if (_goteo <= eng::TIME_EPS) {
        if (Efectos* fx = Fx()) fx->sangre(centro(), 0, 1, color_sangre_);
        _goteo = GOTEO;
    }
    if (spr) {
        // Each step covers a share of the remaining distance to the tint, about 3% at 60 steps a
        // second. The cap at 1 keeps a long step from overshooting.
        const float k = static_cast<float>(std::min(1.0, 2.0 * dt));
        eng::Color& c = spr->self_modulate;
        c = eng::Color(c.r + (TINTE_HERIDO.r - c.r) * k, c.g + (TINTE_HERIDO.g - c.g) * k,
                       c.b + (TINTE_HERIDO.b - c.b) * k, c.a);
    }
}

// ------------------------------------------------------------------ frames and facing

void Jefe::_fijar(int i) {
    // Leaves the walk cycle running, so the next _tic_visual may replace this frame; cuadro stops
    // the cycle first.
    if (i == _cuadro) return;
    _cuadro = i;
    if (spr) spr->fijar_cuadro(i);
}

void Jefe::cuadro(int i) {
    _ciclo_fps = 0;
    _fijar(i);
}

void Jefe::andar(double fps) {
    if (fps <= 0) {
        _ciclo_fps = 0;
        return;
    }
    if (_ciclo_fps > 0) {
        // From 8 to 4 fps, 0.3 s becomes 0.6 s and both stand at 2.4 frames. Calling andar again
        // while walking therefore does not restart the cycle.
        _ciclo_t *= _ciclo_fps / fps;  // the same point of the cycle at the new rate
    } else {
        _ciclo_t = 0;
        _fijar(1);
    }
    _ciclo_fps = fps;
}

void Jefe::mirar(int d) {
    if (d == 0) return;
    dir = d > 0 ? 1 : -1;
    if (spr) spr->mirar(dir);
}

void Jefe::mirar_jugador() {
    const double dx = jugador_pos().x - position.x;
    // Within 4 px the facing is kept, so the boss does not flip back and forth with the hero right
    // above or below him.
    if (std::abs(dx) > 4) mirar(dx > 0 ? 1 : -1);
}

void Jefe::_barra() {
    if (HudNivel* h = hud_()) h->jefe_barra(nombre_, hp_, hp_max);
}

// ------------------------------------------------------------------ geometry

eng::Rect2 Jefe::caja() const {
    if (flota) return {position.x - tam.x / 2, position.y - tam.y / 2, tam.x, tam.y};
    return {position.x - tam.x / 2, position.y - tam.y, tam.x, tam.y};
}

eng::Vec2 Jefe::centro() const { return flota ? position : position - eng::Vec2{0, tam.y / 2}; }

double Jefe::acotar(double v, double a, double b) {
    if (a > b) return (a + b) / 2;
    return std::clamp(v, a, b);
}

double Jefe::azar_entre(double a, double b) {
    if (a > b) std::swap(a, b);
    // Equal ends return without drawing from the shared generator.
    return a == b ? a : eng::Rng::global().randf_range(a, b);
}

// Half the box plus 8 px of margin: a box 60 wide in an arena from 0 to 640 may stand from 38 to
// 602. In an arena narrower than the box plus 16 px the two ends cross, which is what
// arena_estrecha tests.
double Jefe::x_izq() const { return arena.left() + tam.x / 2 + 8; }
double Jefe::x_der() const { return arena.right() - tam.x / 2 - 8; }
double Jefe::x_centro() const { return arena.center().x; }

// With no hero it gives a point 24 px above the floor at the arena's middle, so callers need no
// null check.
eng::Vec2 Jefe::jugador_pos() const {
    if (const Jugador* j = heroe()) return j->centro();
    return {arena.center().x, static_cast<float>(suelo_y - 24)};
}

// ------------------------------------------------------------------ hits and phases

bool Jefe::recibir(int dmg, int /*dir_golpe*/, const std::string& origen) {
    // False means the hit was refused and changed nothing.
    if (!vivo_ || !_empezado || invulnerable || _intangible || _inv_fase > 0) return false;
    hp_ = std::max(0, hp_ - dmg);
    _destello = DESTELLO_GOLPE;
    _tiembla = TIEMBLA_GOLPE;
    sonar("boss_hit", eng::Rng::global().randf_range(0.94, 1.06));
    _barra();
    _al_recibir(dmg, origen);
    if (!vivo_) return true;  // a hook that already ended the fight
    // Defeat is tested before the phase, so a blow that takes all the health skips phase 2.
    // Otherwise, with 150 health and a threshold of 0.5, the change comes at 75 or less.
    if (hp_ == 0) _empezar_caida();
    else if (fase_ == 1 && umbral_fase2 > 0 && hp_ <= hp_max * umbral_fase2 + eng::TIME_EPS) pasar_a_fase(2);
    return true;
}

void Jefe::pasar_a_fase(int n) {
    if (n == fase_ || !vivo_) return;
    fase_ = n;
    // Counts down on unfrozen steps, so the hit-stop below does not use it up.
    _inv_fase = INV_FASE;
    if (Nivel* nv = nivel_()) {
        nv->parar_golpe(0.12);
        nv->sacudir(5.0, 0.45);
    }
    if (Efectos* fx = Fx()) fx->destello(eng::Color(_aviso_color.r, _aviso_color.g, _aviso_color.b, 0.5f), 0.15);
    rugir();
    if (Efectos* fx = Fx()) fx->anillo(centro(), 130, 0.5, ANILLO_FASE);
    _al_cambiar_fase(n);
}

int Jefe::sangre_por_golpe() const {
    // Reads the health left: with hp_max 60 it gives 12 above 30, 18 from 30 to 16, and 28 from 15
    // down.
    if (hp_ * 2 > hp_max) return 12;
    if (hp_ * 4 > hp_max) return 18;
    return 28;
}

int Jefe::tope_dano(int jornada) {
    if (jornada <= 3) return 2;
    if (jornada <= 7) return 3;
    return 4;
}

int Jefe::ajustar_dano(int dmg) {
    // Zero or less passes unchanged, or the floor of 1 below would turn it into harm.
    if (dmg <= 0) return dmg;
    int d = std::min(dmg, tope_dano(G.jornada));
    const Nivel* n = nivel_();
    // Mercy comes after the cap: a hit of 5 on day 5 is capped to 3 and then drops to 2. A hit of
    // 1 stays 1.
    if (n && n->muertes_contra_jefe() >= MERCED_MENOS_DANO) d -= 1;
    return std::max(1, d);
}

// Call it once: it lowers hp_max itself, so a second call would reduce the reduced value. From
// 150, five deaths give 113 (112.5 rounded up) and seven give 90. The phase 2 threshold, a share
// of hp_max, moves with it.
void Jefe::merced(int muertes) {
    if (_empezado) return;
    double factor = 1.0;
    if (muertes >= MERCED_VIDA_2) factor = 0.6;
    else if (muertes >= MERCED_VIDA_1) factor = 0.75;
    else return;
    const int nuevo = std::max(1, static_cast<int>(eng::round_half_away(hp_max * factor)));
    // Health that something else already lowered (a test flag) is kept, only held to the new top.
    hp_ = hp_ == hp_max ? nuevo : std::min(hp_, nuevo);
    hp_max = nuevo;
}

void Jefe::rugir() {
    sonar("boss_roar");
    if (Efectos* fx = Fx()) {
        fx->vibrar(120);
        fx->anillo(centro(), 90, 0.35, ANILLO_RUGIDO);
    }
    if (Nivel* n = nivel_()) n->sacudir(4.0, 0.35);
}

// ------------------------------------------------------------------ access

Nivel* Jefe::nivel_() const { return dynamic_cast<Nivel*>(nivel.get()); }

const Jugador* Jefe::heroe() const {
    const Nivel* n = nivel_();
    return n ? n->jugador.get() : nullptr;
}

HudNivel* Jefe::hud_() const {
    const Nivel* n = nivel_();
    return n ? n->hud() : nullptr;
}

bool Jefe::congelado_() const {
    const Nivel* n = nivel_();
    return n && n->congelado();
}

void Jefe::sonar(const char* nombre, double tono, double volumen) const { Snd().sfx(nombre, tono, volumen); }
