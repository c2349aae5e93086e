// What the story host asks of its cutscene player: the child named "cine" that the host makes
// from the component "pantallas/cine", draws behind its own texts and pushes time into. The
// player has no clock of its own; the host hands it one shot at a time and moves its time every
// frame. A component made under that name that does not implement this counts as no player.
#pragma once

#include <functional>
#include <string>

#include "engine/math/color.h"
#include "engine/render/canvas.h"
#include "engine/render/texture.h"
#include "engine/util/json.h"

// The painter of a shot's own background, called at every redraw of the player's picture
// canvas with the canvas and the visible width and height.
using PintorFondo = std::function<void(eng::Canvas&, double, double)>;

class ReproductorCine {
public:
    virtual ~ReproductorCine() = default;

    // Shows shot `p` (a shot dictionary) for `duracion` seconds from shot time `t0`;
    // `fondo_cb` paints its background when given.
    virtual void poner(const eng::Json& p, double duracion, double t0 = 0.0, PintorFondo fondo_cb = {}) = 0;
    // Moves the current shot's time.
    virtual void fijar_t(double t) = 0;
    // The picture of a name ("_g.png" first, then ".png"), or null; null for the empty name.
    virtual eng::TexturePtr textura(const std::string& img) = 0;
    // Moves the music's volume factor to `f` over `d` seconds.
    virtual void volumen_musica(double f, double d = 0.0) = 0;
    // The current shot (empty before the first) and its time.
    virtual const eng::Json& plano() const = 0;
    virtual double t() const = 0;
    // The ambient colour of the day: the fallback gradient, rims and fog take it.
    virtual void poner_ambiente(eng::Color c) = 0;
};
