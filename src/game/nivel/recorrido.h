// The level playing itself, for tests: the automatic route run (the hero teleported to the
// middle of each room when screenshots are wanted, then into its exit; beside the nearest enemy
// in an ambush and beside the boss in the arena, striking), the fight bot of the screen data
// `pelear` (input actions pressed to fight whatever is near) and the screenshots along the route.
//
// A piece of the level (component "nivel/recorrido"): the level calls it at fixed points of its
// physics step and its per-frame update (nivel_vecinos.h). Every way the route run can get stuck
// (a room without an exit, a fight that makes no progress) ends the process with exit code 1
// after its line, so an automatic run never hangs.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "engine/math/vec2.h"
#include "nivel/nivel_vecinos.h"

class Golpeable;
class Jugador;
class Mapa;

class Recorrido : public PiezaRecorrido {
public:
    // ---- the route run ----
    static constexpr double SALTO_MITAD = 1.0;        // s into the room: jump to its middle
    static constexpr double SALTO_SALIDA = 2.0;       // s into the room: jump into its exit
    static constexpr double SALIDA_TOPE = 10.0;       // s after the exit jump the room must be left
    static constexpr double JEFE_TOPE = 150.0;        // s of boss fight before the run gives up
    static constexpr double EMBOSCADA_TOPE = 150.0;   // s of one ambush before the run gives up
    static constexpr double OLEADA_LARGA = 20.0;      // s of a wave after which stragglers are struck down
    static constexpr int DANO_REZAGADO = 99;
    static constexpr float LADO_EXTRA = 6;            // px between the hero and the target's box
    static constexpr float BORDE_SALA = 24;           // px the hero stays inside the room
    static constexpr float EMB_SUBIDA = 64;           // px above the hero the ambush floor search starts
    static constexpr float EMB_ALCANCE = 320;         // px it reaches down

    // ---- route screenshots: room or fight timer at which each label is due ----
    static constexpr double FOTO_ENTRADA = 0.7;
    static constexpr double FOTO_MITAD = 1.6;
    static constexpr double FOTO_PELEA = 2.5;
    static constexpr double FOTO_PELEA2 = 8.0;
    static constexpr float FOTO_MITAD_CERCA = 24;     // px from the middle x outside a route run
    // A screenshot saves the frame drawn before the step that asks for it, and a headless run
    // draws only the frames something reads: a frame is drawn when a label comes due within
    // this many steps of the clock (at the present time scale, or 1 if that is slower).
    static constexpr int FOTO_PASOS_ANTES = 2;

    // ---- the fight bot ----
    static constexpr double BOT_VISTA = 260;          // px: farther targets are ignored
    static constexpr double BOT_MACHETE = 34;         // px in x: machete range
    static constexpr double BOT_LATIGO = 110;         // px in x: whip and sub-weapon range
    static constexpr double BOT_ENCIMA = 4;           // px in x: stand even when facing away
    static constexpr double BOT_PAUSA_MACHETE = 0.28;
    static constexpr double BOT_PAUSA_LATIGO = 0.4;
    static constexpr double BOT_CICLO_ARMAS = 3.0;    // s: whip for the first 2.2 s, then sub-weapon
    static constexpr double BOT_LATIGO_HASTA = 2.2;
    static constexpr double BOT_CICLO_PASO = 2.0;     // s: two steps toward a whip target per cycle
    static constexpr int BOT_PASOS = 2;
    static constexpr double BOT_CICLO_SALTO = 0.6;    // s: one jump step per cycle when stuck
    static constexpr double BOT_QUIETO = 0.2;         // px moved per step below which he is stuck
    static constexpr int PRIORIDAD_BOT = -100;        // its presses land before the actors move

    Recorrido();

    // ---- PiezaRecorrido ----
    void al_montar_sala() override;
    void bot(double dt) override;
    void paso(double dt) override;
    void capturas() override;
    void guardar_captura() override;
    bool sin_niveles(int jornada, const std::string& niveles) override;

    // The feet point of the room's middle, searched from the middle column outward, or nothing.
    static std::optional<eng::Vec2> punto_medio(const Mapa& m);

    // ---- read-outs (tests) ----
    int auto_paso() const { return _auto_paso; }
    const std::string& pendiente() const { return _pendiente; }
    const std::vector<std::string>& tomadas() const { return _tomadas; }
    // The actions the bot holds now.
    const std::set<std::string>& pulsadas() const { return _pulsadas; }

protected:
    void _physics_process(double dt) override;
    void _exit_tree() override;

private:
    void _pilotar_emboscada();
    void _pelear_jefe();
    bool _saltar_a_emboscada();
    void _junto_a(const Golpeable& objetivo, float x_min, float x_max, std::optional<float> y);
    void _terminar(const std::string& linea);
    std::string _clave(const std::string& etiqueta) const;
    void _pedir(const std::string& etiqueta);
    bool _tomada(const std::string& etiqueta) const { return _claves.count(_clave(etiqueta)) > 0; }
    // Whether the next physics step may ask for a screenshot: a superset of what capturas()
    // then asks, from the clocks and the states as they are before this frame's drawing.
    bool _captura_cerca() const;
    void _guardar_pendiente();
    void _aplicar_bot();

    // route
    int _auto_paso = 0;
    bool _mitad_hecha = false;
    bool _aviso_jefe = false;
    bool _en_emboscada = false;
    double _t_emboscada = 0;
    double _t_salida = 0;
    bool _terminado = false;
    std::set<std::string> _zonas_vistas;  // ambush ids the run has put the hero into

    // screenshots
    std::set<std::string> _claves;
    std::vector<std::string> _tomadas;
    std::string _pendiente;

    // fight bot: what it wants held, applied at the start of the next step
    double _bot_t = 0;
    double _bot_pausa = 0;
    float _bot_x_previa = 0;
    std::set<std::string> _deseo;
    bool _deseo_nuevo = false;
    std::set<std::string> _pulsadas;
};
