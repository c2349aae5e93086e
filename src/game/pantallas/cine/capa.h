// The cutscene player's layers: what every kind of layer shares, and the view it draws through.
//
// A layer is made once from its keys when its shot is put on the player (so that every key is
// read and converted once, not every frame), and lives until the next shot. It draws from the
// shot time alone: particles take fixed pseudo-random constants from hash() seeded with the
// layer's index in `capas`, so that a frame depends only on the time; only the shake of
// `temblor` is random, and only `latido` and `relampago` keep marks, for their sounds.
//
// The player asks each layer, in list order, for its part of every pass:
//   temblar   the frame's shake offset (only `temblor`)
//   marcar    the frame state: the lightning flash, the white level, the eye records
//   propia    the player's own canvas, over the picture
//   silueta   the silhouettes canvas, whose material paints every texel in the draw colour
//   suma      the additive canvas
//   frente    the front canvas: small pixel-exact figures and full-screen overlays
//   sonar     sounds due up to a time, silently or not
// A kind answers only the passes it draws on.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/canvas.h"
#include "engine/render/texture.h"
#include "engine/util/json.h"
#include "engine/util/rng.h"

namespace cine {

inline constexpr double ANCHO_IMAGEN = 640.0;  // every picture counts as 640 x 360 image units
inline constexpr double ALTO_IMAGEN = 360.0;

// The shot's numbers are doubles; the canvas takes floats.
inline float f(double v) { return static_cast<float>(v); }

// Where the layers of this frame draw: the shot's time, the visible area and the camera.
struct Vista {
    double t = 0.0;    // shot time
    double dur = 1.0;  // the shot's length
    double vw = 640.0, vh = 360.0;
    eng::Vec2 centro{320, 180};               // the screen's centre
    eng::Rect2 cam{0, 0, 640, 360};           // camera rectangle, image units
    double esc = 1.0;                         // image units to screen pixels (grown while shaking)
    eng::Vec2 sacude;                         // shake offset, whole pixels
    eng::Color tinte = eng::WHITE;            // the shot's tint now
    double aparece = 1.0;                     // the picture's opacity (its fade-in during "fundido")
    eng::TexturePtr imagen;                   // the shot's picture, or null
    eng::Color ambiente{0.6f, 0.6f, 0.7f};
    double arriba = 4.0;                      // the top safe margin

    // An image point on the screen.
    eng::Vec2 pantalla(eng::Vec2 p) const;
    // The shot's picture's pixels per image unit (0 without a picture).
    double pixeles_por_unidad() const;
};

// The anchor of kinds placed at one point: `pf` as screen fractions, else `p` in image space.
struct Ancla {
    bool fraccion = false;
    eng::Vec2 p{320, 180};
    static Ancla leer(const eng::Json& d, bool solo_imagen = false, eng::Vec2 def = {320, 180});
    eng::Vec2 en(const Vista& v) const;
};

// The area of kinds that fill one: `zonaf` as screen fractions, else `zona` in image space,
// else the whole screen.
struct Zona {
    enum class Tipo { Pantalla, Fraccion, Imagen } tipo = Tipo::Pantalla;
    eng::Rect2 r;
    static Zona leer(const eng::Json& d);
    eng::Rect2 en(const Vista& v) const;
};

// The rise and fall of the kinds that take the ramp: strength = base x rise, where rise grows
// from 0 at `t0` to 1 at `t0` + `sube` (1 all along without `t0`); then, with `baja`, from its
// `t` over its `dur` the strength blends toward its `a` (times the strength when base is 1).
struct Rampa {
    std::optional<double> t0;
    double sube = 0.3;
    bool con_baja = false;
    double baja_t = 0.0, baja_dur = 0.3, baja_a = 0.0;
    static Rampa leer(const eng::Json& d);
    double fuerza(double base, double t) const;
};

// A glowing eye: glow on the additive canvas, core on the front canvas.
struct Ojo {
    eng::Vec2 p;        // screen position
    eng::Color c;
    double r = 4.0;     // glow radius, pixels
    double fuerza = 1;  // intensity, 0 to 1 and above
    double nucleo = 0;  // core size in pixels; 0: glow only
};

// The frame state the layers raise.
struct Cuadro {
    eng::Vec2 sacude;
    double flash = 0.0;
    double blanco = 0.0;
    std::vector<Ojo> ojos;
    eng::Rng* azar = nullptr;  // the shake's random source
};

class Capa {
public:
    explicit Capa(int indice) : i(indice) {}
    virtual ~Capa() = default;
    Capa(const Capa&) = delete;
    Capa& operator=(const Capa&) = delete;

    const int i;  // index in the shot's `capas`: the seed of its hash

    virtual void temblar(const Vista&, Cuadro&) {}
    virtual void marcar(const Vista&, Cuadro&) {}
    virtual void propia(eng::Canvas&, const Vista&) {}
    virtual void silueta(eng::Canvas&, const Vista&) {}
    virtual void suma(eng::Canvas&, const Vista&) {}
    virtual void frente(eng::Canvas&, const Vista&) {}
    virtual void sonar(double /*b*/, bool /*callado*/) {}
};

// The layer for a layer's keys, or null for a kind that draws nothing (unknown, or not built).
std::unique_ptr<Capa> crear_capa(const eng::Json& d, int indice);

// ---- shared functions ----
// Heartbeat: two beats 0.18 s apart in every period of 1 / hz, resting at 0.45.
double pulso(double x, double hz);
// A fixed pseudo-random number in [0, 1) for two whole numbers.
double hash(int i, int k);
// A glow of concentric discs drawn one over another on the additive canvas: disc k has radius
// `radio` x fracciones[k] and adds `color` at `alfa` (each). Large glows are drawn as one picture
// of the whole stack, made once per set of fractions and size and scaled to the radius (a frame
// of hundreds of thin triangles costs far more than one scaled picture); small ones as discs.
void discos(eng::Canvas& c, eng::Vec2 centro, double radio, const std::vector<double>& fracciones, eng::Color color,
            double alfa);
// The fractions 1, 1 - 1/n, ... 1/n of n evenly shrinking discs.
const std::vector<double>& fracciones_parejas(int n);
// A text key's warning, given once for the run (a missing picture, strip or texture).
void avisar_una_vez(const std::string& clave, const std::string& mensaje);

}  // namespace cine
