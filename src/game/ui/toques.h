// The tap tracker: turns touch and left-mouse presses into one pending tap with its position,
// counts the fingers down, and holds back the "ok" action just after a touch so that one tap
// is not taken twice (once as a tap, once as the confirm key the platform made from it).
#pragma once

#include <cstdint>

#include "engine/input/input_event.h"
#include "engine/math/vec2.h"

namespace Ui {

class Toques {
public:
    static constexpr int64_t ESPERA_OK_MS = 300;

    eng::Vec2 pos;  // the point of the last press

    // Feeds one input event; true when it was a press of a finger or of the left mouse button.
    bool evento(const eng::InputEvent& ev);
    // The pending tap, cleared on reading: true once per tap.
    bool tomar();
    // "ok" pressed this frame, with no finger down and more than 300 ms after the last touch.
    bool ok_accion() const;

    int dedos() const { return dedos_; }

private:
    bool pendiente_ = false;
    int dedos_ = 0;
    int64_t ultimo_ms_ = -100000;  // so that the first "ok" is never held back
};

// Milliseconds of the game's monotonic clock (virtual in headless runs).
int64_t ahora_ms();

}  // namespace Ui
