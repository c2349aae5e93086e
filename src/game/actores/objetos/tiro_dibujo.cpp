// The projectile's looks: glowing balls with wavy tails, a crescent, pixel pictures for blades
// and stones, spinning pictures in eighth turns, the cart's wheel with its flames, and frame 0
// of the item strip for any other name. Every texture comes from the run-long cache of the
// makers, and the animated shapes cycle through four frames at 12 a second.
#include <cmath>

#include "actores/objetos/arte.h"
#include "actores/objetos/tiro.h"
#include "engine/math/mathf.h"
#include "engine/render/canvas.h"
#include "nucleo/g.h"

namespace {

// Draws the shot from the state its update code keeps, and changes none of it. _draw branches on
// dibujo; _reloj picks the animation frame, _ang points what faces the flight and _giro turns what
// spins. The placing helpers apply _escala, so shapes and offsets are written for scale 1, and
// they reset the local transform before returning, which leaves the order of calls in _draw to
// decide only what lies on top.
constexpr double OCTAVO = eng::PI / 4;
constexpr eng::Color DIAMANTE_ITEM{0.95f, 0.85f, 0.5f};
constexpr eng::Color SOMBRA_PIEDRA{0.08f, 0.05f, 0.11f};
constexpr eng::Color LUZ_PIEDRA{0.95f, 0.92f, 0.8f, 0.45f};
constexpr eng::Color NUCLEO_PIEDRA{0.85f, 0.83f, 0.78f};
constexpr eng::Color PUNTO_BENDITO{0.85f, 0.95f, 1.0f};

eng::Vec2 v(double x, double y) { return {static_cast<float>(x), static_cast<float>(y)}; }

bool gira(std::string_view d) { return d == "hueso" || d == "hacha" || d == "cruz" || d == "maraca" || d == "agua"; }

}  // namespace

// The clock at 0.3 s gives 3.6, frame 3; at 0.35 s it gives 4.2, which wraps to frame 0.
int Tiro::_cuadro() const { return static_cast<int>(eng::posmod(static_cast<int64_t>(std::floor(_reloj * 12)), 4)); }

void Tiro::_pon(eng::Canvas& c, const eng::TexturePtr& t, eng::Vec2 off, double ang, bool espejo) const {
    if (!t) return;
    const float e = static_cast<float>(_escala);
    // The negative y scale flips the picture across its own length, so a blade turned to fly left
    // does not appear upside down.
    c.set_local_transform(eng::Transform2D::make(off * e, static_cast<float>(ang), {e, espejo ? -e : e}));
    c.texture(t, v(-(t->width() / 2), -(t->height() / 2)), _tinte);
    c.reset_local_transform();
}

void Tiro::_pon_bola(eng::Canvas& c, const Forma& f, eng::Vec2 off, double ang) const {
    if (!f.tex) return;
    const float e = static_cast<float>(_escala);
    c.set_local_transform(eng::Transform2D::make(off * e, static_cast<float>(ang), {e, e}));
    // Placed by its anchor, so the shape turns about that point. No tint here: the makers already
    // received the colour.
    c.texture(f.tex, -f.ancla);
    c.reset_local_transform();
}

// The point turns with the flight, so a negative x lies behind the shot.
void Tiro::_punto(eng::Canvas& c, eng::Vec2 p, eng::Color col) const {
    const float e = static_cast<float>(_escala);
    c.set_local_transform(eng::Transform2D::make({}, static_cast<float>(_ang), {e, e}));
    c.rect({p.x, p.y, 1, 1}, col);
    c.reset_local_transform();
}

void Tiro::_pon_giro(eng::Canvas& c) const {
    // The nearest eighth turn, 0 to 7, also for a negative _giro: 2.5 rad is 3.18 eighths, so 3.
    const int paso = static_cast<int>(eng::posmod(static_cast<int64_t>(eng::round_half_away(_giro / OCTAVO)), 8));
    const std::string a = dibujo + "_a", b = dibujo + "_b";
    const auto& filas_b = ARTE(b);
    // With no second picture the shot turns in quarters: steps 2 and 3 both show 90 degrees.
    if (filas_b.empty()) {
        _pon(c, pixeles(a, ARTE(a), eng::WHITE, true), {}, (paso / 2) * (eng::PI / 2), false);
    } else if (paso % 2 == 0) {
        _pon(c, pixeles(a, ARTE(a), eng::WHITE, true), {}, paso * OCTAVO, false);
    } else {
        // The second picture stands for the diagonals, so both are rotated by quarter turns only:
        // step 3 draws it at 180 degrees, step 7 at a full turn.
        _pon(c, pixeles(b, filas_b, eng::WHITE, true), {}, (paso + 1) * OCTAVO, false);
    }
}

void Tiro::_pon_item(eng::Canvas& c) const {
    const float e = static_cast<float>(_escala);
    c.set_local_transform(eng::Transform2D::make({}, static_cast<float>(_giro), {e, e}));
    const Tira& t = G.tira("items");
    // Without the strip's texture a plain diamond is drawn, so the shot stays visible.
    if (!t.tex) {
        const eng::Vec2 rombo[4] = {{0, -6}, {6, 0}, {0, 6}, {-6, 0}};
        c.polygon(rombo, DIAMANTE_ITEM);
    } else {
        c.texture_region(t.tex, {float(-(t.fw / 2)), float(-(t.fh / 2)), float(t.fw), float(t.fh)},
                         {0, 0, float(t.fw), float(t.fh)}, _tinte);
    }
    c.reset_local_transform();
}

void Tiro::_estela_piedra(eng::Canvas& c) const {
    const float e = static_cast<float>(_escala);
    c.set_local_transform(eng::Transform2D::make({}, 0, {e, e}));
    // One sixtieth of a second of travel, backwards: at 300 px/s it is 5 px, so the lines are 20
    // px long at scale 1. The transform has no angle because vel already gives the direction.
    const eng::Vec2 b = -vel / 60.0f;
    c.line({0, 1}, b * 4 + eng::Vec2{0, 1}, SOMBRA_PIEDRA.with_alpha(0.35f));
    c.line({0, 0}, b * 4, LUZ_PIEDRA);
    // The farther ghost is drawn first, smaller and fainter, so the nearer one covers it where
    // they meet. Both are rounded to whole pixels before scaling.
    const eng::Vec2 p2{float(eng::round_half_away(2 * b.x)), float(eng::round_half_away(2 * b.y))};
    c.rect({p2.x - 1, p2.y - 1, 2, 2}, SOMBRA_PIEDRA.with_alpha(0.25f));
    c.rect({p2.x - 1, p2.y - 1, 1, 1}, NUCLEO_PIEDRA.with_alpha(0.5f));
    const eng::Vec2 p1{float(eng::round_half_away(b.x)), float(eng::round_half_away(b.y))};
    c.rect({p1.x - 1, p1.y - 1, 3, 3}, SOMBRA_PIEDRA.with_alpha(0.4f));
    c.rect({p1.x - 1, p1.y - 1, 2, 2}, NUCLEO_PIEDRA.with_alpha(0.75f));
    c.reset_local_transform();
}

void Tiro::_draw(eng::Canvas& c) {
    const int f = _cuadro();
    const std::array<eng::Color, 4> tonos = rampa(_color);
    const std::string_view d = dibujo;
    if (d == "fuego") {
        _pon_bola(c, bola(5.0, 9.0, 1.8, f, _color), {}, _ang);
    } else if (d == "brasa") {
        _pon_bola(c, bola(2.6, 5.0, 0.8, f, _color), {}, _ang);
        // The loose spark shows on frames 0 and 2, at 7 and 9 px behind, so it blinks as it drifts
        // away.
        if (f % 2 == 0) _punto(c, v(-7 - f, -2), tonos[2]);
    } else if (d == "lagrima") {
        _pon_bola(c, bola(3.6, 7.0, 0.0, 0, _color), {}, _ang);
        _punto(c, {1, -2}, eng::WHITE);
    } else if (d == "veneno") {
        _pon_bola(c, bola(3.4, 6.0, 1.5, f, _color), {}, _ang);
        _punto(c, v(-10 - (f % 2), 2), tonos[1]);
        _punto(c, {-13, -1}, tonos[0]);
    } else if (d == "onda") {
        _pon_bola(c, media_luna(14.0, 4.5, f, _color), {}, _ang);
    } else if (d == "cuchillo" || d == "daga") {
        // A negative cosine means flight to the left, where the picture needs the flip.
        _pon(c, pixeles(dibujo, ARTE(d)), {}, _ang, std::cos(_ang) < 0);
    } else if (d == "piedra") {
        _estela_piedra(c);
        _pon(c, pixeles(dibujo, ARTE(d)), {}, 0, false);
    } else if (d == "piedra_bendita") {
        _pon_bola(c, bola(3.0, 8.0, 1.0, f, _color), {}, _ang);
        _pon(c, pixeles(dibujo, ARTE(d)), {}, 0, false);
        _punto(c, v(-8 - f, -1 + (f % 2)), PUNTO_BENDITO);
    } else if (gira(d)) {
        _pon_giro(c);
        // The flame has a fixed angle, so it stays upright while the picture below it spins.
        if (d == "maraca") _pon_bola(c, bola(2.6, 6.0, 1.0, f, _color), {0, -5}, eng::PI / 2);
    } else if (d == "calavera") {
        _pon_bola(c, bola(8.5, 13.0, 2.4, f, _color), {}, _ang);
        // The skull keeps level and bobs one pixel up for two frames of the four, while the fire
        // behind it follows the flight.
        _pon(c, pixeles(dibujo, ARTE(d)), {0, f < 2 ? -1.0f : 0.0f}, 0, false);
    } else if (d == "copla") {
        _pon_bola(c, bola(3.0, 9.0, 1.4, f, _color), {}, _ang);
        _pon(c, pixeles(dibujo, ARTE(d), _color), {}, 0, false);
    } else if (d == "rueda") {
        // The wheel is not rotated: its two pictures alternate at each eighth turn of _giro.
        const int rf = static_cast<int>(eng::posmod(static_cast<int64_t>(std::floor(_giro / OCTAVO)), 2));
        _pon(c, rueda(rf), {}, 0, false);
        const eng::Vec2 llamas[3] = {{-7, -8}, {0, -11}, {7, -8}};
        // Adding i shifts the three flames by a frame from one another, so they do not flicker in
        // unison.
        for (int i = 0; i < 3; ++i) _pon_bola(c, bola(2.8, 7.0, 1.2, (f + i) % 4, _color), llamas[i], eng::PI / 2);
    } else {
        _pon_item(c);
    }
}
