// The projectile: configuration, set-up, motion with terrain rays, bounces and rolling, homing,
// the boomerang, the hit sweep handed to the level, and the six ways it ends.
#include "actores/objetos/tiro.h"

#include <algorithm>
#include <cmath>

#include "actores/objetos/config.h"
#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_world.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/pantallas.h"
#include "sonido/snd.h"

namespace {

// Takes a shot from its dictionary to its end. _ready turns the settings once into working fields;
// after that a physics step steers, moves, and then tests for hits along the stretch just covered,
// in that order. Whatever stops the shot goes through _terminar, and the stages that follow look
// at the _fin it sets before going on. _process keeps a second clock for the looks, and both
// clocks stand still while the level is congelado.
RegistroComponente registro(comp::TIRO, [] { return std::make_unique<Tiro>(); });

constexpr uint32_t MASCARA_TERRENO = 1;
// Bit 1 plus bit 2, so this mask still finds what MASCARA_TERRENO finds.
constexpr uint32_t MASCARA_CON_PLATAFORMAS = 3;
constexpr double CHISPA_BENDITA_CADA = 0.05;
constexpr eng::Color CHISPA_BENDITA{0.6f, 0.85f, 1.0f};
constexpr eng::Color ANILLO_BENDITA{0.55f, 0.8f, 1.0f, 0.9f};
constexpr eng::Color ESQUIRLA_SUELO{0.62f, 0.6f, 0.56f};
constexpr eng::Color ESQUIRLA_GOLPE{0.85f, 0.82f, 0.76f};

// One generator with a fixed seed serves all shots, so the pitches drawn for the stones' sounds
// follow the same sequence in each run.
eng::Rng& azar() {
    static eng::Rng r{0x7469726full};
    return r;
}

bool es_piedra(std::string_view d) { return d == "piedra" || d == "piedra_bendita"; }

// Gives the point struck, or nothing when the node is outside the tree or the ray meets nothing.
// normal is written only on a hit, so a caller must not read it otherwise.
std::optional<eng::Vec2> rayo(const eng::Node* n, eng::Vec2 desde, eng::Vec2 hasta, uint32_t mascara,
                              eng::Vec2* normal = nullptr) {
    if (!n->tree()) return std::nullopt;
    eng::RayQuery q;
    q.from = desde;
    q.to = hasta;
    q.mask = mascara;
    std::optional<eng::RayHit> h = n->tree()->physics().ray(q);
    if (!h) return std::nullopt;
    if (normal) *normal = h->normal;
    return h->point;
}

}  // namespace

// ------------------------------------------------------------------ configuration

const Tiro::Config Tiro::POR_DEFECTO{};

// An empty spin or colour makes _ready fall back to 0 or COLOR_BASE. The array size must match the
// rows: with one row fewer, a blank entry would remain and match an empty name.
const std::array<Estilo, 17> Tiro::ESTILO{{
    {"fuego", 5.0, std::nullopt, eng::Color{1.0f, 0.55f, 0.15f}},
    {"brasa", 3.5, std::nullopt, eng::Color{1.0f, 0.5f, 0.15f}},
    {"hueso", 6.0, 11.0, std::nullopt},
    {"cuchillo", 5.0, std::nullopt, std::nullopt},
    {"daga", 4.5, std::nullopt, std::nullopt},
    {"agua", 5.0, 7.0, std::nullopt},
    {"cruz", 7.0, 13.0, std::nullopt},
    {"hacha", 7.0, 11.0, std::nullopt},
    {"calavera", 7.0, std::nullopt, eng::Color{1.0f, 0.6f, 0.2f}},
    {"lagrima", 4.0, std::nullopt, eng::Color{0.5f, 0.78f, 1.0f}},
    {"copla", 6.0, std::nullopt, eng::Color{1.0f, 0.32f, 0.18f}},
    {"rueda", 11.0, std::nullopt, eng::Color{1.0f, 0.55f, 0.15f}},
    {"maraca", 6.0, 10.0, eng::Color{1.0f, 0.5f, 0.15f}},
    {"veneno", 4.0, std::nullopt, eng::Color{0.5f, 0.85f, 0.25f}},
    {"onda", 10.0, std::nullopt, eng::Color{0.82f, 0.78f, 1.0f}},
    {"piedra", 4.0, std::nullopt, eng::Color{0.78f, 0.74f, 0.66f}},
    {"piedra_bendita", 5.0, std::nullopt, eng::Color{0.5f, 0.78f, 1.0f}},
}};

const Estilo* Tiro::estilo(std::string_view d) {
    for (const Estilo& e : ESTILO)
        if (e.dibujo == d) return &e;
    return nullptr;
}

Tiro::Config Tiro::Config::leer(const eng::Json& c) {
    Config k;
    if (!c.is_object()) return k;
    if (auto v = conf::vec2(c, "pos")) k.pos = *v;
    if (auto v = conf::vec2(c, "vel")) k.vel = *v;
    if (auto v = conf::num(c, "grav")) k.grav = *v;
    if (auto v = conf::num(c, "dmg")) k.dmg = static_cast<int>(*v);
    if (auto v = conf::flag(c, "jugador")) k.jugador = *v;
    if (auto v = conf::num(c, "vida")) k.vida = *v;
    // radio_dado lets _ready tell a given 6 from the default 6; rot_dado does the same for the
    // spin.
    if (auto v = conf::num(c, "radio")) k.radio = *(k.radio_dado = *v);
    if (auto v = conf::texto(c, "dibujo")) k.dibujo = *v;
    if (auto v = conf::num(c, "escala")) k.escala = *v;
    if (auto v = conf::num(c, "rot")) k.rot = *(k.rot_dado = *v);
    if (auto v = conf::flag(c, "atraviesa")) k.atraviesa = *v;
    if (auto v = conf::flag(c, "suelo")) k.suelo = *v;
    if (auto v = conf::num(c, "rebota")) k.rebota = static_cast<int>(*v);
    if (auto v = conf::num(c, "sigue")) k.sigue = *v;
    if (auto v = conf::flag(c, "vuelve")) k.vuelve = *v;
    if (auto v = conf::texto(c, "al_morir")) k.al_morir = *v;
    if (auto v = conf::flag(c, "rompible")) k.rompible = *v;
    if (auto v = conf::flag(c, "luz")) k.luz = *v;
    if (auto v = conf::texto(c, "origen")) k.origen = *v;
    if (auto v = conf::texto(c, "arma")) k.arma = *v;
    k.radio_golpe = conf::num(c, "radio_golpe");
    k.bote = conf::num(c, "bote");
    k.plataformas = conf::flag(c, "plataformas");
    k.color = conf::color(c, "color");
    k.luz_radio = conf::num(c, "luz_radio");
    k.luz_color = conf::color(c, "luz_color");
    k.luz_energia = conf::num(c, "luz_energia");
    k.llama_dura = conf::num(c, "llama_dura");
    return k;
}

// radio and rot carry their plain defaults here, so the merged c can differ from the working
// fields: a cruz with no radio given has _radio 7 while c says 6.
eng::Json Tiro::Config::por_defecto_json() {
    const Config& d = POR_DEFECTO;
    return {{"pos", conf::de(d.pos)}, {"vel", conf::de(d.vel)}, {"grav", d.grav}, {"dmg", d.dmg},
            {"jugador", d.jugador}, {"vida", d.vida}, {"radio", d.radio}, {"dibujo", d.dibujo},
            {"escala", d.escala}, {"rot", d.rot}, {"atraviesa", d.atraviesa}, {"suelo", d.suelo},
            {"rebota", d.rebota}, {"sigue", d.sigue}, {"vuelve", d.vuelve}, {"al_morir", d.al_morir},
            {"rompible", d.rompible}, {"luz", d.luz}, {"origen", d.origen}, {"arma", d.arma}};
}

// ------------------------------------------------------------------ set-up

Nivel* Tiro::_nivel() const { return dynamic_cast<Nivel*>(nivel.get()); }

void Tiro::_ready() {
    // 1. The caller's keys over the defaults; the merged dictionary stays in `c`.
    cfg = Config::leer(c);
    // The merge comes after leer on purpose: read from the merged dictionary, radio and rot would
    // count as given and the look's own radius and spin would never apply.
    eng::Json junto = Config::por_defecto_json();
    if (c.is_object()) junto.update(c);
    c = std::move(junto);
    dibujo = cfg.dibujo;
    const Estilo* e = estilo(dibujo);
    // 2. Side.
    _de_jugador = cfg.jugador;
    add_to_group(_de_jugador ? "tiro_j" : "tiro_e");
    // 3. Place and speed.
    position = cfg.pos;
    _origen = cfg.pos;
    vel = _vel0 = cfg.vel;
    // 4. Damage, life, sizes.
    _dmg = cfg.dmg;
    _vida = cfg.vida;
    _escala = cfg.escala;
    // A given radius is final, while a look's radius grows with the scale: a maraca at escala 1.5
    // gets 9, but radio 6 with escala 1.5 stays 6.
    _radio = cfg.radio_dado ? *cfg.radio_dado : (e ? e->radio : POR_DEFECTO.radio) * _escala;
    // The hit radius can widen the shot but not shrink it: radio_golpe 4 on a radius of 6 still
    // gives 6.
    _radio_golpe = std::max(_radio, cfg.radio_golpe.value_or(0.0));
    // 5. Gravity and spin (a look's own spin turns the other way for a shot fired leftwards).
    _grav = cfg.grav;
    // A given rot keeps its sign whatever the direction of the shot.
    if (cfg.rot_dado) _rot = *cfg.rot_dado;
    else _rot = (e && e->giro) ? *e->giro * (cfg.vel.x < 0 ? -1.0 : 1.0) : 0.0;
    // 6. Behaviour flags.
    _atraviesa = cfg.atraviesa;
    _choca = cfg.suelo;
    _rebotes = cfg.rebota;
    // Needs _grav, set above. _avanzar applies the factor only to falling shots that land on a
    // floor.
    _bote = cfg.bote.value_or(_grav > 0 ? 0.6 : 1.0);
    _sigue = cfg.sigue;
    _vuelve = cfg.vuelve;
    _plataformas = cfg.plataformas.value_or(cfg.al_morir == "llama");
    rompible = cfg.rompible;
    // 7. Colours.
    _color = (e && e->color) ? *e->color : COLOR_BASE;
    // The tint is for looks without a colour of their own: a cuchillo given red is drawn red,
    // while a piedra keeps its picture's colours and only its _color changes.
    if (cfg.color) {
        _color = *cfg.color;
        if (!e || !e->color) _tinte = *cfg.color;
    }
    // 8.-9.
    _ang = vel.length() > 1 ? vel.angle() : 0.0;
    _origen_golpe = cfg.origen.empty() ? dibujo : cfg.origen;
    _arma = cfg.arma;
    // 10.-11.
    material_brillo().aplicar(*this);
    // Comes after the radius and colour because both feed the defaults: a radius of 5 gives a
    // light of 50.
    if (cfg.luz)
        if (Efectos* fx = Fx())
            fx->luz(this, cfg.luz_radio.value_or(30 + 4 * _radio), cfg.luz_color.value_or(_color),
                    cfg.luz_energia.value_or(0.75));
}

// Uses the body radius, not _radio_golpe, so a wide hit radius does not make the shot easier to
// break.
eng::Rect2 Tiro::caja() const {
    const float r = static_cast<float>(_radio);
    return {position.x - r, position.y - r, 2 * r, 2 * r};
}

void Tiro::romper(int /*dir*/) {
    if (!rompible || _fin) return;
    Snd().sfx("hit", 1.4, 0.7);
    _terminar("roto");
}

// ------------------------------------------------------------------ the physics step

void Tiro::_physics_process(double dt) {
    Nivel* n = _nivel();
    // The freeze is tested before _t advances, so a frozen shot uses up none of its life.
    if (_fin || (n && n->congelado())) return;
    _t += dt;
    // For a boomerang _vida sets the length of its phases, so the plain time limit must not apply
    // to it.
    if (_vuelve) _bumeran(dt);
    else if (eng::time_reached(_t, _vida)) _terminar("tiempo");
    if (_fin) return;
    // Homing rests on the way back, where _bumeran already steers towards home.
    if (_sigue > 0 && !_regresa) _perseguir(dt);
    // Kept before the move because _danar sweeps from here to the new position.
    const eng::Vec2 antes = position;
    if (_rodando) _rodar(dt);
    else {
        vel.y += static_cast<float>(_grav * dt);
        _avanzar(dt);
    }
    if (_fin) return;
    if (vel.length() > 1) _ang = vel.angle();
    _danar(antes);
    // A boomerang may leave the view, since it still has to come back.
    if (_fin || !n || _vuelve) return;
    if (!n->en_pantalla(position, _de_jugador ? MARGEN_FUERA_J : MARGEN_FUERA_E)) _terminar("fuera");
}

// With _vida 1 it flies out until 0.42 s and turns until 0.58 s, its speed passing through zero at
// 0.50 s, then heads home. The 0.12 floor takes over for a _vida under 0.75 and keeps the division
// by giro from being by zero.
void Tiro::_bumeran(double dt) {
    const double ida = 0.42 * _vida;
    const double giro = std::max(0.16 * _vida, 0.12);
    if (_t < ida) return;
    if (_t < ida + giro) {
        vel = _vel0 * static_cast<float>(1 - 2 * eng::smoothstep(0, 1, (_t - ida) / giro));
        return;
    }
    if (!_regresa) {
        _regresa = true;
        _ya.clear();  // the way back may hit again what the way out hit
    }
    const eng::Vec2 casa = _casa();
    if (position.distance_to(casa) < CASA_LLEGADA) {
        _terminar("atrapado");
        return;
    }
    const eng::Vec2 quiere = (casa - position).normalized() * _vel0.length();
    // Bends the velocity towards home at launch speed, a tenth of the way per step at dt 1/60. The
    // clamp keeps a long step from overshooting the wanted velocity.
    vel = vel.lerp(quiere, static_cast<float>(eng::clampv(6 * dt, 0.0, 1.0)));
    // Gives up on a home it cannot reach: with _vida 1 this is at 3.5 s.
    if (eng::time_reached(_t, 2 * _vida + 1.5)) _terminar("tiempo");
}

// Asked anew in each step of the return, so a hero's boomerang follows him as he moves; if he is
// dead or absent it goes back to where it was fired.
eng::Vec2 Tiro::_casa() const {
    if (_de_jugador)
        if (Nivel* n = _nivel())
            if (Jugador* j = n->jugador.get(); j && !j->muerto) return j->centro();
    return _origen;
}

std::optional<eng::Vec2> Tiro::_objetivo() const {
    Nivel* n = _nivel();
    if (!n) return std::nullopt;
    // An enemy's shot aims at the hero at any distance; ALCANCE_SIGUE limits only the search
    // below.
    if (!_de_jugador) {
        Jugador* j = n->jugador.get();
        if (!j || j->muerto) return std::nullopt;
        return j->centro();
    }
    if (!tree()) return std::nullopt;
    std::optional<eng::Vec2> mejor;
    // Starting from the range makes one comparison do both jobs: an enemy at exactly 260 px is
    // left out, and on a tie the first one found stays.
    double dmin = ALCANCE_SIGUE;
    for (eng::Node* e : tree()->get_nodes_in_group("enemigo")) {
        auto* g = dynamic_cast<Golpeable*>(e);
        if (!g || e->is_queued_for_deletion()) continue;
        const eng::Vec2 cc = g->caja().center();
        const double d = cc.distance_to(position);
        if (d < dmin) {
            dmin = d;
            mejor = cc;
        }
    }
    return mejor;
}

// _sigue is the greatest turn in radians per second: 3 at dt 1/60 allows 0.05 rad in a step. The
// speed is kept and only the heading changes.
void Tiro::_perseguir(double dt) {
    const double rapidez = vel.length();
    if (rapidez < 1) return;
    const std::optional<eng::Vec2> o = _objetivo();
    if (!o) return;
    const double ang = vel.angle();
    const double giro = eng::clampv(eng::angle_difference(ang, (*o - position).angle()), -_sigue * dt, _sigue * dt);
    vel = eng::Vec2{static_cast<float>(std::cos(ang + giro)), static_cast<float>(std::sin(ang + giro))} *
          static_cast<float>(rapidez);
}

void Tiro::_avanzar(double dt) {
    const eng::Vec2 d = vel * static_cast<float>(dt);
    const float largo = d.length();
    // Even with _choca false, a shot with bounces left meets terrain, and passes through it once
    // they are spent. The length test protects the division below.
    if ((_choca || _rebotes > 0) && largo > 0.001f) {
        const eng::Vec2 dir = d / largo;
        const float r = static_cast<float>(_rebotes > 0 ? _radio : _radio * 0.5);
        // Platforms count only while moving down, so a rising shot passes through them from below.
        const uint32_t mascara = (_plataformas && vel.y > 0) ? MASCARA_CON_PLATAFORMAS : MASCARA_TERRENO;
        eng::Vec2 normal;
        if (std::optional<eng::Vec2> p = rayo(this, position, position + d + dir * r, mascara, &normal)) {
            if (_rebotes <= 0) {
                position = *p - dir * std::min(r, 2.0f);
                _terminar("terreno");
                return;
            }
            --_rebotes;
            // parte is the share of the step flown before contact. The caller already added a full
            // step of gravity, so the unflown share is taken back, before the reflection turns the
            // sign: with grav 600 and dt 1/60, contact at 0.25 removes 7.5 of the 10. The clamp is
            // needed because the ray reaches a radius beyond the move.
            const double parte = eng::clampv(static_cast<double>(position.distance_to(*p) / largo), 0.0, 1.0);
            vel.y -= static_cast<float>(_grav * dt * (1 - parte));
            position = *p - dir * r;
            // A zero normal would leave the velocity unreflected, so the shot is sent straight
            // back instead.
            if (normal.length_squared() < 1e-6f) normal = -dir;
            // Mirrors the velocity: (100, 80) on a floor with normal (0, -1) becomes (100, -80).
            vel = vel - normal * (2 * vel.dot(normal));
            if (_grav > 0 && normal.y < -0.5f) {
                vel.y *= static_cast<float>(_bote);
                // With _bote 0.6 that -80 becomes -48, under 70, so the shot starts to roll. The
                // gravity term raises the limit when one step of falling is large: grav 2400 at dt
                // 1/60 makes it 100.
                if (std::abs(vel.y) < std::max(70.0, 2.5 * _grav * dt)) {
                    vel.y = 0;
                    _rodando = true;
                    ++_rebotes;  // a soft landing gives the bounce back
                }
            }
            if (Efectos* fx = Fx()) fx->chispas(*p, _color, 2, 50);
            return;
        }
    }
    position += d;
}

void Tiro::_rodar(double dt) {
    // The 6 px beyond the radius let a rolling shot follow small drops without leaving the ground.
    const std::optional<eng::Vec2> suelo =
        rayo(this, position, position + eng::Vec2{0, static_cast<float>(_radio + 6)}, MASCARA_CON_PLATAFORMAS);
    if (!suelo) {
        _rodando = false;  // off the edge: gravity takes over from the next step
        return;
    }
    position.y = suelo->y - static_cast<float>(_radio);
    vel.y = 0;
    const float mx = static_cast<float>(vel.x * dt);
    if (std::abs(mx) < 0.0001f) return;
    const float lado = mx > 0 ? 1.0f : -1.0f;
    const eng::Vec2 hasta = position + eng::Vec2{mx + lado * static_cast<float>(_radio), 0};
    // Walls are sought with the terrain mask alone, so a platform carries the shot but does not
    // stop it sideways. A bounce here reverses the direction and leaves the move to the next step.
    if (!rayo(this, position, hasta, MASCARA_TERRENO)) {
        position.x += mx;
    } else if (_rebotes > 0) {
        --_rebotes;
        vel.x = -vel.x;
    } else {
        _terminar("terreno");
    }
}

// ------------------------------------------------------------------ hits

void Tiro::_danar(eng::Vec2 desde) {
    Nivel* n = _nivel();
    if (!n || _dmg <= 0) return;
    const eng::Vec2 tramo = position - desde;
    const double largo = tramo.length();
    // Splits the stretch so a fast shot does not jump over a target: radius 4 and 20 px of travel
    // give a spacing limit of 6, hence 4 boxes 5 px apart. A motionless shot still tests one.
    const int partes = std::max(1, static_cast<int>(std::ceil(largo / std::max(1.5 * _radio, 4.0))));
    const float m = static_cast<float>(_radio_golpe);
    for (int i = 1; i <= partes; ++i) {
        const eng::Vec2 p = desde + tramo * (static_cast<float>(i) / static_cast<float>(partes));
        const eng::Rect2 caja{p.x - m, p.y - m, 2 * m, 2 * m};
        bool dio = false;
        if (_de_jugador) {
            if (n->golpear(caja, _dmg, vel.x < 0 ? -1 : 1, _ya, _origen_golpe) > 0) {
                dio = true;
                _avisar(true);
            }
        } else {
            dio = n->herir_jugador(caja, _dmg, p.x - eng::signf(vel.x) * 12);
        }
        if (dio && !_atraviesa) {
            // Moves back to the box that hit, so sparks and flame appear there and not at the end
            // of the step.
            position = p;
            _terminar("blanco");
            return;
        }
    }
}

// Reports at most once per shot. The first hit sends true, and the false that _terminar sends
// later is then ignored, so it gets through only for a shot that hit nothing.
void Tiro::_avisar(bool acerto) {
    if (_avisado || !_de_jugador || _arma.empty()) return;
    Nivel* n = _nivel();
    if (!n) return;
    _avisado = true;
    n->arma_usada(_arma, acerto);
}

// ------------------------------------------------------------------ ends

void Tiro::_terminar(const std::string& causa) {
    if (_fin) return;
    // Set before anything else, so a call that comes back here from the effects or from a listener
    // of terminado does nothing.
    _fin = true;
    _causa = causa;
    const bool choque = causa == "terreno" || causa == "blanco";
    if (_nivel() && choque && cfg.al_morir == "llama") _dejar_llama();
    _avisar(false);
    if (es_piedra(dibujo)) {
        _terminar_piedra(causa);
    } else if (choque || causa == "roto") {
        if (Efectos* fx = Fx()) fx->chispas(position, _color, 5, 80);
    }
    terminado.emit(causa);
    queue_free();
}

void Tiro::_dejar_llama() {
    Nivel* n = _nivel();
    // Starts 6 px above so that a shot resting on the surface still finds it; one that struck a
    // target in the air drops its flame to the ground below.
    const std::optional<eng::Vec2> suelo = rayo(this, position - eng::Vec2{0, 6},
                                                position + eng::Vec2{0, static_cast<float>(LLAMA_BUSCA)},
                                                MASCARA_CON_PLATAFORMAS);
    if (!n || !suelo) return;
    Snd().sfx("fire", 1.2, 0.6);
    const float w = static_cast<float>(30 * _escala), h = static_cast<float>(26 * _escala);
    // The rectangle stands on the ground, centred on the shot: at scale 1 with ground at y 200 it
    // is 30 wide and spans y 174 to 200.
    n->peligro({{"rect", conf::de(eng::Rect2{suelo->x - w / 2, suelo->y - h, w, h})},
                {"aviso", _de_jugador ? 0.0 : 0.15},
                {"dura", cfg.llama_dura.value_or(_de_jugador ? 2.5 : 1.2)},
                {"dmg", _dmg},
                {"tic", _de_jugador ? 0.3 : 0.0},
                {"jugador", _de_jugador},
                {"dibujo", "pilar_fuego"},
                {"origen", dibujo},
                {"color", conf::de(_de_jugador ? LLAMA_BENDITA : _color)}});
}

void Tiro::_terminar_piedra(const std::string& causa) {
    // Running out of time, leaving the view or being caught ends a stone without sound or shards.
    if (causa != "terreno" && causa != "blanco" && causa != "roto") return;
    Snd().sfx("piedra", azar().randf_range(0.9, 1.15), 0.8);
    Efectos* fx = Fx();
    if (!fx) return;
    if (dibujo == "piedra_bendita") {
        fx->chispas(position, _color, 5, 80);
        fx->anillo(position, 28, 0.2, ANILLO_BENDITA);
    } else if (causa == "terreno") {
        fx->chispas(position, ESQUIRLA_SUELO, 3, 70);
        fx->polvo(position, 2);
    } else {
        fx->chispas(position, ESQUIRLA_GOLPE, 3, 60);
    }
}

// ------------------------------------------------------------------ the visual clock

void Tiro::_process(double delta) {
    Nivel* n = _nivel();
    if (_fin || (n && n->congelado())) return;
    _reloj += delta;
    // The wheel turns as if rolling without slipping: 110 px/s on a radius of 11 is 10 rad/s. The
    // floor of 1 avoids dividing by a zero radius.
    _giro += (dibujo == "rueda" ? vel.x / std::max(_radio, 1.0) : _rot) * delta;
    if (dibujo == "piedra_bendita") {
        _chispa_t -= delta;
        if (_chispa_t <= 0) {
            // Adding the interval instead of resetting to it carries the remainder over, so the
            // average rate does not depend on the frame length.
            _chispa_t += CHISPA_BENDITA_CADA;
            if (Efectos* fx = Fx()) fx->chispas(position, CHISPA_BENDITA, 1, 25);
        }
    }
}
