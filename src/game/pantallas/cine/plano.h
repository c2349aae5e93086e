// The cutscene shot format: what a shot (`plano`) is, how a list of shots is laid on the lines of
// a narration, how its relative times become shot times, and how a shot shown by itself is made
// ready. Its one reader is the cutscene player (cine.h); its writers are the cutscene tables
// (tablas.h) and the story screens, which build shots of their own.
//
// A shot is a JSON object with fixed keys, all optional:
//   img        picture name under assets/ without extension ("ui/prologo_1"); "" for none
//   filtro     "cerca": pictures sampled by nearest pixel; anything else: smooth
//   de, a      camera rectangles (x, y, w, h) in image units at the start and the end; every
//              picture counts as 640 x 360 image units whatever its pixel size
//   entra      "corte" (default), "fundido", "negro" or "destello"; entra_dur its length
//   negro_fin  fade to black over the shot's last seconds
//   tinte      two colours: a tint ramp from the first to the second, from tinte_t over tinte_dur
//   texto      where the host shows its narration: "abajo", "arriba" or "no"
//   fondo      present: with no picture the shot paints its own background (no fallback)
//   capas      layers, each {"tipo": kind, ...keys of that kind}
//   sonidos    cues {t, sfx, tono, vol, mus, resp, dur, vibra}
//   dur        length of a fixed shot
//   linea, hasta, tramo, cola   where a narrated shot lies on the lines, and its silent tail
//   si_falta   keys that replace the shot's own when its picture does not exist
//   _ini, _fin written here: the shot's start and end on the narration clock
// Times written relative to a line (`tl`, any key ending in "_tl"), to the shot (`tp`) and their
// offset `dt` are resolved here, once, when a list is prepared; the player only reads plain times.
//
// Colours have three or four components from 0 to 1; points are (x, y), rectangles (x, y, w, h).
// Numbers may be written as 3 or 3.0 alike.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/canvas.h"
#include "engine/util/json.h"

namespace cine {

// Paints a shot's own background: (canvas, visible width, visible height).
using Pintor = std::function<void(eng::Canvas&, double, double)>;

// A shot as the player takes it: its keys and, for the few shots a screen paints itself, the
// painter called at every redraw before the picture (the key `fondo_cb`, set only at run time).
struct Plano {
    eng::Json d = eng::Json::object();
    Pintor fondo_cb;

    Plano() = default;
    Plano(eng::Json keys, Pintor pintor = {}) : d(std::move(keys)), fondo_cb(std::move(pintor)) {}  // NOLINT
};

// Whether a picture exists, by shot name (the player's textura() answers it).
using ExisteImagen = std::function<bool(const std::string&)>;

// ---- reading keys: a missing key or a value of the wrong shape gives the default ----
double num(const eng::Json& j, std::string_view clave, double def);
// A whole number written as 3 or 3.0 (truncated toward zero).
int entero(const eng::Json& j, std::string_view clave, int def);
std::string texto(const eng::Json& j, std::string_view clave, const std::string& def = "");
// A flag: true, a non-zero number, or "1", "true", "si" or "sí" in any case.
bool bandera(const eng::Json& j, std::string_view clave, bool def = false);
// A colour of three components (alpha 1) or four.
eng::Color color(const eng::Json& v, eng::Color def);
eng::Color color(const eng::Json& j, std::string_view clave, eng::Color def);
bool es_punto(const eng::Json& v);
eng::Vec2 punto(const eng::Json& v, eng::Vec2 def);
eng::Vec2 punto(const eng::Json& j, std::string_view clave, eng::Vec2 def);
bool es_rect(const eng::Json& v);
eng::Rect2 rect(const eng::Json& j, std::string_view clave, eng::Rect2 def);

// ---- entries ----
enum class Entrada { Corte, Fundido, Negro, Destello };
Entrada entrada(const eng::Json& plano);
// entra_dur, or the entry's own default: 0.5 for "negro", 0.1 for "destello", 0.4 otherwise.
double duracion_entrada(const eng::Json& plano);

// ---- preparing shots ----
// The picture of a shot is missing (an empty `img` counts as missing) and it has `si_falta`:
// every key of `si_falta` replaces the shot's own. `si_falta` is removed in every case.
void aplicar_si_falta(eng::Json& plano, const ExisteImagen& existe);

// Turns every relative time inside the shot, at any depth (layers, cues, a layer's `baja`), into
// a plain shot time. In each object, for each key whose value is a number:
//   tl        -> t   = ini_linea + tl * dur_linea - ini_plano + dt
//   X_tl      -> X   by the same rule ("tinte_t_tl" gives "tinte_t")
//   tp        -> t   = tp * dur_plano + dt
// where dt (default 0) is the object's own offset, which stays. The relative key goes, and a
// plain key of the same name is overwritten.
void resolver(eng::Json& plano, double ini_linea, double dur_linea, double ini_plano, double dur_plano);

// A shot list laid on a narration.
struct Tendido {
    std::vector<eng::Json> planos;  // prepared copies in order of `_ini`; the first starts at 0
    std::vector<double> cola;       // each line's tail: the longest `cola` of the shots ending it
    std::vector<double> ini;        // each line's start, and one more entry: the total
    double total() const { return ini.empty() ? 0.0 : ini.back(); }
};

// Lines a list was written for: 1 + the greatest `linea` or `hasta` in it (at least 1).
int lineas_esperadas(const eng::Json& lista);

// Lays `lista` on lines of the given durations after a pre-roll of `previo` seconds:
//   1. each shot is copied and `si_falta` applied;
//   2. when the narration has another number of lines than the list expects, line numbers are
//      spread over the lines there are (L -> floor(L n / E), H -> max(L, floor(H n / E)), both
//      within 0 .. n - 1) and written back into `linea` and `hasta`;
//   3. a shot whose `tramo` ends at 1 or later gives the tail of its last line its `cola`
//      (the longest wins), except in automatic runs, which add no tail at all;
//   4. lines are laid end to end from the pre-roll, each its duration plus its tail;
//   5. a shot starts `tramo[0]` of the way into its first line; shots are ordered by start, equal
//      starts keeping their list order; the first then starts at 0, so it covers the pre-roll;
//   6. a shot ends where the next starts, the last at the total (at least 0.01 s after its start);
//   7. its relative times are resolved against its first line and its own start and length.
// With no lines at all every shot starts at 0, no tail is given, times are resolved with line
// start 0 and line duration 1, and the total is the pre-roll.
Tendido tender(const eng::Json& lista, const std::vector<double>& duraciones, double previo, bool automatico,
               const ExisteImagen& existe);

// The shot shown at narration time `reloj`: the last whose `_ini` is not later than it (the first
// before any); -1 for an empty list.
int plano_en(const std::vector<eng::Json>& planos, double reloj);

// A shot shown by itself for d seconds: a copy with `si_falta` applied and its times resolved
// with line start 0, line duration 1, shot start 0 and shot length d, so that `tl` counts
// seconds from the start and `tp` is a fraction of d.
eng::Json plano_fijo(const eng::Json& plano, double d, const ExisteImagen& existe);

}  // namespace cine
