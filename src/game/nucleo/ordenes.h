// The command line of the game (only the program's own arguments, never the engine's) and the
// small pure rules the root node is built on: the first screen, the fade step and the window
// fitting.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/vec2.h"
#include "engine/util/json.h"
#include "nucleo/g.h"

// The slowest game speed: a speed of 0 or below (or not a number) would freeze the fade.
inline constexpr double VELOCIDAD_MIN = 0.05;
inline constexpr int FOTO_CUADROS = 120;

struct Ordenes {
    std::optional<int> jornada;           // "--jornada=", already limited to 0..10
    std::string pantalla;                 // "--pantalla=", empty when not given
    eng::Json datos = eng::Json::object();  // "--datos=": the start data, values as texts
    Debug debug;                          // the test switches
    std::optional<Margenes> margen;       // "--margen=" with exactly four numbers
    std::string foto;                     // "--foto="
    int foto_cuadros = FOTO_CUADROS;      // "--foto_cuadros=", at least 1
};

// Reads the program's own arguments in order; a later flag of a kind overwrites an earlier one.
Ordenes leer_ordenes(const std::vector<std::string>& args);
// The text after the first "=", up to a second "=" when there is one.
std::string valor_de(std::string_view arg);
// "a, x:1:2, :5" -> {"a": "1", "x": "1:2"}: comma pieces, key before the first colon, value
// after it ("1" without one), blanks trimmed, empty keys skipped.
eng::Json datos_de(std::string_view lista);
// The number at the start of a text, 0 when there is none (so "3abc" is 3 and "x" is 0).
double numero_de(std::string_view txt);
// Puts the day, the won days, the switches and the forced margins into G.
void aplicar_ordenes(const Ordenes& o, EstadoJuego& g);
// The screen the game opens with.
std::string primera_pantalla(const Ordenes& o, bool apertura_vista);

// Logical size for a window: the largest whole factor that fits (at least 1), and the logical
// area grown to use the window's spare room.
eng::Vec2 tamano_logico(eng::Vec2 ventana);

// How far the veil moves in one frame of `delta` game seconds at time scale `escala`: each half
// of the fade takes `mitad` seconds of game time, and no frame counts for more than 0.05 s of
// real time.
double paso_fundido(double delta, double escala, double mitad);
