// The level tick: plays one room, once per physics step while the level is the current screen
// and the tree runs. It observes the level, then chooses exactly one behaviour in a fixed
// order of priority; the first that acts fills the wanted actions and ends the tick. Most
// behaviours end by handing a wished direction to the mover.
#include <algorithm>
#include <cmath>

#include "actores/componentes_actor.h"
#include "actores/jugador/jugador.h"
#include "actores/objetos/objetos.h"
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

int hacia(double desde, double a) { return a >= desde ? 1 : -1; }

// A target as the room trace names it: its type and x, or "-".
std::string quien(const eng::Node* n) {
    eng::Rect2 c;
    if (!n || !piloto::caja_de(n, &c)) return "-";
    const std::string tipo = _v(n, &EnemigoNivel::tipo, n->name());
    return eng::strf("%s@%d", tipo.c_str(), static_cast<int>(c.center().x));
}

}  // namespace

void Piloto::_nivel(Nivel* niv, double dt, Deseo& desea) {
    // 1. The hero and the map.
    Jugador* j = _v(niv, &Nivel::jugador, eng::Handle<Jugador>()).get();
    Mapa* m = _v(niv, &Nivel::_mapa, eng::Handle<Mapa>()).get();
    if (!j || !m) return;
    _mapa = m;
    _niv = niv;
    const std::string estado = _v(niv, &Nivel::estado, std::string());
    _en_jefe = estado == "jefe";
    _terreno.mapa(m);
    _modelo.m = &_terreno;
    _modelo.dt = dt > 0 ? dt : piloto::Modelo::DT;
    _modelo.meta_x = _meta_x;
    // 2. The room observer.
    if (_hitos_nivel(niv, j, dt)) return;
    // 3. The Devil's final verses: only "ok", now and then.
    if (_copla_final(niv)) return;
    // 4. Hits and combos.
    _contar_aciertos(niv, j);
    const std::string atq = _v(j, &Jugador::_atq, std::string());
    if (atq == "atq3" && _atq_previo != "atq3") ++combos;
    _atq_previo = atq;
    // 5. Platforms, the wait for one, the dodge's rest.
    _leer_plataformas(niv);
    _esperando = false;
    _esquive_t = std::max(0.0, _esquive_t - dt);
    // 6. The gate: nothing is pressed outside the room's play.
    const eng::Node* hud = _v(niv, &Nivel::hud_nodo, eng::Handle<eng::Node>()).get();
    if ((estado != "jugando" && estado != "jefe") || _v(hud, &HudNivel::hay_dialogo, false) ||
        _v(j, &Jugador::muerto, false) || _v(j, &Jugador::bloqueado, false) ||
        _v(j, &Jugador::caminando_solo, false)) {
        _salto_activo = false;
        _carga_t = -1.0;
        _sin_avance = 0.0;
        return;
    }
    // 7. Asked to die: stand idle until the first death.
    if (_morir && muertes == 0) return;
    // 8. The boss's speed.
    _medir_jefe(niv, dt);
    // 9. Hanging on a ring: hold the plan's direction.
    const Modo modo = _v(j, &Jugador::modo, Modo::normal);
    if (modo == Modo::jalon) {
        _plan_t = 0.0;
        _dir(desea, _plan_dir);
        return;
    }
    // 10. The plan's clock runs in the air; on the floor a plan ends, and so does one whose
    // pull press got no pull (else it would take over the next air time).
    const bool suelo = _v(j, &Jugador::en_suelo, false);
    if (suelo) {
        _suelo_y = j->position.y;
        _aire_jalon = false;
        if (!_plan.empty() && (_plan_t > 0.05 || t - _jalon_pt > dt / 2)) {
            _plan.clear();
            _plan_dir = 0;
        }
    } else {
        _plan_t += dt;
    }
    // 11. Hurt, dashing, singing: nothing to press.
    if (modo != Modo::normal) return;
    // 12-14. The Devil's breath and the shadow of his charge; a dodge's double jump.
    if (_aliento(niv, j, desea) || _sombra_embestida(niv, j, desea) || _doble_salto_esquiva(j, desea)) return;
    // 15. A blessed stone charging.
    if (_carga_t >= 0) {
        _seguir_carga(dt, desea);
        _mover(niv, j, 0, desea);
        return;
    }
    // 16. The dodge plans in the air, with a stone at the boss on the way.
    if (_plan_esquiva(j, desea)) {
        const eng::Node* jefe = _v(niv, &Nivel::jefe_nodo, eng::Handle<eng::Node2D>()).get();
        if (_en_jefe && _vivo(jefe)) _china_aire(j, jefe, desea);
        return;
    }
    // 17. A rescue under way.
    if (!_rescate.empty()) {
        _rescatar(niv, j, dt, desea);
        return;
    }
    // 18. A ledge climb in the air.
    if (_trepa_fase > 0 && _trepar(j, m, _trepa_nodo.get(), dt, desea)) return;
    // 19. The general dodge.
    if (_esquivar(niv, j, desea)) return;
    // 20. A boss about to strike.
    if (const eng::Node* jefe = _jefe_actual(niv); jefe && _jefe_urge(j, jefe)) {
        if (const auto d = _esquivar_jefe(niv, j, jefe, desea)) {
            _mover(niv, j, *d, desea);
            return;
        }
    }
    // 21. The ambush, and the song when enemies crowd in.
    const bool emb = _v(niv, &Nivel::en_emboscada, false);
    if (_cantar_copla(niv, j, emb, _en_jefe, desea)) return;
    // 22. A crossing plan in the air.
    if (_plan == "cruce" && !suelo && estado == "jugando" && !emb) {
        _mover(niv, j, _plan_dir, desea);
        return;
    }
    // 23. The target.
    const eng::Node* obj = _objetivo(niv, j, emb, _en_jefe);
    // 24. The room trace.
    if (_traza_sala && std::fmod(t, 0.5) < dt) _traza_nivel(j, obj);
    // 25. The fight watch: a fight that gets nowhere is dropped for a while.
    if (_vigilar_pelea(j, obj, emb, _en_jefe, dt)) obj = _objetivo(niv, j, emb, _en_jefe);
    // 26. A detour follows the guide toward the nearest exit.
    if (t < _desvio_hasta && _desvio_dir != 0 && !emb && estado == "jugando" && _seguir_guia(niv, j, desea)) {
        _sin_avance = 0.0;
        return;
    }
    // 27. A far exit, above or below: follow the guide, watching the cell it stands on.
    if (!obj && !emb && estado == "jugando" && _rescate.empty() && !(_plan == "cruce" && !suelo) &&
        _salida_lejos_en_alto(niv, j) && _seguir_guia(niv, j, desea)) {
        // Only a cell not stood in before is progress: pacing between a few cells is a stall.
        const Celda c = piloto::Ruta::celda_heroe(j->position);
        if (c != _guia_celda && _guia_vistas.insert(c).second) {
            _guia_celda = c;
            _sin_avance = 0.0;
        } else {
            _guia_celda = c;
            _sin_avance += dt;
        }
        if (eng::time_reached(_sin_avance, SIN_AVANCE)) {
            _guia_camino.clear();
            _guia_vistas.clear();
            _empezar_rescate(j);
        }
        return;
    }
    // 28. The wished direction: food, else the fight (a climb or a walk down first), else the
    // heading (striking candles on the way).
    int ir = 0;
    const double botin = _botin_de_vida(niv, j, obj != nullptr);
    const bool comida = std::isfinite(botin);
    if (comida) {
        ir = std::fabs(botin - j->position.x) <= 6 ? 0 : hacia(j->position.x, botin);
    } else if (obj) {
        if (_trepar(j, m, obj, dt, desea) || _bajar(j, m, obj, desea)) return;
        ir = _pelear(niv, j, obj, desea);
    } else {
        _bajar_dir = 0;
        ir = _rumbo(niv, j);
        if (ir != 0 && !emb) _romper_velas(j, ir, desea);
    }
    // 29.
    _mover(niv, j, ir, desea);
    // 30. The watch on progress toward the goal; a fight that still makes progress holds it.
    const bool lucha = obj && !comida;
    const bool quieta = lucha && _pelea_id != 0 && _pelea_sin > 0;
    if (!comida && (!lucha || quieta) && !emb && estado == "jugando" && std::isfinite(_meta_x)) {
        const double avance = -std::fabs(j->position.x - _meta_x);
        if (avance > _mejor + AVANCE_MIN) {
            _mejor = avance;
            _sin_avance = 0.0;
        } else {
            _sin_avance += _esperando ? dt / 4 : dt;
            if (eng::time_reached(_sin_avance, SIN_AVANCE)) _empezar_rescate(j);
        }
    } else if (!(lucha && !emb && estado == "jugando")) {
        _sin_avance = 0.0;
    }
}

// ------------------------------------------------------------------ the heading

int Piloto::_rumbo(Nivel* niv, const Jugador* j) {
    const double x = j->position.x;
    if (_v(niv, &Nivel::en_emboscada, false)) {
        const eng::Json e = eng::jsonu::at(_v(niv, &Nivel::_emb, eng::Json::object()), "e");
        if (!e.is_object() || !e.contains("c0") || !e.contains("c1")) return 0;
        _meta_x = (eng::jsonu::num(e, "c0", 0) + eng::jsonu::num(e, "c1", 0) + 1) * 16;
        return std::fabs(_meta_x - x) <= 48 ? 0 : hacia(x, _meta_x);
    }
    const std::vector<eng::Rect2> salidas = _v(niv, &Nivel::_salidas, std::vector<eng::Rect2>{});
    if (salidas.empty()) {
        _meta_x = INF;
        const eng::Node* jefe = _v(niv, &Nivel::jefe_nodo, eng::Handle<eng::Node2D>()).get();
        eng::Rect2 c;
        if (!_vivo(jefe) || !piloto::caja_de(jefe, &c)) return 0;
        return std::fabs(c.center().x - x) < 1 ? 0 : hacia(x, c.center().x);
    }
    if (t < _desvio_hasta && _desvio_dir != 0) {
        _dir_meta = _desvio_dir;
        _meta_x = x + 2000.0 * _desvio_dir;
        return _desvio_dir;
    }
    if (_desvio_dir != 0) {
        _desvio_dir = 0;
        _mejor = -INF;
    }
    const eng::Rect2* mejor = &salidas.front();
    for (const eng::Rect2& s : salidas)
        if (std::fabs(s.center().x - x) < std::fabs(mejor->center().x - x)) mejor = &s;
    _meta_x = mejor->center().x;
    _dir_meta = hacia(x, _meta_x);
    return std::fabs(_meta_x - x) <= 4 ? 0 : _dir_meta;
}

// ------------------------------------------------------------------ food and candles

double Piloto::_botin_de_vida(Nivel* niv, const Jugador* j, bool peleando) {
    if (G.hp > static_cast<int>(std::floor(BOTIN_VIDA * G.hp_max()))) return INF;
    const eng::SceneTree* arbol = niv->tree();
    if (!arbol) return INF;
    const eng::Vec2 p = j->position;
    const eng::Node* elegido = nullptr;
    double mejor = INF;
    for (eng::Node* n : arbol->get_nodes_in_group("recogible")) {
        const auto* r = piloto::como<Recogible>(n);
        if (!r || _v(n, &Recogible::_recogido, true) || _botin_vetados.count(n->id())) continue;
        const std::string que = _v(n, &Recogible::que, std::string());
        if (que != "arepa" && que != "hallaca") continue;
        const eng::Vec2 q = _v(n, &eng::Node2D::position, eng::Vec2{});
        const double dx = std::fabs(q.x - p.x);
        if (std::fabs(q.y - p.y) > BOTIN_DY || dx > BOTIN_DX || (peleando && dx > BOTIN_DX_PELEA)) continue;
        if (!niv->en_pantalla(q, 8)) continue;
        if (dx < mejor) {
            mejor = dx;
            elegido = n;
        }
    }
    const uint64_t id = elegido ? elegido->id() : 0;
    if (id != _botin_id) {
        _botin_id = id;
        _botin_desde = t;
    } else if (id != 0 && t - _botin_desde > BOTIN_PACIENCIA) {
        _botin_vetados.insert(id);
        return INF;
    }
    return elegido ? _v(elegido, &eng::Node2D::position, eng::Vec2{}).x : INF;
}

void Piloto::_romper_velas(const Jugador* j, int ir, Deseo& desea) {
    if (!_v(j, &Jugador::_atq, std::string("?")).empty() || !j->is_inside_tree()) return;
    const eng::Vec2 p = j->position;
    for (eng::Node* n : j->tree()->get_nodes_in_group("rompible")) {
        eng::Rect2 c;
        if (!piloto::caja_de(n, &c) || _velas[n->id()] >= VELA_INTENTOS) continue;
        const double cx = c.center().x;
        if ((cx - p.x) * ir < -4 || std::fabs(cx - p.x) > VELA_LEJOS) continue;
        const double hueco = std::max(0.0, std::fabs(cx - p.x) - c.size.x / 2 - 7);
        const int lado = hacia(p.x, cx);
        auto solapa = [&](double arriba, double abajo) { return c.top() < p.y - abajo && c.bottom() > p.y - arriba; };
        if (solapa(46, 28) && hueco > 4 && hueco < 96) {
            if (_latigazo(j, lado, false, desea)) {
                ++_velas[n->id()];
                _contar("latigo");
                _marcar_arma("latigo");
            }
            return;
        }
        if (solapa(56, 0) && hueco <= 4) {
            if (_puede_tocar("ataque")) {
                desea.poner("ataque");
                _dir(desea, lado);
                ++_velas[n->id()];
                _contar("machete");
                _marcar_arma("machete");
            }
            return;
        }
        if (c.bottom() < p.y - 56) {
            const eng::Vec2 boca{static_cast<float>(p.x + 12 * lado), static_cast<float>(p.y - 50)};
            const double ang = eng::rad_to_deg(std::atan2(boca.y - c.center().y, std::fabs(c.center().x - boca.x)));
            if (((ang > 38 && ang < 52) || ang > 80) && _v(j, &Jugador::_china_recarga, 1.0) <= 0 &&
                _puede_tocar("sub")) {
                desea.poner("sub");
                desea.poner("arriba");
                if (ang < 80) _dir(desea, lado);
                ++_velas[n->id()];
                _contar("china");
                _marcar_arma("china");
                return;
            }
        }
    }
}

// ------------------------------------------------------------------ small readings

bool Piloto::_quite_listo(const Jugador* j) const {
    return _v(j, &Jugador::_quite_recarga, 0.0) <= 0 &&
           (_v(j, &Jugador::en_suelo, false) || _v(j, &Jugador::_quite_aire, true));
}

void Piloto::_leer_plataformas(Nivel* niv) {
    _modelo.plats.clear();
    const eng::Node2D* capa = _v(niv, &Nivel::capa_objetos, static_cast<eng::Node2D*>(nullptr));
    if (!capa) return;
    for (const auto& hijo : capa->children()) {
        const eng::Node* n = hijo.get();
        eng::Rect2 c;
        if (!piloto::como<Plataforma>(n) || !piloto::caja_de(n, &c)) continue;
        const eng::Vec2 pos = _v(n, &eng::Node2D::position, eng::Vec2{});
        _modelo.plats.push_back({_v(n, &Plataforma::_base, pos), _v(n, &Plataforma::_t, 0.0),
                                 _v(n, &Plataforma::_amplitud, 0.0), std::max(0.5, _v(n, &Plataforma::_periodo, 6.0)),
                                 _v(n, &Plataforma::vertical, false)});
    }
}

void Piloto::_traza_nivel(const Jugador* j, const eng::Node* obj) {
    Nivel* niv = _niv.get();
    const std::string meta = std::isfinite(_meta_x) ? std::to_string(static_cast<int>(_meta_x)) : "-";
    salida(eng::strf("TRAZA_PILOTO t=%.1f x=%d y=%d obj=%s desvio=%d rescate=%s meta_x=%s sin_avance=%.1f "
                     "esperando=%s guia=%d alto=%s",
                     t, static_cast<int>(j->position.x), static_cast<int>(j->position.y), quien(obj).c_str(),
                     t < _desvio_hasta ? _desvio_dir : 0, _rescate.c_str(), meta.c_str(), _sin_avance,
                     _esperando ? "true" : "false", static_cast<int>(_guia_camino.size()),
                     niv && _salida_lejos_en_alto(niv, j) ? "true" : "false"));
}
