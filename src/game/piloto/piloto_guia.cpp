// Following the route planner's path toward the nearest exit, cell by cell: walks, jumps from
// the middle of a cell, and ring pulls from it. The path is searched again every 0.25 s while
// the hero stands; in the air the older path stays in use.
#include <cmath>
#include <limits>

#include "actores/jugador/jugador.h"
#include "nivel/nivel.h"
#include "piloto/lectura.h"
#include "piloto/piloto.h"

using piloto::_v;
using piloto::Deseo;

namespace {

// The exit nearest to a point in a straight line (the first on a tie), or null.
const eng::Rect2* salida_cercana(const std::vector<eng::Rect2>& salidas, eng::Vec2 p) {
    const eng::Rect2* mejor = nullptr;
    for (const eng::Rect2& s : salidas)
        if (!mejor || (s.center() - p).length() < (mejor->center() - p).length()) mejor = &s;
    return mejor;
}

double medio(int columna) { return columna * Mapa::T + Mapa::T / 2.0; }

}  // namespace

// Measured from the ground he last stood on while he is in the air: a jump does not make a
// near exit far (the guide and the heading would take turns in every jump, for ever).
bool Piloto::_salida_lejos_en_alto(Nivel* niv, const Jugador* j) const {
    const std::vector<eng::Rect2> salidas = _v(niv, &Nivel::_salidas, std::vector<eng::Rect2>{});
    const eng::Rect2* s = salida_cercana(salidas, j->position);
    const double pies = _v(j, &Jugador::en_suelo, true) ? j->position.y : _suelo_y;
    return s && std::fabs(s->center().y - (pies - 22)) > LEJOS_ALTO;
}

bool Piloto::_seguir_guia(Nivel* niv, const Jugador* j, Deseo& desea) {
    const eng::Vec2 p = j->position;
    const bool suelo = _v(j, &Jugador::en_suelo, false);
    if (t - _guia_t > GUIA_REFRESCO || _guia_camino.empty()) {
        _guia_t = t;
        const std::vector<eng::Rect2> salidas = _v(niv, &Nivel::_salidas, std::vector<eng::Rect2>{});
        const eng::Rect2* meta = salida_cercana(salidas, p);
        if (!meta) return false;
        if (suelo || _guia_camino.empty()) {
            piloto::Ruta ruta(_modelo, _jal_cache);
            _guia_camino = ruta.guia(p, *meta, _argollas(niv));
            _guia_jalon = ruta.jalones;
        }
    }
    if (_guia_camino.size() < 2) {
        _guia_camino.clear();
        return false;
    }
    const Celda aqui = piloto::Ruta::celda_heroe(p);
    size_t i = 0;
    for (size_t k = 0; k < _guia_camino.size(); ++k)
        if (_guia_camino[k] == aqui) i = k;
    if (i + 1 >= _guia_camino.size()) {
        _guia_camino.clear();
        _desvio_hasta = -10.0;
        return false;
    }
    const Celda a = _guia_camino[i], b = _guia_camino[i + 1];
    const int d = medio(b.x) > p.x ? 1 : -1;
    if (!suelo || t - _salto_t < SIN_SALTO_TRAS_JALON) {
        if (t - _salto_t < SIN_SALTO_TRAS_JALON || (_salto_activo && j->velocity.y < 0)) desea.poner("salto");
        if (std::fabs(medio(b.x) - p.x) > 6) _dir(desea, d);
        return true;
    }
    if (auto it = _guia_jalon.find(b); it != _guia_jalon.end()) {
        if (std::fabs(p.x - medio(a.x)) > 8) {
            _dir(desea, medio(a.x) > p.x ? 1 : -1);
            return true;
        }
        const std::vector<eng::Vec2> libres = _argollas_libres(j);
        const piloto::PasoJalon& paso = it->second;
        const bool libre = std::any_of(libres.begin(), libres.end(), [&](eng::Vec2 q) { return q == paso.argolla; });
        if (libre && _pulsar_jalon(j, paso.argolla, "guia", desea)) {
            _fijar_plan("cruce", paso.dir);
            _brinco_guia = paso.brinco;
        }
        return true;
    }
    const bool salta = b.y < a.y || std::abs(b.x - a.x) >= 2;
    if (!salta) {
        _dir(desea, d);
        return true;
    }
    const double despegue = medio(a.x) + (a.x != b.x ? 9.0 * (b.x > a.x ? 1 : -1) : 0.0);
    if (std::fabs(p.x - despegue) > 4) {
        _dir(desea, despegue > p.x ? 1 : -1);
        return true;
    }
    if (_puede_tocar("salto")) _saltar(desea);
    if (a.x != b.x) _dir(desea, d);
    return true;
}
