// The automatic player's route planner: a breadth-first search over the room's 32 px cells
// that the hero can stand on, linked by walks and drops, jumps up, gap jumps and ring pulls,
// from the hero's cell toward an exit. Moving platforms and double jumps are not in the
// graph; a breakable block counts as solid.
#pragma once

#include <map>
#include <optional>
#include <vector>

#include "engine/math/vec2.h"
#include "nivel/mapa.h"

namespace piloto {

class Modelo;

// A cell reached by a ring pull: the ring, the direction held after the pull and whether the
// landing needs the hop at the top.
struct PasoJalon {
    Celda destino;
    eng::Vec2 argolla;
    int dir = 0;
    bool brinco = false;
};

// The ring-pull edges leaving each cell, worked out once per cell and room.
using CacheJalones = std::map<Celda, std::vector<PasoJalon>>;

class Ruta {
public:
    static constexpr int MAX_CELDAS = 6000;  // cells taken from the queue at most
    static constexpr double JALON_MIN = 30, JALON_ALCANCE = 170;

    Ruta(const Modelo& modelo, CacheJalones& cache) : mod_(modelo), cache_(cache) {}

    // The cell of a point, and the hero's cell (his feet raised 8 px).
    static Celda celda(eng::Vec2 p) { return Mapa::celda_de(p); }
    static Celda celda_heroe(eng::Vec2 pies) { return Mapa::celda_de(pies - eng::Vec2{0, 8}); }

    bool de_pie(Celda c) const;
    std::optional<Celda> caer_desde(Celda c) const;
    std::vector<Celda> vecinas(Celda c) const;
    const std::vector<PasoJalon>& vecinas_jalon(Celda c, const std::vector<eng::Vec2>& argollas) const;

    // The path from the feet point p toward the rectangle meta (ring pulls only with rings
    // given); empty when there is none. The cells reached by a pull are kept in `jalones`.
    std::vector<Celda> guia(eng::Vec2 p, eng::Rect2 meta, const std::vector<eng::Vec2>& argollas = {});
    std::map<Celda, PasoJalon> jalones;
    int tomadas = 0;  // cells taken from the queue in the last search

private:
    bool solido(Celda c) const;
    bool peligro(Celda c) const;
    int columnas() const;
    int filas() const;

    const Modelo& mod_;
    CacheJalones& cache_;
};

}  // namespace piloto
