// Stalls and their answers: after 6 s without getting closer to the goal a short rescue (a
// jump, a ring pull, a run-up jump or a machete stroke, in turn over the whole run); the third
// stall in a row at one place turns back for 12 s along the route planner's guide. A fight
// that makes no progress for 2 s is given up and the enemy left alone for 20 s.
#include <cmath>
#include <limits>

#include "actores/enemigo.h"
#include "actores/jugador/jugador.h"
#include "engine/util/log.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "piloto/lectura.h"
#include "piloto/piloto.h"

using piloto::_v;
using piloto::Deseo;

// Counts stalls by x alone, measured from the first stall of the row, so small drifts cannot add
// up to a new place. With _rescate_x at INF nothing matches: the first stall stores x with count
// 0, the second makes 1, the third makes 2 and turns back.
void Piloto::_empezar_rescate(const Jugador* j) {
    _sin_avance = 0.0;
    const eng::Vec2 p = j->position;
    if (std::fabs(p.x - _rescate_x) <= MISMO_SITIO) {
        ++_rescates_aqui;
    } else {
        _rescates_aqui = 0;
        _rescate_x = p.x;
    }
    if (_rescates_aqui >= 2) {
        _rescates_aqui = 0;
        // Back to INF, so the next stall starts a new row even at this same x.
        _rescate_x = INF;
        _desvio_dir = -_dir_meta;
        _desvio_hasta = t + DESVIO;
        _guia_camino.clear();
        _guia_t = -10.0;
        _mejor = -INF;
        _hito(eng::strf("vuelta_atras sala=%s x=%d y=%d", _sala_id.c_str(), static_cast<int>(p.x), static_cast<int>(p.y)));
        return;
    }
    ++_rescates;
    // The hero always has his whip, so a ring pull is always one of the kinds.
    static const char* TIPOS[] = {"saltar", "jalon", "carrera", "machete"};
    // _rescates is already raised here, hence the -1: rescue 1 takes index 0, rescue 5 takes it
    // again. Turning back returns earlier and uses up no kind.
    _rescate = TIPOS[(_rescates - 1) % 4];
    _rescate_t = 0.0;
    _hito(eng::strf("atascado sala=%s x=%d y=%d intento=%s", _sala_id.c_str(), static_cast<int>(p.x),
                    static_cast<int>(p.y), _rescate.c_str()));
}

// Plays the current rescue one tick at a time, choosing inputs by the time since it began. An
// empty _rescate means it is over.
void Piloto::_rescatar(Nivel* niv, const Jugador* j, double dt, Deseo& desea) {
    _rescate_t += dt;
    const int meta = _dir_meta;
    const bool suelo = _v(j, &Jugador::en_suelo, false);
    const bool sube = j->velocity.y < 0;
    auto fin = [&](double dura) {
        if (eng::time_reached(_rescate_t, dura)) _rescate.clear();
    };
    if (_rescate == "saltar") {
        if (_rescate_t <= 0.05 + eng::TIME_EPS && suelo && _puede_tocar("salto")) {
            desea.poner("salto");
            _salto_activo = true;
            _salto_t = t;
        } else if (_salto_activo && sube) {
            // Asked for again on each rising tick, so the button stays held through the ascent.
            desea.poner("salto");
        } else if (!suelo && _rescate_t > 0.2 && _puede_brincar(j) && _puede_tocar("salto")) {
            _brincar(meta, desea);
        }
        _dir(desea, meta);
        fin(1.2);
    } else if (_rescate == "carrera") {
        // Backs off for 0.7 s, then runs at the goal; the jump at 1.05 s leaves about 0.35 s of
        // run-up.
        _dir(desea, _rescate_t < 0.7 ? -meta : meta);
        if (_rescate_t >= 1.05 - eng::TIME_EPS && _rescate_t < 1.1 && suelo && _puede_tocar("salto")) {
            desea.poner("salto");
            _salto_activo = true;
            _salto_t = t;
        } else if (_rescate_t >= 1.1 - eng::TIME_EPS && sube) {
            desea.poner("salto");
        }
        fin(1.9);
    } else if (_rescate == "jalon") {
        const eng::Vec2 p = j->position;
        std::optional<eng::Vec2> cerca;
        for (const eng::Vec2& a : _argollas(niv))
            if ((a.x - p.x) * meta >= -32 && (!cerca || (a - p).length() < (*cerca - p).length())) cerca = a;
        // Within 24 of the ring, or with no ring, he does not steer and jumps straight up.
        const int hacia = !cerca || std::fabs(cerca->x - p.x) <= 24 ? 0 : (cerca->x > p.x ? 1 : -1);
        if (_rescate_t <= 0.05 + eng::TIME_EPS && suelo && _puede_tocar("salto")) {
            desea.poner("salto");
            _salto_activo = true;
            _salto_t = t;
        } else if (sube) {
            desea.poner("salto");
        }
        _dir(desea, hacia);
        if (!suelo) {
            std::optional<eng::Vec2> libre;
            for (const eng::Vec2& a : _argollas_libres(j))
                if (!libre || (a - p).length() < (*libre - p).length()) libre = a;
            // The ring pulled is the nearest free one, not necessarily the one steered for. Once
            // the pull is pressed, the crossing plan takes over and the rescue ends before its 1.5
            // s.
            if (libre && _pulsar_jalon(j, *libre, "rescate", desea)) {
                _fijar_plan("cruce", meta);
                _rescate.clear();
                return;
            }
        }
        fin(1.5);
    } else {
        // Strikes only when no attack is under way; the "?" fallback counts as busy.
        if (_v(j, &Jugador::_atq, std::string("?")).empty() && _puede_tocar("ataque")) {
            desea.poner("ataque");
            _dir(desea, meta);
            _contar("machete");
        }
        fin(1.2);
    }
}

// Returns true only on the tick the fight is given up. Ambushes, bosses and targets without a box
// reset the watch, so those fights are never dropped here.
bool Piloto::_vigilar_pelea(const Jugador* j, const eng::Node* obj, bool emb, bool es_jefe, double dt) {
    eng::Rect2 c;
    if (!obj || emb || es_jefe || !piloto::caja_de(obj, &c)) {
        _pelea_id = 0;
        return false;
    }
    const eng::Vec2 centro = j->position - eng::Vec2{0, Jugador::ALTO_CENTRO};
    const double dist = std::fabs(c.center().x - centro.x) + std::fabs(c.center().y - centro.y);
    // Stays -1 for a target that is not an Enemigo, leaving distance as the only sign of progress.
    int hp = -1;
    if (const auto* e = piloto::como<Enemigo>(obj)) hp = e->hp;
    if (obj->id() != _pelea_id) {
        _pelea_id = obj->id();
        _pelea_hp = hp;
        _pelea_mejor = dist;
        _pelea_sin = 0.0;
        return false;
    }
    // Small approaches leave the best untouched and so add up: from 100, reaching 95 is no
    // progress, but 87 is.
    if (hp != _pelea_hp || dist < _pelea_mejor - 12) {
        _pelea_hp = hp;
        // A hit may land from farther away, so the minimum keeps the best from growing.
        _pelea_mejor = std::min(_pelea_mejor, dist);
        _pelea_sin = 0.0;
        return false;
    }
    _pelea_sin += dt;
    if (!eng::time_reached(_pelea_sin, PELEA_SIN_AVANCE)) return false;
    // Stores the time at which the neglect expires, not its length.
    _olvidados[obj->id()] = t + OLVIDO;
    _pelea_id = 0;
    _hito(eng::strf("olvida_enemigo x=%d y=%d desde x=%d y=%d", static_cast<int>(c.center().x),
                    static_cast<int>(c.center().y), static_cast<int>(j->position.x), static_cast<int>(j->position.y)));
    return true;
}
