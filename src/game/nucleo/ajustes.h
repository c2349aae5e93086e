// The player's settings, kept in the save file under "ajustes".
#pragma once

#include "engine/util/json.h"

struct Ajustes {
    double musica = 0.6;           // music level, 0..1
    double sfx = 0.8;              // effects level, 0..1
    bool completa = false;         // full screen on desktops
    bool vibrar = true;            // vibration on phones
    double opacidad_tactil = 0.55; // opacity of the touch controls, 0.2..1

    eng::Json a_json() const;
    // Each known key present replaces its value; a value of the wrong kind (a hand-edited or
    // damaged file) gives that key's default instead. Levels are kept inside their ranges.
    // Other keys are ignored.
    void leer(const eng::Json& d);
};
