// The fourteen input actions of the game. Everything reads input through them by name; the
// touch controls, the back request and the automatic player press and release the same names.
#pragma once

#include <string_view>
#include <vector>

#include "engine/input/input.h"

inline constexpr float ZONA_MUERTA = 0.4f;

struct Accion {
    std::string_view nombre;
    std::vector<eng::Binding> enlaces;  // keys in order, then the pad button, then the stick
};

// The table, in registration order.
const std::vector<Accion>& ACCIONES();

// Creates the actions that do not exist yet (with the dead zone 0.4) and adds every binding of
// the table. Bindings are only ever added.
void registrar_acciones();
