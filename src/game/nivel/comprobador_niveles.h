// Checks the campaign's level files against the rules the game relies on: room structure,
// exits and the boss arena, enemy types, ambush and narration attributes, the rooms that the
// game knows by name, and that the automatic player can walk from "P" to the exit.
//
// The walking model is grid based and deliberately cautious: it only trusts moves that the
// automatic player can make without any won ability (walks, drops, rises of up to two rows, gap
// jumps of up to three columns with headroom, short dashes over spikes, and ring pulls landing
// where the player's own movement model says). It also refuses what would leave the player
// standing for ever: a start in the air, enemies out of its reach of the path, a swinging
// platform that comes near no ledge, and an exit far above or below that only a dash reaches
// (the player seeks such an exit with its route planner, which does not dash).
#pragma once

#include <string>
#include <vector>

#include "engine/util/json.h"
#include "nivel/lector_nivel.h"

namespace comprobador_niveles {

// The enemy types that have a component; any other name would silently become a skeleton.
extern const std::vector<std::string> TIPOS_ENEMIGO;

struct Falta {
    std::string archivo;  // file name, e.g. "j03.txt"
    int sala = -1;        // room index, -1 for the whole file
    std::string nombre;   // room name
    int col = -1, fila = -1;  // cell, -1 when the fault has no place
    std::string regla;    // short rule id, e.g. "salida", "emboscada", "alcance"
    std::string texto;    // what is wrong
    // "j03.txt sala 2 (quebrada) celda 41,7 [salida]: ..."
    std::string mensaje() const;
};

// Checks the rooms of one day. `textos` is the parsed data/textos.json (for narrations).
std::vector<Falta> comprobar_salas(const std::string& archivo, int jornada,
                                   const std::vector<lector_nivel::Sala>& salas, const eng::Json& textos);

// Reads the file with the game's reader and checks it.
std::vector<Falta> comprobar_archivo(const std::string& ruta, int jornada, const eng::Json& textos);

// The text of a narration as the level finds it: a "relatos" entry (text or {texto}), or line K
// of day NN's intro for "jNN_intro_K". Empty when there is none.
std::string texto_relato(const eng::Json& textos, const std::string& nombre);

}  // namespace comprobador_niveles
