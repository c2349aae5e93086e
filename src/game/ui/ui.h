// Ui: the toolkit every screen draws its text and panels with.
//
// Constants and free operations, no state beyond a few caches: the palette, the text sizes,
// the one pixel font with its fallbacks for missing glyphs, text measuring and drawing with a
// drop shadow, letter-spaced text, word wrap, paragraphs, Roman numerals, and pixel-exact
// frames, wells, ornaments, a slider, gradients, edge vignettes, veils and a picture framer.
// Every drawing operation draws into the canvas it is handed, from inside that canvas's redraw.
//
// Text layout is ink-based and measured at size 11, then scaled by size / 11: the pen moves by
// each glyph's inked width plus a gap of 1, a space is 4, digits are as wide as "0"; the font's
// own advances and kerning play no part. So a cleaned text drawn at x puts character j (j >= 1)
// at x + ancho(first j characters) + SEPARACION * size / 11, which the story screens rely on.
// All counts are code points.
//
// The typewriter, the tap tracker, the menu cursor and the controls panel live beside this
// file (maquina.h, toques.h, cursor.h, panel_controles.h).
#pragma once

#include <array>
#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/canvas.h"
#include "engine/render/texture.h"
#include "engine/text/font.h"

namespace Ui {

// ---- sizes and spacing ----
inline constexpr int TAM = 11;     // base size: every glyph is measured at it
inline constexpr int CUERPO = 22;  // body text
enum Alineacion { IZQ = 0, CENTRO = 1, DER = 2 };
inline constexpr int ESPACIO = 4;     // a space at size 11
inline constexpr int SEPARACION = 1;  // the gap after every glyph at size 11

// ---- palette ----
inline constexpr eng::Color TINTA{0.93f, 0.88f, 0.76f};
inline constexpr eng::Color TINTA_TENUE{0.66f, 0.6f, 0.52f};
inline constexpr eng::Color TINTA_APAGADA{0.41f, 0.37f, 0.36f};
inline constexpr eng::Color ORO{0.8f, 0.65f, 0.31f};
inline constexpr eng::Color ORO_CLARO{0.96f, 0.85f, 0.55f};
inline constexpr eng::Color ORO_OSCURO{0.44f, 0.33f, 0.15f};
inline constexpr eng::Color FONDO{0.065f, 0.04f, 0.08f, 0.92f};
inline constexpr eng::Color HUECO{0.03f, 0.02f, 0.045f};
inline constexpr eng::Color NEGRO{0.02f, 0.012f, 0.03f};
inline constexpr eng::Color SANGRE{0.72f, 0.17f, 0.2f};
inline constexpr eng::Color SANGRE_CLARA{0.9f, 0.38f, 0.34f};
inline constexpr eng::Color SANGRE_OSCURA{0.34f, 0.08f, 0.11f};

inline constexpr std::array<std::string_view, 11> ROMANOS{"",   "I",   "II",  "III", "IV", "V",
                                                           "VI", "VII", "VIII", "IX", "X"};

// ---- the font ----
inline constexpr const char* RUTA_FUENTE = "assets/fonts/pixel.ttf";

// Replacement texts for characters the font lacks (an empty text drops the character).
using TablaSustitutos = std::unordered_map<char32_t, std::u32string_view>;
const TablaSustitutos& SUSTITUTOS();

// The pixel font at a size (11 unless given), loaded on first use and held for the run; null
// when the file is missing or unreadable (then no text is drawn, with one warning).
eng::FontPtr fuente(int tam = TAM);
// Whether the font can draw the character (never for control characters).
bool tiene_glifo(char32_t c);

// A glyph's measure at size 11: its ink's left offset from the pen and its inked width.
struct Medida {
    int izq = 0;
    int ancho = 1;
};
Medida medida(char32_t c);

// ---- text ----
// The text with every character the font lacks replaced through SUSTITUTOS.
std::string limpio(std::string_view texto);
// The cleaning rule over any glyph test and table, at most three replacements deep; what
// is left becomes "?" (or nothing when "?" cannot be drawn either).
std::u32string limpiar(std::u32string_view texto, const std::function<bool(char32_t)>& tiene,
                       const TablaSustitutos& tabla);

double ancho(std::string_view texto, int tam = TAM);
double ancho_espaciado(std::string_view texto, int tam = TAM, int espaciado = 2);
// Line step: 13 at size 11, 26 at 22, 39 at 33.
int paso(int tam = TAM);

// Draws a line of text; the point is its top left (or top centre / top right).
void texto(eng::Canvas& c, eng::Vec2 p, std::string_view t, eng::Color color = TINTA, int tam = TAM,
           Alineacion alin = IZQ, bool sombra = true, int extra = 0);
void texto_espaciado(eng::Canvas& c, eng::Vec2 p, std::string_view t, eng::Color color = ORO, int tam = TAM,
                     int espaciado = 2, Alineacion alin = CENTRO, bool sombra = true);

// Word wrap to a width in pixels: newlines cut, repeated spaces count as one, a word wider
// than the width stands alone on its line, uncut; an empty piece gives an empty line.
std::vector<std::string> partir(std::string_view texto, double ancho, int tam = TAM);
// Draws lines one `paso` apart (shadow on); returns the y below the last one.
double parrafo(eng::Canvas& c, eng::Vec2 p, const std::vector<std::string>& lineas, eng::Color color = TINTA,
               int tam = TAM, Alineacion alin = IZQ);

// "I" to "X" for 1 to 10, decimal digits for anything else.
std::string romano(int n);

// ---- frames and ornaments (all pixel-exact: rects are rounded to whole pixels) ----
void borde(eng::Canvas& c, eng::Rect2 r, eng::Color color);
void marco(eng::Canvas& c, eng::Rect2 r, eng::Color relleno = FONDO);
void marco_adornado(eng::Canvas& c, eng::Rect2 r, eng::Color relleno = FONDO);
void hueco(eng::Canvas& c, eng::Rect2 r, eng::Color relleno = HUECO);
void rombo(eng::Canvas& c, eng::Vec2 centro, int radio, eng::Color color);
void filete(eng::Canvas& c, eng::Vec2 centro, double media, eng::Color color = ORO);
void indicador(eng::Canvas& c, eng::Vec2 p, eng::Color color = ORO_CLARO, int tam = 4);
// Ten cells for a value 0..1; returns the 118 x 14 rect it covers (the touch area).
eng::Rect2 deslizador(eng::Canvas& c, eng::Vec2 p, double valor, bool activo);
// The rect the ten cells drawn at p cover, without drawing them.
eng::Rect2 caja_deslizador(eng::Vec2 p);

// ---- gradients, vignettes, veils, pictures ----
void degradado(eng::Canvas& c, eng::Rect2 r, const std::vector<eng::Color>& colores, int bandas = 24);
void vineta(eng::Canvas& c, eng::Vec2 pantalla, double fuerza = 0.5, int pasos = 6, double grosor = 16);
void velo(eng::Canvas& c, double ancho, double y0, double y1, double y2, double fuerza = 0.82);
// Centres a picture on a visible area, filling the margins with mirrored copies and stretched
// edge rows under a dark fade; returns the picture's rect.
eng::Rect2 ilustracion(eng::Canvas& c, const eng::TexturePtr& tex, double vw, double vh,
                       eng::Color tinte = eng::WHITE);

}  // namespace Ui
