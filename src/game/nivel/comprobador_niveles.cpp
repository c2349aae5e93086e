/*
 * Checks the rooms of a level file against the game's layout rules and returns the breaches as a
 * list of Falta. comprobar_archivo() reads the file and comprobar_salas() hands its rooms to a
 * fresh Revisor, which goes room by room and then looks for required room names. For each room the
 * text rows become a Rejilla, explorar() floods it from the "P" with the moves vecinas() allows,
 * and the path checks work on the cells reached. zonas_ is shared within a room:
 * revisar_emboscadas() must fill it before the path checks read it. A fault seldom stops the run;
 * only checks that depend on the broken part are skipped.
 */
#include "nivel/comprobador_niveles.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <optional>
#include <set>

#include "engine/util/files.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"
#include "piloto/modelo.h"
#include "piloto/ruta.h"
#include "piloto/terreno.h"

namespace comprobador_niveles {

// The accepted spellings, for the legend and for ambush waves alike; es_tipo() compares them
// exactly, so case matters.
const std::vector<std::string> TIPOS_ENEMIGO = {"esqueleto", "perro",      "caiman",  "cadaver",
                                                "culebra",   "anima",      "murcielago", "luzmala",
                                                "zamuro",    "lanzahuesos", "diablito"};

namespace {

constexpr int TILE = 32;
constexpr int MIN_ANCHO_EMBOSCADA = 7;
constexpr int MAX_DY_EMBOSCADA = 220;   // px between an ambush's floor and its enemies
constexpr int MIN_ANCHO_ARENA = 20;
constexpr int MIN_ALTO_ARENA = 8;
constexpr int MAX_ESPINAS = 2;          // spike cells a dash clears
constexpr int MAX_DY_ENEMIGO = 220;     // px from the path within which the player fights
constexpr int MAX_DX_ENEMIGO = 280;
constexpr int FILAS_LEJOS = 4;          // an exit farther above or below is sought by the route planner
constexpr int VAIVEN = 3;               // cells a swinging platform travels to each side
constexpr int SALTO_HUECO = 3;          // empty columns a jump clears
constexpr int COLS_AVISOS[] = {14, 25, 34};  // opening notices of day 1, room 0
constexpr int COL_LECCION_JALON = 83;        // ring lesson of day 1, room 1

using Celda = std::pair<int, int>;  // column, row

bool es_tipo(const std::string& t) {
    return std::find(TIPOS_ENEMIGO.begin(), TIPOS_ENEMIGO.end(), t) != TIPOS_ENEMIGO.end();
}

// A whole number written only with digits (the checker is stricter than the game here).
std::optional<int> entero(std::string_view s) {
    // Six digits at most, so v stays below 1000000 and cannot overflow an int. An empty text, a
    // sign or a blank gives nullopt; leading zeros are accepted, so "007" is 7.
    if (s.empty() || s.size() > 6) return std::nullopt;
    int v = 0;
    for (char c : s) {
        if (c < '0' || c > '9') return std::nullopt;
        v = v * 10 + (c - '0');
    }
    return v;
}

// The room grid in code points, with the same solidity rules as the tile map; the automatic
// player's movement model walks it as it walks the map.
class Rejilla : public piloto::Terreno {
public:
    // The width comes from the first row and the other rows are indexed by it, so they need at
    // least as many code points. Counting decoded code points rather than bytes keeps columns
    // right after a non-ASCII character.
    explicit Rejilla(const std::vector<std::string>& filas) {
        for (const std::string& f : filas) celdas_.push_back(eng::utf8::decode(f));
        alto_ = static_cast<int>(celdas_.size());
        ancho_ = alto_ ? static_cast<int>(celdas_[0].size()) : 0;
    }
    int ancho() const { return ancho_; }
    int alto() const { return alto_; }
    bool dentro(int c, int f) const { return c >= 0 && c < ancho_ && f >= 0 && f < alto_; }
    // Air for codes <= 32 or > 126 and for rows outside the map.
    char32_t sym(int c, int f) const {
        if (!dentro(c, f)) return U'.';
        const char32_t s = celdas_[f][c];
        return (s <= 32 || s > 126) ? U'.' : s;
    }
    // Columns outside the map are solid at any height; rows outside it are not.
    bool solido(int c, int f) const {
        // Must come before sym(), which reads a column outside the map as air. With solid sides no
        // move can leave the room sideways.
        if (c < 0 || c >= ancho_) return true;
        const char32_t s = sym(c, f);
        return s == U'#' || s == U'B';
    }
    bool suelo(int c, int f) const { return solido(c, f) || sym(c, f) == U'='; }
    bool peligro(int c, int f) const { return sym(c, f) == U'^' || sym(c, f) == U'~'; }
    // Where the hero can stand: the cell and the one above are free, no spikes or liquid in
    // it, and ground or a one-way platform under it.
    bool de_pie(int c, int f) const {
        // In the top row the cell above lies outside the map and counts as free. In the bottom row
        // nothing can stand, because the row below the map is air, not ground.
        return dentro(c, f) && !solido(c, f) && !solido(c, f - 1) && !peligro(c, f) && suelo(c, f + 1);
    }
    // Follows a fall straight down from row f, that row included, to the first standable cell.
    // Reaching a solid cell, spikes or liquid first gives nullopt, and so does falling out of the
    // bottom. A one-way platform catches the fall, since de_pie() accepts the cell on top of it.
    std::optional<Celda> caer_desde(int c, int f) const {
        if (c < 0 || c >= ancho_) return std::nullopt;
        for (int r = std::max(f, 0); r < alto_; ++r) {
            if (solido(c, r) || peligro(c, r)) return std::nullopt;
            if (de_pie(c, r)) return Celda{c, r};
        }
        return std::nullopt;
    }
    bool es_solido(::Celda c) const override { return solido(c.x, c.y); }
    bool es_plataforma(::Celda c) const override { return sym(c.x, c.y) == U'='; }
    std::string simbolo(::Celda c) const override { return eng::utf8::encode(sym(c.x, c.y)); }
    int ancho_px() const override { return ancho_ * TILE; }
    int alto_px() const override { return alto_ * TILE; }
    // Scans row by row, so the first result is the topmost one and, within that row, the leftmost.
    // Callers that take front() or index 0 depend on this order.
    std::vector<Celda> buscar(char32_t s) const {
        std::vector<Celda> out;
        for (int f = 0; f < alto_; ++f)
            for (int c = 0; c < ancho_; ++c)
                if (celdas_[f][c] == s) out.push_back({c, f});
        return out;
    }
    // A straight line crosses no solid cell (sampled every 6 px, end points excluded).
    bool rayo_libre(double ax, double ay, double bx, double by) const {
        const int n = std::max(1, static_cast<int>(std::hypot(bx - ax, by - ay) / 6));
        for (int i = 1; i < n; ++i) {
            const double t = static_cast<double>(i) / n;
            const double x = ax + (bx - ax) * t, y = ay + (by - ay) * t;
            if (solido(static_cast<int>(std::floor(x / TILE)), static_cast<int>(std::floor(y / TILE)))) return false;
        }
        return true;
    }

private:
    std::vector<std::u32string> celdas_;
    int ancho_ = 0, alto_ = 0;
};

// The moves the automatic player trusts, from a standable cell.
// Without the dash: the moves of the route planner, which the player follows toward an exit
// far above or below.
std::vector<Celda> vecinas(const Rejilla& m, const piloto::Ruta& ruta, const std::vector<eng::Vec2>& argollas, Celda a,
                           bool con_quite) {
    std::vector<Celda> out;
    const auto [c, f] = a;
    // Drops failed falls and moves that end where they began, so these add no edge.
    auto poner = [&](std::optional<Celda> d) {
        if (d && *d != a) out.push_back(*d);
    };
    // Walk, or step off a ledge and drop.
    for (int s : {-1, 1}) {
        // The hero is two cells tall: a wall at foot or head height blocks the step.
        if (m.solido(c + s, f) || m.solido(c + s, f - 1)) continue;
        poner(m.de_pie(c + s, f) ? Celda{c + s, f} : m.caer_desde(c + s, f));
    }
    // Jump up one or two rows, landing up to three columns aside.
    for (int sube = 1; sube <= 2; ++sube) {
        // The head needs the cell above the landing height. If it is blocked for one row it blocks
        // two as well, hence break and not continue.
        if (m.solido(c, f - 1 - sube)) break;
        const int fd = f - sube;
        for (int dc = -3; dc <= 3; ++dc) {
            if (!m.de_pie(c + dc, fd)) continue;
            bool libre = true;
            const int paso = dc > 0 ? 1 : -1;
            // Walks the columns up to and including the landing one, at foot and head height of
            // the landing row. From (10, 8) to (13, 6) the cells of columns 11 to 13 must be free
            // in rows 6 and 5. For dc = 0 the loop does not run: that is a jump straight up onto a
            // one-way platform.
            for (int x = c + paso; dc != 0 && libre; x += paso) {
                libre = !m.solido(x, fd) && !m.solido(x, fd - 1);
                if (x == c + dc) break;
            }
            if (libre) out.push_back({c + dc, fd});
        }
    }
    // Jump a gap of one or two empty columns, with headroom over it.
    for (int s : {-1, 1}) {
        // A jump starts only if the next column is free for three rows: feet, head and the cell
        // the head rises into.
        if (m.solido(c + s, f) || m.solido(c + s, f - 1) || m.solido(c + s, f - 2)) continue;
        for (int dist = 2; dist <= 3; ++dist) {
            // Distance 2 crosses one column and distance 3 crosses two. A wall met at distance 2
            // ends the loop, because the longer jump would have to pass through it. Coming down on
            // spikes adds nothing, since caer_desde() then gives nullopt.
            const int x = c + s * dist;
            if (m.solido(x, f) || m.solido(x, f - 1) || m.solido(c + s * (dist - 1), f - 1) ||
                m.solido(c + s * (dist - 1), f - 2))
                break;
            poner(m.de_pie(x, f) ? Celda{x, f} : m.caer_desde(x, f));
        }
    }
    // Dash over at most two spike cells to safe ground on the same row.
    for (int s : {-1, 1}) {
        if (!con_quite) break;
        // Counts one spike beyond the limit so that a strip too long can be told apart. From
        // column 10 with spikes in 11 and 12, k is 2 and the landing is column 13; with a third
        // spike k is 3 and the move is refused.
        int k = 0;
        while (k < MAX_ESPINAS + 1 && m.sym(c + s * (k + 1), f) == U'^' && !m.solido(c + s * (k + 1), f - 1)) ++k;
        const int x = c + s * (k + 1);
        if (k >= 1 && k <= MAX_ESPINAS && m.de_pie(x, f)) out.push_back({x, f});
    }
    // Ring pulls, where the automatic player's own model says each lands.
    for (const piloto::PasoJalon& j : ruta.vecinas_jalon({c, f}, argollas))
        if (j.destino.x != c || j.destino.y != f) out.push_back({j.destino.x, j.destino.y});
    return out;
}

// Result of a search: aristas has an entry for each reached cell, with an empty list where no move
// leads on. Edges are one-way, since dropping off a ledge may have no return.
struct Grafo {
    std::set<Celda> alcanzadas;               // reachable from the start
    std::map<Celda, std::vector<Celda>> aristas;
};

Grafo explorar(const Rejilla& m, const std::vector<Celda>& celdas_argolla, Celda inicio, bool con_quite = true) {
    // The movement model points at the grid and the planner is built on the model, so all of these
    // live until the search returns.
    piloto::Modelo modelo;
    modelo.k = piloto::constantes_del_heroe();
    modelo.m = &m;
    piloto::CacheJalones cache;
    const piloto::Ruta ruta(modelo, cache);
    // The planner wants ring positions in pixels, at the centre of the cell: a ring at (10, 4)
    // becomes (336, 144).
    std::vector<eng::Vec2> argollas;
    for (const auto& [c, f] : celdas_argolla)
        argollas.push_back({static_cast<float>(c * TILE + TILE / 2), static_cast<float>(f * TILE + TILE / 2)});
    Grafo g;
    std::deque<Celda> cola{inicio};
    // The start is marked before the loop, and a cell is queued only when its insertion is new; so
    // each cell is expanded once and cycles in the room end.
    g.alcanzadas.insert(inicio);
    while (!cola.empty()) {
        const Celda a = cola.front();
        cola.pop_front();
        auto& lista = g.aristas[a];
        lista = vecinas(m, ruta, argollas, a, con_quite);
        for (const Celda& b : lista)
            if (g.alcanzadas.insert(b).second) cola.push_back(b);
    }
    return g;
}

// Cells of the graph from which `meta` can still be reached.
std::set<Celda> llegan_a(const Grafo& g, Celda meta) {
    // Turns the edges round and searches backwards from the goal, which takes one pass instead of
    // a search from each cell. A goal with no incoming edges gives a set holding the goal alone.
    std::map<Celda, std::vector<Celda>> inversas;
    for (const auto& [a, lista] : g.aristas)
        for (const Celda& b : lista) inversas[b].push_back(a);
    std::set<Celda> out{meta};
    std::deque<Celda> cola{meta};
    while (!cola.empty()) {
        const Celda b = cola.front();
        cola.pop_front();
        for (const Celda& a : inversas[b])
            if (out.insert(a).second) cola.push_back(a);
    }
    return out;
}

// Ambush area in cells, both ends inclusive. f0 and f1 are -1 while the text gives no rows, until
// revisar_emboscadas() sets them to the whole height. suelo stays -1 if the zone fails a check,
// which tells later steps not to look for its floor.
struct Zona {
    int c0, c1, f0, f1;
    std::vector<std::string> tipos;
    int suelo = -1;  // row of the zone's flat floor
};

// Holds the state of one run. Faults pile up in faltas_ and are not cleared between calls, so an
// instance serves a single revisar(). The texts are held by reference and must outlive it.
class Revisor {
public:
    Revisor(std::string archivo, int jornada, const eng::Json& textos)
        : archivo_(std::move(archivo)), jornada_(jornada), textos_(textos) {}

    std::vector<Falta> revisar(const std::vector<lector_nivel::Sala>& salas) {
        if (salas.empty()) {
            falta(-1, "", -1, -1, "vacio", "el archivo no tiene salas");
            return faltas_;
        }
        // The limit on the number of rooms applies to days from 1 on; a lower day number is
        // exempt.
        if (jornada_ >= 1 && (salas.size() < 5 || salas.size() > 8))
            falta(-1, "", -1, -1, "salas", eng::strf("la jornada tiene %zu salas; deben ser de 5 a 8", salas.size()));
        for (size_t i = 0; i < salas.size(); ++i) revisar_sala(static_cast<int>(i), salas[i], i + 1 == salas.size());
        revisar_nombres(salas);
        return faltas_;
    }

private:
    void falta(int sala, const std::string& nombre, int col, int fila, const std::string& regla, const std::string& texto) {
        // A room, column or row of -1 means the fault has no such place, and Falta::mensaje()
        // leaves it out.
        faltas_.push_back({archivo_, sala, nombre, col, fila, regla, texto});
    }

    void revisar_sala(int i, const lector_nivel::Sala& s, bool ultima) {
        // Binds the room's index and name, so the checks below give only cell, rule and text.
        auto F = [&](int col, int fila, const std::string& regla, const std::string& texto) {
            falta(i, s.nombre, col, fila, regla, texto);
        };
        const Rejilla m(s.filas);
        if (m.alto() == 0 || m.ancho() == 0) {
            F(-1, -1, "sala_vacia", "la sala no tiene celdas");
            return;
        }
        const bool arena = s.attrs.count("tipo") && s.attrs.at("tipo") == "jefe";
        // Catches both cases: a last room that is not an arena, and an arena that is not last.
        if (arena != ultima)
            F(-1, -1, "arena", ultima ? "la última sala debe ser la arena (tipo=jefe)" : "solo la última sala puede ser tipo=jefe");

        const std::vector<Celda> ps = m.buscar(U'P');
        // Recorded without returning, so the checks that need no path still run on this room.
        if (ps.empty()) F(-1, -1, "sin_p", "la sala no tiene \"P\"");
        revisar_enemigos(F, s, m);
        revisar_atributos(F, s, m, arena);
        revisar_emboscadas(F, s, m, arena);
        // A lit chapel speaks the day's chapel narration.
        if (const auto ks = m.buscar(U'K'); !ks.empty() && texto_relato(textos_, eng::strf("capilla_%02d", jornada_)).empty())
            F(ks[0].first, ks[0].second, "relato", eng::strf("la capilla no tiene su relato capilla_%02d", jornada_));

        // Stays empty when the goal is missing, repeated or unsound; the path checks are then
        // skipped, as they would have nothing to aim at.
        std::optional<Celda> meta;
        if (arena) {
            meta = revisar_arena(F, m);
        } else {
            const std::vector<Celda> xs = m.buscar(U'X');
            if (xs.size() != 1) {
                // With several exits the second one is pointed at, as the first may be the wanted
                // one; with none there is no cell to show.
                const Celda donde = xs.size() > 1 ? xs[1] : Celda{-1, -1};
                F(donde.first, donde.second, "salida", eng::strf("la sala tiene %zu salidas \"X\"; debe tener una", xs.size()));
            }
            for (const auto& [c, f] : xs)
                if (!m.de_pie(c, f)) F(c, f, "salida", "la salida no está sobre suelo firme");
            if (xs.size() == 1 && m.de_pie(xs[0].first, xs[0].second)) meta = xs[0];
        }
        if (ps.empty() || !meta) return;

        const auto [pc, pf] = ps.front();
        // A "P" in the air is dropped to the ground below. That is still a fault, but the search
        // goes on from the landing cell, so other path faults show in the same run.
        const std::optional<Celda> inicio = m.de_pie(pc, pf) ? Celda{pc, pf} : m.caer_desde(pc, pf);
        if (!inicio) {
            F(pc, pf, "alcance", "desde la \"P\" no se llega a suelo firme");
            return;
        }
        if (!m.de_pie(pc, pf)) F(pc, pf, "inicio", "la \"P\" no está sobre suelo firme");
        const Grafo g = explorar(m, m.buscar(U'o'), *inicio);
        if (!g.alcanzadas.count(*meta)) {
            F(meta->first, meta->second, "alcance",
              eng::strf("%s no se alcanza desde la P (%d,%d)", arena ? "la J" : "la salida", pc, pf));
            // With the goal out of reach, the checks on enemies, pits and ambushes along the way
            // would only echo this one fault.
            return;
        }
        // An exit far above or below is followed along the route planner's moves, which have no
        // dash over spikes.
        if (!arena && std::abs(meta->second - inicio->second) > FILAS_LEJOS &&
            !explorar(m, m.buscar(U'o'), *inicio, false).alcanzadas.count(*meta))
            F(meta->first, meta->second, "salida_lejos",
              "la salida queda lejos en alto y solo se alcanza con un quite sobre espinas");
        revisar_cercania(F, m, g, arena);
        // A cell reached from the start but absent from this set is a place the player can enter
        // and never finish from. Only the first, in column order, is reported: a pit would
        // otherwise give one fault for each of its cells.
        const std::set<Celda> vuelven = llegan_a(g, *meta);
        for (const Celda& a : g.alcanzadas)
            if (!vuelven.count(a)) {
                F(a.first, a.second, "trampa", "desde esta celda ya no se llega a la meta (hoyo sin salida)");
                break;
            }
        // The probe is three columns inside the left edge, on the zone's floor. The minimum width
        // of 7 keeps it within the zone, and zones without a floor already have their own fault.
        for (const Zona& z : zonas_)
            if (z.suelo >= 0 && !g.alcanzadas.count({z.c0 + 3, z.suelo}))
                F(z.c0 + 3, z.suelo, "emboscada", "la zona no está en el camino desde la P");
        if (jornada_ == 1 && i == 0) revisar_apertura(F, s, m, g);
        if (jornada_ == 1 && i == 1) revisar_leccion_jalon(F, m);
    }

    template <class FF>
    void revisar_enemigos(FF& F, const lector_nivel::Sala& s, const Rejilla& m) {
        // Tests only the types the legend names. A digit missing from it raises nothing here;
        // revisar_apertura() reads such a digit as an esqueleto.
        for (const auto& [k, tipo] : s.leyenda)
            if (!es_tipo(tipo)) F(-1, -1, "enemigo", "tipo de enemigo desconocido en la leyenda: " + k + "=" + tipo);
        (void)m;
    }

    template <class FF>
    void revisar_atributos(FF& F, const lector_nivel::Sala& s, const Rejilla& m, bool arena) {
        if (s.attrs.count("musica") && !eng::files::is_plain_name(s.attrs.at("musica")))
            F(-1, -1, "musica", "el nombre de música no es un nombre simple: " + s.attrs.at("musica"));
        if (s.attrs.count("nombre_visible")) {
            if (arena) F(-1, -1, "nombre_visible", "la arena no muestra nombre_visible");
            if (s.attrs.at("nombre_visible").empty()) F(-1, -1, "nombre_visible", "nombre_visible vacío");
        }
        if (s.attrs.count("relato")) {
            // Pieces are separated by ";" and each is a name with an optional trigger column, as
            // in "nombre@12", where 12 must be less than the room's width. Empty pieces, such as
            // one after a final ";", are ignored.
            for (const std::string& pieza : eng::utf8::split(s.attrs.at("relato"), ';')) {
                if (pieza.empty()) continue;
                const size_t at = pieza.find('@');
                // Without "@" the position is npos and substr() takes the whole piece.
                const std::string nombre = pieza.substr(0, at);
                if (!eng::files::is_plain_name(nombre)) {
                    F(-1, -1, "relato", "nombre de relato no válido: " + pieza);
                    continue;
                }
                if (at != std::string::npos) {
                    const auto col = entero(std::string_view(pieza).substr(at + 1));
                    // "nombre@" with nothing after it fails too, since entero() refuses an empty
                    // text. The name is still looked up afterwards, so one piece can give two
                    // faults.
                    if (!col || *col >= m.ancho()) F(-1, -1, "relato", "columna de relato no válida: " + pieza);
                }
                if (texto_relato(textos_, nombre).empty()) F(-1, -1, "relato", "el relato no tiene texto: " + nombre);
            }
        }
    }

    // The arena: a "J" on a flat floor, walled at both ends of its row and roofed, wide and tall
    // enough for a boss, with no exit. Gives J's cell when it is sound.
    template <class FF>
    std::optional<Celda> revisar_arena(FF& F, const Rejilla& m) {
        if (!m.buscar(U'X').empty()) F(m.buscar(U'X')[0].first, m.buscar(U'X')[0].second, "arena", "la arena no lleva salida");
        const std::vector<Celda> js = m.buscar(U'J');
        if (js.empty()) {
            F(-1, -1, "arena", "la arena no tiene \"J\"");
            return std::nullopt;
        }
        const auto [jc, jf] = js.front();
        // Spreads from the "J" left and right along its row, and up its column, until a solid cell
        // stops it. Stopping at the edge of the map instead means no wall or roof was drawn there,
        // which is what the tests for 0 and the last column detect.
        int izq = jc, der = jc, arriba = jf;
        while (izq > 0 && !m.solido(izq - 1, jf)) --izq;
        while (der < m.ancho() - 1 && !m.solido(der + 1, jf)) ++der;
        while (arriba > 0 && !m.solido(jc, arriba - 1)) --arriba;
        bool sana = true;
        // Marks the arena as unsound besides reporting. An exit in the arena is reported without
        // it, so the path to the "J" is still checked in that case.
        auto mal = [&](int c, int f, const std::string& t) {
            F(c, f, "arena", t);
            sana = false;
        };
        if (izq == 0 || der == m.ancho() - 1) mal(jc, jf, "la fila de la J no está cerrada por muros");
        if (arriba == 0) mal(jc, jf, "la arena no tiene techo sobre la J");
        // Both ends count: walls at columns 4 and 25 leave 5 to 24, which is 20 columns and just
        // enough.
        if (der - izq + 1 < MIN_ANCHO_ARENA) mal(jc, jf, eng::strf("la arena mide %d columnas; necesita %d", der - izq + 1, MIN_ANCHO_ARENA));
        if (jf - arriba + 1 < MIN_ALTO_ARENA) mal(jc, jf, eng::strf("la arena tiene %d filas libres; necesita %d", jf - arriba + 1, MIN_ALTO_ARENA));
        // Stricter than suelo(): only "#" will do, not "B" or a one-way platform, and J's row must
        // hold no spikes or liquid. The first bad column is enough.
        for (int c = izq; c <= der; ++c)
            if (m.sym(c, jf + 1) != U'#' || m.peligro(c, jf)) {
                mal(c, jf, "el suelo de la arena no es llano y firme");
                break;
            }
        return sana ? std::optional<Celda>(Celda{jc, jf}) : std::nullopt;
    }

    // Strict reading of the "emboscada" attribute: every zone must be well formed.
    template <class FF>
    std::vector<Zona> leer_zonas(FF& F, const std::string& valor) {
        // Grammar: zones split by ";", area and waves by ":", waves by "/", enemies by ",". So
        // "10-20,4-9:perro*2,anima/zamuro" is columns 10 to 20, rows 4 to 9, with two waves. A
        // malformed zone is reported and left out of the result.
        std::vector<Zona> out;
        for (const std::string& z : eng::utf8::split(valor, ';')) {
            if (z.empty()) continue;
            const auto partes = eng::utf8::split(z, ':');
            auto mala = [&](const std::string& por) { F(-1, -1, "emboscada", "zona mal escrita (" + por + "): " + z); };
            if (partes.size() != 2) {
                mala("área:oleadas");
                continue;
            }
            const auto area = eng::utf8::split(partes[0], ',');
            const auto cols = eng::utf8::split(area[0], '-');
            if (area.size() > 2 || cols.size() != 2 || !entero(cols[0]) || !entero(cols[1])) {
                mala("columnas");
                continue;
            }
            // Ends in the wrong order pass here and fail later in revisar_emboscadas(): 20-10
            // gives a width of -9, and reversed rows are caught by the f0 > f1 test.
            Zona zona{*entero(cols[0]), *entero(cols[1]), -1, -1, {}};
            if (area.size() == 2) {
                const auto filas = eng::utf8::split(area[1], '-');
                if (filas.size() != 2 || !entero(filas[0]) || !entero(filas[1])) {
                    mala("filas");
                    continue;
                }
                zona.f0 = *entero(filas[0]);
                zona.f1 = *entero(filas[1]);
            }
            bool bien = true;
            int oleadas = 0;
            for (const std::string& ola : eng::utf8::split(partes[1], '/')) {
                ++oleadas;
                for (const std::string& e : eng::utf8::split(ola, ',')) {
                    const auto te = eng::utf8::split(e, '*');
                    // Blanks around the type are forgiven, but those in the count are not: "perro
                    // *2" passes and "perro* 2" does not.
                    const std::string tipo = eng::utf8::trim(te[0]);
                    // No "*" means one enemy. More than one "*" also yields 1 here, and is refused
                    // by the size test below.
                    const std::optional<int> n = te.size() == 2 ? entero(te[1]) : std::optional<int>(1);
                    if (te.size() > 2 || !n || *n < 1 || *n > 8) {
                        mala("cuenta de enemigos");
                        bien = false;
                    } else if (!es_tipo(tipo)) {
                        F(-1, -1, "enemigo", "tipo de enemigo desconocido en la emboscada: " + tipo);
                        bien = false;
                    } else {
                        zona.tipos.push_back(tipo);
                    }
                }
            }
            // One bad enemy entry drops the whole zone, though its remaining entries are still
            // read so that their faults appear as well.
            if (bien && oleadas > 0) out.push_back(zona);
        }
        return out;
    }

    template <class FF>
    void revisar_emboscadas(FF& F, const lector_nivel::Sala& s, const Rejilla& m, bool arena) {
        // Cleared before the early return, so a room without ambushes does not inherit the zones
        // of the one before.
        zonas_.clear();
        if (!s.attrs.count("emboscada")) return;
        if (arena) F(-1, -1, "emboscada", "la arena no lleva emboscadas");
        zonas_ = leer_zonas(F, s.attrs.at("emboscada"));
        for (Zona& z : zonas_) {
            if (z.f0 < 0) {
                // No rows in the text: the zone covers the full height of the room.
                z.f0 = 0;
                z.f1 = m.alto() - 1;
            }
            if (z.c1 - z.c0 + 1 < MIN_ANCHO_EMBOSCADA) {
                F(z.c0, -1, "emboscada", eng::strf("la zona %d-%d mide menos de %d columnas", z.c0, z.c1, MIN_ANCHO_EMBOSCADA));
                // Leaves suelo at -1 but keeps the zone in the list, so the opening's count of
                // zones still includes it.
                continue;
            }
            if (z.c1 >= m.ancho() || z.f0 > z.f1) {
                F(z.c0, -1, "emboscada", "la zona se sale de la sala");
                continue;
            }
            // A flat floor across the whole zone, walked on the route from "P".
            int suelo = -1;
            // Takes the topmost row on which each column of the zone is standable. Rows beyond the
            // bottom of the map need no test of their own, as de_pie() is false there.
            for (int f = z.f0; f <= z.f1 && suelo < 0; ++f) {
                bool llano = true;
                for (int c = z.c0; c <= z.c1 && llano; ++c) llano = m.de_pie(c, f);
                if (llano) suelo = f;
            }
            if (suelo < 0) {
                F(z.c0, -1, "emboscada", eng::strf("la zona %d-%d no tiene suelo llano", z.c0, z.c1));
                continue;
            }
            // Digits in the zone are its placed enemies. Six rows from the floor are 192 px and
            // pass; seven are 224 px and exceed the 220 allowed.
            for (int f = z.f0; f <= z.f1; ++f)
                for (int c = z.c0; c <= z.c1; ++c)
                    if (m.sym(c, f) >= U'1' && m.sym(c, f) <= U'9' && std::abs(f - suelo) * TILE > MAX_DY_EMBOSCADA)
                        F(c, f, "emboscada", "enemigo demasiado lejos del suelo de la zona");
            z.suelo = suelo;
        }
    }

    // Every enemy within the player's reach of the path, and every swinging platform within a
    // jump of standable ground at both ends of its swing.
    template <class FF>
    void revisar_cercania(FF& F, const Rejilla& m, const Grafo& g, bool arena) {
        // Looks for a reached cell within dx columns and with a row difference from dy0 to dy1; a
        // positive difference means the cell lies below (c, f).
        auto cerca = [&](int c, int f, int dx, int dy0, int dy1) {
            return std::any_of(g.alcanzadas.begin(), g.alcanzadas.end(), [&](const Celda& a) {
                return std::abs(a.first - c) <= dx && a.second - f >= dy0 && a.second - f <= dy1;
            });
        };
        // (An ambush's own enemies are measured from its floor, with the ambush.)
        auto en_zona = [&](int c, int f) {
            return std::any_of(zonas_.begin(), zonas_.end(),
                               [&](const Zona& z) { return c >= z.c0 && c <= z.c1 && f >= z.f0 && f <= z.f1; });
        };
        if (!arena) {
            // Whole cells, rounded down: 280 / 32 gives 8 columns and 220 / 32 gives 6 rows.
            const int dx = MAX_DX_ENEMIGO / TILE, dy = MAX_DY_ENEMIGO / TILE;
            for (int f = 0; f < m.alto(); ++f)
                for (int c = 0; c < m.ancho(); ++c)
                    if (m.sym(c, f) >= U'1' && m.sym(c, f) <= U'9' && !en_zona(c, f) && !cerca(c, f, dx, -dy, dy))
                        F(c, f, "enemigo", "el enemigo queda a más de 220 px de alto de todo camino");
        }
        for (const auto& [c, f] : m.buscar(U'M')) {
            // Its top is its cell's top: he stands on it in the row above, so a ledge lies
            // within two rows of that (a jump up or down), from one to three empty columns
            // past the end of its swing.
            for (int lado : {-1, 1}) {
                const bool hay = std::any_of(g.alcanzadas.begin(), g.alcanzadas.end(), [&](const Celda& a) {
                    // Columns between the end of the swing and the cell. For a platform at column
                    // 20, reached cells in columns 24 to 27 count on the right and 13 to 16 on the
                    // left, in rows f - 3 to f + 1.
                    const int mas_alla = (a.first - c) * lado - VAIVEN - 1;
                    return mas_alla >= 0 && mas_alla <= SALTO_HUECO && std::abs(a.second - (f - 1)) <= 2;
                });
                if (!hay)
                    F(c, f, "plataforma",
                      lado < 0 ? "la plataforma no llega a un saltito de suelo por la izquierda"
                               : "la plataforma no llega a un saltito de suelo por la derecha");
            }
        }
    }

    // Day 1, room 0: the guided opening.
    template <class FF>
    void revisar_apertura(FF& F, const lector_nivel::Sala& s, const Rejilla& m, const Grafo& g) {
        bool esqueleto = false;
        for (char32_t d = U'1'; d <= U'9'; ++d) {
            const std::string k(1, static_cast<char>(d));
            // A digit without a legend entry stands for an esqueleto, so a room with no legend can
            // still satisfy the rule.
            const std::string tipo = s.leyenda.count(k) ? s.leyenda.at(k) : "esqueleto";
            if (tipo == "esqueleto" && !m.buscar(d).empty()) esqueleto = true;
        }
        if (!esqueleto) F(-1, -1, "apertura", "la apertura necesita un esqueleto");
        for (int col : COLS_AVISOS) {
            // A reached cell at any height in the column will do.
            const bool hay = std::any_of(g.alcanzadas.begin(), g.alcanzadas.end(), [&](const Celda& a) { return a.first == col; });
            if (!hay) F(col, -1, "apertura", eng::strf("no hay suelo transitable en la columna %d de los avisos", col));
        }
        bool espinas = false;
        // The last notice's column also marks where the spikes may begin: at least one must lie in
        // column 35 or beyond.
        for (const Celda& e : m.buscar(U'^')) espinas = espinas || e.first > COLS_AVISOS[2];
        if (!espinas) F(COLS_AVISOS[2], -1, "apertura", "faltan espinas pasada la columna 34");
        // Malformed zones were dropped while reading, so an opening whose only ambush is badly
        // written gets this fault as well.
        if (zonas_.size() != 1) {
            F(-1, -1, "apertura", "la apertura necesita una emboscada");
            return;
        }
        const std::vector<Celda> xs = m.buscar(U'X');
        const Zona& z = zonas_[0];
        // The exit must lie at least three columns inside each end: a zone 40-50 accepts columns
        // 43 to 47. A wrong number of exits has been reported before, so it is passed over here.
        if (xs.size() == 1 && (xs[0].first < z.c0 + 3 || xs[0].first > z.c1 - 3 || xs[0].second < z.f0 || xs[0].second > z.f1))
            F(xs[0].first, xs[0].second, "apertura", "la salida debe quedar dentro del disparo de la emboscada");
    }

    template <class FF>
    void revisar_leccion_jalon(FF& F, const Rejilla& m) {
        const auto os = m.buscar(U'o');
        // The width must be at least 85, so that the lesson's column 83 is not the room's last,
        // and one ring in that column or further right is enough.
        if (m.ancho() <= COL_LECCION_JALON + 1 ||
            std::none_of(os.begin(), os.end(), [](const Celda& o) { return o.first >= COL_LECCION_JALON; }))
            F(COL_LECCION_JALON, -1, "leccion", "la sala 1 necesita argollas desde la columna 83");
    }

    void revisar_nombres(const std::vector<lector_nivel::Sala>& salas) {
        // Only days 1 and 9 ask for rooms by name. Their position in the file is not checked, and
        // each missing name gives its own fault, tied to no room.
        std::vector<std::string> pedidos;
        if (jornada_ == 1) pedidos = {"vispera", "esteros"};
        if (jornada_ == 9) pedidos = {"zanjones"};
        for (const std::string& n : pedidos)
            if (std::none_of(salas.begin(), salas.end(), [&](const lector_nivel::Sala& s) { return s.nombre == n; }))
                falta(-1, "", -1, -1, "nombres", "falta la sala \"" + n + "\"");
    }

    std::string archivo_;
    int jornada_;
    const eng::Json& textos_;
    std::vector<Falta> faltas_;
    std::vector<Zona> zonas_;  // the current room's ambush zones
};

// Gives a pointer into textos, valid only while that document lives unchanged, or null if the day
// is not listed. An entry without "n" counts as -1, so it matches no real day.
const eng::Json* jornada_txt(const eng::Json& textos, int n) {
    const eng::Json& js = eng::jsonu::at(textos, "jornadas");
    if (!js.is_array()) return nullptr;
    for (const eng::Json& e : js)
        if (e.is_object() && static_cast<int>(eng::jsonu::num(e, "n", -1)) == n) return &e;
    return nullptr;
}

// A text may be a bare string or an object with a "texto" field. Anything else gives an empty
// string, which callers take to mean there is no text.
std::string texto_de(const eng::Json& v) {
    if (v.is_string()) return v.get<std::string>();
    if (v.is_object()) return eng::jsonu::str(v, "texto");
    return {};
}

}  // namespace

// Builds a line such as "a.txt sala 2 (puente) celda 14,7 [salida]: ...". With a column but no row
// it says "columna 14"; without a column no place is given.
std::string Falta::mensaje() const {
    std::string m = archivo;
    if (sala >= 0) m += eng::strf(" sala %d (%s)", sala, nombre.c_str());
    if (col >= 0 && fila >= 0) m += eng::strf(" celda %d,%d", col, fila);
    else if (col >= 0) m += eng::strf(" columna %d", col);
    return m + " [" + regla + "]: " + texto;
}

std::string texto_relato(const eng::Json& textos, const std::string& nombre) {
    // A direct entry under "relatos" wins; the intro form is tried only if that has no text.
    const std::string t = texto_de(eng::jsonu::at(eng::jsonu::at(textos, "relatos"), nombre));
    if (!t.empty()) return t;
    // "jNN_intro_K": line K of day NN's intro.
    if (nombre.size() > 10 && nombre[0] == 'j' && nombre.compare(3, 7, "_intro_") == 0) {
        // In "j01_intro_2" characters 1 and 2 are the day, the seven from 3 on are "_intro_", and
        // the line number starts at 10. Names need more than ten characters, so there is something
        // to read there.
        const auto dia = entero(std::string_view(nombre).substr(1, 2));
        const auto k = entero(std::string_view(nombre).substr(10));
        const eng::Json* j = dia ? jornada_txt(textos, *dia) : nullptr;
        // Lines are numbered from 1, so 0 is refused before k - 1 is used as an index; a number
        // past the end falls through to the empty result.
        if (j && k && *k >= 1) {
            const eng::Json& intro = eng::jsonu::at(*j, "intro");
            if (intro.is_array() && static_cast<size_t>(*k) <= intro.size()) return texto_de(intro[*k - 1]);
        }
    }
    return {};
}

// A new Revisor for each call, so neither faults nor zones carry over from another file. The
// archivo text only labels the faults; nothing is opened here.
std::vector<Falta> comprobar_salas(const std::string& archivo, int jornada,
                                   const std::vector<lector_nivel::Sala>& salas, const eng::Json& textos) {
    return Revisor(archivo, jornada, textos).revisar(salas);
}

std::vector<Falta> comprobar_archivo(const std::string& ruta, int jornada, const eng::Json& textos) {
    const size_t barra = ruta.find_last_of('/');
    // Faults carry the bare file name, not the path; a path without "/" is used whole. If the
    // reader yields no rooms, the result is the single fault "vacio".
    const std::string nombre = barra == std::string::npos ? ruta : ruta.substr(barra + 1);
    return comprobar_salas(nombre, jornada, lector_nivel::leer_archivo(ruta), textos);
}

}  // namespace comprobador_niveles
