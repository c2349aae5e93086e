// What the hero asks of the level he plays in. The level implements it; every operation has a
// body that does nothing (or answers "nothing"), so a level that lacks one, or no level at all,
// leaves the hero moving and fighting without that service.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "engine/core/node.h"
#include "engine/core/node2d.h"
#include "engine/math/vec2.h"
#include "engine/util/json.h"

class Mapa;

// The things one attack has already hit. The attacker owns it and hands it to every `golpear`
// of that attack; the level appends what it hurts or breaks and skips what is already in it.
using ListaGolpes = std::vector<eng::Handle<eng::Node>>;

class MundoJugador {
public:
    virtual ~MundoJugador() = default;

    // Hit-stop: while true every actor skips its step (the hero only buffers his presses).
    virtual bool congelado() const { return false; }
    // Camera shake, amplitude in pixels, duration in seconds.
    virtual void sacudir(double /*fuerza*/ = 3.0, double /*dur*/ = 0.15) {}
    // The hero's side hits: gives the number of things hit.
    virtual int golpear(eng::Rect2 /*rect*/, int /*dmg*/, int /*dir*/, ListaGolpes& /*ya*/,
                        const std::string& /*origen*/ = "machete") {
        return 0;
    }
    // The song attack from a point: strikes every enemy on screen.
    virtual void copla_desatada(eng::Vec2 /*pos*/) {}
    // Each weapon use: "machete", "latigo", "quite", "jalon", "brinco".
    virtual void arma_usada(const std::string& /*origen*/, bool /*acerto*/) {}
    // The least health a hit may leave; 0 when the level protects nothing.
    virtual int vida_minima() const { return 0; }
    // The hero's health reached 0: the level runs its death sequence.
    virtual void jugador_murio() {}
    // The room's tile map, or null.
    virtual Mapa* mapa() const { return nullptr; }
    // The song meter, when a whip strike's hit did not already fill it.
    virtual void sumar_copla(double /*n*/) {}
    // The centres of the room's ring cells; nothing when the level keeps no list (the hero
    // then looks for the group "argolla").
    virtual std::optional<std::vector<eng::Vec2>> argollas_sala() const { return std::nullopt; }
    // The level's state ("jugando", "jefe", ...); nothing counts as in play.
    virtual std::optional<std::string> estado_juego() const { return std::nullopt; }
    // Projectiles and hazards. Without the projectile component the hero throws nothing.
    virtual bool puede_disparar() { return false; }
    virtual eng::Node2D* disparar(const eng::Json& /*c*/) { return nullptr; }
    virtual eng::Node2D* peligro(const eng::Json& /*c*/) { return nullptr; }
    // Whether a point is inside the camera's view widened by a margin; true without a camera.
    virtual bool en_pantalla(eng::Vec2 /*p*/, double /*margen*/ = 48.0) const { return true; }
    // A notice on the overlay, when there is one.
    virtual void aviso(const std::string& /*texto*/, double /*dur*/) {}
};
