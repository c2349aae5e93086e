// The legend data and the country's map: the two data files every collection screen and the
// cutscenes' country layers share, and the static operations of the travel map (`mapa_viaje`)
// that read, cache, project and draw them. They need no screen: call them from anywhere.
//
// data/leyendas.json, one object:
//   "fichas":   legend sheets, one per day's legend (see Ficha below);
//   "mapa":     the route points of the journey (see PuntoRuta);
//   "palabras": glossary words {palabra, significa, ejemplo} (the codex's "Palabras");
//   "cultura":  culture notes {id, titulo, texto: paragraphs or one text} (the codex's "Venezuela").
// data/venezuela_contorno.json, one object:
//   "contorno": the mainland outline, [lat, lon] points in drawing order, not closed;
//   "islas":    [{"puntos": [[lat, lon], ...]}, ...], one outline per island;
//   "estados":  {name: {"centro": [lat, lon], "radio": highlight radius in degrees (0.5)}};
//   "vecinos":  [{"nombre": text, "centro": [lat, lon]}], neighbouring countries and seas.
// Every key may be missing; a value of the wrong kind counts as missing. A point is a list of
// exactly two numbers, latitude first; anything else in a point list is skipped.
//
// The map plane: every point is projected once, when the file is read, by an equirectangular
// projection centred on latitude 7 (x = lon * cos 7 deg, y = -lat), so map units are degrees of
// latitude and north is up. Screen points are rounded to whole pixels, halves away from zero.
//
// Both files are read once per run and kept (the legend data only once it is usable: a missing
// file is looked for again at the next call); nothing is ever written.
#pragma once

#include <map>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/canvas.h"
#include "engine/util/json.h"
#include "ui/ui.h"

namespace mapa_viaje {

inline constexpr const char* ARCHIVO_LEYENDAS = "data/leyendas.json";
inline constexpr const char* ARCHIVO_CONTORNO = "data/venezuela_contorno.json";

inline constexpr double LAT0 = 7.0;       // the projection's centre latitude, degrees
inline constexpr double RADIO_ESTADO = 0.5;  // a state's highlight radius when the file gives none

inline constexpr eng::Color TIERRA{0.16f, 0.11f, 0.1f};       // land, by default
inline constexpr eng::Color TIERRA_LUZ{0.22f, 0.15f, 0.12f};  // lighter land (the cutscenes)
inline constexpr eng::Color MAR{0.035f, 0.05f, 0.09f};        // sea behind the maps
inline constexpr eng::Color CAMINO{0.8f, 0.65f, 0.31f};       // the route walked
inline constexpr eng::Color APAGADO{0.36f, 0.31f, 0.3f};      // the route still to walk

// ---- the country's geometry, in map units ----
struct Estado {
    eng::Vec2 c;  // centre
    float r = static_cast<float>(RADIO_ESTADO);
};
struct Vecino {
    std::string nombre;
    eng::Vec2 c;
};
struct Geo {
    std::vector<eng::Vec2> contorno;
    std::vector<std::vector<eng::Vec2>> islas;
    // The fill's triangles (index triples) of the mainland and of each island, cut once from the
    // outline as read: empty for an outline that crosses itself or has no area, which is then
    // drawn unfilled. Cut before rounding, so that a small map whose pixels fold a narrow strait
    // together still fills.
    std::vector<int> tri_contorno;
    std::vector<std::vector<int>> tri_islas;
    std::map<std::string, Estado> estados;
    std::vector<Vecino> vecinos;
    // The mainland's bounding box; islands and labels do not widen it. Empty at the origin
    // when there is no mainland point.
    eng::Rect2 caja;
};

// How a map box sits in a screen rectangle: screen = o + p * esc.
struct Encaje {
    float esc = 1.0f;  // screen pixels per map unit
    eng::Vec2 o;       // where the map plane's origin falls on the screen
    eng::Rect2 caja;   // the box that was fitted
};

// ---- the two files ----
// A data file as one JSON object: empty when it is missing, unreadable, not JSON or not an
// object (a file that exists but is no usable object is reported once on stderr).
eng::Json leer_objeto(const std::string& ruta);
// The legend data, read at the first call that finds the file usable.
const eng::Json& leyendas();
// The country's geometry, built at the first call and kept even when the file is missing.
const Geo& geo();
// The geometry record of a parsed geometry file.
Geo geo_de(const eng::Json& d);
// Forgets both caches, so the next calls read the files again (for tests).
void _olvidar();

// ---- projection and fitting ----
eng::Vec2 proyectar(double lat, double lon);
// Places map box `caja` (zero size: the country's box) in screen rectangle r, aspect kept and
// centred. A box with no width or no height gives esc 1 at r's corner.
Encaje encajar(eng::Rect2 r, eng::Rect2 caja = {});
// The screen point of map point p, not rounded.
eng::Vec2 a_pantalla(const Encaje& enc, eng::Vec2 p);
// Each coordinate rounded to a whole pixel, halves away from zero.
eng::Vec2 redondear(eng::Vec2 p);
// The screen point of a latitude and longitude, rounded.
eng::Vec2 lugar(const Encaje& enc, double lat, double lon);
// The rounded screen centre of a state, or nothing when the geometry lacks it.
std::optional<eng::Vec2> centro_estado(const Encaje& enc, const std::string& nombre);
// The country's box grown on every side by m times its larger side.
eng::Rect2 caja_con_margen(double m);

// ---- drawing ----
// An outline may be filled: simple (no crossing, no touching) and with area to split into triangles.
bool triangulable(std::span<const eng::Vec2> pts);
// The mainland, then every island: a shadow, the fill (for outlines that can be split into
// triangles) and the edge, every point rounded to a pixel. Outlines of fewer than three points
// are skipped.
void dibujar_pais(eng::Canvas& c, const Encaje& enc, eng::Color relleno = TIERRA, eng::Color filo = Ui::ORO_OSCURO);
// A soft halo of five discs over a named state; nothing for a state the geometry lacks.
void resaltar_estado(eng::Canvas& c, const Encaje& enc, const std::string& nombre, eng::Color color,
                     double latido = 1.0);

// ---- the legend data, read by its format ----
// A legend sheet. `jornada` is absent when the file gives no whole number: the reader's lookup
// by day never matches it, the lists count it as 0.
struct Ficha {
    std::string id, nombre, donde, ensena, en_el_juego;
    std::optional<int> jornada;
    std::vector<std::string> estados;
    std::vector<std::string> leyenda;     // paragraphs; an entry that is not text reads as ""
    std::vector<std::string> sabias_que;  // facts, blank ones dropped
};
struct PuntoRuta {
    std::optional<int> jornada;
    double lat = 0.0, lon = 0.0;
    std::string lugar, estado;
};
Ficha ficha_de(const eng::Json& v);
PuntoRuta punto_de(const eng::Json& v);
// The sheets and route points of a legend data object, entries that are not objects skipped.
std::vector<Ficha> fichas(const eng::Json& datos);
std::vector<PuntoRuta> ruta(const eng::Json& datos);
// The route point of a day: the last one in file order that carries it.
std::optional<PuntoRuta> punto_de_jornada(const eng::Json& datos, int jornada);

}  // namespace mapa_viaje
