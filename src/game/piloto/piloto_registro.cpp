// The log and statistics: the room observer that runs first in every level tick (room entry,
// hurts, heals, deaths, ambushes, the boss's fall), hit crediting, the cause of a hurt.
//
// Enemies are known by their node ids, which are never reused: a pointer may come back for a
// new enemy after a retry and would be taken for the one that was there before.
#include <cmath>
#include <set>

#include "actores/enemigo.h"
#include "actores/jefe.h"
#include "actores/jefes/diablo.h"
#include "actores/jefes/jinete.h"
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

namespace {

// An enemy's health (an enemy's `hp`, a boss's `hp()`), 0 when it has none.
int hp_de(const eng::Node* n) {
    if (const auto* e = piloto::como<Enemigo>(n)) return e->hp;
    return _v(n, &JefeNivel::hp, 0);
}

// A charge under way: the headless rider's or the Devil's.
bool embistiendo(const eng::Node* jefe) {
    return _v(jefe, &Jinete::_embistiendo, false) || _v(jefe, &Diablo::_embistiendo, false);
}

eng::Rect2 crecer(eng::Rect2 r, float m) { return {r.pos.x - m, r.pos.y - m, r.size.x + 2 * m, r.size.y + 2 * m}; }

}  // namespace

void Piloto::_marcar_arma(const std::string& arma) {
    _ultima_arma = arma;
    _ultima_arma_t = t;
    _acierto_dado = false;
}

void Piloto::_al_entrar_sala() {
    _jefe_visto = _en_emb = _muerto_visto = false;
    _hp_antes = -1;
    _emb_t = 0.0;
    _emb_aviso = EMB_AVISO;
    _mejor = -INF;
    _sin_avance = 0.0;
    _rescate.clear();
    _jal_cache.clear();
    _guia_camino.clear();
    _guia_jalon.clear();
    _guia_vistas.clear();
    // A stall here is not one at the same x of the last room.
    _rescate_x = INF;
    _rescates_aqui = 0;
    // A climb, a walk down or a boss sample belong to the room they were started in.
    _trepa_fase = 0;
    _trepa_obj = 0;
    _bajar_dir = 0;
    _jefe_pt = 0.0;
}

// The room observer; true when it ended the run.
bool Piloto::_hitos_nivel(Nivel* niv, Jugador* j, double dt) {
    const lector_nivel::Sala& sala = niv->_sala;
    const std::string nombre = sala.nombre.empty() ? std::to_string(G.sala) : sala.nombre;
    const std::string estado = _v(niv, &Nivel::estado, std::string());
    if ((niv->id() != _nivel_id || nombre != _sala_id) && estado != "transicion") {
        _nivel_id = niv->id();
        _sala_id = nombre;
        _al_entrar_sala();
        _hito("sala=" + nombre);
        if (piloto::meta_sala(hasta, nombre, G.sala)) {
            _terminar();
            return true;
        }
    }

    const bool muerto = _v(j, &Jugador::muerto, false);
    const int hp = G.hp;
    if (_hp_antes >= 0 && !muerto) {
        if (hp < _hp_antes) {
            ++heridas;
            _hito(eng::strf("herida hp=%d de=%s", hp, _quien_hiere(niv, j).c_str()));
        } else if (hp > _hp_antes) {
            ++curas;
        }
    }
    _hp_antes = hp;

    if (muerto && !_muerto_visto) {
        _muerto_visto = true;
        ++muertes;
        _hito(eng::strf("muerte n=%d sala=%s", muertes, nombre.c_str()));
    }

    const bool emb = _v(niv, &Nivel::en_emboscada, false);
    if (emb && !_en_emb) {
        _hito("emboscada");
        _emb_t = 0.0;
    } else if (!emb && _en_emb && estado != "muerte" && !muerto) {
        _hito("emboscada_vencida");
    }
    if (emb) {
        _emb_t += dt;
        while (eng::time_reached(_emb_t, _emb_aviso)) {
            _emb_aviso += EMB_AVISO;
            const eng::Vec2 pj = _v(j, &Jugador::position, eng::Vec2{});
            std::string texto = eng::strf("catire(x%d,y%d)", static_cast<int>(pj.x), static_cast<int>(pj.y));
            const eng::Json registro = _v(niv, &Nivel::_emb, eng::Json::object());
            const eng::Json& vivos = eng::jsonu::at(registro, "vivos");
            for (const eng::Json& v : vivos.is_array() ? vivos : eng::Json::array()) {
                const eng::Node* e = v.is_number_unsigned() ? eng::node_by_id(v.get<uint64_t>()) : nullptr;
                if (!_vivo(e)) continue;
                const std::string tipo = _v(e, &EnemigoNivel::tipo, std::string("?"));
                const eng::Vec2 pe = _v(e, &eng::Node2D::position, eng::Vec2{});
                texto += eng::strf(" %s(x%d,y%d,entrada%.1f)", tipo.empty() ? "?" : tipo.c_str(),
                                   static_cast<int>(pe.x), static_cast<int>(pe.y),
                                   _v(e, &EnemigoNivel::entrada, 0.0));
            }
            _hito("emboscada_quedan " + texto);
        }
    } else {
        _emb_aviso = EMB_AVISO;
    }
    _en_emb = emb;

    const eng::Node* jefe = _v(niv, &Nivel::jefe_nodo, eng::Handle<eng::Node2D>()).get();
    if (!_jefe_visto && jefe && !_v(jefe, &Golpeable::vivo, true)) {
        _jefe_visto = true;
        _hito("jefe_vencido");
        if (hasta == "jefe") {
            _terminar();
            return true;
        }
    }
    return false;
}

// Any loss of health by any enemy within 1.2 s of a weapon mark credits one hit to that weapon.
void Piloto::_contar_aciertos(Nivel* niv, Jugador* j) {
    const eng::SceneTree* arbol = niv->tree();
    if (!arbol) return;
    bool golpe = false;
    std::set<uint64_t> vistos;
    for (eng::Node* n : arbol->get_nodes_in_group("enemigo")) {
        if (!piloto::como<eng::Node2D>(n)) continue;
        const int hp = hp_de(n);
        const bool vivo = _v(n, &Golpeable::vivo, true);
        if (auto it = _hp.find(n->id()); it != _hp.end() && (hp < it->second || (!vivo && it->second > 0)))
            golpe = true;
        _hp[n->id()] = vivo ? hp : 0;
        vistos.insert(n->id());
    }
    std::erase_if(_hp, [&](const auto& par) { return !vistos.count(par.first); });
    if (!golpe || _ultima_arma.empty() || _acierto_dado || t - _ultima_arma_t >= ACIERTO_VENTANA) return;
    ++aciertos[_ultima_arma];
    _acierto_dado = true;
    if (const auto* cuerpo = piloto::como<eng::Node2D>(j)) {
        const eng::Vec2 s = cuerpo->screen_position();
        salida(eng::strf("PILOTO acierto=%s t=%.1f x=%.2f y=%.2f", _ultima_arma.c_str(), t,
                         s.x / std::max(1.0, G.vw()), s.y / std::max(1.0, G.vh())));
    }
}

// What hurt the hero: the nearest enemy shot, else a hazard over him, else an enemy touching
// him, and the boss's own way of hitting when the boss is alive.
std::string Piloto::_quien_hiere(Nivel* niv, const Jugador* j) const {
    const eng::Vec2 punto = _v(j, &Jugador::position, eng::Vec2{}) - eng::Vec2{0, Jugador::ALTO_CENTRO};
    std::string causa = "?";
    double tope = CAUSA_RADIO;
    const eng::SceneTree* arbol = niv->tree();
    if (!arbol) return causa;
    for (eng::Node* n : arbol->get_nodes_in_group("tiro_e")) {
        const auto* tiro = piloto::como<eng::Node2D>(n);
        if (!tiro) continue;
        const double d = (tiro->position - punto).length();
        if (d >= tope) continue;
        tope = d;
        causa = "tiro_" + _v(n, &Tiro::dibujo, std::string()) + (_v(n, &Tiro::_sigue, 0.0) > 0 ? "_sigue" : "");
    }
    const eng::Rect2 caja = _v(j, &Jugador::caja, eng::Rect2{});
    if (causa == "?") {
        for (eng::Node* n : arbol->get_nodes_in_group("peligro_e")) {
            const eng::Rect2 r = _v(n, &Peligro::rect, eng::Rect2{});
            if (r.size.x <= 0 || r.size.y <= 0 || !crecer(r, 6).intersects(caja)) continue;
            causa = "peligro_" + _v(n, &Peligro::_dibujo, std::string());
            break;
        }
    }
    const eng::Node* jefe = _v(niv, &Nivel::jefe_nodo, eng::Handle<eng::Node2D>()).get();
    for (eng::Node* n : arbol->get_nodes_in_group("enemigo")) {
        eng::Rect2 c;
        if (!_vivo(n) || !piloto::caja_de(n, &c) || !crecer(c, 12).has_point(punto)) continue;
        const eng::Vec2 pos = _v(n, &eng::Node2D::position, eng::Vec2{});
        if ((pos - punto).length() > tope + 30) continue;
        if (n == jefe) {
            causa = "jefe";
        } else {
            const std::string tipo = _v(n, &EnemigoNivel::tipo, std::string());
            causa = tipo.empty() ? n->name() : tipo;
        }
    }
    if ((causa == "?" || causa == "jefe") && _vivo(jefe)) {
        eng::Rect2 c;
        piloto::caja_de(jefe, &c);
        const bool galope = embistiendo(jefe);
        const char* como = galope ? "galope" : _v(jefe, &Jefe::contacto, true) ? "contacto" : "golpe";
        causa = eng::strf("jefe_%s_dx%d_cuadro%d", como, static_cast<int>(c.center().x - j->position.x),
                          _v(jefe, &Jefe::_cuadro, -1));
    }
    return causa;
}
