// The cutscene tables: constants that the story screens and the player's silhouettes read. The
// eyes of every boss, the day title card's settings (which intro lines it narrates, which boss
// silhouettes float, how tall some stand, the particle layer of each day), the prologue's closing
// sign, and the shot lists of the four scripted cutscenes: the prologue, the ending, the credits
// and the game-over screen. They are compiled in, read once, and never change: the story screens
// work on copies (plano.h).
#pragma once

#include <array>
#include <optional>
#include <string_view>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/util/json.h"

namespace cine {

inline constexpr eng::Color GRIS{0.62f, 0.62f, 0.68f};
inline constexpr eng::Color SANGRE{0.72f, 0.17f, 0.2f};

// The eyes of a boss, in pixels of one frame of its sprite strip from its top-left corner: the
// points, the glow radius in frame pixels, the colour, and an optional larger core glow that
// shines at 60 % of the eyes.
struct FilaOjos {
    std::string_view clave;  // the strip's name without its leading "jefe_"
    std::array<eng::Vec2, 3> p;
    int n = 0;  // points used
    double r = 3.0;
    eng::Color c;
    bool con_nucleo = false;
    eng::Vec2 nucleo;
    double nucleo_r = 0.0;
};
// The eye row of a strip name ("jefe_diablo1" and "diablo1" alike), or null.
const FilaOjos* ojos_de(std::string_view tira);
const std::vector<FilaOjos>& OJOS();

// ---- the day's title card ----
// Which of the day's intro lines (counted from 1) the card narrates, for the days that differ
// from TARJETA_DEF. Day 0 uses day 1's entry.
const eng::Json& TARJETA();   // {"1": [3], "4": [3, 4]}
const eng::Json& TARJETA_DEF();  // [2, 3]
// The card's intro lines for a day, by the rule above (a campaign row's own list wins over both;
// that is the story screen's to apply).
eng::Json lineas_tarjeta(int jornada);
// Bosses whose card silhouette floats, centred on its anchor, instead of standing on it.
inline constexpr std::array<std::string_view, 2> FLOTAN{"candileja", "llorona"};
bool flota(std::string_view jefe);
// The card silhouette's height for the bosses that differ from the story screen's own.
struct AltoSilueta {
    std::string_view jefe;
    int alto;
};
inline constexpr std::array<AltoSilueta, 2> ALTO_SILUETA{{{"enano", 90}, {"silbon", 170}}};
std::optional<int> alto_silueta(std::string_view jefe);
// The particle layer added to a day's card, by the `particulas` key of its campaign row.
const eng::Json& PARTICULAS();

// ---- the prologue ----
// The sentence that closes the prologue, and how long the story screen shows it.
inline constexpr const char* LETRERO_PROLOGO = "Y así empezó a cantarse la Última Querendela.";
inline constexpr double LETRERO_PROLOGO_DUR = 2.6;
// Places in the prologue's first picture, in image units.
inline constexpr eng::Rect2 LUC_IZQ{0, 150, 110, 180};  // fireflies, left
inline constexpr eng::Rect2 LUC_DER{520, 150, 120, 180};
inline constexpr std::array<eng::Vec2, 5> ESTRELLAS{
    eng::Vec2{550, 40}, eng::Vec2{561, 29}, eng::Vec2{576, 46}, eng::Vec2{590, 34}, eng::Vec2{602, 60}};

// ---- the shot lists ----
// By cutscene name: "prologo" (15 shots, narrated, written for 8 lines), "final" (9 shots,
// narrated, written for 11 lines), "creditos" (one fixed shot of `dur` 30) and "gameover" (one
// fixed shot of `dur` 6).
const eng::Json& PLANOS();

}  // namespace cine
