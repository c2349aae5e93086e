// Fx: the visual-effects service, one node named "Fx" directly under the tree's root, made
// before the root node of the game. One-call effects are drawn into the layer the level lends
// it as `mundo`; without it they do nothing.
//
// This is the interface with nothing drawn behind it yet: the effects are accepted and dropped,
// lights, flames, barriers and ceilings are not made (null), and vibrar still reaches G.
#pragma once

#include <string>

#include "engine/core/node2d.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"

class Efectos : public eng::Node {
public:
    Efectos() : eng::Node("Fx") {}

    // The level's effects layer while the level lives.
    eng::Handle<eng::Node> mundo;

    // ---- one-call effects ----
    virtual void golpe(eng::Vec2 /*pos*/, int /*dir*/ = 1, bool /*fuerte*/ = false) {}
    virtual void impacto(eng::Vec2 /*pos*/, int /*dir*/, const std::string& /*material*/, double /*fuerza*/ = 0,
                         eng::Color /*color*/ = eng::TRANSPARENT, int /*cantidad*/ = -1) {}
    virtual void sangre(eng::Vec2 /*pos*/, int /*dir*/, int /*cantidad*/ = 6,
                        eng::Color /*color*/ = eng::Color(0.62f, 0.08f, 0.1f)) {}
    virtual void astillas(eng::Vec2 /*pos*/, int /*dir*/, int /*n*/ = 5,
                          eng::Color /*color*/ = eng::Color(0.86f, 0.82f, 0.7f)) {}
    virtual void luz_anima(eng::Vec2 /*pos*/, int /*n*/ = 5) {}
    virtual void anima(eng::Vec2 /*pos*/, eng::Color /*color*/ = eng::Color(0.75f, 0.95f, 1.0f),
                       double /*escala*/ = 1.0) {}
    virtual void chispas(eng::Vec2 /*pos*/, eng::Color /*color*/, int /*n*/ = 6, double /*vel*/ = 120.0) {}
    virtual void polvo(eng::Vec2 /*pos*/, int /*n*/ = 4) {}
    virtual void humo(eng::Vec2 /*pos*/, int /*n*/ = 3) {}
    virtual void explosion(eng::Vec2 /*pos*/, double /*radio*/ = 24.0,
                           eng::Color /*color*/ = eng::Color(1.0f, 0.6f, 0.2f)) {}
    virtual void arco(eng::Vec2 /*pos*/, int /*dir*/, const std::string& /*tipo*/ = "h",
                      eng::Color /*color*/ = eng::WHITE) {}
    virtual void anillo(eng::Vec2 /*pos*/, double /*radio_final*/, double /*dur*/, eng::Color /*color*/) {}
    virtual void numero(eng::Vec2 /*pos*/, int /*valor*/, eng::Color /*color*/ = eng::WHITE) {}
    virtual void texto(eng::Vec2 /*pos*/, const std::string& /*txt*/, eng::Color /*color*/ = eng::WHITE) {}
    virtual void estela(eng::Node2D* /*spr*/, eng::Color /*color*/ = eng::Color(1, 1, 1, 0.5f),
                        double /*dur*/ = 0.25) {}
    virtual void destello(eng::Color /*color*/ = eng::WHITE, double /*dur*/ = 0.12) {}

    // ---- nodes handed back to the caller (null: not made) ----
    virtual eng::Node2D* luz(eng::Node* /*padre*/, double /*radio*/ = 80.0,
                             eng::Color /*color*/ = eng::Color(1.0f, 0.8f, 0.5f), double /*energia*/ = 0.9,
                             eng::Vec2 /*desfase*/ = {}) {
        return nullptr;
    }
    virtual eng::Node2D* llama(eng::Node* /*padre*/, eng::Vec2 /*desfase*/ = {}, double /*escala*/ = 1.0,
                               eng::Color /*color*/ = eng::Color(1.0f, 0.7f, 0.2f)) {
        return nullptr;
    }
    virtual eng::Node2D* barrera(eng::Vec2 /*pos_pies*/, double /*alto*/) { return nullptr; }
    virtual eng::Node2D* techo(eng::Vec2 /*pos_izq*/, double /*ancho*/) { return nullptr; }

    // Hands the pulse to G, which applies the player's setting and the minimum gap.
    virtual void vibrar(int ms);
};

// The live service under the tree's root, or null before it is made.
Efectos* Fx();
