// The headless rider, boss of day 1 (and of the test room): a horseman who fights from the
// saddle. Slash after a trot up to the hero, gallop from wall to wall followed by panting, and a
// burning skull thrown in a homing arc. His body hurts only while trotting toward a slash or
// galloping. Phase 2: two gallops with fire pillars left behind, two skulls, shorter rests.
//
// As the first boss he teaches the dash: before any day is won, the first gallop that comes at a
// grounded hero asks the level for its dash lesson. His gesture cuts frame 0 of his strip into
// horse, rider and head: the rider gets down, his head returns to his neck in a flash, he pales.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "actores/jefe.h"

// The cut of the gesture, as fractions of the frame's width (x) and height (y); they are fitted
// to the rider's strip (tools/arte/sprites/jefe_jinete.txt).
struct CorteJinete {
    double x0 = 0.333, x1 = 0.704, y0 = 0.17, y1 = 0.752;  // the window
    double y_torso = 0.488, x_torso = 0.617;                // the rider's body
    double y_alto = 0.364;                                  // everything above this
    double x_cabeza = 0.574;                                // head: right of this, above y_alto
    double y_jinete = 0.605;                                // lower taken pixels are dropped
    double x_pierna1 = 0.426, x_pierna2 = 0.481, ancho_pierna = 0.031, y_pierna = 0.574;
};

class Jinete : public Jefe {
public:
    static constexpr double VEL_GALOPE = 300;        // px/s
    static constexpr double VEL_PRIMERA = 0.7;       // first gallop of the fight, x VEL_GALOPE
    static constexpr double AVISO_EMBESTIDA = 1.0;   // s, phase 1
    static constexpr double AVISO_EMBESTIDA_2 = 0.8; // s, phase 2
    static constexpr double CANSADO = 1.5;           // s of panting after the gallops
    static constexpr double SIN_CONTACTO_LLEGADA = 0.4;
    static constexpr int DANO = 2;                   // slash, skull and fire pillars
    static constexpr double CALAVERA_GIRA = 1.2;     // rad/s
    static constexpr double RASTRO_RESPETA = 80;     // px: no pillar this close to the hero
    static constexpr double DIST_LECCION = 170;      // px: reach of the dash lesson
    static constexpr double VEL_TROTE = 220;         // px/s
    // Recoveries after each attack, by phase.
    static constexpr double RECUPERA_1 = 0.8, RECUPERA_2 = 0.45;
    static constexpr double ESPERA_INICIAL = 0.5;

    static constexpr CorteJinete CORTE{};

    // The three pieces of a frame: horse, rider, head (each the frame's size, RGBA).
    struct Piezas {
        eng::Image caballo, jinete, cabeza;
    };
    static std::optional<Piezas> partir(const eng::Image& cuadro, const CorteJinete& c = CORTE);

    // ---- state (the automatic player reads _embistiendo) ----
    bool _embistiendo = false;
    bool _al_paso = false;
    double _x_rastro = 0;
    double _reloj_estela = 0, _reloj_polvo = 0, _reloj_cascos = 0, _reloj_cuello = 0;
    double _sin_contacto = 0;
    bool _leccion_dada = false;
    int _embestidas = 0;
    double _cansado = 0;

protected:
    void _config() override;
    Sec _rutina() override { return rutina_por_turnos(ESPERA_INICIAL); }
    const std::vector<std::string>& orden(int fase) const override;
    Sec atacar(const std::string& ataque) override;
    Sec recuperar() override;
    void _al_cambiar_fase(int n) override;
    void _cada_cuadro(double dt) override;
    Sec _gesto_final() override;

    Sec _tajo();
    Sec _embestida();
    Sec _resoplar();
    Sec _cabeza();
    void _mirar_leccion();
    void _rastro_de_fuego();
    Sec _gesto_sin_arte();
    Sec _arco_pieza(eng::Node2D* a, eng::Node2D* con, eng::Vec2 hasta, double altura, double dur);
    eng::Vec2 _tam_cuadro() const;
};
