// The two throwing enemies: the bone thrower, which keeps its distance and lobs bones on a
// timer, and the little devil, which hops, dodges and throws burning maracas. Each throw is
// announced for the class's `AVISO`, readable without an instance.
#pragma once

#include "actores/enemigo.h"
#include "engine/util/rng.h"

class Lanzahuesos : public Enemigo {
public:
    static constexpr double CERCA = 120, LEJOS = 200, VISTA = 260, VISTA_Y = 140;
    static constexpr double CADA = 2.2, AVISO = 0.4, LANZADO = 0.35;
    static constexpr int DANO_HUESO = 2;
    static constexpr double VUELO = 0.9, GRAV = 600, ALCANCE_X = 260;
    static constexpr double TRAS_GOLPE = 0.8;
    static constexpr eng::Color COLOR_CHISPA{0.7f, 0.66f, 0.56f};

    double timer = 1.2;
    eng::Rng azar;

    Lanzahuesos();
    void morir() override;

protected:
    void _config() override;
    void _ia(double dt) override;
    void _al_recibir(int dmg, int dir_golpe) override;

private:
    void _guardar_distancia();
    void _lanzar();
};

class Diablito : public Enemigo {
public:
    static constexpr double CADA_MARACA = 2.5, AVISO = 0.45, VISTA = 260, VISTA_Y = 140, CERCA = 56;
    static constexpr double ESQUIVA_CADA = 1.2, ESQUIVA_PROB = 0.4;
    static constexpr eng::Vec2 ESQUIVA{150, -230};
    static constexpr double ESQUIVA_INVUL = 0.18, ESQUIVA_MIN = 0.1;
    static constexpr double SALTA_TRAS = 0.28, SALTO_VY = -170, SALTO_X = 1.6;
    static constexpr double LANZA = 0.35, TRAS_GOLPE = 1.0;
    static constexpr double VUELO = 0.9, GRAV = 560, ALCANCE_X = 220, VY_MARACA = -260;

    double timer = 1.5;
    int saltos = 0;
    double enfriar = 0;
    bool atacaba = false;
    eng::Rng azar;

    Diablito();

protected:
    void _config() override;
    void _ia(double dt) override;
    void _al_recibir(int dmg, int dir_golpe) override;

private:
    bool _heroe_ataca() const;
    void _saltar();
    void _lanzar();
};
