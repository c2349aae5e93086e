// The controls help: the table of actions with their keys and pad buttons (or the touch help
// on phones) inside an ornate panel, as the pause menu and the title screen show it.
#pragma once

#include <array>
#include <string_view>

#include "engine/math/vec2.h"
#include "engine/render/canvas.h"

namespace Ui {

struct FilaControl {
    std::string_view accion, teclado, mando;
};

inline constexpr std::array<FilaControl, 9> CONTROLES{{
    {"Moverse", "Flechas o WASD", "Cruceta o palanca"},
    {"Salto", "Z, Espacio o K", "A"},
    {"Machete", "X o J", "X"},
    {"Arma secundaria", "C o L", "Y"},
    {"Quite", "Shift o I", "B"},
    {"Látigo", "V o U", "RB"},
    {"Copla", "F u O", "LB"},
    {"Cambiar de arma", "Q o Tab", "Back"},
    {"Pausa", "Esc o P", "Start"},
}};

inline constexpr std::array<std::string_view, 8> CONTROLES_TACTIL{
    "Pulgar izquierdo: palanca para moverte.",
    "Derecho: SALTO, MACHETE, LÁTIGO, CHINA y QUITE.",
    "CHINA: arrastra el botón para apuntar y suelta.",
    "LÁTIGO brilla junto a una argolla: te jala.",
    "QUITE: atraviesas el peligro sin que te toque.",
    "COPLA aparece con el medidor lleno.",
    "Toca el icono del arma para cambiarla.",
    "PAUSA está arriba a la derecha.",
};

inline constexpr std::array<std::string_view, 5> CONSEJOS{
    "Mantén SALTO para llegar más alto.",
    "ARRIBA + MACHETE: tajo hacia arriba.",
    "En el aire, ABAJO + MACHETE: estocada que rebota.",
    "Tras el jalón del látigo tienes un brinco en el aire.",
    "El QUITE no huye: atraviesa.",
};

// The table's height: 208 for touch, 215 for the desktop.
double alto_controles(bool movil);
// Draws the table from the rect's top, centred on its middle.
void controles(eng::Canvas& c, eng::Rect2 r, bool movil);
// Draws the whole framed panel centred in the visible area and returns its rect
// (560 x 293 on the desktop and 560 x 286 for touch on a 640 x 360 screen).
eng::Rect2 panel_controles(eng::Canvas& c, double vw, double vh, bool movil);

}  // namespace Ui
