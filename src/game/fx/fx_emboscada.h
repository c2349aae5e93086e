// What an ambush shows where the level blocks the way: a barrier of three sharpened stakes
// crowned with green spirit flames that shoots up from the floor, and a ceiling beam with
// hanging spikes. Both sink away on `hundir` and free themselves.
#pragma once

#include <vector>

#include "engine/core/node2d.h"
#include "engine/math/color.h"

namespace emboscada_fx {
inline constexpr double SUBIDA = 0.25;  // s to rise
inline constexpr double HUNDIDA = 0.4;  // s to sink
inline constexpr eng::Color ESTACA{0.1f, 0.07f, 0.08f};
inline constexpr eng::Color SOMBRA_ESTACA{0.2f, 0.13f, 0.13f};
inline constexpr eng::Color AMARRE{0.3f, 0.2f, 0.14f};
inline constexpr eng::Color VERDE{0.4f, 0.9f, 0.8f};
inline constexpr eng::Color NUCLEO{0.85f, 1.0f, 0.95f};
}  // namespace emboscada_fx

// Stands at the floor point and draws upward.
class Barrera : public eng::Node2D {
public:
    static constexpr int TOPE_MOTAS = 10;
    explicit Barrera(double alto = 170);
    double alto = 170;
    // Starts sinking (once); a node outside any tree is freed at once instead.
    void hundir();
    // 0 to 1: how far it has risen now.
    double subida() const;
    bool hundiendo() const { return hundir_t_ >= 0; }
    struct Mota {
        float x, y;
        double edad;
    };
    const std::vector<Mota>& motas() const { return motas_; }

protected:
    void _process(double dt) override;
    void _draw(eng::Canvas& c) override;

private:
    double t_ = 0;
    double hundir_t_ = -1;
    std::vector<Mota> motas_;
};

// Its position is the left end of the beam's centre line; it draws rightward and downward.
class Techo : public eng::Node2D {
public:
    explicit Techo(double ancho = 128);
    double ancho = 128;
    void hundir();
    // 0 to 1: how far the spikes are out now.
    double salida() const;
    bool hundiendo() const { return hundir_t_ >= 0; }
    // The x of every spike, left to right.
    std::vector<int> puas() const;

protected:
    void _process(double dt) override;
    void _draw(eng::Canvas& c) override;

private:
    double t_ = 0;
    double hundir_t_ = -1;
};
