// The pictures the room background makes for itself, as plain CPU images: the generated sky of
// a theme without a far image, the dithered fade, the fog bands, the edge colours of an image
// and the foreground silhouettes. Each is a pure function of its inputs (the seeds are fixed
// per theme), so a theme always shows the same picture, and the background caches them.
#pragma once

#include <string>
#include <string_view>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/image.h"

namespace fondo_arte {

// ---- sizes ----
inline constexpr int CIELO_W = 1280;      // generated sky
inline constexpr int CIELO_H = 360;
inline constexpr int CIELO_BANDA = 250;   // rows of the dithered gradient above the horizon
inline constexpr int ESTRELLAS = 90;
inline constexpr int TRAMA_W = 4;         // the dithered fade
inline constexpr int TRAMA_H = 32;
inline constexpr int NIEBLA_W = 512;      // one fog texture
inline constexpr int NIEBLA_H = 144;
inline constexpr int FRENTE_PERIODO = 1024;  // the foreground pattern's period
inline constexpr int FRENTE_H = 64;          // height of the foreground picture
inline constexpr int FRENTE_SUELO = 58;      // its row of y = 0 (the shapes rise above it)

// The standard 4 x 4 ordered-dither matrix, 0 to 15.
int bayer(int x, int y);

// A theme's stable hash (the same on every run and machine), the root of its seeds.
uint64_t hash_tema(std::string_view tema);

// ---- the generated sky ----
struct Cielo {
    eng::Image img;
    eng::Color arriba, horizonte, suelo;
};
// The three colours of the sky from the ambient colour's hue, saturation and value.
void colores_cielo(eng::Color amb, eng::Color& arriba, eng::Color& horizonte, eng::Color& suelo);
// The band of row y of the dithered gradient at column x (0 to 11; rows 250 and below are not
// gradient rows and answer 11).
int banda_cielo(int x, int y);
Cielo degradado(std::string_view tema, eng::Color amb);

// ---- the dithered fade: white, opaque at the top, transparent at the bottom ----
eng::Image trama();
// The fade baked into a copy of an image: its top 32 rows show `cielo` wherever the fade is
// opaque, so one picture draws where the image, the strip and the tint would be three.
eng::Image con_fundido(const eng::Image& img, eng::Color cielo);

// ---- fog: white, only the alpha varies, six steps ----
// The alpha of a fog pixel from its noise byte and its row.
int alfa_niebla(int byte_ruido, int fila);
eng::Image textura_niebla(int semilla);

// ---- edge colours: the averages of 32 samples of the top and of the bottom row ----
struct Bordes {
    eng::Color arriba, abajo;
};
// An empty image gives `arriba_defecto` and (0.05, 0.04, 0.07).
Bordes bordes(const eng::Image& img, eng::Color arriba_defecto);

// ---- foreground silhouettes ----
// The style of a theme ("pasto", "juncos", ...), empty for a theme without foreground.
std::string_view estilo_frente(std::string_view tema);
// One period of the theme's pattern, FRENTE_PERIODO x FRENTE_H, in `color` on transparent; the
// ground line y = 0 is row FRENTE_SUELO. Shapes that cross the period's edge wrap to the other
// side, so the repeated picture has no seam. Empty for a theme without a style.
eng::Image siluetas(std::string_view tema, eng::Color color);
// A filled triangle in a silhouette picture (points in the pattern's coordinates: y = 0 on row
// FRENTE_SUELO), wrapped around the picture's width.
void triangulo_envuelto(eng::Image& img, eng::Vec2 a, eng::Vec2 b, eng::Vec2 c, eng::Color color);

}  // namespace fondo_arte
