/*
 * Plans a route as a breadth-first search whose nodes are cells the hero can stand on. guia()
 * turns a feet point into a start cell, takes cells from a queue, asks vecinas() for plain moves
 * and vecinas_jalon() for ring pulls, then follows parent links back to build the path. de_pie()
 * decides what may be a node, and caer_desde() turns a drop into a landing. Pull results outlive a
 * search in the shared cache, while jalones and tomadas describe the last search.
 */
#include "piloto/ruta.h"

#include <algorithm>
#include <cstdlib>
#include <deque>

#include "piloto/modelo.h"

namespace piloto {

bool Ruta::solido(Celda c) const { return mod_.m && mod_.m->es_solido(c); }

bool Ruta::peligro(Celda c) const {
    if (!mod_.m) return false;
    const std::string s = mod_.m->simbolo(c);
    return s == "^" || s == "~";
}

int Ruta::columnas() const { return mod_.m ? mod_.m->ancho_px() / Mapa::T : 0; }
int Ruta::filas() const { return mod_.m ? mod_.m->alto_px() / Mapa::T : 0; }

// The hero fills two rows: c holds his feet and c.y - 1 his head, and neither may be solid.
bool Ruta::de_pie(Celda c) const {
    if (!mod_.m || solido(c) || solido({c.x, c.y - 1}) || peligro(c)) return false;
    const Celda bajo{c.x, c.y + 1};
    return solido(bajo) || mod_.m->es_plataforma(bajo);
}

// Starts at c itself, so a cell that already has floor is its own landing. Falling past the last
// row gives nothing.
std::optional<Celda> Ruta::caer_desde(Celda c) const {
    for (int y = c.y; y < filas(); ++y) {
        const Celda d{c.x, y};
        if (solido(d) || peligro(d)) return std::nullopt;
        if (de_pie(d)) return d;
    }
    return std::nullopt;
}

std::vector<Celda> Ruta::vecinas(Celda c) const {
    std::vector<Celda> out;
    auto libre = [&](Celda d) { return !solido(d) && !solido({d.x, d.y - 1}); };
    // Walk, or step off and drop.
    for (int s : {-1, 1}) {
        const Celda al_lado{c.x + s, c.y};
        if (!libre(al_lado)) continue;
        if (de_pie(al_lado)) out.push_back(al_lado);
        else if (auto d = caer_desde(al_lado)) out.push_back(*d);
    }
    // Jump up one or two rows, landing up to three columns aside.
    for (int sube = 1; sube <= 2; ++sube) {
        // The head rises through this cell: from row 10, a jump of one needs row 8 clear and a
        // jump of two also row 7. A ceiling over the low jump rules out the high one.
        if (solido({c.x, c.y - 1 - sube})) break;
        const int fila = c.y - sube;
        for (int dc = -3; dc <= 3; ++dc) {
            const Celda d{c.x + dc, fila};
            if (!de_pie(d)) continue;
            bool paso = true;
            const int s = dc > 0 ? 1 : -1;
            // Tests the columns up to the landing, at the landing's row: dc = -2 from column 5
            // tests 4 and 3. With dc = 0 the loop does not run.
            for (int x = c.x + s; dc != 0 && paso; x += s) {
                paso = libre({x, fila});
                if (x == d.x) break;
            }
            if (paso) out.push_back(d);
        }
    }
    // Jump a gap of two or three columns.
    for (int s : {-1, 1}) {
        if (!libre({c.x + s, c.y})) continue;
        for (int dist = 2; dist <= 3; ++dist) {
            const Celda d{c.x + s * dist, c.y};
            // A wall two columns away also stops the jump of three.
            if (!libre(d) || solido({c.x + s * (dist - 1), c.y - 1})) break;
            if (de_pie(d)) out.push_back(d);
            else if (auto e = caer_desde(d)) out.push_back(*e);
        }
    }
    return out;
}

const std::vector<PasoJalon>& Ruta::vecinas_jalon(Celda c, const std::vector<eng::Vec2>& argollas) const {
    static const std::vector<PasoJalon> ninguna;
    // Leaves before touching the cache: an empty list stored here would hide the rings from later
    // searches.
    if (argollas.empty()) return ninguna;
    if (auto it = cache_.find(c); it != cache_.end()) return it->second;
    // The key is the cell alone, so a cache holds for one set of rings. std::map keeps this
    // reference valid while other cells are added.
    std::vector<PasoJalon>& out = cache_[c];
    // Bottom middle of the cell: with 32 px cells, cell (2, 3) gives feet (80, 128) and centre
    // (80, 104).
    const eng::Vec2 pies{static_cast<float>(c.x * Mapa::T + Mapa::T / 2), static_cast<float>((c.y + 1) * Mapa::T)};
    const eng::Vec2 centro = pies - eng::Vec2{0, 24};
    for (const eng::Vec2& a : argollas) {
        const double d = (a - centro).length();
        if (d < JALON_MIN || d > JALON_ALCANCE || !mod_.rayo_libre(centro, a)) continue;
        for (int dir : {-1, 1}) {
            const ResultadoJalon r = mod_.sim_jalon(pies, a, dir);
            if (!r.ok) continue;
            const Celda e = celda_heroe({static_cast<float>(r.x), static_cast<float>(r.y)});
            if (e != c && de_pie(e)) out.push_back({e, a, dir, r.brinco});
        }
    }
    return out;
}

std::vector<Celda> Ruta::guia(eng::Vec2 p, eng::Rect2 meta, const std::vector<eng::Vec2>& argollas) {
    jalones.clear();
    tomadas = 0;
    if (!mod_.m) return {};
    const int cols = columnas();
    Celda inicio = celda_heroe(p);
    // In the air, the search starts from the landing straight below.
    if (!de_pie(inicio)) {
        const auto d = caer_desde(inicio);
        if (!d) return {};
        inicio = *d;
    }
    const Celda meta_c = celda(meta.center());
    std::map<Celda, Celda> desde{{inicio, inicio}};
    std::map<Celda, PasoJalon> por_jalon;
    std::deque<Celda> cola{inicio};
    Celda cerca = inicio;
    std::optional<Celda> fin;
    auto lejos = [&](Celda a) { return std::abs(a.x - meta_c.x); };
    while (!cola.empty() && tomadas < MAX_CELDAS) {
        const Celda a = cola.front();
        cola.pop_front();
        ++tomadas;
        if (std::abs(a.x - meta_c.x) <= 1 && std::abs(a.y - meta_c.y) <= 1) {
            fin = a;
            break;
        }
        // Remembers the nearest column to the goal, the higher cell on a tie, for when the goal is
        // not reached.
        if (lejos(a) < lejos(cerca) || (lejos(a) == lejos(cerca) && a.y < cerca.y)) cerca = a;
        for (const Celda& b : vecinas(a)) {
            // The first visit fixes a cell's parent, so paths have the fewest moves; duplicates
            // from vecinas() end here.
            if (b.x < 0 || b.x >= cols || desde.count(b)) continue;
            desde[b] = a;
            cola.push_back(b);
        }
        for (const PasoJalon& j : vecinas_jalon(a, argollas)) {
            const Celda& b = j.destino;
            if (b.x < 0 || b.x >= cols || desde.count(b)) continue;
            desde[b] = a;
            por_jalon[b] = j;
            cola.push_back(b);
        }
    }
    if (!fin) {
        // A partial path is given only if it gains at least one column on the start.
        if (lejos(cerca) >= lejos(inicio)) return {};
        fin = cerca;
    }
    std::vector<Celda> camino;
    for (Celda c = *fin;; c = desde[c]) {
        camino.push_back(c);
        if (c == inicio) break;
    }
    std::reverse(camino.begin(), camino.end());
    // A lone start cell, as when he already stands beside the goal, also gives an empty path.
    if (camino.size() < 2) return {};
    for (const Celda& c : camino)
        if (auto it = por_jalon.find(c); it != por_jalon.end()) jalones[c] = it->second;
    return camino;
}

}  // namespace piloto
