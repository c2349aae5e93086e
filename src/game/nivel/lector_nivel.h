// Reader of the day's level files (data/niveles/jNN.txt): one room record per "@sala" block.
//
// The format is forgiving on purpose, so hand-written files never fail to load:
//   - a line whose very first character is "@" is an order line: "@sala [nombre] k=v ...",
//     "@leyenda 1=perro ...", "@fin", or any other "@word" (a comment);
//   - any other non-blank line inside an open room is the next grid row, kept verbatim;
//   - rows are squared to the longest one, counted in code points, padded with "." on the right,
//     and every tab becomes ".".
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace lector_nivel {

// One room of a day, in file order; its index in the list is its number in the day.
struct Sala {
    std::string nombre;                         // "sala%d" (rooms before it) when unnamed
    std::map<std::string, std::string> attrs;   // header attributes, last repeat wins
    std::map<std::string, std::string> leyenda; // digit "1".."9" -> enemy type
    std::vector<std::string> filas;             // UTF-8 rows, top first, all equally wide
};

// Reads a level file. A relative path is looked up in the resource tree (and must be a safe
// relative path); an absolute one is read as is. Empty, missing or unreadable: an empty list.
// A file that is not a regular file, or larger than eng::files::MAX_LEVEL, is warned about
// (eng::files::read_text) and read as nothing.
std::vector<Sala> leer_archivo(const std::string& ruta);

// Rooms far above any real one: a larger room is a broken or hostile file, and building its
// map would take gigabytes. It is left out with a warning naming the file (`origen`) and the
// room, and the day goes on with the others.
inline constexpr size_t ANCHO_MAX = 4000;    // cells
inline constexpr size_t ALTO_MAX = 400;      // rows
inline constexpr size_t CELDAS_MAX = 800000;

// The same grammar over text already in memory.
std::vector<Sala> leer_texto(std::string_view texto, std::string_view origen = "");

// Finishes one room: squares `filas` (tabs to ".", padded with "." to the widest row in code
// points) and stores them in the record.
Sala _cerrar_sala(Sala sala, std::vector<std::string> filas);

}  // namespace lector_nivel
