// What the level asks of the actors it creates by component name, and those names.
//
// The level makes enemies, bosses, projectiles, hazards and world objects through the registry
// of components (pantallas.h): a component that is not built is a lookup that fails, and the
// level leaves its feature out. Each created node is then told what it is through the small
// interfaces below (a dynamic_cast): the level hands over `nivel` and the extra properties
// before the node enters the tree, and later hits, asks and starts it through them.
//
// Enemies and bosses reach the level back through `nivel` (a Nivel, nivel/nivel.h).
#pragma once

#include <memory>
#include <optional>
#include <source_location>
#include <string>

#include "engine/core/node.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/util/json.h"

// ---- component names ----
namespace comp {
inline constexpr const char* HUD = "nivel/hud";
inline constexpr const char* FONDO = "nivel/fondo";
inline constexpr const char* OBJETOS = "actores/objetos";
inline constexpr const char* TIRO = "actores/tiro";
inline constexpr const char* PELIGRO = "actores/peligro";
// The two bases register themselves (any factory) so that their presence can be asked.
inline constexpr const char* ENEMIGO = "actores/enemigo";
inline constexpr const char* JEFE = "actores/jefe";
inline constexpr const char* RELATO = "pantallas/relato";
// One component per enemy type and per boss: these prefixes followed by the plain name.
inline constexpr const char* ENEMIGOS = "actores/enemigos/";
inline constexpr const char* JEFES = "actores/jefes/";
// The level's own pieces written apart (ambushes, narrations and opening, route run).
inline constexpr const char* EMBOSCADAS = "nivel/emboscadas";
inline constexpr const char* RELATOS = "nivel/relatos";
inline constexpr const char* RECORRIDO = "nivel/recorrido";
}  // namespace comp

// Everything the level creates and hands itself to before the node enters the tree.
class ActorNivel {
public:
    virtual ~ActorNivel() = default;
    eng::Handle<eng::Node> nivel;
};

// A projectile or a hazard: the level sets `nivel` and its configuration `c` (keys merged by
// the component over its own defaults) before it enters the projectiles layer.
class ActorConfigurado : public ActorNivel {
public:
    eng::Json c = eng::Json::object();
};

// A target of the hero's side, found in the group "enemigo": every enemy and every boss.
class Golpeable {
public:
    virtual ~Golpeable() = default;
    virtual eng::Rect2 caja() const = 0;
    virtual eng::Vec2 centro() const { return caja().center(); }
    // One hit; true when it counted (false while dead, invulnerable, entering, immune...).
    virtual bool recibir(int dmg, int dir, const std::string& origen) = 0;
    virtual bool vivo() const = 0;
    // Material of the impact effect ("carne", "hueso", "anima", "fuego", "madera").
    virtual std::string materia() const { return "carne"; }
    virtual std::optional<eng::Color> color_sangre() const { return std::nullopt; }
};

// An enemy: the level sets `nivel`, its position (a feet point) and the extra properties
// before it enters the actors layer; it joins "enemigo" on entering the tree.
class EnemigoNivel : public Golpeable, public ActorNivel {
public:
    // ---- properties the level may set at creation ----
    double entrada = 0.0;            // seconds of entrance, untouchable meanwhile
    std::string botin;               // pick-up dropped at death; "nada" for none, empty: random
    bool sale_ya = false;            // comes out and chases at once
    double espera_primer_golpe = 0;  // "esqueleto": extra wait before its first slash
    double entre_golpes = 0;         // "esqueleto": recovery between slashes (0: its own)
    bool avisando = false;           // showing its attack warning
    // ---- what the hero's whip writes: stun, weight, and the horizontal velocity ----
    double aturdido = 0;             // s of stun left; no behaviour runs while above 0
    double peso = 1.0;               // factor of knock-back and stun (0 = neither)
    eng::Vec2 velocity;              // px/s; the horizontal part may be written from outside

    virtual std::string tipo() const = 0;
    virtual bool vuela() const { return false; }
    virtual std::string estado() const { return {}; }
    // Switches the behaviour state and clears `avisando`.
    virtual void cambiar(const std::string& /*estado*/) { avisando = false; }
    // Sets a property by name from the level's `extra` record; false for an unknown name.
    virtual bool poner(const std::string& clave, const eng::Json& valor);
};

// A boss: the level sets `nivel`, `arena`, `suelo_y` and its position before it enters the
// actors layer; it waits invulnerable for empezar().
class JefeNivel : public Golpeable, public ActorNivel {
public:
    eng::Rect2 arena;   // free cells around the boss mark, down to the floor
    double suelo_y = 0;

    virtual std::string nombre() const { return {}; }  // empty: the day text's `jefe`
    virtual int fase() const { return 1; }
    // What the boss's defeat shows, in world space: its box joined with what its final gesture
    // draws around it. The level's close-up keeps it in view.
    virtual eng::Rect2 encuadre() const { return caja(); }
    virtual int hp() const { return 0; }
    virtual int sangre_por_golpe() const { return 12; }
    virtual void rugir() {}
    virtual void cuadro(int /*i*/) {}
    virtual void merced(int /*muertes*/) {}
    virtual void empezar() {}
    virtual int ajustar_dano(int dmg) { return dmg; }
    // After the level has offered the hero a hit during the fight: the damage asked for,
    // whether it landed, where the level asked (`aqui`) and who asked the level (`donde`).
    virtual void anotar_dano(int /*dmg*/, bool /*herido*/, const std::source_location& /*aqui*/,
                             const std::source_location& /*donde*/) {}
};

// The world-objects factory: one instance made from the component "actores/objetos", asked
// for every object of a room. An unknown type gives an inert node; null is never added.
class FabricaObjetos {
public:
    virtual ~FabricaObjetos() = default;
    virtual std::unique_ptr<eng::Node> crear(const std::string& tipo, eng::Node* nivel, eng::Vec2 pos,
                                             const eng::Json& datos) = 0;
};
