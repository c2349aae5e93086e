// Checks on what the texts file (data/textos.json) and a strip's description file hold, value
// by value. Whoever edits them learns what is out of place, and each reader keeps its own
// default for that value only: one wrong key never costs the rest of the file.
#pragma once

#include <string>
#include <string_view>

#include "engine/util/json.h"

struct Tira;

// Drops from the parsed texts every value of the wrong kind, with one warning for each (a few at
// most, then a count) naming `ruta` and the value's place:
//   - "jornadas": a list of objects with a number `n`; in each, `titulo`, `epigrafe`, `jefe` and
//     `verso` texts, `intro`, `dialogo_jefe` and `derrota_jefe` lists of lines (a text, or an
//     object whose `texto`, when given, is a text);
//   - "relatos": an object of narrations (a text, or an object whose `texto` is a text);
//   - "apertura", "prologo", "final", "creditos", "game_over", "copla_final": lists of texts.
// Other keys are left as they are.
void revisar_textos(eng::Json& textos, const std::string& ruta);

// The largest frame side and frame count a description may give: a strip is one row of frames
// in a picture of at most this many pixels a side.
inline constexpr int TIRA_LADO_MAX = 8192;

// Takes `fw`, `fh` and `n` from a strip's description text into `t`, cut to whole numbers. Text
// that is not a JSON object keeps 32, 32 and 1; a value that is not a number, or is outside 1 to
// TIRA_LADO_MAX, keeps that key's default; each with a warning naming `ruta`.
void leer_descripcion_tira(std::string_view texto, const std::string& ruta, Tira& t);
