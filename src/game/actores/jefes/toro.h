// The bull Juan Machete whistles for: not an enemy (no group, no health, never hit), a plain
// node beside him in the actors layer.
//
// A charging bull warns at the edge it enters from (red blink, dust, a rumble), then runs
// straight across the arena floor and out past the far edge, hurting the hero it touches. It
// leaves in a puff of smoke as soon as its boss is gone or no longer alive. The lying bull of
// his death gesture only rests there until the room is rebuilt.
#pragma once

#include <string>

#include "engine/core/node2d.h"
#include "engine/math/vec2.h"

class Anim;
class Jefe;

class Toro : public eng::Node2D {
public:
    static constexpr eng::Vec2 TAM{90, 56};
    static constexpr double VEL = 320;    // px/s of the charge
    static constexpr int DANO = 3;
    static constexpr double AVISO = 0.6;  // s at the entry edge before the charge
    static constexpr double RETUMBO_EN = 0.2;
    static constexpr double POLVO_AVISO = 0.18, POLVO_CARGA = 0.1;
    static constexpr double ENTRA = 49;   // px inside the arena edge: half its width and 4
    static constexpr double SALE = 90;    // px past the far edge where it is gone

    // ---- set by the creator before it enters the tree ----
    eng::Handle<eng::Node> nivel;
    eng::Handle<eng::Node> jefe;  // the boss that called it (charging bull only)
    eng::Rect2 arena;
    double suelo_y = 0;
    bool desde_izquierda = true;
    bool echado = false;
    int dir = 1;

    // ---- read by the automatic player through Juan Machete's `_toro` ----
    Anim* spr = nullptr;
    std::string _estado = "aviso";  // "echado", "aviso" or "carga"
    double _t = 0;
    double _x_fin = 0;
    double _polvo = 0;
    bool _retumbo = false;
    int _lado_j = 0;

    Toro() : eng::Node2D("toro") {}
    eng::Rect2 caja() const;

protected:
    void _enter_tree() override;
    void _physics_process(double dt) override;

private:
    void _irse();
    void _paso_aviso(double dt);
    void _paso_carga(double dt);
    void _mirar_paso();
    bool _se_fue = false;
};
