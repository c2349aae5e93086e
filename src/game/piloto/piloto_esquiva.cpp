// Dodging: what keeps the hero alive in a fight. The boss's horizontal speed measured tick by
// tick; the boss dodge (charges dashed through, dodged by a ring pull or jumped with a late
// double jump, leaps run from, telegraphed blows stepped away from or dashed through); the
// Devil's sweeping breath and the shadow of his charge; and the general dodge: hazard areas
// walked out of or jumped, the summoned bull, ground waves, projectiles broken or dodged, and
// diving enemies.
//
// Everything here reads the bosses' and the projectiles' own members and answers with wanted
// actions, like the rest of the player; it changes nothing in the game.
#include <algorithm>
#include <cmath>

#include "actores/enemigo.h"
#include "actores/jefe.h"
#include "actores/jefes/carreton.h"
#include "actores/jefes/diablo.h"
#include "actores/jefes/jinete.h"
#include "actores/jefes/juanmachete.h"
#include "actores/jefes/toro.h"
#include "actores/jugador/jugador.h"
#include "actores/objetos/peligro.h"
#include "actores/objetos/tiro.h"
#include "engine/core/scene_tree.h"
#include "engine/util/log.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "piloto/lectura.h"
#include "piloto/piloto.h"

using piloto::_v;
using piloto::_vivo;
using piloto::Deseo;

namespace {

int signo(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }
// Unlike signo, this gives no 0: with both positions equal it answers 1, so a side is settled even
// when the hero stands exactly under the boss.
int hacia(double desde, double a) { return a >= desde ? 1 : -1; }
eng::Vec2 v2(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

// The boss's id: its own, else the name it was made from.
std::string id_de(const eng::Node* e) {
    const std::string id = _v(e, &Jefe::id_, std::string());
    return id.empty() ? _v(e, &Jefe::componente_, std::string()) : id;
}

// A charge under way: the rider's or the Devil's, or a pass of the cart.
bool embiste(const eng::Node* e) {
    return _v(e, &Jinete::_embistiendo, false) || _v(e, &Diablo::_embistiendo, false) ||
           _v(e, &Carreton::_pasando, false);
}

// Whether the boss has a charge flag at all.
bool tiene_embestida(const eng::Node* e) {
    return piloto::como<Jinete>(e) || piloto::como<Diablo>(e) || piloto::como<Carreton>(e);
}

bool salta(const std::string& id) {
    return std::find(Piloto::SALTAN.begin(), Piloto::SALTAN.end(), id) != Piloto::SALTAN.end();
}

// The enemy projectiles and hazards that count: 2D nodes not queued for freeing.
std::vector<const eng::Node2D*> del_grupo(const eng::Node* alguien, const char* grupo) {
    std::vector<const eng::Node2D*> out;
    const eng::SceneTree* arbol = alguien ? alguien->tree() : nullptr;
    // Without a node or a tree the list is empty, which the dodges read as no danger.
    if (!arbol) return out;
    for (eng::Node* n : arbol->get_nodes_in_group(grupo))
        if (const auto* d = piloto::como<eng::Node2D>(n)) out.push_back(d);
    return out;
}

}  // namespace

// ------------------------------------------------------------------ the current boss

const eng::Node* Piloto::_jefe_actual(Nivel* niv) const {
    // The boss counts only while the level's state is "jefe" and he can be touched. An intangible
    // boss gives null, so the dodges that ask here let him be.
    if (!niv || _v(niv, &Nivel::estado, std::string()) != "jefe") return nullptr;
    const eng::Node* jefe = _v(niv, &Nivel::jefe_nodo, eng::Handle<eng::Node2D>()).get();
    if (!_vivo(jefe) || _v(jefe, &Jefe::_intangible, false)) return nullptr;
    return jefe;
}

// Puts the dash and its direction into the same set of wishes and keeps the direction in
// _dir_quite. It does not test whether the dash is ready; test _quite_listo and _puede_tocar
// before calling.
void Piloto::_quitar_hacia(int d, Deseo& desea) {
    desea.poner("quite");
    _dir(desea, d);
    _dir_quite = d;
    _contar("quite");
}

// ------------------------------------------------------------------ the speed measure

void Piloto::_medir_jefe(Nivel* niv, double dt) {
    // Adds up the hits of the three weapons. When the total has grown since the last call, the hit
    // owed after a ring dodge is paid, and _esquivar_jefe may answer a charge with a ring again.
    int golpes = 0;
    for (const char* arma : {"machete", "latigo", "china"})
        if (auto it = aciertos.find(arma); it != aciertos.end()) golpes += it->second;
    if (golpes > _golpes_previos) _debe_golpe = false;
    _golpes_previos = golpes;
    const eng::Node* jefe = _v(niv, &Nivel::jefe_nodo, eng::Handle<eng::Node2D>()).get();
    eng::Rect2 c;
    // With no live boss, no box or no time passed there is nothing to divide. INF in _jefe_x0
    // marks that the next reading has no earlier one to compare with.
    if (!_vivo(jefe) || !piloto::caja_de(jefe, &c) || dt <= 0) {
        _jefe_x0 = INF;
        _jefe_vx = 0.0;
        return;
    }
    const double x = c.center().x;
    // The first reading of a boss only stores his position. Comparing it with another boss's place
    // would give a huge false speed.
    if (jefe->id() != _jefe_id || !std::isfinite(_jefe_x0)) {
        _jefe_id = jefe->id();
        _jefe_x0 = x;
        _jefe_vx = 0.0;
        return;
    }
    const double dx = x - _jefe_x0;
    // The mean of the old speed and the new reading smooths jitter but lags a little: from rest,
    // steady readings of 300 give 150, 225, 262. A step longer than SALTO_JEFE is taken as a
    // change of place, not as running, and resets the speed.
    _jefe_vx = std::fabs(dx) > SALTO_JEFE ? 0.0 : (_jefe_vx + dx / dt) / 2;
    _jefe_x0 = x;
    // From here on there is only the trace, written while the hero is within 220 px of the boss;
    // the measure is already stored.
    if (!_traza) return;
    const Jugador* j = _v(niv, &Nivel::jugador, eng::Handle<Jugador>()).get();
    if (!j || std::fabs(x - j->position.x) > 220) return;
    salida(eng::strf("PILOTO traza t=%.2f cat=%d,%d modo=%s inv=%.2f jefe=%d vx=%d emb=%s aviso=%.2f cont=%s cuadro=%d",
                     t, static_cast<int>(j->position.x), static_cast<int>(j->position.y),
                     nombre_modo(_v(j, &Jugador::modo, Modo::normal)), _v(j, &Jugador::_invul, 0.0),
                     static_cast<int>(x), static_cast<int>(_jefe_vx), embiste(jefe) ? "true" : "false",
                     _v(jefe, &Jefe::_aviso_t, 0.0), _v(jefe, &Jefe::contacto, true) ? "true" : "false",
                     _v(jefe, &Jefe::_cuadro, -1)));
}

// ------------------------------------------------------------------ the boss dodge

std::optional<int> Piloto::_esquivar_jefe(Nivel* niv, const Jugador* j, const eng::Node* e, Deseo& desea) {
    // The answer has three meanings: nullopt is no danger from the boss, 0 is a dodge that wants
    // no walking, and -1 or 1 is the side to walk to. Jumps, dashes and pulls go straight into
    // desea, so 0 must not be read as nothing to do.
    eng::Rect2 c;
    if (!piloto::caja_de(e, &c)) return std::nullopt;
    // A boss in the air is handled first, because his fall is judged by his position over the
    // floor and not by his charge or warning.
    if (const auto cae = _jefe_cae(j, e, desea)) return cae;
    const double x = j->position.x, y = j->position.y;
    const double cx = c.center().x;
    const double dx = std::fabs(x - cx);
    // The free space between the two bodies: half the boss's box and 7 px of the hero come off the
    // distance between centres. With dx 60 and a box 40 wide it is 60 - 20 - 7 = 33; overlapping
    // bodies give 0.
    const double hueco = std::max(0.0, dx - c.size.x / 2 - 7);
    const int lado = hacia(x, cx);
    // Speed and offset share their sign when he comes closer: a boss at 100 running right (+200)
    // toward a hero at 180 gives 200 * 80 > 0.
    const bool acerca = _jefe_vx * (x - cx) > 0;
    // The boss's lower edge is less than 60 px above the hero's feet; higher than that he passes
    // overhead.
    const bool a_ras = y - c.bottom() < 60;
    const bool suelo = _v(j, &Jugador::en_suelo, false);
    const bool listo = _quite_listo(j);
    const std::string id = id_de(e);
    // Bosses with a charge flag are believed. For the others a charge is guessed from a fast
    // approach at ground level, except for juanmachete, whose quick walk must not count as one.
    const bool carga = embiste(e) || (!tiene_embestida(e) && acerca && std::fabs(_jefe_vx) > CARGA_VEL && a_ras &&
                                      id != "juanmachete");
    // Away from the boss's motion, or from his side when he stands still.
    const int lejos = std::fabs(_jefe_vx) > 1 ? -signo(_jefe_vx) : -lado;
    if (carga && a_ras) {
        // A charge that is moving off needs no answer, but 0 is still returned so that it is not
        // taken for a quiet boss.
        if (!acerca) return 0;
        // The dash goes toward the boss, through the charge. Closer than 40 px or beyond
        // QUITE_JEFE it is not tried. The 0.6 in _esquive_t keeps _esquivar from answering a
        // projectile with a second move on top of it.
        if (dx >= 40 && dx <= QUITE_JEFE && listo && _puede_tocar("quite")) {
            _quitar_hacia(lado, desea);
            _esquive_t = 0.6;
            _hito(eng::strf("quite_jefe dx=%d", static_cast<int>(dx)));
            return 0;
        }
        // After one ring dodge the hero owes a hit, and while he owes it a pull is allowed only if
        // the dash is not ready. Otherwise he could spend the fight hanging from rings without
        // striking.
        if (dx >= JALON_JEFE_MIN && dx <= JALON_JEFE_MAX && suelo && (!_debe_golpe || !listo)) {
            // The boss's speed counts whichever way he runs.
            const double llega = hueco / std::max(std::fabs(_jefe_vx), 280.0);
            const auto a = _argolla_esquiva(niv, j, cx, llega, c.size.y);
            if (a && _pulsar_jalon(j, *a, "embestida", desea)) {
                _fijar_plan("esquiva", lejos);
                // _plan_esquiva adds a hop once the plan's clock reaches 0.35 s, to stretch the
                // flight over the boss.
                _plan_brinco = 0.35;
                _debe_golpe = true;
                return 0;
            }
        }
        // The last resort, when neither dash nor ring will do: jump, and leave the second jump
        // pending for _doble_salto_esquiva if the hero has it.
        if (dx < 130 && suelo && !listo && _puede_tocar("salto")) {
            _saltar(desea);
            _doble_pend = G.tiene("doble");
            _doble_dir = lejos;
        }
        return 0;
    }
    // Read as the time left until the telegraphed blow; zero or less means that none is announced.
    const double resta = _v(e, &Jefe::_aviso_t, 0.0);
    if (resta > 0) {
        // The tall form of this boss is jumped, and only in the last 0.12 s, so that the hero is
        // in the air when the blow lands. Until then he stands still.
        if (id == "enano" && c.size.y >= 100 && a_ras && dx < 240) {
            if (resta < 0.12 && suelo && _puede_tocar("salto")) _saltar(desea);
            return 0;
        }
        if (dx > 150) return 0;
        // In his low form, under 60 px, stepping back until the gap is 40 px is enough.
        if (id == "enano" && c.size.y < 60) return hueco < 40 ? -lado : 0;
        // Within 110 px the hero waits for the last 0.17 s and then dashes through him. An earlier
        // dash would be over before the blow.
        if (id == "juanmachete" && dx < 110 && a_ras && listo) {
            if (resta < 0.17 && _puede_tocar("quite")) {
                _quitar_hacia(lado, desea);
                _esquive_t = 0.6;
                _hito(eng::strf("quite_jefe dx=%d golpe", static_cast<int>(dx)));
            }
            return 0;
        }
        // If the direction away from the boss cannot be pressed anew and the hero still hardly
        // moves (under 20 px/s), something is stopping him, and he counts as cornered just as
        // against a wall.
        const bool sostiene_lejos = !_puede_tocar(-lado > 0 ? "der" : "izq");
        const bool acorralado =
            _v(j, &Jugador::en_pared, false) || (std::fabs(j->velocity.x) < 20 && sostiene_lejos);
        const bool encima = hueco < 30;
        // With room behind him he may dash away from 0.3 s before the blow. Cornered, or with a
        // gap under 30 px, he has to go through the boss, and that waits until 0.16 s.
        if (listo && _puede_tocar("quite") && a_ras && hueco < 50 && resta < (acorralado || encima ? 0.16 : 0.3)) {
            _quitar_hacia(acorralado || encima ? lado : -lado, desea);
            _esquive_t = 0.6;
            _hito(eng::strf("quite_jefe dx=%d golpe", static_cast<int>(dx)));
            return 0;
        }
        // No dash now: walk away until the gap reaches 120 px, then hold.
        return hueco < 120 ? -lado : 0;
    }
    return std::nullopt;
}

std::optional<int> Piloto::_jefe_cae(const Jugador* j, const eng::Node* e, Deseo& desea) {
    const std::string id = id_de(e);
    const double suelo_y = _v(e, &JefeNivel::suelo_y, 0.0);
    const auto* b = piloto::como<eng::Node2D>(e);
    // This applies to the bosses listed in SALTAN, with a known floor, and more than 5 px above
    // it. In other cases nullopt lets _esquivar_jefe go on with its charge and warning checks.
    if (!salta(id) || suelo_y <= 0 || !b || b->position.y > suelo_y - 5) return std::nullopt;
    const double x = j->position.x, bx = b->position.x;
    const int lejos = x >= bx ? 1 : -1;
    const double dx = std::fabs(x - bx);
    const bool viene = _jefe_vx * (x - bx) > 0;
    // Out of reach of the landing: 150 px if he flies toward the hero, 70 px if not. The hero
    // holds his place instead of running for nothing.
    if (dx > 150 || (!viene && dx > 70)) return 0;
    // This boss is dashed under as he comes down, between 16 and 70 px; -lejos is the side he is
    // on.
    if (id == "enano" && viene && dx > 16 && dx < 70 && _v(j, &Jugador::en_suelo, false) && _quite_listo(j) &&
        _puede_tocar("quite")) {
        _quitar_hacia(-lejos, desea);
        _esquive_t = 0.5;
        _hito(eng::strf("quite_jefe dx=%d salto", static_cast<int>(dx)));
        return 0;
    }
    const eng::Rect2 arena = _v(e, &JefeNivel::arena, eng::Rect2{});
    if (arena.size.x > 0) {
        // The room left on the side the hero would run to. With the right wall at 640 and the hero
        // at 590 only 50 px remain, under 70, so he runs back under the boss instead of being
        // pinned.
        const double sitio = lejos > 0 ? arena.right() - x : x - arena.left();
        if (sitio < 70) return -lejos;
    }
    return lejos;
}

// Only answers whether the boss is a pressing danger and presses nothing. Its tests follow those
// of _esquivar_jefe and _jefe_cae, so a change of distance there should be weighed here as well.
bool Piloto::_jefe_urge(const Jugador* j, const eng::Node* e) const {
    eng::Rect2 c;
    if (!piloto::caja_de(e, &c)) return false;
    const double x = j->position.x, y = j->position.y;
    // A boss whose lower edge is 60 px or more above the hero's feet does not press, whatever he
    // is doing; this also cuts off the high part of a leap.
    if (c.bottom() <= y - 60) return false;
    const double dx = std::fabs(x - c.center().x);
    if (embiste(e) && dx < 300 && _jefe_vx * (x - c.center().x) > 0) return true;
    if (_v(e, &Jefe::_aviso_t, 0.0) > 0 && dx < 150) return true;
    const double suelo_y = _v(e, &JefeNivel::suelo_y, 0.0);
    const auto* b = piloto::como<eng::Node2D>(e);
    return salta(id_de(e)) && suelo_y > 0 && b && b->position.y < suelo_y - 5 && dx < 150;
}

// Carries out the second jump that _esquivar_jefe left pending. True means that this jump rules
// the tick, even when nothing is pressed.
bool Piloto::_doble_salto_esquiva(const Jugador* j, Deseo& desea) {
    if (!_doble_pend) return false;
    if (_v(j, &Jugador::en_suelo, false)) {
        // Still on the ground 0.15 s after the jump, or back on it: the pending jump is dropped,
        // or the hero would keep the button down for nothing.
        if (t - _salto_t > 0.15) {
            _doble_pend = false;
            return false;
        }
        desea.poner("salto");
        return true;
    }
    _dir(desea, _doble_dir);
    // The first jump is held while he rises faster than 90 px/s. Below that the wish is left out
    // until the button can be pressed anew, and then the second jump starts, near the top, where
    // it adds most height.
    if (j->velocity.y < -90) {
        desea.poner("salto");
    } else if (_puede_tocar("salto")) {
        desea.poner("salto");
        _salto_activo = true;
        _salto_t = t;
        _contar("doble");
        _doble_pend = false;
        _hito("doble esquiva");
    }
    return true;
}

// Picks a ring whose pull lifts the hero over a boss of height alto before llega seconds have
// passed, and among those the nearest one sideways. No ring in time gives nullopt, and the caller
// falls back to a jump.
std::optional<eng::Vec2> Piloto::_argolla_esquiva(Nivel* niv, const Jugador* j, double cx, double llega, double alto) {
    (void)niv;
    const eng::Vec2 p = j->position;
    const int lado = hacia(p.x, cx);
    std::optional<eng::Vec2> mejor;
    for (const eng::Vec2& a : _argollas_libres(j)) {
        // A ring toward the boss is allowed only within 40 px of the hero, and none within 70 px
        // of the boss's centre, because the pull would carry him into the charge.
        if (hacia(p.x, a.x) == lado && std::fabs(a.x - p.x) > 40) continue;
        if (std::fabs(a.x - cx) < 70) continue;
        const piloto::ResultadoJalon r = _modelo.sim_jalon(p, a, -lado);
        if (!r.ok) continue;
        // At least 1 px of rise, so that a landing at the same height or lower does not divide by
        // zero or turn the fraction negative.
        const double sube = std::max(1.0, p.y - r.y);
        const double viaje = (a - v2(p.x, p.y - piloto::Modelo::JALON_AGARRE)).length() / piloto::Modelo::JALON_VEL;
        // Only the part of the trip needed to clear the boss by 6 px counts, plus 0.15 s of
        // margin. For a boss 54 high, a rise of 120 and a trip of 0.3 s: 0.05 + 0.3 * 0.5 + 0.1 =
        // 0.30, so the ring is dropped if he arrives in 0.25.
        if (0.05 + viaje * std::clamp((alto + 6) / sube, 0.0, 1.0) + 0.1 > llega) continue;
        if (!mejor || std::fabs(a.x - p.x) < std::fabs(mejor->x - p.x)) mejor = a;
    }
    return mejor;
}

bool Piloto::_china_aire(const Jugador* j, const eng::Node* e, Deseo& desea) {
    eng::Rect2 c;
    if (!piloto::caja_de(e, &c)) return false;
    const eng::Vec2 p = j->position;
    const int lado = hacia(p.x, c.center().x);
    // The shot is reckoned to leave 40 px above the feet, and that height must fall within the
    // boss's box.
    const double boca_y = p.y - 40;
    // The fallbacks lean toward not firing: an unread reload counts as 1.0 and an unread attack as
    // "?", both busy. Shots are also kept half a second apart.
    if (_v(j, &Jugador::dir, 1) != lado || boca_y < c.top() || boca_y > c.bottom() ||
        std::fabs(c.center().x - p.x) > 280 || _v(j, &Jugador::_china_recarga, 1.0) > 0 || t - _china_t < 0.5 ||
        !_puede_tocar("sub") || !_v(j, &Jugador::_atq, std::string("?")).empty())
        return false;
    desea.poner("sub");
    _contar("china");
    _marcar_arma("china");
    ++_chinas;
    _china_t = t;
    return true;
}

// ------------------------------------------------------------------ the Devil

bool Piloto::_aliento(Nivel* niv, const Jugador* j, Deseo& desea) {
    const eng::Node* e = _jefe_actual(niv);
    if (!e || id_de(e) != "diablo") return false;
    const int d = _v(e, &Diablo::aliento_dir, 0);
    if (d == 0) return false;
    // Distance to the breath's front along its own direction: positive while it is still coming,
    // negative once it has passed. A hero at 300 with the front at 400 sweeping left gives (300 -
    // 400) * -1 = 100.
    const double delante = (j->position.x - _v(e, &Diablo::aliento_x, 0.0)) * d;
    // In the air, or just after the press while he may still read as grounded, the jump is held
    // and steered against the sweep, so that he and the front cross sooner. 60 px behind the front
    // he lets go.
    if (!_v(j, &Jugador::en_suelo, false) || t - _salto_t < 0.12) {
        if (delante >= -60) {
            desea.poner("salto");
            _dir(desea, -d);
        }
        return true;
    }
    if (delante < -40) return false;
    // The front crosses the arena's floor (8 px in from each edge) in the sweep's time; the
    // usual arena gives ALIENTO_VEL.
    const eng::Rect2 arena = _v(e, &JefeNivel::arena, eng::Rect2{});
    const double vel = arena.size.x > 16 + 1 ? (arena.size.x - 16) / Diablo::ALIENTO_DUR : ALIENTO_VEL;
    // Too early to jump, yet true is returned so that nothing else moves him meanwhile. At 300
    // px/s the jump comes when the front is 93 px away: (93 - 27) / 300 = 0.22.
    if (delante > 0 && (delante - 27) / vel > 0.22) return true;
    if (_puede_tocar("salto")) {
        _saltar(desea);
        _dir(desea, -d);
    }
    return true;
}

bool Piloto::_sombra_embestida(Nivel* niv, const Jugador* j, Deseo& desea) {
    const eng::Node* e = _jefe_actual(niv);
    if (!e || id_de(e) != "diablo") return false;
    for (const eng::Node2D* n : del_grupo(j, "peligro_e")) {
        const eng::Rect2 r = _v(n, &Peligro::rect, eng::Rect2{});
        // The shadow is told from real hazards by doing no damage and being long and flat, at
        // least 80 by at most 20 px. An unread damage counts as 1 and is skipped.
        if (_v(n, &Peligro::_dmg, 1) != 0 || r.size.x < 80 || r.size.y > 20) continue;
        if (_v(n, &Peligro::_aviso, 0.5) - _v(n, &Peligro::_t, 0.0) <= 0) continue;
        _sombra_r = r;
        // The strip is remembered for 0.65 s after its last sighting, because the charge comes
        // down it once the warning has ended.
        _sombra_hasta = t + 0.65;
    }
    if (t > _sombra_hasta) return false;
    const double izq = _sombra_r.left() - 22, der = _sombra_r.right() + 22, medio = _sombra_r.center().x;
    const double x = j->position.x;
    if (x < izq || x > der) return false;
    int d = der - x < x - izq ? 1 : -1;
    eng::Rect2 c;
    // The nearer end is the first choice, but a boss more than 30 px off the strip's middle
    // decides it: the hero leaves by the end away from him.
    if (piloto::caja_de(e, &c) && std::fabs(c.center().x - medio) > 30) d = c.center().x < medio ? 1 : -1;
    const eng::Rect2 arena = _v(e, &JefeNivel::arena, eng::Rect2{});
    // An end within 20 px of the arena's wall leaves no room to stand outside the strip, so the
    // other end is taken.
    if (arena.size.x > 0 && ((d > 0 && der > arena.right() - 20) || (d < 0 && izq < arena.left() + 20))) d = -d;
    _dir(desea, d);
    return true;
}

// ------------------------------------------------------------------ the general dodge

bool Piloto::_esquivar(Nivel* niv, const Jugador* j, Deseo& desea) {
    // Hazard areas, the bull and ground waves are looked at on each call. The wait in _esquive_t
    // holds back only the projectiles and diving enemies below, so a recent dodge does not blind
    // him to a pillar.
    if (_pilares(niv, j, desea)) return true;
    if (_toro(niv, j, desea)) return true;
    if (_onda_de_suelo(j, desea)) return true;
    if (_esquive_t > 0) return false;
    const eng::Vec2 p = j->position;
    const eng::Vec2 centro = p - eng::Vec2{0, Jugador::ALTO_CENTRO};
    const bool libre = _v(j, &Jugador::_atq, std::string("?")).empty();
    const bool suelo = _v(j, &Jugador::en_suelo, false);
    std::optional<double> amenaza;
    for (const eng::Node2D* n : del_grupo(j, "tiro_e")) {
        const eng::Vec2 rel = centro - n->position;
        const eng::Vec2 v = _v(n, &Tiro::vel, eng::Vec2{});
        const bool rompible = _v(n, &Tiro::rompible, false);
        const int lado = hacia(p.x, n->position.x);
        // A breakable shot coming from above is cut with an upward stroke: more than 24 px over
        // his centre, within 40 px sideways and 70 in all.
        if (rompible && libre && n->position.y < centro.y - 24 && rel.length() < 70 && std::fabs(rel.x) <= 40 &&
            _puede_tocar("ataque")) {
            desea.poner("ataque");
            desea.poner("arriba");
            _contar("machete");
            _marcar_arma("machete");
            return true;
        }
        // At body height the machete serves up to 52 px sideways and the whip beyond that, up to
        // 110 px. If neither can be pressed now, the shot goes on to the danger test.
        if (rompible && libre && std::fabs(rel.y) <= 30 && rel.length() <= 110) {
            if (std::fabs(rel.x) <= 52) {
                if (_puede_tocar("ataque")) {
                    desea.poner("ataque");
                    _dir(desea, lado);
                    _contar("machete");
                    _marcar_arma("machete");
                    return true;
                }
            } else if (_latigazo(j, lado, false, desea)) {
                _contar("latigo");
                _marcar_arma("latigo");
                return true;
            }
        }
        // Closer than 22 px it is a threat whatever its course, which also covers shots that stand
        // still.
        bool peligra = rel.length() < 22;
        const double v2l = v.length_squared();
        if (!peligra && v.length() > 10) {
            // The time at which the shot passes nearest to the hero. For rel (90, 10) and a speed
            // of (300, 0) it is 27000 / 90000 = 0.3 s, with a miss of 10 px: under 0.32 s and 26
            // px, so a threat. The speed test above keeps the divisor from being zero.
            const double tc = (rel.x * v.x + rel.y * v.y) / v2l;
            peligra = tc > 0 && tc < 0.32 && (rel - v * static_cast<float>(tc)).length() < 26;
        }
        if (peligra) {
            amenaza = n->position.x;
            break;
        }
    }
    if (!amenaza) {
        const eng::Node* jefe = _v(niv, &Nivel::jefe_nodo, eng::Handle<eng::Node2D>()).get();
        if (const eng::SceneTree* arbol = j->tree()) {
            for (eng::Node* n : arbol->get_nodes_in_group("enemigo")) {
                eng::Rect2 c;
                // The boss is left out here because his own dodge answers him.
                if (n == jefe || !_vivo(n) || !piloto::caja_de(n, &c)) continue;
                if (_v(n, &EnemigoNivel::estado, std::string()) != "picada") continue;
                const double alto = p.y - c.bottom();
                if (alto > 30 && alto < 110 && std::fabs(c.center().x - p.x) <= 40) {
                    amenaza = c.center().x;
                    break;
                }
            }
        }
    }
    if (!amenaza) return false;
    _esquive_t = 0.6;
    const int lejos = p.x >= *amenaza ? 1 : -1;
    const bool listo = _quite_listo(j);
    // In a boss fight without a dash, a ring pull comes before the jump, since it takes him higher
    // and out of the line of fire.
    if (!listo && suelo && _en_jefe) {
        if (const auto a = _argolla_mas_cerca(j); a && _pulsar_jalon(j, *a, "tiro", desea)) {
            _fijar_plan("sube", 0);
            return true;
        }
    }
    if (listo && _puede_tocar("quite")) {
        // A threat more than 30 px to the side is dashed through, to come out behind it; one
        // almost on top of him is dashed away from.
        _quitar_hacia(std::fabs(*amenaza - p.x) > 30 ? -lejos : lejos, desea);
        return true;
    }
    if (suelo && _puede_tocar("salto")) {
        _saltar(desea);
        return true;
    }
    return false;
}

bool Piloto::_pilares(Nivel* niv, const Jugador* j, Deseo& desea) {
    const eng::Vec2 p = j->position;
    const eng::Rect2 cuerpo{p.x - 7, p.y - 44, 14, 44};
    const bool suelo = _v(j, &Jugador::en_suelo, false);
    const eng::Node* jefe = _en_jefe ? _jefe_actual(niv) : nullptr;
    const eng::Rect2 arena = _v(jefe, &JefeNivel::arena, eng::Rect2{});
    for (const eng::Node2D* n : del_grupo(j, "peligro_e")) {
        const eng::Rect2 r = _v(n, &Peligro::rect, eng::Rect2{});
        if (r.size.x == 0 || r.size.y == 0 || _v(n, &Peligro::_dmg, 1) <= 0) continue;
        // Time until the area strikes, negative once it has. With a warning of 0.5, a clock of 0.7
        // and a duration of 0.4 it is -0.2, and -0.2 + 0.4 > 0 means that it still hurts.
        const double golpe = _v(n, &Peligro::_aviso, 0.5) - _v(n, &Peligro::_t, 0.0);
        const double dura = _v(n, &Peligro::_dura, 0.4);
        if (golpe + dura <= 0) continue;
        const eng::Rect2 zona{r.pos.x - 8, r.pos.y - 8, r.size.x + 16, r.size.y + 16};
        if (!zona.intersects(cuerpo)) continue;
        const double sal_izq = r.left() - 16, sal_der = r.right() + 16;
        const double a_izq = std::fabs(p.x - sal_izq), a_der = std::fabs(sal_der - p.x);
        // An area is left on foot when its nearer way out is within 90 px, or when it rises more
        // than 110 px above his feet. What remains is wide and low enough to jump.
        if (std::min(a_izq, a_der) <= 90 || r.bottom() < p.y - 100 || r.top() < p.y - 110) {
            int d = a_der < a_izq ? 1 : -1;
            if (jefe && arena.size.x > 0) {
                const double sal = d > 0 ? sal_der : sal_izq;
                // A way out closer than 8 px to the arena's edge is no way out, so he turns to the
                // other side.
                if ((d > 0 && sal > arena.right() - 8) || (d < 0 && sal < arena.left() + 8)) d = -d;
            }
            eng::Rect2 c;
            if (jefe && suelo && piloto::caja_de(jefe, &c) && c.bottom() > p.y - 40) {
                const double sal = d > 0 ? sal_der : sal_izq;
                const double desde = std::min<double>(p.x, sal), hasta = std::max<double>(p.x, sal);
                // The boss stands between the hero and the way out: dash through him, or jump him
                // if he is lower than 70 px.
                if (c.right() > desde && c.left() < hasta && (c.center().x - p.x) * d > 0) {
                    if (_quite_listo(j) && _puede_tocar("quite")) _quitar_hacia(d, desea);
                    else if (c.size.y < 70 && _puede_tocar("salto")) _saltar(desea);
                }
            }
            _dir(desea, d);
            return true;
        }
        // Too early to jump, or already in the air: false leaves the tick to the other dodges.
        if (!suelo || golpe > 0.3) return false;
        // A strip up to 56 px high that lasts 0.45 s or less is cleared by a plain jump. In a boss
        // fight anything higher or longer is first tried with a ring, which keeps him up for
        // longer.
        const bool bajo_corto = r.top() > p.y - 56 && dura <= 0.45;
        if (_en_jefe && !bajo_corto) {
            if (const auto a = _argolla_mas_cerca(j); a && _pulsar_jalon(j, *a, "franja", desea)) {
                _fijar_plan("sube", 0);
                return true;
            }
        }
        if (_puede_tocar("salto")) _saltar(desea);
        return true;
    }
    return false;
}

bool Piloto::_toro(Nivel* niv, const Jugador* j, Deseo& desea) {
    const eng::Node* jefe = _v(niv, &Nivel::jefe_nodo, eng::Handle<eng::Node2D>()).get();
    const Toro* toro = _v(jefe, &JuanMachete::_toro, eng::Handle<Toro>()).get();
    if (!piloto::como<Toro>(toro) || toro->_estado != "carga") return false;
    const eng::Rect2 c = toro->caja();
    const int d = toro->dir != 0 ? toro->dir : 1;
    const double x = j->position.x;
    // The gap from the bull's leading edge to the hero's near side. Running left with his edge at
    // 300 and the hero at 240 it is 300 - 247 = 53. Below -20 he has gone by.
    const double hueco = d < 0 ? c.left() - (x + 7) : (x - 7) - c.right();
    if (hueco < -20 || hueco > 120) return false;
    const bool listo = _quite_listo(j);
    if (_v(j, &Jugador::en_suelo, false)) {
        // The dash goes against the bull's run, so that the two cross quickly.
        if (hueco < 70 && listo && _puede_tocar("quite")) {
            _quitar_hacia(-d, desea);
            _hito(eng::strf("quite_jefe toro gap=%d", static_cast<int>(hueco)));
            return true;
        }
        if (hueco < 80 && !listo && _puede_tocar("salto")) {
            _saltar(desea);
            return true;
        }
        // With 80 to 120 px left and no dash there is still time for a ring; nearer than that only
        // the jump remains.
        if (hueco >= 80 && !listo) {
            if (const auto a = _argolla_mas_cerca(j); a && _pulsar_jalon(j, *a, "toro", desea)) {
                _fijar_plan("sube", 0);
                return true;
            }
        }
    } else if (_salto_activo && j->velocity.y < 0) {
        desea.poner("salto");
    }
    // With the bull this near the tick is claimed even if nothing could be pressed, so that no
    // other dodge walks the hero into him.
    return hueco < 70;
}

bool Piloto::_onda_de_suelo(const Jugador* j, Deseo& desea) {
    const eng::Vec2 p = j->position;
    if (!_v(j, &Jugador::en_suelo, false)) {
        // Keeps the jump held while a wave is near, for the full height. It still returns false,
        // so other dangers are answered in the air.
        if (_salto_activo && t - _salto_t < 0.45 && j->velocity.y < 0 && _onda_cerca(j, 160)) desea.poner("salto");
        return false;
    }
    for (const eng::Node2D* n : del_grupo(j, "tiro_e")) {
        const eng::Vec2 v = _v(n, &Tiro::vel, eng::Vec2{});
        double radio = _v(n, &Tiro::_radio_golpe, 0.0);
        if (radio <= 0) radio = _v(n, &Tiro::_radio, 8.0);
        const eng::Vec2 q = n->position;
        // A ground wave is a shot that is fast sideways and nearly flat. The next two tests ask
        // that it run between his feet and 50 px above them, and toward him.
        if (std::fabs(v.x) < 140 || std::fabs(v.y) > 60) continue;
        if (q.y + radio < p.y - 50 || q.y - radio > p.y + 2) continue;
        if (v.x * (p.x - q.x) <= 0) continue;
        // Time until the edges touch. A wave 70 px away with radius 8 at 250 px/s gives 55 / 250 =
        // 0.22 s, which is within 0.24, so he jumps now.
        const double llega = (std::fabs(p.x - q.x) - radio - 7) / std::fabs(v.x);
        if (llega < -0.05 || llega > 0.24) continue;
        if (_puede_tocar("salto")) _saltar(desea);
        return true;
    }
    return false;
}

// Looser than the test that starts the jump: slower waves count, on either side and in either
// direction. Height is taken from the last ground, as the hero himself is in the air.
bool Piloto::_onda_cerca(const Jugador* j, double d) const {
    for (const eng::Node2D* n : del_grupo(j, "tiro_e")) {
        const eng::Vec2 v = _v(n, &Tiro::vel, eng::Vec2{});
        if (std::fabs(v.x) >= 60 && std::fabs(v.y) <= 60 && std::fabs(n->position.x - j->position.x) <= d &&
            n->position.y > _suelo_y - 40)
            return true;
    }
    return false;
}
