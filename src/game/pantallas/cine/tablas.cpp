/*
 * Holds the cutscene data as JSON text and typed tables, and hands it out through read-only
 * accessors. Each accessor builds its table on the first call and returns a reference to that one
 * copy from then on. The shot lists take an extra step: after parsing, the constant names in them
 * are replaced by values from a table that is itself built on first use. Relative times and
 * `si_falta` are left as written, for the preparation in plano.cpp to settle on copies. The small
 * lookups scan their tables in order and report a missing name by null, an empty optional, false
 * or a default.
 */
#include "pantallas/cine/tablas.h"

#include <algorithm>
#include <string>

#include "engine/util/log.h"

using eng::Json;

namespace cine {

namespace {

// The shot lists, as the format writes them. A text value that names one of the table's
// constants ("_LUC_IZQ", "_LUC_DER", "_ESTRELLAS", "_LAMPARA", "GRIS", "SANGRE") stands for it
// and is replaced once, when the tables are read.
constexpr const char* TEXTO_PLANOS = R"json({
"prologo": [
  {"img": "ui/prologo_1", "de": [0, 0, 640, 360], "a": [64, 20, 512, 288],
   "linea": 0, "tramo": [0, 1], "entra": "fundido", "entra_dur": 0.6,
   "capas": [
     {"tipo": "candil", "p": [320, 104], "r": 78, "energia": 1.0, "osc": 2.0, "osc_per": 3.4},
     {"tipo": "luciernagas", "zona": "_LUC_IZQ", "n": 5},
     {"tipo": "luciernagas", "zona": "_LUC_DER", "n": 5},
     {"tipo": "estrellas", "puntos": "_ESTRELLAS", "hz": 0.7},
     {"tipo": "notas", "p": [318, 226], "cada": 0.55, "vel": 26}],
   "sonidos": [
     {"t": 0, "mus": "story", "vol": 1.0},
     {"t": 0.2, "sfx": "candle", "vol": 0.5}]},
  {"img": "ui/prologo_1", "de": [176, 92, 320, 180], "a": [208, 112, 256, 144],
   "linea": 1, "tramo": [0, 1], "entra": "fundido",
   "capas": [
     {"tipo": "notas", "p": [318, 226], "cada": 0.55, "vel": 26, "escala": 1.5},
     {"tipo": "velo_suma", "color": [1.0, 0.68, 0.32], "a0": 0.06, "a1": 0.1, "hz": 9},
     {"tipo": "respira", "rect": [296, 188, 56, 40], "amp": 1, "hz": 0.3}]},
  {"img": "ui/prologo_5", "de": [0, 0, 640, 360], "a": [96, 54, 448, 252],
   "linea": 2, "tramo": [0, 1], "entra": "fundido", "texto": "arriba",
   "tinte": [[0.8, 0.85, 1.0], [0.8, 0.85, 1.0]],
   "capas": [
     {"tipo": "gotas", "p": [198, 172], "suelo": 295, "cada": 0.7, "g": 620, "tam": 2, "color": "SANGRE"},
     {"tipo": "mancha", "p": [198, 296], "ancho": 14, "color": "SANGRE"}],
   "sonidos": [
     {"t": 0, "mus": "=", "vol": 0.6, "dur": 0.5},
     {"tl": 0.55, "sfx": "bell", "tono": 0.6, "vol": 0.5}],
   "si_falta": {
     "img": "ui/gameover", "de": [0, 170, 338, 190], "a": [32, 196, 288, 162],
     "tinte": [[0.55, 0.62, 0.85], [0.55, 0.62, 0.85]],
     "capas": [
       {"tipo": "humo", "p": [162, 262], "n": 8},
       {"tipo": "gota", "p": [110, 285], "cada": 2.4, "color": "SANGRE"}]}},
  {"img": "ui/prologo_2", "de": [0, 36, 448, 252], "a": [192, 36, 448, 252],
   "linea": 3, "tramo": [0, 1], "entra": "fundido",
   "capas": [
     {"tipo": "candil", "p": [88, 172], "r": 46, "energia": 1.0, "e1": 0.35, "hz0": 9, "hz1": 16},
     {"tipo": "niebla", "y0": 250, "y1": 330, "vel": -8, "alfa": 0.3},
     {"tipo": "polvo", "n": 12, "viento": -10},
     {"tipo": "destello", "tl": 0.55, "dur": 0.08, "alfa": 0.85},
     {"tipo": "temblor", "tl": 0.55, "px": 3, "dur": 0.25}],
   "sonidos": [
     {"t": 0, "mus": "=", "vol": 0.45, "dur": 1.0},
     {"tl": 0.55, "sfx": "thunder", "tono": 0.7, "vol": 0.9},
     {"tl": 0.55, "vibra": 80},
     {"tl": 0.55, "dt": 0, "sfx": "land", "tono": 0.6, "vol": 0.3},
     {"tl": 0.55, "dt": 0.32, "sfx": "land", "tono": 0.6, "vol": 0.3},
     {"tl": 0.55, "dt": 0.64, "sfx": "land", "tono": 0.6, "vol": 0.3},
     {"tl": 0.55, "dt": 0.96, "sfx": "land", "tono": 0.6, "vol": 0.3}]},
  {"img": "ui/prologo_2", "de": [331, 60, 304, 171], "a": [355, 73, 256, 144],
   "linea": 4, "tramo": [0, 0.7], "entra": "fundido",
   "capas": [
     {"tipo": "velo", "alfa": 0.15},
     {"tipo": "ojos", "puntos": [[478, 131], [488, 131]], "color": [1.0, 0.22, 0.12], "r": 6, "hz": 1.1,
      "t0": 0.45, "sube": 0.3},
     {"tipo": "ojos", "puntos": [[413, 174]], "color": [1.0, 0.22, 0.12], "r": 3, "hz": 1.1, "tam": 1,
      "retraso": 0.2, "t0": 0.45, "sube": 0.3},
     {"tipo": "latido", "sfx": "land", "tono": 0.45, "vol": 0.5, "cada": 0.9, "doble": 0.18}],
   "sonidos": [
     {"t": 0, "mus": "=", "vol": 0.3, "dur": 0.6}]},
  {"img": "ui/prologo_2", "de": [80, 112, 288, 162],
   "linea": 4, "tramo": [0.7, 1.0], "cola": 0.6, "entra": "corte",
   "capas": [
     {"tipo": "temblor", "tl": 0.86, "px": 1, "dur": 0.3},
     {"tipo": "candil", "p": [88, 172], "r": 46, "energia": 0.35, "hz0": 16, "hz1": 16,
      "baja": {"tl": 1.0, "a": 0, "dur": 0.25}}],
   "sonidos": [
     {"t": 0, "sfx": "boss_roar", "tono": 0.8, "vol": 0.7},
     {"tl": 1.0, "sfx": "candle", "tono": 0.7, "vol": 0.5}]},
  {"img": "ui/prologo_1", "de": [64, 20, 512, 288], "a": [48, 11, 544, 306],
   "linea": 5, "tramo": [0, 1], "cola": 1.0, "entra": "fundido",
   "tinte": [[1, 1, 1], [0.42, 0.48, 0.66]], "tinte_t_tl": 0.62, "tinte_dur": 0.6,
   "capas": [
     {"tipo": "candil", "p": [320, 104], "r": 78, "energia": 1.0, "baja": {"tl": 0.62, "a": 0.25, "dur": 0.3}},
     {"tipo": "luciernagas", "zona": "_LUC_IZQ", "n": 5, "baja": {"tl": 0.62, "a": 0, "dur": 0.3}},
     {"tipo": "luciernagas", "zona": "_LUC_DER", "n": 5, "baja": {"tl": 0.62, "a": 0, "dur": 0.3}},
     {"tipo": "notas", "p": [318, 226], "cada": 0.55, "vel": 26, "quebrar_tl": 0.62}],
   "sonidos": [
     {"t": 0, "mus": "story", "vol": 1.0, "dur": 0.3},
     {"tl": 0.62, "mus": "", "dur": 0},
     {"tl": 0.62, "sfx": "hit", "tono": 0.5, "vol": 0.6}]},
  {"img": "ui/prologo_3", "de": [0, 0, 640, 360], "a": [32, 18, 576, 324],
   "linea": 6, "tramo": [0, 0.3], "entra": "fundido",
   "tinte": [[0.85, 0.88, 1.0], [0.85, 0.88, 1.0]],
   "capas": [
     {"tipo": "niebla", "y0": 0, "y1": 360, "vel": 6, "alfa": 0.25, "color": "GRIS"}]},
  {"img": "ui/prologo_3", "de": [135, 190, 256, 144],
   "linea": 6, "tramo": [0.3, 0.4], "entra": "corte",
   "capas": [
     {"tipo": "notas", "p": [272, 248], "cada": 99, "vel": 22, "gris": true, "quebrar": 0.3}]},
  {"img": "ui/prologo_3", "de": [0, 187, 256, 144],
   "linea": 6, "tramo": [0.4, 0.5], "entra": "corte",
   "capas": [
     {"tipo": "polvo", "n": 6, "zona": [0, 187, 256, 144], "viento": 4}]},
  {"img": "ui/prologo_3", "de": [360, 194, 256, 144],
   "linea": 6, "tramo": [0.5, 0.6], "entra": "corte",
   "capas": [
     {"tipo": "respira", "rect": [470, 240, 40, 40], "amp": 1, "hz": 0.5}]},
  {"img": "ui/prologo_3", "de": [200, 110, 400, 225], "a": [240, 125, 400, 225],
   "linea": 6, "tramo": [0.6, 1.0], "cola": 0.5, "entra": "corte",
   "capas": [
     {"tipo": "notas", "p": [352, 236], "cada": 1.1, "vel": 14, "gris": true, "cae": true},
     {"tipo": "notas", "p": [488, 256], "cada": 1.3, "fase": 0.4, "vel": 14, "gris": true, "cae": true},
     {"tipo": "notas", "p": [548, 246], "cada": 1.2, "fase": 0.8, "vel": 14, "gris": true, "cae": true},
     {"tipo": "niebla", "y0": 0, "y1": 360, "vel": 6, "alfa": 0.22, "color": "GRIS"},
     {"tipo": "polvo", "n": 8}]},
  {"img": "ui/prologo_4", "de": [108, 100, 320, 180],
   "linea": 7, "tramo": [0, 0.5], "entra": "fundido",
   "capas": "_LAMPARA",
   "sonidos": [
     {"tl": 0.3, "mus": "story", "vol": 0.6},
     {"tl": 0.3, "dt": 0.05, "mus": "=", "vol": 1.0, "dur": 2.0}]},
  {"img": "ui/prologo_4", "de": [108, 100, 320, 180], "a": [64, 36, 512, 288],
   "linea": 7, "tramo": [0.5, 1.0], "cola": 1.6, "entra": "corte",
   "capas": "_LAMPARA"},
  {"img": "ui/prologo_4", "de": [64, 36, 512, 288], "a": [128, 72, 512, 288],
   "linea": 7, "tramo": [1.0, 1.0], "cola": 1.6, "entra": "corte", "texto": "no", "negro_fin": 0.5,
   "capas": "_LAMPARA"}
],
"final": [
  {"img": "ui/final_1", "de": [16, 0, 256, 144], "a": [0, 0, 320, 180],
   "linea": 0, "tramo": [0, 1], "entra": "fundido", "entra_dur": 0.6,
   "tinte": [[0.55, 0.55, 0.8], [1, 1, 1]], "tinte_t": 0, "tinte_dur": 4.0,
   "capas": [
     {"tipo": "rayos", "p": [480, 130], "n": 5, "alfa": 0.05},
     {"tipo": "respira", "rect": [100, 30, 60, 60], "amp": 1, "hz": 3}],
   "sonidos": [
     {"t": 0, "mus": "", "dur": 0},
     {"t": 0, "sfx": "rooster"},
     {"t": 2.2, "sfx": "rooster", "tono": 1.08}]},
  {"img": "ui/final_1", "de": [282, 216, 256, 144],
   "linea": 1, "tramo": [0, 1], "entra": "fundido", "texto": "arriba",
   "capas": [
     {"tipo": "deshacer", "rect": [376, 296, 68, 44], "brillo": [400, 333]},
     {"tipo": "humo", "p": [425, 300], "n": 14}],
   "sonidos": [
     {"t": 0, "sfx": "fire", "tono": 0.7, "vol": 0.4}]},
  {"img": "ui/final_1", "de": [0, 0, 640, 360], "a": [64, 36, 512, 288],
   "linea": 2, "tramo": [0, 1], "entra": "negro", "entra_dur": 0.3,
   "capas": [
     {"tipo": "temblor", "tl": 0.35, "px": 2, "dur": 0.5},
     {"tipo": "polvo", "n": 14}],
   "sonidos": [
     {"tl": 0.35, "sfx": "thunder", "tono": 0.6, "vol": 0.6}]},
  {"img": "ui/final_1", "de": [120, 120, 288, 162],
   "linea": 3, "hasta": 4, "tramo": [0, 1], "entra": "fundido",
   "capas": [
     {"tipo": "orbita", "c": [262, 200], "r": 40, "n": 6}],
   "sonidos": [
     {"t": 0, "mus": "ending", "vol": 0.5}]},
  {"img": "ui/final_1", "de": [120, 120, 288, 162], "a": [200, 60, 352, 198],
   "linea": 5, "hasta": 6, "tramo": [0, 1], "entra": "corte",
   "capas": [
     {"tipo": "orbita", "c": [262, 200], "r": 40, "n": 6, "sale": [90, -70], "sale_t0": 0.25}],
   "sonidos": [
     {"tp": 0.85, "sfx": "verse", "tono": 0.8, "vol": 0.5}]},
  {"img": "ui/final_2", "de": [0, 165, 256, 144],
   "linea": 7, "tramo": [0, 1], "entra": "fundido",
   "capas": [
     {"tipo": "notas", "p": [95, 225], "cada": 0.4, "vel": 24}],
   "sonidos": [
     {"t": 0, "mus": "=", "vol": 1.0, "dur": 1.0}]},
  {"img": "ui/final_2", "de": [0, 0, 512, 288], "a": [128, 36, 512, 288],
   "linea": 8, "tramo": [0, 1], "entra": "fundido",
   "capas": [
     {"tipo": "aves", "y0": 60, "y1": 140, "n": 5, "dir": 1, "vel": 30},
     {"tipo": "rayos", "p": [480, 120], "n": 5, "alfa": 0.05}],
   "sonidos": [
     {"tl": 0.3, "sfx": "rooster", "tono": 1.1, "vol": 0.6},
     {"tl": 0.55, "sfx": "bell", "vol": 0.8}]},
  {"img": "ui/final_2", "de": [150, 205, 256, 144], "a": [130, 205, 256, 144],
   "linea": 9, "tramo": [0, 1], "entra": "fundido",
   "capas": [
     {"tipo": "polvo", "n": 6, "zona": [250, 270, 60, 30], "viento": -6},
     {"tipo": "respira", "rect": [260, 225, 40, 60], "amp": 1, "hz": 2}]},
  {"img": "ui/final_2", "de": [64, 36, 512, 288], "a": [0, 0, 640, 360],
   "linea": 10, "tramo": [0, 1], "cola": 0.6, "entra": "fundido",
   "capas": [
     {"tipo": "notas", "p": [590, 262], "cada": 0.5, "vel": 24},
     {"tipo": "aves", "y0": 60, "y1": 140, "n": 5, "dir": 1, "vel": 30}]}
],
"creditos": [
  {"img": "ui/final_2", "de": [0, 0, 640, 360], "a": [32, 18, 576, 324], "dur": 30,
   "capas": [
     {"tipo": "aves", "y0": 60, "y1": 140, "n": 5, "dir": 1, "vel": 30},
     {"tipo": "rayos", "p": [480, 120], "n": 5, "alfa": 0.05}]}
],
"gameover": [
  {"img": "ui/gameover", "de": [0, 0, 640, 360], "a": [0, 60, 533, 300], "dur": 6,
   "capas": [
     {"tipo": "halo", "p": [412, 68], "r": 60, "a0": 0.05, "a1": 0.1, "hz": 0.5, "color": [1.0, 0.25, 0.15]},
     {"tipo": "humo", "p": [162, 262], "n": 8},
     {"tipo": "punto", "p": [162, 264], "color": [1.0, 0.55, 0.15], "hz": 7},
     {"tipo": "gota", "p": [110, 285], "cada": 2.4, "color": "SANGRE"},
     {"tipo": "ojos", "puntos": [[510, 128], [514, 128]], "color": [1.0, 0.2, 0.1], "r": 3, "hz": 0.8, "tam": 1}],
   "sonidos": [
     {"t": 0.3, "sfx": "bell", "tono": 0.5}]}
]
})json";

// The lamp set of the prologue's last three shots.
constexpr const char* TEXTO_LAMPARA = R"json([
  {"tipo": "candil", "p": [175, 225], "r": 90, "energia": 0.9},
  {"tipo": "respira", "rect": [396, 278, 48, 48], "amp": 1, "hz": 3},
  {"tipo": "luciernagas", "zona": [400, 200, 240, 140], "n": 8}
])json";

// Ready-made layers by name, each with the `tipo` and keys a shot's layer would have. The name is
// not the kind: "niebla" and "hojas" are both of kind "polvo" with other wind, fall and colour,
// and "animas" is "luciernagas" in another colour. Constant names are not replaced in this text,
// so colours must be written as numbers; a "GRIS" here would stay plain text.
constexpr const char* TEXTO_PARTICULAS = R"json({
  "luciernagas": {"tipo": "luciernagas", "n": 20},
  "animas": {"tipo": "luciernagas", "n": 20, "color": [0.65, 0.85, 1.0]},
  "niebla": {"tipo": "polvo", "n": 20, "viento": -6, "color": [0.8, 0.85, 0.9, 0.35]},
  "hojas": {"tipo": "polvo", "n": 20, "viento": -14, "cae": 10, "tam": 2, "color": [0.45, 0.55, 0.25, 0.8]},
  "polvo": {"tipo": "polvo", "n": 20, "viento": -12},
  "lluvia": {"tipo": "lluvia", "n": 20},
  "ceniza": {"tipo": "polvo", "n": 20, "viento": -8, "cae": 12, "color": [0.7, 0.68, 0.66, 0.6]},
  "brasas": {"tipo": "brasas", "n": 20}
})json";

// Alpha is left out, so a constant that goes through here is read back by color() with alpha 1,
// whatever its own alpha was.
Json a_json(eng::Color c) { return Json::array({c.r, c.g, c.b}); }
// The order x, y, width, height is the one rect() reads back.
Json a_json(eng::Rect2 r) { return Json::array({r.pos.x, r.pos.y, r.size.x, r.size.y}); }

Json leer(const char* texto) {
    std::string error;
    // Failure is told by the error text, not by the value returned. A mistake in a table is logged
    // and the program goes on with whatever parse gave back, so after editing a table the log is
    // the place to look.
    Json j = eng::jsonu::parse(texto, Json(), &error);
    if (!error.empty()) eng::errorf("tablas de cine: %s", error.c_str());
    return j;
}

// Every text that names a constant becomes its value.
void sustituir(Json& j, const Json& constantes) {
    if (j.is_string()) {
        // Only a text that equals a name in full is replaced, at any depth and under any key:
        // "SANGRE" as a `color` becomes three numbers, and "_LAMPARA" as `capas` becomes a whole
        // array of layers. A new constant must therefore not share its name with a text used for
        // something else, such as a `tipo` or a sound. Each use gets its own copy, and the value
        // put in is not searched again.
        if (auto it = constantes.find(j.get<std::string>()); it != constantes.end()) j = *it;
        return;
    }
    // Objects and arrays are walked alike, but only their values are replaced; a key that happens
    // to equal a constant's name stays as it is.
    if (j.is_structured())
        for (auto& [k, v] : j.items()) sustituir(v, constantes);
}

const Json& constantes() {
    // Built inside a lambda so that the table can be filled in steps and still end up const. The
    // language runs the initialiser of a local static once, even when several threads make the
    // first call together.
    static const Json c = [] {
        Json estrellas = Json::array();
        // Each star becomes a two-number array, the shape es_punto accepts. Starting from an
        // explicit empty array keeps the result an array even with no stars.
        for (eng::Vec2 p : ESTRELLAS) estrellas.push_back({p.x, p.y});
        Json k = {{"_LUC_IZQ", a_json(LUC_IZQ)}, {"_LUC_DER", a_json(LUC_DER)}, {"_ESTRELLAS", estrellas},
                  {"GRIS", a_json(GRIS)},         {"SANGRE", a_json(SANGRE)}};
        Json lampara = leer(TEXTO_LAMPARA);
        // The lamp set is settled against the simple constants before it is stored as one itself.
        // sustituir does not look inside a value it has just put in, so a name left in the lamp
        // set would reach the shots as plain text.
        sustituir(lampara, k);
        k["_LAMPARA"] = lampara;
        return k;
    }();
    return c;
}

}  // namespace

// Eye data by boss name, kept in a function so that it is built on first use and does not depend
// on the order in which globals are initialised. The vector is const and never resized, which is
// what keeps the row pointers given out by ojos_de valid.
const std::vector<FilaOjos>& OJOS() {
    using eng::Vec2;
    // In every row the number after the points is how many points are listed: 1 for "jinete", 3
    // for "carreton". Change both together. The last two values are filled in only for the rows
    // whose flag is true, "candileja" and "carreton"; the others leave them at zero.
    static const std::vector<FilaOjos> tabla = {
        {"jinete", {Vec2{103, 47}}, 1, 4.0, {1.0f, 0.55f, 0.15f}, false, {}, 0.0},
        {"candileja", {Vec2{92, 50}, Vec2{108, 52}}, 2, 3.0, {1.0f, 0.6f, 0.2f}, true, {100, 52}, 22.0},
        {"hachador", {Vec2{60, 30}, Vec2{66, 30}}, 2, 3.0, {0.7f, 1.0f, 0.6f}, false, {}, 0.0},
        {"carreton", {Vec2{108, 19}, Vec2{112, 19}, Vec2{125, 27}}, 3, 3.0, {0.8f, 1.0f, 0.5f}, true, {125, 27}, 6.0},
        {"llorona", {Vec2{45, 25}, Vec2{52, 25}}, 2, 3.0, {0.7f, 0.9f, 1.0f}, false, {}, 0.0},
        {"juanmachete", {Vec2{46, 27}, Vec2{51, 27}}, 2, 3.0, {1.0f, 0.25f, 0.12f}, false, {}, 0.0},
        {"sayona", {Vec2{64, 20}, Vec2{70, 20}}, 2, 3.0, {1.0f, 0.25f, 0.12f}, false, {}, 0.0},
        {"enano", {Vec2{31, 20}, Vec2{36, 20}}, 2, 3.0, {1.0f, 0.5f, 0.15f}, false, {}, 0.0},
        {"silbon", {Vec2{77, 46}, Vec2{83, 47}}, 2, 3.0, {0.9f, 0.95f, 0.7f}, false, {}, 0.0},
        {"diablo1", {Vec2{44, 17}, Vec2{49, 17}}, 2, 3.0, {1.0f, 0.15f, 0.08f}, false, {}, 0.0},
    };
    return tabla;
}

// Finds the eye row for a strip name, with or without the "jefe_" prefix: "jefe_sayona" and
// "sayona" give the same row. A name without a row gives a null pointer, so the result must be
// tested before use. The row belongs to the table and must not be freed.
const FilaOjos* ojos_de(std::string_view tira) {
    // 5 is the length of "jefe_" and must change with it. The view is a by-value parameter, so
    // shortening it does not touch the caller's.
    if (tira.starts_with("jefe_")) tira.remove_prefix(5);
    // The loop must bind by reference: the address returned below has to be that of the table's
    // row, not of a copy that ends with the loop.
    for (const FilaOjos& f : OJOS())
        if (f.clave == tira) return &f;
    return nullptr;
}

const Json& TARJETA() {
    // The JSON library reads a list of pairs that each begin with a text as an object, so this is
    // {"1": [3], "4": [3, 4]}. The keys are day numbers written as text, because JSON object keys
    // cannot be numbers.
    static const Json t = {{"1", {3}}, {"4", {3, 4}}};
    return t;
}

const Json& TARJETA_DEF() {
    // With no text in first place, the same brace form gives the plain array [2, 3].
    static const Json t = {2, 3};
    return t;
}

// Gives a day's own list or the default one: day 1 gives [3], day 4 gives [3, 4], and days 2, 3
// and 5 give [2, 3]. Days below 1 count as day 1, so 0 also gives [3]. The result is a copy that
// the caller may change without touching the tables.
Json lineas_tarjeta(int jornada) {
    const std::string clave = std::to_string(std::max(1, jornada));
    const Json& t = TARJETA();
    // The contains test must come first: on a const object, the library's [] with a missing key is
    // undefined behaviour rather than a null value.
    return t.contains(clave) ? t[clave] : TARJETA_DEF();
}

// The name is compared whole. Unlike ojos_de, this takes off no "jefe_" prefix, so the caller must
// pass the name in the form the table uses.
bool flota(std::string_view jefe) { return std::find(FLOTAN.begin(), FLOTAN.end(), jefe) != FLOTAN.end(); }

// An empty optional means that the table has no row for this name, which keeps that case apart
// from any height a row may hold. The match is exact here too, and the first matching row wins.
std::optional<int> alto_silueta(std::string_view jefe) {
    for (const AltoSilueta& a : ALTO_SILUETA)
        if (a.jefe == jefe) return a.alto;
    return std::nullopt;
}

const Json& PARTICULAS() {
    // Parsed without a pass through sustituir, unlike the shot lists.
    static const Json p = leer(TEXTO_PARTICULAS);
    return p;
}

// All shot lists in one object, by name: "prologo", "final", "creditos" and "gameover". The first
// two are written with line numbers, as tender expects, and the greatest `linea` sets how many
// lines they are made for: 7 in "prologo" gives 8, and 10 in "final" gives 11. The other two hold
// one shot each, with a `dur` and no line. Adding a higher line number to a list changes how all
// its shots are spread when a narration has another number of lines.
const Json& PLANOS() {
    static const Json p = [] {
        Json j = leer(TEXTO_PLANOS);
        // Done while the value is still local and changeable; once the lambda returns, the table
        // is const and callers see only finished values.
        sustituir(j, constantes());
        return j;
    }();
    return p;
}

}  // namespace cine
