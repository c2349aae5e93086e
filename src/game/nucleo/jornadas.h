// The campaign table: one row per day, 0 (the test room) to 10. Constant and shared: readers
// never change it.
#pragma once

#include <array>
#include <string_view>

#include "engine/math/color.h"

// The relic won with a day, shown on the verse screen's relic card. An empty `id` means none.
struct Reliquia {
    std::string_view id;      // the ability of HABILIDADES that it gives
    std::string_view nombre;
    std::string_view desc;    // where the relic comes from, one or two sentences
    std::string_view uso;     // what it does for the player

    constexpr bool vacia() const { return id.empty(); }
};

struct Jornada {
    int n;
    std::string_view tema;             // tile sheet "tiles/%s.png" and background look
    std::string_view musica;
    std::string_view musica_respaldo;  // played when `musica` has no file
    std::string_view jefe;             // script name of the day's boss
    eng::Color ambiente;               // ambient tint over the level and the story pictures
    std::string_view particulas;       // kind of background motes
    std::string_view niveles;          // the day's level file in the resource tree
    Reliquia reliquia;
};

inline constexpr int JORNADA_MAX = 10;

extern const std::array<Jornada, JORNADA_MAX + 1> JORNADAS;
