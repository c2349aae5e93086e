// The story screens' small rules, apart from any screen so that they can be tested as tables:
// the screen data's yes-values, the texts-file lists, how long a narrated line lasts and how
// fast its typewriter runs, the measured length of a voice clip and the flow line.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "engine/util/json.h"

namespace relato {

// Line timing: a voiced line lasts its clip plus COLA_VOZ; an unvoiced one its characters at
// LETRAS_POR_SEGUNDO plus BASE_SIN_VOZ; every line of an automatic run LINEA_AUTO.
inline constexpr double COLA_VOZ = 0.4;
inline constexpr double LETRAS_POR_SEGUNDO = 16.0;
inline constexpr double BASE_SIN_VOZ = 1.0;
inline constexpr double LINEA_AUTO = 0.12;
// The typewriter ends its line at 85 % of the line's time, less 0.14 s for every full stop, and
// never types slower than this.
inline constexpr double VEL_MIN = 10.0;

// True, a number other than 0, or a text that in lower case is "1", "true", "si" or "sí".
bool es_si(const eng::Json& v);

// The non-empty texts of a list, in order; anything else (a missing key, a record, a number,
// an empty text) gives nothing.
std::vector<std::string> lista_de_textos(const eng::Json& v);

// Characters of a text as the pixel font shows it (after glyph substitution), in code points.
int letras(std::string_view texto);

// The spoken part of a line: `voz` is the measured length of its clip (0 for none).
double duracion_linea(std::string_view texto, double voz, bool automatico);

// Characters a second for a line of `caracteres` shown over `duracion` seconds, whose text
// holds `puntos` full stops.
double velocidad_linea(int caracteres, double duracion, int puntos);

// The length in seconds of the voice clip `nombre`, measured from its file without playing it:
// the clip in the language's folder, else in the Spanish one; 0 for the empty name, a name that
// is not a plain asset name, or no file.
double largo_voz(const std::string& nombre, const std::string& idioma);

// "FLUJO <modo> j<jornada> -> <destino> (jornada <jornada>, sala <sala>)", with " datos=" and
// the data as compact JSON when it is not empty.
std::string linea_flujo(const std::string& modo, int jornada, const std::string& destino, int sala,
                        const eng::Json& datos);

}  // namespace relato
