#include "ui/cursor.h"

#include "engine/input/input.h"
#include "engine/math/mathf.h"

namespace Ui {

Direccion Cursor::leer(double dt) {
    const eng::Input& in = eng::Input::get();
    auto tecla = [&](const char* accion) { return in.is_action_pressed(accion) ? 1 : 0; };
    Direccion d{tecla("der") - tecla("izq"), tecla("abajo") - tecla("arriba")};
    if (d.cero()) {
        ultima_ = {};
        espera_ = 0.0;
        return {};
    }
    if (!(d == ultima_)) {
        ultima_ = d;
        espera_ = PRIMERA_REPETICION;
        return d;
    }
    espera_ -= dt;
    // Summed frame times fall a hair short of exact multiples; treat that as reached.
    if (espera_ <= eng::TIME_EPS) {
        espera_ = REPETICION;
        return d;
    }
    return {};
}

}  // namespace Ui
