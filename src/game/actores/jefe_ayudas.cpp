// The boss's building blocks for harm: strike areas, contact with its grace and pass-through,
// shots, hazards and summons; and the damage trace.
#include <cmath>
#include <cstdlib>

#include "actores/jefe.h"
#include "actores/jugador/jugador.h"
#include "engine/util/log.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"

namespace {

constexpr float HUMO_SOBRE = 16;  // px above the summoning point

eng::Json punto(eng::Vec2 v) { return eng::Json::array({v.x, v.y}); }

}  // namespace

eng::Rect2 Jefe::zona_delante(double ancho, double alto, double sube, double desde) const {
    const double base = (flota ? position.y + tam.y / 2 : position.y) - sube;
    const double x = dir > 0 ? position.x + desde : position.x - desde - ancho;
    return {static_cast<float>(x), static_cast<float>(base - alto), static_cast<float>(ancho),
            static_cast<float>(alto)};
}

bool Jefe::herir_por_contacto(eng::Rect2 rect, int dmg, std::source_location donde) {
    const Jugador* j = heroe();
    Nivel* n = nivel_();
    if (!j || !n || _rozado > 0 || _quite_visto > 0) return false;
    if (!rect.intersects(j->caja())) return false;
    // Near a wall the hero is thrown away from it, whichever side the boss stands on.
    double desde = position.x;
    if (j->position.x - arena.left() < BORDE_RETROCESO) desde = j->position.x - 10;
    else if (arena.right() - j->position.x < BORDE_RETROCESO) desde = j->position.x + 10;
    _origen_golpe = lugar_de(std::source_location::current());
    const bool herido = n->herir_jugador(rect, dmg, desde, donde);
    _origen_golpe.clear();
    if (herido) _rozado = GRACIA_CONTACTO;
    return herido;
}

eng::Node2D* Jefe::disparar(eng::Json c) {
    Nivel* n = nivel_();
    if (!vivo_ || !n) return nullptr;
    if (!c.is_object()) c = eng::Json::object();
    c["jugador"] = false;
    if (!c.contains("pos")) c["pos"] = punto(centro());
    return n->disparar(c);
}

void Jefe::abanico(int n, double ang_centro, double apertura, double vel, const eng::Json& c) {
    for (int i = 0; i < n; ++i) {
        const double a = n == 1 ? ang_centro : ang_centro + apertura * (double(i) / (n - 1) - 0.5);
        eng::Json copia = c;
        copia["vel"] = punto({static_cast<float>(std::cos(a) * vel), static_cast<float>(std::sin(a) * vel)});
        disparar(std::move(copia));
    }
}

void Jefe::anillo(int n, double vel, const eng::Json& c, double desfase) {
    n = std::max(1, n);
    for (int i = 0; i < n; ++i) {
        const double a = desfase + 2.0 * M_PI * i / n;
        eng::Json copia = c;
        copia["vel"] = punto({static_cast<float>(std::cos(a) * vel), static_cast<float>(std::sin(a) * vel)});
        disparar(std::move(copia));
    }
}

eng::Node2D* Jefe::peligro(eng::Json c) {
    Nivel* n = nivel_();
    if (!vivo_ || !n) return nullptr;
    if (!c.is_object()) c = eng::Json::object();
    c["jugador"] = false;
    return n->peligro(c);
}

eng::Node2D* Jefe::invocar(const std::string& tipo, eng::Vec2 pos) {
    Nivel* n = nivel_();
    if (!vivo_ || !n) return nullptr;
    if (Efectos* fx = Fx()) fx->humo(pos - eng::Vec2{0, HUMO_SOBRE}, 4);
    return n->crear_enemigo(tipo, pos);
}

// ------------------------------------------------------------------ the damage trace

std::string lugar_de(const std::source_location& l) {
    std::string archivo = l.file_name();
    if (const size_t barra = archivo.find_last_of('/'); barra != std::string::npos) archivo.erase(0, barra + 1);
    // "bool Jefe::golpe_zona(eng::Rect2, ...)" -> "golpe_zona"
    std::string f = l.function_name();
    if (const size_t p = f.find('('); p != std::string::npos) f.erase(p);
    if (const size_t s = f.find_last_of(": "); s != std::string::npos) f.erase(0, s + 1);
    return eng::strf("%s:%u %s", archivo.c_str(), static_cast<unsigned>(l.line()), f.c_str());
}

// Only hits that land are traced. An immortal run refuses every hit, so there a hit counts when
// a mortal hero would have taken it, at most once per his invulnerability after a hit.
void Jefe::anotar_dano(int dmg, bool herido, const std::source_location& aqui, const std::source_location& donde) {
    if (dmg <= 0 || !std::getenv("EVARISTEO_TRAZA_DANO")) return;
    if (!herido) {
        const Jugador* j = heroe();
        if (!G.debug.inmortal || !j || _traza_gracia > 0) return;
        if (j->muerto || j->bloqueado || j->caminando_solo() || j->modo == Modo::quite || j->modo == Modo::copla ||
            j->_invul > 0)
            return;
        _traza_gracia = Jugador::T_INVUL;
    }
    std::string lista = "[" + lugar_de(aqui);
    if (!_origen_golpe.empty()) lista += ", " + _origen_golpe;
    lista += ", " + lugar_de(donde) + "]";
    eng::out(eng::strf("TRAZA_DANO dmg=%d %s", dmg, lista.c_str()));
}
