/*
 * Turns the settings into a JSON object and reads them back from one. Both directions must use the
 * same keys, or a saved value is lost on loading.
 */
#include "nucleo/ajustes.h"

#include <algorithm>

namespace {

// With a range of 0 to 1, a stored 1.7 becomes 1.0 and a text gives def; an absent key leaves v as
// it was.
void leer_nivel(const eng::Json& d, const char* clave, double& v, double def, double lo, double hi) {
    if (!d.contains(clave)) return;
    const eng::Json& x = d[clave];
    v = x.is_number() ? std::clamp(x.get<double>(), lo, hi) : def;
}

void leer_flag(const eng::Json& d, const char* clave, bool& v, bool def) {
    if (!d.contains(clave)) return;
    const eng::Json& x = d[clave];
    v = x.is_boolean() ? x.get<bool>() : def;
}

}  // namespace

eng::Json Ajustes::a_json() const {
    return {{"musica", musica}, {"sfx", sfx}, {"completa", completa}, {"vibrar", vibrar},
            {"opacidad_tactil", opacidad_tactil}};
}

void Ajustes::leer(const eng::Json& d) {
    if (!d.is_object()) return;
    const Ajustes def;
    leer_nivel(d, "musica", musica, def.musica, 0.0, 1.0);
    leer_nivel(d, "sfx", sfx, def.sfx, 0.0, 1.0);
    leer_flag(d, "completa", completa, def.completa);
    leer_flag(d, "vibrar", vibrar, def.vibrar);
    leer_nivel(d, "opacidad_tactil", opacidad_tactil, def.opacidad_tactil, 0.2, 1.0);
}
