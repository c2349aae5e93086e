// Lights and flames of the effects service. Both attach to any node and live and die with it.
//
// A light is a true point light plus a soft additive halo. Only TOPE_LUCES true lights are on at
// a time: every fourth frame the service picks them again by nearness to the middle of the
// view (lights already on keep a head start, an explosion's light a bigger one), and every
// other light shows its halo alone. A flame redraws a procedural flame of one-pixel rows
// twelve times a second, with a few rising embers, and stops while off screen.
#pragma once

#include <vector>

#include "engine/core/lights.h"
#include "engine/core/node2d.h"
#include "engine/math/color.h"

class Efectos;

// The halo of a light: the radial glow texture drawn additively, unshaded, behind the carrier.
class HaloLuz : public eng::Node2D {
public:
    HaloLuz();
    float lado = 0;  // side of the drawn square, px
    eng::Color color;
    void _draw(eng::Canvas& c) override;
};

class Luz : public eng::Node2D {
public:
    static constexpr int TOPE_LUCES = 8;
    static constexpr double VENTAJA_ENCENDIDA = 28.0;  // px a light already on is ahead by
    static constexpr double HALO = 0.46;               // halo reach over the light's reach
    static constexpr double HALO_ALFA = 0.3, HALO_ALFA_MAX = 0.6;
    static constexpr double PARPADEO = 0.07;

    Luz(Efectos* fx, double radio, eng::Color color, double energia);

    double radio = 80;
    double energia = 0.9;
    eng::Color tinte{1.0f, 0.8f, 0.5f};
    double parpadeo = PARPADEO;
    double vida = 0;
    double prioridad = 0;
    bool real() const { return real_; }

    // Applies `radio` and `tinte` to the true light and sets the brightness factor to 1.
    void actualizar();
    void fijar_real(bool v);

    // ---- read by tests ----
    const eng::PointLight2D* luz_real() const { return luz_; }
    const HaloLuz* halo() const { return halo_; }
    // The true light's reach in world pixels, as last applied.
    double alcance() const;
    double brillo() const { return brillo_; }

protected:
    void _enter_tree() override;
    void _exit_tree() override;
    void _process(double dt) override;

private:
    void _brillo(double k);

    eng::Handle<Efectos> fx_;
    eng::PointLight2D* luz_ = nullptr;
    HaloLuz* halo_ = nullptr;
    double fase_ = 0;
    double edad_ = 0;
    double brillo_ = 1;
    int lado_ = 0;  // side of the glow picture the true light is drawn with
    bool real_ = false;
    bool registrada_ = false;
};

class Llama : public eng::Node2D {
public:
    static constexpr double PASOS = 12.0;  // pictures a second
    static constexpr int TOPE_PAVESAS = 3;

    Llama(double escala, eng::Color color);

    double escala = 1;
    eng::Color tinte{1.0f, 0.7f, 0.2f};

    struct Pavesa {
        float x, y;
        double edad;
    };
    const std::vector<Pavesa>& pavesas() const { return pavesas_; }
    int paso_dibujado() const { return paso_; }
    // Rows of the flame at its present picture (at least 3).
    int filas() const;

protected:
    void _process(double dt) override;
    void _draw(eng::Canvas& c) override;

private:
    double edad_ = 0;
    double fase_ = 0;
    int paso_ = -1;
    std::vector<Pavesa> pavesas_;
};
