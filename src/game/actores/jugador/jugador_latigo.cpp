// The whip strike: a long, thin hit box forward or upward that stops at walls, does little
// damage, stuns and pushes ordinary enemies (never a boss) and fills the song meter. The same
// button pulls to a ring when one is in reach (jugador_jalon.cpp); this is what it does
// otherwise.
#include <algorithm>
#include <cmath>

#include "actores/componentes_actor.h"
#include "actores/jugador/jugador.h"
#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "engine/physics/physics_world.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

eng::Vec2 Jugador::mano_latigo(bool arriba, double t) {
    if (arriba) return t < LATIGO_INI - eng::TIME_EPS ? eng::Vec2{-12, -28} : eng::Vec2{6, -62};
    if (t < LATIGO_INI - eng::TIME_EPS) return {-13, -52};
    if (t < 0.22 - eng::TIME_EPS) return {18, -38};
    return {14, -31};
}

// A terrain ray (mask 1) that never stops on the hero himself; true on a hit.
bool Jugador::_rayo_terreno(eng::Vec2 desde, eng::Vec2 hasta, eng::Vec2* punto) const {
    if (!is_inside_tree()) return false;
    eng::RayQuery q;
    q.from = desde;
    q.to = hasta;
    q.mask = CAPA_TERRENO;
    q.exclude_owners = {id()};
    const std::optional<eng::RayHit> h = tree()->physics().ray(q);
    if (h && punto) *punto = h->point;
    return h.has_value();
}

void Jugador::_empezar_latigo() {
    _atq = _pulsada("arriba") ? "latigo_arriba" : "latigo";
    _atq_t = 0;
    _atq_ya.clear();
    _arco_hecho = false;
    _destello_hecho = false;
    _arma_avisada = false;
    _cola = false;
    _combo = 0;
    _combo_t = 0;
    _latigo_tope = LATIGO_ALCANCE;
    spr->reproducir(_atq, true);
}

// The reach is measured once, on the first active step, from the hand toward the facing (or
// straight up): a wall nearer than 96 px shortens the lash and its box.
void Jugador::_medir_latigo() {
    const bool arriba = _atq == "latigo_arriba";
    const eng::Vec2 mano = mano_latigo(arriba, _atq_t);
    eng::Vec2 desde, hasta;
    float mano_d;
    if (arriba) {
        desde = position + eng::Vec2{mano.x * dir, -static_cast<float>(LATIGO_ALTO_RAYO)};
        mano_d = -mano.y - static_cast<float>(LATIGO_ALTO_RAYO);
        hasta = desde - eng::Vec2{0, mano_d + static_cast<float>(LATIGO_ALCANCE)};
    } else {
        desde = position + eng::Vec2{0, mano.y};
        mano_d = mano.x;
        hasta = desde + eng::Vec2{static_cast<float>(dir * (mano_d + LATIGO_ALCANCE)), 0};
    }
    eng::Vec2 p;
    if (!_rayo_terreno(desde, hasta, &p)) {
        _latigo_tope = LATIGO_ALCANCE;
        return;
    }
    _latigo_tope = std::clamp(static_cast<double>(p.distance_to(desde) - mano_d), 0.0, LATIGO_ALCANCE);
}

// With full reach the table's box; a wall cuts it 4 px past the reach, so it still bites the
// wall that stopped it.
eng::Rect2 Jugador::_caja_latigo() const {
    const bool arriba = _atq == "latigo_arriba";
    eng::Rect2 r = arriba ? LATIGO_CAJA_ARRIBA : LATIGO_CAJA;
    if (_latigo_tope < LATIGO_ALCANCE - 1e-6) {
        const eng::Vec2 mano = mano_latigo(arriba, _atq_t);
        const float tope = static_cast<float>(_latigo_tope);
        if (arriba) {
            const float abajo = r.bottom();
            const float arriba_y = std::max(r.top(), mano.y - tope - 4);
            r = {r.pos.x, arriba_y, r.size.x, std::max(1.0f, abajo - arriba_y)};
        } else {
            const float fin = std::min(r.right(), mano.x + tope + 4);
            r.size.x = std::max(1.0f, fin - r.pos.x);
        }
    }
    return _caja_golpe(r);
}

void Jugador::_avanzar_latigo() {
    const bool arriba = _atq == "latigo_arriba";
    MundoJugador* m = _mundo();
    if (eng::time_reached(_atq_t, LATIGO_INI) && _atq_t <= LATIGO_FIN + eng::TIME_EPS) {
        const bool primero = !_destello_hecho;
        if (primero) _medir_latigo();
        const eng::Rect2 caja = _caja_latigo();
        if (primero) {
            _destello_hecho = true;
            const eng::Vec2 mano = mano_latigo(arriba, _atq_t);
            const float largo = static_cast<float>(std::min(arriba ? LATIGO_LARGO_ARRIBA : LATIGO_LARGO, _latigo_tope));
            const eng::Vec2 punta = position + eng::Vec2{mano.x * dir, mano.y} +
                                    (arriba ? eng::Vec2{0, -largo} : eng::Vec2{largo * dir, 0});
            if (Efectos* fx = Fx()) {
                fx->anillo(punta, 14, 0.08, {1, 1, 1, 0.9f});
                fx->chispas(punta, {1, 0.95f, 0.75f}, 4, 70);
            }
            _sonido("latigo", _azar.randf_range(0.95, 1.08), 1.0, "machete", 1.55, 1.0);
            G.vibrar(10);
        }
        if (m) {
            const double copla_antes = G.copla;
            const size_t antes = _atq_ya.size();
            const int golpes = m->golpear(caja, 1, dir, _atq_ya, "latigo");
            ListaGolpes nuevos;
            for (size_t i = antes; i < _atq_ya.size(); ++i) {
                eng::Node* n = _atq_ya[i].get();
                if (n && n->is_in_group("enemigo")) nuevos.push_back(_atq_ya[i]);
            }
            _latigo_aturde(nuevos);
            if (!nuevos.empty() && !(G.copla > copla_antes)) m->sumar_copla(LATIGO_COPLA * double(nuevos.size()));
            if (golpes > 0 && !_arma_avisada) {
                _arma_avisada = true;
                m->arma_usada("latigo", true);
            }
        }
    }
    if (!eng::time_reached(_atq_t, LATIGO_DUR)) return;
    if (!_arma_avisada && m) m->arma_usada("latigo", false);
    _arma_avisada = true;
    _atq.clear();
    _combo = 0;
    _combo_t = 0;
}

// Ordinary enemies are stunned and pushed along the facing by their weight. Bosses are told
// by their kind: the whip hits them, nothing more.
void Jugador::_latigo_aturde(const ListaGolpes& nuevos) {
    for (const eng::Handle<eng::Node>& h : nuevos) {
        eng::Node* n = h.get();
        if (!n || n->is_in_group("jefe") || dynamic_cast<JefeNivel*>(n)) continue;
        auto* e = dynamic_cast<EnemigoNivel*>(n);
        if (!e) continue;
        e->aturdido = std::max(e->aturdido, LATIGO_ATURDE);
        if (e->peso > 0) e->velocity.x = static_cast<float>(dir * LATIGO_RETROCESO * e->peso);
    }
}
