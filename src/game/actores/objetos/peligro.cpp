// The hazard: configuration, its timeline, the activation effects, the damage rule and the
// warning drawing.
#include "actores/objetos/peligro.h"

#include <algorithm>
#include <cmath>

#include "actores/objetos/config.h"
#include "actores/objetos/tiro.h"
#include "engine/math/mathf.h"
#include "engine/render/canvas.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/pantallas.h"
#include "sonido/snd.h"

namespace {

RegistroComponente registro(comp::PELIGRO, [] { return std::make_unique<Peligro>(); });

// The seed is fixed, so hazards created in the same order get the same _semilla in every run.
eng::Rng& azar() {
    static eng::Rng r{0x70656c6967726full};
    return r;
}

// Stays in 0..1 for negative input as well: -0.25 gives 0.75. _azar relies on this because a sine
// can be negative.
double fract(double v) { return v - std::floor(v); }

}  // namespace

const Peligro::Config Peligro::POR_DEFECTO{};

// A look missing from this list keeps COLOR_BASE.
const std::array<Peligro::ColorLook, 5> Peligro::COLORES{{
    {"pilar_fuego", {1.0f, 0.5f, 0.12f}},
    {"manos_agua", {0.3f, 0.6f, 1.0f}},
    {"humo", {0.6f, 0.56f, 0.72f}},
    {"raices", {0.58f, 0.4f, 0.2f}},
    {"sombra", {0.55f, 0.25f, 0.8f}},
}};

// Each key is read on its own, so one bad value falls back to its default without spoiling the
// rest. A fractional dmg is cut, 2.9 to 2. The colour and origen stay optional, because _ready
// picks their fallbacks.
Peligro::Config Peligro::Config::leer(const eng::Json& c) {
    Config k;
    if (!c.is_object()) return k;
    if (auto v = conf::rect(c, "rect")) k.rect = *v;
    if (auto v = conf::num(c, "aviso")) k.aviso = *v;
    if (auto v = conf::num(c, "dura")) k.dura = *v;
    if (auto v = conf::num(c, "dmg")) k.dmg = static_cast<int>(*v);
    if (auto v = conf::texto(c, "dibujo")) k.dibujo = *v;
    if (auto v = conf::flag(c, "jugador")) k.jugador = *v;
    if (auto v = conf::num(c, "tic")) k.tic = *v;
    k.color = conf::color(c, "color");
    k.origen = conf::texto(c, "origen");
    return k;
}

eng::Json Peligro::Config::por_defecto_json() {
    const Config& d = POR_DEFECTO;
    return {{"rect", conf::de(d.rect)}, {"aviso", d.aviso}, {"dura", d.dura},       {"dmg", d.dmg},
            {"dibujo", d.dibujo},       {"jugador", d.jugador}, {"tic", d.tic}};
}

Nivel* Peligro::_nivel() const { return dynamic_cast<Nivel*>(nivel.get()); }

void Peligro::_ready() {
    const Config k = Config::leer(c);
    eng::Json junto = Config::por_defecto_json();
    // The caller's keys win over the defaults, and keys unknown to Config are kept in c.
    if (c.is_object()) junto.update(c);
    c = std::move(junto);
    rect = k.rect;
    _dibujo = k.dibujo;
    _aviso = std::max(k.aviso, 0.0);
    _dura = std::max(k.dura, 0.0);
    _dmg = k.dmg;
    _tic = k.tic;
    _de_jugador = k.jugador;
    _origen = k.origen.value_or("agua");
    _color = COLOR_BASE;
    for (const ColorLook& f : COLORES)
        if (f.dibujo == _dibujo) _color = f.color;
    // A colour given by the caller beats the one of the look. It must be settled before the next
    // line derives the tones from it.
    if (k.color) _color = *k.color;
    _tonos = Tiro::rampa(_color);
    _semilla = azar().randf_range(0, 100);
    // The node stands at the rect's bottom centre, rounded to whole pixels: left 100 and width 33
    // give 116.5, so x = 117. Drawing is relative to this point, while damage uses the unrounded
    // rect.
    position = {static_cast<float>(eng::round_half_away(rect.left() + rect.size.x / 2)),
                static_cast<float>(eng::round_half_away(rect.bottom()))};
    add_to_group(_de_jugador ? "peligro_j" : "peligro_e");
    Tiro::material_brillo().aplicar(*this);
}

// Repeatable noise in 0..1: the same k gives the same value in every frame, so the motes need no
// stored state, and _semilla makes hazards differ.
double Peligro::_azar(double k) const { return fract(std::sin(k * 12.9898 + _semilla) * 43758.5453); }

// 0 during the warning, then rises to 1 over CRECE seconds.
double Peligro::crecimiento() const { return eng::clampv((_t - _aviso) / CRECE, 0.0, 1.0); }

// 1 until the active time ends, then falls to 0 over APAGADO seconds.
double Peligro::desvanecer() const { return eng::clampv(1 - (_t - _aviso - _dura) / APAGADO, 0.0, 1.0); }

// ------------------------------------------------------------------ the step

void Peligro::_physics_process(double dt) {
    Nivel* n = _nivel();
    // A frozen level stops the clock too, so warning and damage resume where they were.
    if (n && n->congelado()) return;
    _t += dt;
    if (eng::time_reached(_t, _aviso + _dura + APAGADO)) {
        queue_free();
        return;
    }
    // With a warning of 0.5 and a duration of 1, damage runs from 0.5 to 1.5 and the fade that
    // follows hurts nobody. A duration of 0 never becomes active.
    const bool ahora = eng::time_reached(_t, _aviso) && !eng::time_reached(_t, _aviso + _dura);
    // Compared with the previous step's activo, so the start effects fire once; updating activo
    // first would skip them.
    if (ahora && !activo) _encender();
    activo = ahora;
    if (activo) _danar(dt);
}

void Peligro::_encender() {
    if (_dibujo == "humo" || _dibujo == "raices") unshaded = false;  // their warning glowed
    const float w = rect.size.x, h = rect.size.y;
    if (_dibujo == "pilar_fuego") {
        if (!_de_jugador) Snd().sfx("fire", 1.0, 0.5);
        // The light follows the longer side, 1.3 * 100 + 24 = 154 for a 40 x 100 pillar, and sits
        // at half height because the node is at the foot.
        if (Efectos* fx = Fx()) fx->luz(this, 1.3 * std::max(w, h) + 24, _color, 0.8, {0, -h / 2});
    } else if (_dibujo == "raices") {
        Snd().sfx("land", 0.6, 0.9);
        if (Efectos* fx = Fx()) fx->polvo(position, 3);
    }
}

void Peligro::_danar(double dt) {
    Nivel* n = _nivel();
    if (!n || _dmg <= 0) return;
    // With a positive tic, each period allows a new hit and empties _ya, so the same targets can
    // be struck again. With tic at 0 neither is ever reset here.
    if (_tic > 0) {
        _reloj_tic -= dt;
        if (_reloj_tic <= eng::TIME_EPS) {
            _reloj_tic = _tic;
            _puede = true;
            _ya.clear();
        }
    }
    if (_de_jugador) {
        n->golpear(rect, _dmg, 0, _ya, _origen);
    } else if (_puede) {
        // The tic is spent only when the hero was really hurt, so a step that misses him leaves
        // the hazard armed.
        if (n->herir_jugador(rect, _dmg, rect.center().x) && _tic > 0) _puede = false;
    }
}

// ------------------------------------------------------------------ drawing

void Peligro::_draw(eng::Canvas& c) {
    const int w = static_cast<int>(std::floor(rect.size.x));
    const int h = static_cast<int>(std::floor(rect.size.y));
    // Too small to draw, but damage does not depend on this and still applies.
    if (w < 2 || h < 2) return;
    const int x0 = -(w / 2);
    if (_t < _aviso) _dibujar_aviso(c, w, h, x0);
    else _dibujar_look(c, w, h, x0);
}

void Peligro::_dibujar_aviso(eng::Canvas& c, int w, int h, int x0) const {
    // Progress of the warning, from 0 to 1. The blinking quickens with it: for a 1 second warning
    // at 0.5, ritmo is 9.5 and 0.5 * 9.5 = 4.75, whose fraction 0.75 falls in the dark half.
    const double p = _t / std::max(_aviso, 0.001);
    const double ritmo = 5 + 9 * p;
    const bool luce = fract(_t * ritmo) < 0.5;
    const float fw = float(w), fh = float(h), fx0 = float(x0);
    c.rect({fx0, -fh, fw, fh}, _tonos[1].with_alpha(float((luce ? 0.26 : 0.1) + 0.1 * p)));
    const float borde = luce ? 0.55f : 0.22f;
    c.rect({fx0, -fh, 1, fh}, _tonos[2].with_alpha(borde));
    c.rect({fx0 + fw - 1, -fh, 1, fh}, _tonos[2].with_alpha(borde));
    c.rect({fx0, -fh, fw, 1}, _tonos[2].with_alpha(0.6f * borde));
    // The foot line never drops below 0.6 alpha, so the threatened ground stays marked between
    // blinks.
    c.rect({fx0, -2, fw, 2}, _tonos[3].with_alpha(luce ? 1.0f : 0.6f));
    c.rect({fx0, -6, 2, 4}, _tonos[3].with_alpha(0.9f));
    c.rect({fx0 + fw - 2, -6, 2, 4}, _tonos[3].with_alpha(0.9f));
    const int motas = std::max(2, w / 9);
    for (int i = 0; i < motas; ++i) {
        // The offsets 20 and 40 give a mote separate values for speed, phase and column. Each mote
        // climbs 1.6 to 2.6 times a second.
        const double sube = fract(_t * (1.6 + _azar(i)) + _azar(i + 20));
        const double x = x0 + 2 + _azar(i + 40) * (w - 4);
        // The climb reaches higher as time runs out, from 20 % of the height at the start to 70 %
        // at the end, and the mote fades as it rises.
        const double y = -2 - sube * h * (0.2 + 0.5 * p);
        c.rect({float(std::floor(x)), float(std::floor(y)), 2, 2}, _tonos[3].with_alpha(float(0.9 * (1 - sube))));
    }
}
