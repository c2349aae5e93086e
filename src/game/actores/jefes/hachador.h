// El Hachador Perdido, the boss of day 3: a woodcutter on foot who hurts on contact. He walks
// up to the hero and brings his axe down, leaps onto him with a crush that sends a shockwave
// both ways, and throws spinning axes that land short of the hero, on him and beyond him. In
// phase 2 he also fells trees: three marked spots, one under the hero, struck in turn by logs.
// He dies driving his axe into the ground and making the sign of the cross.
#pragma once

#include <array>
#include <optional>

#include "actores/jefe.h"
#include "engine/render/image.h"

// A shadow on the floor that widens and darkens as a log nears; it removes itself.
class Sombra : public eng::Node2D {
public:
    explicit Sombra(double dur) : eng::Node2D("sombra"), dur(dur) {}
    double dur;
    double edad = 0;
    // The half-width at this age: 8 px, growing to 22 when the log lands.
    double medio_ancho() const;

protected:
    void _process(double dt) override;
    void _draw(eng::Canvas& c) override;
};

// The sign of the cross traced by a pale hand: the upright in the first half of `k`, the
// crossbar in the second.
class Cruz : public eng::Node2D {
public:
    Cruz() : eng::Node2D("cruz") {}
    eng::Vec2 frente, pecho;  // forehead and chest, from the node's origin
    double hombro = 0;        // half the crossbar
    double k = 0;             // progress 0..1
    // Where the hand is at this progress.
    eng::Vec2 mano() const;

protected:
    void _draw(eng::Canvas& c) override;
};

// The axe left standing in the ground, drawn in code: handle slanting up and back, blood on
// the blade. Its origin is the blade's foot on the floor; it faces right.
class HachaClavada : public eng::Node2D {
public:
    HachaClavada() : eng::Node2D("hacha_clavada") {}

protected:
    void _draw(eng::Canvas& c) override;
};

class Hachador : public Jefe {
public:
    static constexpr double VEL_PASO = 95;     // px/s toward the axe blow, phase 1
    static constexpr double VEL_PASO_2 = 125;  // the same, phase 2
    static constexpr double GRAV_HACHA = 520;  // px/s² of the thrown axes
    static constexpr eng::Color COLOR_MADERA{0.62f, 0.42f, 0.22f};
    static constexpr double SALIDA_HACHA = 26; // px ahead of his x the thrown axes leave from
    static constexpr double ALTO_TRONCO = 220; // px, at most the arena's height
    static constexpr double CAIDA_TRONCO = 1100;  // px/s

    // Where frame 0 of the strip holds the axe, as fractions of the frame: the head in the
    // top-left corner up to (HACHA_HASTA_X, HACHA_HASTA_Y), blood on it up to SANGRE_HASTA_X,
    // the handle along the segment MANGO_A - MANGO_B (behind his shoulder, down to his hand).
    static constexpr double HACHA_HASTA_X = 0.43, HACHA_HASTA_Y = 0.31, SANGRE_HASTA_X = 0.5;
    static constexpr eng::Vec2 MANGO_A{0.36f, 0.135f}, MANGO_B{0.625f, 0.596f};
    static constexpr double MANGO_RADIO = 2.7;  // px from the handle's segment

    // The three distances of the thrown axes from his x (short of the hero, on him, beyond him)
    // for a hero dx px away.
    static std::array<double, 3> distancias_hachas(double dx);
    // Launch velocity of axe i toward a spot d px from his x, facing `dir`: it leaves 26 px ahead
    // of him and comes down to the hero's centre height there.
    static eng::Vec2 vel_hacha(double d, int i, int dir);
    // Flight time of axe i.
    static double vuelo_hacha(int i) { return 0.85 + 0.12 * i; }
    // The log columns for the hero at x_heroe in the arena from izq to der: the first under him,
    // then 96 px to its left and to its right, each held 30 px inside the walls; one that does
    // not fit goes 48 px on the other side of the first instead.
    static std::array<double, 3> columnas_troncos(double x_heroe, double izq, double der);
    // Frame 0 without the axe: the region of the strip image with the raised head, its blood and
    // the handle made transparent. Nothing when the region is empty, not inside the image, or
    // holds no picture.
    static std::optional<eng::Image> sin_hacha(const eng::Image& tira, eng::IRect region);

protected:
    void _config() override;
    const std::vector<std::string>& orden(int fase) const override;
    Sec _rutina() override;
    Sec atacar(const std::string& ataque) override;
    Sec recuperar() override;
    void _al_cambiar_fase(int n) override;
    Sec _gesto_final() override;

private:
    Sec _hachazo();
    Sec _salto();
    Sec _hachas();
    Sec _troncos();
    void _tronco(double x, double alto);
    eng::Vec2 _tam_cuadro() const;
};
