// What the level asks of its optional neighbours: the overlay, the room background, the touch
// controls, and the three pieces of the level written in files of their own (ambushes,
// narrations with the opening tutorial and the lessons, the automatic route run).
//
// Every operation has a body that does nothing (or answers "nothing"), so a neighbour
// implements only what it offers and the level calls everything unconditionally. A missing
// component leaves the level without that neighbour at all (its pointer is null).
#pragma once

#include <functional>
#include <string>

#include "actores/componentes_actor.h"
#include "engine/core/node.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/util/json.h"
#include "nucleo/jornadas.h"

class Nivel;

// The in-level overlay, built from "nivel/hud": a canvas layer that implements this. Its
// `nivel` is set before it enters the tree.
class HudNivel : public ActorNivel {
public:
    // What the automatic player reads of the dialogue on screen: the open block ({} when none)
    // with its `id` and its `lineas` (each with `quien`, `texto`, `voz`); the index of the line
    // shown (-1 before the first); and, for a voiced line, the seconds left of its clip + 0.4,
    // counting down to 0 or just below (0 for a line without voice).
    eng::Json _dlg_bloque = eng::Json::object();
    int _dlg_i = -1;
    double _dlg_voz_t = 0.0;

    virtual void aviso(const std::string& /*texto*/, double /*dur*/) {}
    virtual void barras_cine(bool /*activas*/) {}
    virtual void jefe_barra(const std::string& /*nombre*/, int /*hp*/, int /*maximo*/) {}
    virtual void jefe_ocultar() {}
    // Shows the boss's title card; the level waits while tarjeta_abierta() answers true.
    virtual void tarjeta_jefe(const std::string& /*nombre*/, const std::string& /*epigrafe*/) {}
    virtual bool tarjeta_abierta() const { return false; }
    // Dialogues: `lineas` is a list of texts or {quien, texto, voz}; `al_terminar` is called
    // once when the block closes. Without dialogues the level goes on at once.
    virtual bool tiene_dialogos() const { return false; }
    virtual void dialogo(const eng::Json& /*lineas*/, std::function<void()> /*al_terminar*/) {}
    // True while a dialogue block is on screen or waiting.
    virtual bool hay_dialogo() const { return false; }
    // A narration of the room; `dur` 0 lasts as its voice clip (or its text) does.
    virtual void narrar(const std::string& /*texto*/, const std::string& /*voz*/, double /*dur*/ = 0.0) {}
    virtual void emboscada(const std::string& /*estado*/, int /*oleada*/, int /*total*/) {}
    virtual void vineta_dano(double /*fuerza*/) {}
    // The screen flash: when tiene_destello() is true the effects service hands every flash
    // (colour, its alpha the strength; seconds of fade) to the overlay instead of drawing its own.
    virtual bool tiene_destello() const { return false; }
    virtual void destello(eng::Color /*color*/, double /*dur*/) {}
    // Its own pause menu: when tiene_pausa() is true the level leaves the action "pausa" to it.
    virtual bool tiene_pausa() const { return false; }
    virtual void pausa(bool /*abrir*/) {}
    virtual bool pausa_abierta() const { return false; }
};

// How the level configures the room background.
struct ConfigFondo {
    Jornada fila;         // the day's campaign row (`ambiente` already changed on the moonless night)
    bool noche = false;   // the moonless night of day 1
    eng::Vec2 tam;        // the map's size in pixels
    bool oscuro = false;  // a dark room
};

// The room background, built from "nivel/fondo": a 2D node that implements this.
class FondoNivel : public ActorNivel {
public:
    virtual void configurar(const ConfigFondo& /*cfg*/) {}
    // Lightning: a far one only lights the sky; a near one also thunders and shakes.
    virtual void relampago(bool /*cercano*/ = false) {}
    // A figure on the hill of the background: strip, scale, offset in px, seconds shown.
    virtual void aparicion_loma(const std::string& /*tira*/, double /*escala*/, double /*dx*/, double /*dur*/ = 0.12,
                                double /*alto*/ = 0.0) {}
    // Boss glimpses; tiene_aparicion() says whether the background draws them.
    virtual bool tiene_aparicion() const { return false; }
    virtual void aparicion(const std::string& /*tira*/, int /*cuadro*/, double /*dur*/, int /*dir*/) {}
    // Cross-fades the far image to "bg/<nombre>_lejos.png" over `dur` seconds (the last boss's
    // change of form); nothing changes when that image is missing.
    virtual void cambiar_lejos(const std::string& /*nombre*/, double /*dur*/) {}
};

// The touch controls as the level uses them (the root node's `tactil`, shown through ConMostrar).
class TactilNivel {
public:
    virtual ~TactilNivel() = default;
    virtual void contexto(bool /*soga*/, bool /*copla*/) {}
    virtual void resaltar(const std::string& /*accion*/, bool /*activo*/) {}
};

// A piece of the level written apart: a node made from its component and added as a child of
// the level when the level is made, so it lives as long as the level and may own coroutines.
class PiezaNivel : public eng::Node {
public:
    using eng::Node::Node;
    Nivel* nivel() const;
};

// Ambushes ("nivel/emboscadas").
class PiezaEmboscadas : public PiezaNivel {
public:
    using PiezaNivel::PiezaNivel;
    // Room build: reads the room's `emboscada` attribute and preloads the wave components.
    virtual void leer_sala() {}
    // Room clearing: an active ambush turns the tension off and is dropped without a win.
    virtual void limpiar() {}
    virtual bool activa() const { return false; }
    // Every physics step in "jugando": trigger a waiting zone, or advance the active one.
    virtual void paso(double /*dt*/) {}
    // The hero died: the active zone returns to waiting, its barriers sink.
    virtual void cerrar_sin_ganar() {}
    // The camera's framing point while active, given the camera's present height.
    virtual eng::Vec2 centro(float cam_y) const { return {0, cam_y}; }
    // The active record as the automatic player reads it (`e`, `vivos` as node ids), or {}.
    virtual eng::Json registro() const { return eng::Json::object(); }
    // Every zone of the room (`c0`, `c1`, `f0`, `f1`, `id`, `estado`, `oleadas`), in order.
    virtual eng::Json zonas() const { return eng::Json::array(); }
};

// Narrations, the opening tutorial and the lessons ("nivel/relatos").
class PiezaRelatos : public PiezaNivel {
public:
    using PiezaNivel::PiezaNivel;
    // Room build step 9: the opening's protection (after the enemies are made).
    virtual void proteger() {}
    // Room build step 12: the room's narrations, the opening notices, the ring-pull tracking.
    virtual void leer_sala() {}
    // Room build step 13: the one-time news notices.
    virtual void avisar_novedades() {}
    // Room build step 14 in the opening's first room: the scare, which starts the music.
    // True when it took the music over.
    virtual bool susto() { return false; }
    // Every physics step in "jugando": narrations, opening notices, ring-pull notices.
    virtual void paso(double /*dt*/) {}
    virtual int vida_minima() const { return 0; }
    virtual void leccion(const std::string& /*tipo*/) {}
    virtual void arma_usada(const std::string& /*origen*/) {}
    virtual void terminar_leccion() {}
    virtual void narrar_relato(const std::string& /*nombre*/) {}
    // An ambush triggered: the opening's protection ends.
    virtual void quitar_amparo() {}
    // The first room's ambush was won in the opening: the closing blow.
    virtual void golpe_de_cierre() {}
    // The level leaves the tree: every lit button off.
    virtual void al_salir() {}
};

// The automatic route run, the fight bot and the route screenshots ("nivel/recorrido").
class PiezaRecorrido : public PiezaNivel {
public:
    using PiezaNivel::PiezaNivel;
    // Room build step 11: the route step and the boss warning restart.
    virtual void al_montar_sala() {}
    // Physics step 2, in "jugando" and "jefe", with the screen data `pelear`.
    virtual void bot(double /*dt*/) {}
    // Physics step 5, in an automatic route run.
    virtual void paso(double /*dt*/) {}
    // Physics step 6: requests the route screenshots that are due.
    virtual void capturas() {}
    // Per-frame update, before `tic`: saves a pending screenshot (the picture of the frame
    // drawn before the step that asked for it), and asks for this frame's drawing when the next
    // step may ask for one.
    virtual void guardar_captura() {}
    // A day without rooms in an automatic route run: true when it ended the run.
    virtual bool sin_niveles(int /*jornada*/, const std::string& /*niveles*/) { return false; }
};
