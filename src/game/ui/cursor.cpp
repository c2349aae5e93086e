#include "ui/cursor.h"

#include <algorithm>

#include "engine/input/input.h"
#include "engine/math/mathf.h"

namespace Ui {

Direccion Cursor::leer(double dt) {
    const eng::Input& in = eng::Input::get();
    struct Tecla {
        bool sostenida;
        int toques;      // pressed and let go again within the frame
        bool de_nuevo;   // held now, and pressed (again) within the frame
    };
    auto tecla = [&](const char* accion) {
        const bool sostenida = in.is_action_pressed(accion);
        const int pulsos = in.action_press_count(accion);
        return Tecla{sostenida, std::max(0, pulsos - (sostenida ? 1 : 0)), sostenida && pulsos > 0};
    };
    const Tecla der = tecla("der"), izq = tecla("izq"), abajo = tecla("abajo"), arriba = tecla("arriba");
    const Direccion d{int(der.sostenida) - int(izq.sostenida), int(abajo.sostenida) - int(arriba.sostenida)};
    // Taps too short for any frame to see them held: each one is a step of its own.
    const Direccion toques{der.toques - izq.toques, abajo.toques - arriba.toques};
    const bool tocado = der.toques + izq.toques + abajo.toques + arriba.toques > 0;
    if (d.cero()) {
        ultima_ = {};
        espera_ = 0.0;
        return toques;
    }
    if (!(d == ultima_) || der.de_nuevo || izq.de_nuevo || abajo.de_nuevo || arriba.de_nuevo) {
        ultima_ = d;
        espera_ = PRIMERA_REPETICION;
        return {d.x + toques.x, d.y + toques.y};
    }
    if (tocado) {
        // A tap beside a held key: it steps, and the held key's repeat waits again.
        espera_ = PRIMERA_REPETICION;
        return toques;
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
