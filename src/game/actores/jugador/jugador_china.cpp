// The sub-weapons on "sub": the knife, the holy water, the palm cross and the silver daggers
// cost faith and leave the hand 0.06 s into the throw; the slingshot is free, shoots a stone on
// the press and charges while held, and a full charge released shoots a blessed stone that
// costs one faith, pierces until it has struck an enemy, lights its way and leaves a short
// blue flame where it ends. On phones the slingshot is aimed by a finger with a dotted preview.
//
// The level makes the projectiles (`disparar`) and the flame (`peligro`); the hero only
// configures them.
#include <algorithm>
#include <cmath>

#include "actores/jugador/jugador.h"
#include "actores/objetos/config.h"
#include "actores/objetos/tiro.h"
#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_world.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

namespace {

constexpr eng::Color AZUL_CARGA{0.6f, 0.85f, 1.0f};
constexpr const char* FALTA_FE = "Falta fe";
constexpr double AVISO_SUB = 1.2;  // s, the name of the new sub-weapon
constexpr double AVISO_FE = 2.0;   // s, "Falta fe"
constexpr eng::Vec2 SALIDA{12, -34};  // where thrown weapons leave, from the feet facing right

int signo(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

// Only x is mirrored, so a single offset written for facing right serves both sides; lado must be
// 1 or -1, since 0 would collapse x.
eng::Vec2 por_lado(eng::Vec2 v, int lado) { return {v.x * lado, v.y}; }

}  // namespace

// Falls back to "china" when G.sub has no row in the table or is not among those available now.
// G.sub itself is left alone, so the chosen weapon comes back once it is available again. Any
// result other than "china" has a row, which lets _lanzar_sub use sub_de(sub) without a null
// check.
std::string Jugador::sub_efectiva() {
    const std::vector<std::string> disp = G.subs_disponibles();
    if (sub_de(G.sub) && std::find(disp.begin(), disp.end(), G.sub) != disp.end()) return G.sub;
    return "china";
}

int Jugador::_tiros_vivos() const {
    if (!is_inside_tree()) return 0;
    int n = 0;
    // A projectile queued for deletion can still be in the group, so it is skipped and does not
    // take up a place under MAX_TIROS.
    for (eng::Node* t : tree()->get_nodes_in_group("tiro_j"))
        if (!t->is_queued_for_deletion()) ++n;
    return n;
}

void Jugador::_falta_fe() {
    if (MundoJugador* m = _mundo()) m->aviso(FALTA_FE, AVISO_FE);
    Snd().sfx("select", 0.6, 0.8);
}

// ---------------------------------------------------------------- choosing

void Jugador::_cambiar_sub() {
    const std::vector<std::string> disp = G.subs_disponibles();
    if (disp.size() < 2) return;
    // The charge belongs to the weapon being left, so it is dropped before the change.
    _cortar_carga();
    const auto it = std::find(disp.begin(), disp.end(), G.sub);
    // Steps to the next entry and wraps at the end. With china, cuchillo and agua available, agua
    // leads back to china; a G.sub that is not in the list also leads to the first entry.
    G.sub = it == disp.end() || std::next(it) == disp.end() ? disp.front() : *std::next(it);
    Snd().sfx("select");
    if (MundoJugador* m = _mundo())
        if (const Sub* s = sub_de(G.sub)) m->aviso(std::string(s->nombre), AVISO_SUB);
}

// ---------------------------------------------------------------- thrown sub-weapons

void Jugador::_lanzar_sub() {
    MundoJugador* m = _mundo();
    if (!m || !m->puede_disparar()) return;
    const std::string sub = sub_efectiva();
    if (sub == "china") {
        // The cut must come first because it clears _china_sost. The press then starts a new
        // charge and tries a plain stone at once; the charge runs even if that stone is refused.
        _cortar_carga();
        _china_sost = true;
        _disparar_china(false);
        return;
    }
    const int cuantos = sub == "daga" ? 3 : 1;
    // The whole throw must fit under the limit: with room for only two more projectiles, no dagger
    // leaves at all.
    if (_tiros_vivos() + cuantos > MAX_TIROS) {
        Snd().sfx("select", 0.6, 0.6);
        return;
    }
    const Sub* fila = sub_de(sub);
    // Refuses before the pose starts. _soltar_sub checks the cost again, since the faith may have
    // changed by the time the weapon leaves the hand.
    if (G.fe < fila->costo) {
        _falta_fe();
        return;
    }
    // The faith is paid when the weapon leaves the hand (_soltar_sub): a throw cut before
    // that by a hit, a dash or a pull costs nothing.
    _atq = "lanzar";
    _atq_t = 0;
    _lanzado = false;
    _sub_lanzada = sub;
    _combo = 0;
    _combo_t = 0;
    spr->reproducir("lanzar", true);
}

// Slingshot poses and thrown weapons share the "lanzar" attack, so the pose check comes first: a
// slingshot pose just runs out at T_CHINA, and nothing is released from here.
void Jugador::_avanzar_lanzar() {
    if (_pose_china_activa()) {
        if (eng::time_reached(_atq_t, T_CHINA)) _atq.clear();
        return;
    }
    if (!_lanzado && eng::time_reached(_atq_t, T_SALIDA)) {
        // Set whether or not the release succeeds, so a throw that finds no faith is not tried
        // again on the next step.
        _lanzado = true;
        _soltar_sub();
    }
    if (eng::time_reached(_atq_t, T_LANZAR)) _atq.clear();
}

void Jugador::_soltar_sub() {
    MundoJugador* m = _mundo();
    const Sub* fila = sub_de(_sub_lanzada);
    if (!m || !fila) return;
    if (G.fe < fila->costo) {
        _falta_fe();
        return;
    }
    G.fe -= fila->costo;
    // Uses dir as it is at the moment of release, not when the throw began.
    const eng::Json pos = conf::de(position + por_lado(SALIDA, dir));
    const float d = static_cast<float>(dir);
    if (_sub_lanzada == "cuchillo") {
        m->disparar({{"pos", pos}, {"vel", conf::de(eng::Vec2{330 * d, 0})}, {"jugador", true}, {"dmg", 2},
                     {"dibujo", "cuchillo"}, {"vida", 1.6}});
        Snd().sfx("knife");
    } else if (_sub_lanzada == "agua") {
        // Negative y is upwards. Under constant gravity the flask rises for 250 / 760 = 0.33 s, to
        // about 41 units above the hand, before it falls.
        m->disparar({{"pos", pos}, {"vel", conf::de(eng::Vec2{150 * d, -250})}, {"jugador", true}, {"grav", 760},
                     {"dmg", 1}, {"dibujo", "agua"}, {"rot", 9 * d}, {"al_morir", "llama"}, {"vida", 3.0}});
        Snd().sfx("holy_water");
    } else if (_sub_lanzada == "cruz") {
        m->disparar({{"pos", pos}, {"vel", conf::de(eng::Vec2{270 * d, 0})}, {"jugador", true}, {"dmg", 2},
                     {"dibujo", "cruz"}, {"rot", 14 * d}, {"atraviesa", true}, {"vuelve", true}, {"suelo", false},
                     {"vida", 2.6}, {"radio", 9}});
        Snd().sfx("cross");
    } else if (_sub_lanzada == "daga") {
        for (const double giro : {-0.22, 0.0, 0.22}) {
            // Multiplying the angle by dir keeps the fan the same on both sides. The first dagger,
            // at -0.22, gets about (332, -74) facing right and (-332, -74) facing left, so it goes
            // upwards either way.
            const eng::Vec2 v = eng::Vec2{340 * d, 0}.rotated(static_cast<float>(giro * dir));
            m->disparar({{"pos", pos}, {"vel", conf::de(v)}, {"jugador", true}, {"dmg", 1}, {"dibujo", "daga"},
                         {"vida", 1.1}});
        }
        Snd().sfx("knife", 1.25);
    }
}

// ---------------------------------------------------------------- the slingshot

eng::Vec2 Jugador::_apunte_de_dedo(eng::Vec2 a) const {
    // Near the vertical the sign of x is too unsteady to choose a side, so the hero's facing
    // decides.
    const int lado = std::fabs(a.x) > 0.1f ? signo(a.x) : dir;
    // Snaps the finger's direction to one of a few fixed shots. The CHINA_ constants are
    // velocities, so they are divided by CHINA_VEL here and multiplied back when the stone is
    // shot. A downward aim only counts in the air; on the ground it becomes a level shot.
    if (a.y > 0.1f) return en_suelo() ? eng::Vec2{float(lado), 0} : por_lado(CHINA_DIAG_ABAJO, lado) / float(CHINA_VEL);
    // Must be tested before the -0.1 limit, which would also accept it. An aim of (0.3, -0.95)
    // goes straight up, while (0.6, -0.8) goes diagonally.
    if (a.y < -0.9f) return CHINA_VERT / float(CHINA_VEL);
    if (a.y < -0.1f) return por_lado(CHINA_DIAG, lado) / float(CHINA_VEL);
    return {float(lado), 0};
}

// A finger direction wins over the buttons; a zero vector means there is none. Not const, because
// holding up together with a side also turns the hero.
eng::Vec2 Jugador::_apunte() {
    if (_apunte_dedo != eng::Vec2{}) return _apunte_de_dedo(_apunte_dedo);
    if (_pulsada("arriba")) {
        const int dx = _entrada_x();
        if (dx == 0) return CHINA_VERT / float(CHINA_VEL);
        dir = dx;
        return por_lado(CHINA_DIAG, dx) / float(CHINA_VEL);
    }
    return {float(dir), 0};
}

// Gives the starting offset, pose, frame and side for an aim. The shot and the dotted preview both
// use it, so the dots begin where the stone will. A vertical aim has almost no x and takes its
// side from the dir argument.
GeometriaChina Jugador::geometria_china(eng::Vec2 v, int dir) {
    const int lado = std::fabs(v.x) > 0.05f ? signo(v.x) : dir;
    const float l = static_cast<float>(lado);
    if (v.y < -0.9f) return {{l * 4, -60}, "china_arriba", 1, lado};
    if (v.y < -0.05f) return {{l * 12, -50}, "china_arriba", 0, lado};
    if (v.y > 0.05f) return {{l * 14, -30}, "china", 0, lado};
    return {{l * 14, -36}, "china", 0, lado};
}

// Returns true only if a stone was shot. A blessed stone ignores the reload time, and so does one
// that turns plain for lack of faith, because the reload is checked before the faith.
bool Jugador::_disparar_china(bool bendita) {
    MundoJugador* m = _mundo();
    if (!m || !m->puede_disparar()) return false;
    if (!bendita && _china_recarga > 0) return false;
    // Checked before any faith is taken, so a shot refused here costs nothing.
    if (_tiros_vivos() + 1 > MAX_TIROS) {
        Snd().sfx("select", 0.6, 0.6);
        return false;
    }
    if (bendita && G.fe < 1) {
        _falta_fe();
        bendita = false;
    } else if (bendita) {
        G.fe -= 1;
    }
    // _apunte can turn the hero, so it has to run before dir is passed to geometria_china.
    const eng::Vec2 a = _apunte();
    const GeometriaChina g = geometria_china(a, dir);
    dir = g.lado;
    _pose_china = g.pose;
    _cuadro_china = g.cuadro;
    eng::Json c = {{"pos", conf::de(position + g.origen)},
                   {"vel", conf::de(a * static_cast<float>(CHINA_VEL))},
                   {"grav", CHINA_GRAV},
                   {"dmg", 1},
                   {"jugador", true},
                   {"dibujo", "piedra"},
                   {"vida", 1.6},
                   {"radio", 4.0},
                   {"origen", "china"},
                   {"arma", "china"},
                   {"radio_golpe", RADIO_GOLPE_CHINA}};
    if (bendita) {
        c["dmg"] = 3;
        c["dibujo"] = "piedra_bendita";
        c["origen"] = "china_bendita";
        c["radio"] = 5.0;
        c["luz"] = true;
        c["luz_radio"] = 36.0;
        c["luz_color"] = conf::de(eng::Color{0.6f, 0.8f, 1.0f});
        c["luz_energia"] = 0.7;
        c["atraviesa"] = true;
        c.erase("radio_golpe");
    }
    eng::Node2D* tiro = m->disparar(c);
    if (bendita) {
        // The position is kept beside the handle because the flame is placed after the projectile
        // is gone.
        if (tiro) _benditas.push_back({tiro->handle(), tiro->position});
        _sonido("piedra", 1.0, 0.8, "holy_water", 1.3, 1.0);
    } else {
        _china_recarga = CHINA_RECARGA;
        _sonido("china", 1.0, 0.9, "knife", 1.35, 1.0);
    }
    // During a machete or whip attack the stone leaves without a pose.
    if (_atq.empty() || _atq == "lanzar") _pose_de_china();
    return true;
}

void Jugador::_pose_de_china() {
    _atq = "lanzar";
    _atq_t = 0;
    // Marks the release as already done, so _avanzar_lanzar has no weapon left to let go during
    // this pose.
    _lanzado = true;
    _sub_lanzada = "china";
    _combo = 0;
    _combo_t = 0;
    spr->reproducir(std::string(_pose_china), true);
}

// The charge runs while "sub" is held (or the finger aims); let go full, it shoots the blessed
// stone.
void Jugador::_seguir_carga(double dt) {
    if (!_china_sost) return;
    // Losing control, changing weapon or leaving play drops the charge without a shot.
    if (!_control || sub_efectiva() != "china" || !_en_juego()) {
        _cortar_carga();
        return;
    }
    if (_dedo_china || _pulsada("sub")) {
        _china_t += dt;
        const eng::Vec2 mano = position + eng::Vec2{14.0f * dir, -40};
        Efectos* fx = Fx();
        if (eng::time_reached(_china_t, CHINA_CARGA)) {
            // _carga_llena lets the sound, vibration and ring happen once per charge, though this
            // branch runs on every step while the charge stays full.
            if (!_carga_llena) {
                _carga_llena = true;
                Snd().sfx("holy_water", 1.5, 0.4);
                G.vibrar(15);
                if (fx) fx->anillo(mano, 12, 0.15, AZUL_CARGA.with_alpha(0.8f));
            }
        } else if (_china_t > CARGA_GOTAS) {
            _gotas_t = descontar(_gotas_t, dt);
            if (_gotas_t <= 0) {
                _gotas_t = 1.0 / 6.0;
                if (fx) fx->chispas(mano + eng::Vec2{static_cast<float>(_azar.randf_range(-6, 6)), -9}, AZUL_CARGA, 1, 18);
            }
        }
        return;
    }
    // Read before _cortar_carga sets _china_t to zero. Releasing early shoots nothing, since the
    // plain stone was already tried on the press.
    const bool llena = eng::time_reached(_china_t, CHINA_CARGA);
    _cortar_carga();
    if (llena) _disparar_china(true);
}

void Jugador::_cortar_carga() {
    _china_sost = false;
    _china_t = 0;
    _carga_llena = false;
    _gotas_t = 0;
    // A finger still down is marked as cut, so its further moves are ignored and lifting it shoots
    // nothing. Code that ends or begins a finger aim calls this while _dedo_china is false, to
    // avoid the mark.
    if (_dedo_china) _dedo_cortado = true;
}

// ---------------------------------------------------------------- by finger

double Jugador::carga_china() const { return _china_sost ? std::clamp(_china_t / CHINA_CARGA, 0.0, 1.0) : 0.0; }

// The first accepted call starts the aim and the charge; later calls only change the direction. A
// call refused by the hero's state leaves _dedo_china false, so a later one can still start the
// aim.
void Jugador::china_apuntar(eng::Vec2 v) {
    if (_dedo_china && _dedo_cortado) return;
    if (!_dedo_china) {
        if (muerto || bloqueado || _cine || sub_efectiva() != "china" || !_en_juego() ||
            (modo != Modo::normal && modo != Modo::jalon))
            return;
        _cortar_carga();
        _dedo_china = true;
        _dedo_cortado = false;
        _china_sost = true;
        _china_t = 0;
    }
    // A very short vector counts as no direction, which leaves the aim to _apunte's other rules
    // and avoids normalizing a near-zero length.
    _apunte_dedo = v.length() < 0.01f ? eng::Vec2{} : v.normalized();
}

// Unlike the button, the finger shoots on release: a blessed stone if the charge is full, a plain
// one otherwise.
void Jugador::china_soltar() {
    if (!_dedo_china) return;
    // Both values are copied first because the lines below reset the state they come from.
    const bool cortado = _dedo_cortado;
    const bool llena = _china_sost && eng::time_reached(_china_t, CHINA_CARGA);
    _dedo_china = false;
    _dedo_cortado = false;
    _cortar_carga();
    _puntos_apunte.clear();
    if (!cortado && !muerto && (modo == Modo::normal || modo == Modo::jalon) && sub_efectiva() == "china") {
        // The projectile limit makes its own refusal sound inside _disparar_china, so this one
        // covers a plain stone refused while reloading.
        if (!_disparar_china(llena) && !llena && _china_recarga > 0) Snd().sfx("select", 0.6, 0.4);
    }
    // Cleared only after the shot, because _disparar_china reads it through _apunte.
    _apunte_dedo = {};
}

void Jugador::china_cancelar() {
    if (!_dedo_china) return;
    _dedo_china = false;
    _dedo_cortado = false;
    _cortar_carga();
    _apunte_dedo = {};
    _puntos_apunte.clear();
}

void Jugador::_mirar_punteria() {
    if (_dedo_china && !_dedo_cortado && std::fabs(_apunte_dedo.x) > 0.1f) dir = signo(_apunte_dedo.x);
}

// The flight of the stone the finger would shoot, dot by dot, up to the first wall.
void Jugador::_calcular_apunte() {
    _puntos_apunte.clear();
    if (!_dedo_china || _dedo_cortado || muerto || !is_inside_tree()) return;
    // With no finger direction the preview follows the hero's facing, and unlike _apunte it never
    // turns him.
    const eng::Vec2 v = _apunte_dedo != eng::Vec2{} ? _apunte_de_dedo(_apunte_dedo) : eng::Vec2{float(dir), 0};
    const eng::Vec2 o = position + geometria_china(v, dir).origen;
    const eng::Vec2 vel = v * static_cast<float>(CHINA_VEL);
    eng::Vec2 antes = o;
    for (int k = 1; k <= APUNTE_PUNTOS; ++k) {
        const float t = static_cast<float>(APUNTE_PASO * k);
        // Each dot is worked out from the origin as o + vel * t + g * t * t / 2, so no error
        // builds up from dot to dot.
        const eng::Vec2 p = o + vel * t + eng::Vec2{0, static_cast<float>(CHINA_GRAV) * t * t / 2};
        // Tests the stretch from the previous dot, not just the new point, so a thin wall between
        // two dots still ends the line.
        if (_rayo_terreno(antes, p)) break;
        _puntos_apunte.push_back(p);
        antes = p;
    }
}

// ---------------------------------------------------------------- blessed stones

// The hero steps before the projectiles: a blessed stone passes through everything until the
// step after it first strikes an enemy, and its next hit ends it.
void Jugador::_vigilar_benditas() {
    // Goes backwards because erasing an entry shifts those after it, which have already been
    // handled.
    for (size_t i = _benditas.size(); i-- > 0;) {
        Bendita& b = _benditas[i];
        eng::Node* n = b.tiro.get();
        if (n && !n->is_queued_for_deletion()) {
            auto* t = dynamic_cast<Tiro*>(n);
            if (!t) continue;
            // Refreshed on each step while the stone lives; the last value becomes the place of
            // the flame.
            b.pos = t->position;
            // Struck nodes that are not in the "enemigo" group do not end the piercing, nor does
            // one whose handle no longer resolves.
            if (t->_atraviesa &&
                std::any_of(t->_ya.begin(), t->_ya.end(), [](const eng::Handle<eng::Node>& h) {
                    const eng::Node* y = h.get();
                    return y && y->is_in_group("enemigo");
                }))
                t->_atraviesa = false;
            continue;
        }
        // Copied before the erase, since b refers to an element of the vector being changed.
        const eng::Vec2 fin = b.pos;
        _benditas.erase(_benditas.begin() + static_cast<std::ptrdiff_t>(i));
        _llamita(fin);
    }
}

void Jugador::_llamita(eng::Vec2 p) {
    MundoJugador* m = _mundo();
    if (!m || !m->en_pantalla(p, 0) || !is_inside_tree()) return;
    eng::RayQuery q;
    // Starts 6 units above the end point, so a stone that stopped right at the floor still finds
    // it. With no ground within LLAMA_BUSCA below, there is no flame.
    q.from = p - eng::Vec2{0, 6};
    q.to = p + eng::Vec2{0, static_cast<float>(LLAMA_BUSCA)};
    q.mask = CAPA_TERRENO | CAPA_PLATAFORMAS;
    q.exclude_owners = {id()};
    const std::optional<eng::RayHit> h = tree()->physics().ray(q);
    if (!h) return;
    // The rectangle is centred on the hit and stands on the ground: a hit at (100, 200) covers x
    // from 91 to 109 and y from 184 to 200.
    m->peligro({{"rect", conf::de(eng::Rect2{h->point.x - 9, h->point.y - 16, 18, 16})},
                {"aviso", 0.0},
                {"dura", 1.0},
                {"dmg", 1},
                {"tic", 0.3},
                {"jugador", true},
                {"dibujo", "pilar_fuego"},
                {"origen", "piedra_bendita"},
                {"color", conf::de(eng::Color{0.45f, 0.7f, 1.0f})}});
}
