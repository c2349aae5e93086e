// The game's pixel-art sources: the shared palette and the strip and atlas files written as rows
// of palette letters, read into pictures. The builder (construir_arte.cpp) and the tests use it.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/render/image.h"

namespace arte {

// Letter -> colour. "." (clear) and the digits "1".."4" (tones of the tint) are never letters.
struct Paleta {
    std::map<char, eng::Color> colores;
};

// Reads the palette text: "letter rrggbb word" (or rrggbbaa for a see-through colour) per line, "#" comments and blank lines skipped.
// On a fault returns nothing and puts "line: reason" in `err`.
std::optional<Paleta> leer_paleta(const std::string& texto, std::string* err);

// The four tones of a tint, dark to highlight, as the game's pixel makers shade them:
// 1 dark, 2 the base, 3 light, 4 highlight.
std::array<eng::Color, 4> rampa(eng::Color base);

enum class Ancla { pies, centro };

// One strip (or one tile atlas): its header and its frames' rows.
struct Fuente {
    int ancho = 0, alto = 0;  // frame size in pixels
    int cuadros = 0;          // frame count
    int columnas = 0;         // frames per row of the picture (0: all in one row)
    Ancla ancla = Ancla::pies;
    eng::Color tinte = eng::WHITE;
    std::vector<std::vector<std::string>> filas;  // per frame, its rows top first
};

// Reads a source text. Every fault (a bad header, a frame out of order, a row too long, a letter
// that is not in the palette, a wrong row count) fails with "line: reason" in `err`.
std::optional<Fuente> leer_fuente(const std::string& texto, const Paleta& pal, std::string* err);

// Paints the frames side by side, `columnas` to a row (one row when 0).
eng::Image pintar(const Fuente& f, const Paleta& pal);

// The description file of a strip: {"fw","fh","n"}.
std::string descripcion(const Fuente& f);

}  // namespace arte
