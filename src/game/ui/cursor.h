// The menu cursor: reads the four direction actions and yields a step on a new press, then
// on key repeat (after 0.38 s, then every 0.11 s). Diagonals count as their own direction.
// Presses are counted from the input events, not only read from what is held when the frame
// runs: a key tapped and let go within one frame still steps, and each tap of a slow frame
// steps once.
#pragma once

namespace Ui {

struct Direccion {
    int x = 0;  // steps: -1 left, 1 right (more than one for several taps in one frame)
    int y = 0;  // steps: -1 up, 1 down
    constexpr bool operator==(const Direccion&) const = default;
    constexpr bool cero() const { return x == 0 && y == 0; }
};

class Cursor {
public:
    static constexpr double PRIMERA_REPETICION = 0.38;
    static constexpr double REPETICION = 0.11;

    // The step due this frame, or zero.
    Direccion leer(double dt);

private:
    Direccion ultima_;
    double espera_ = 0.0;
};

}  // namespace Ui
