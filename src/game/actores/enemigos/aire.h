// The four flying enemies: the wandering soul, the bat, the evil light and the vulture. They
// ignore gravity and terrain, have their origin at the centre of their box and fade in during a
// spawn-in. Each warning lasts the class's `AVISO`, readable without an instance.
#pragma once

#include "actores/enemigo.h"

class Anima : public Enemigo {
public:
    static constexpr double RAPIDEZ = 50, AVISO = 0.4, INMUNE = 1.0, EMBISTE = 120;
    static constexpr double CERCA = 60, ACERCA_MIN = 1.2, VAIVEN = 45, EMBISTE_DURA = 0.6;
    static constexpr eng::Color COLOR_LUZ{0.6f, 0.75f, 1.0f};
    static constexpr eng::Color COLOR_ALMA{0.8f, 0.93f, 1.0f};
    static constexpr float OPACIDAD = 0.85f, OPACIDAD_INMUNE = 0.3f;

    double fase = 0;  // weaving phase

    Anima();

protected:
    void _config() override;
    void _preparado() override;
    void _ia(double dt) override;
    void _al_recibir(int dmg, int dir_golpe) override;
    void _al_morir() override;
};

class Murcielago : public Enemigo {
public:
    static constexpr double DESPIERTA = 140, AVISO = 0.35, RAPIDEZ = 120, ONDA = 26;
    static constexpr double TECHO_MAX = 480, SUELO_BUSCA = 110, SOBRE_SUELO = 96;
    static constexpr double FUERA_T = 1.5, FUERA_MARGEN = 96, VUELO_MAX = 8;

    bool sin_techo = false;
    eng::Vec2 rumbo;
    double x0 = 0, base_y = 0, meta_y = 0;

protected:
    void _config() override;
    void _preparado() override;
    void _ia(double dt) override;

private:
    void _colgar();
};

class Luzmala : public Enemigo {
public:
    static constexpr double RADIO = 40, CADA = 3.0, AVISO = 0.5;
    static constexpr eng::Color COLOR_LLAMA{0.55f, 0.9f, 1.0f};
    static constexpr double GIRO = 1.8, VISTA = 300, VISTA_Y = 220;

    eng::Vec2 centro_orbita;
    double angulo = 0;
    double timer = 1.5;
    eng::Handle<eng::Node2D> llama;
    eng::Handle<eng::Node2D> luz;

protected:
    void _config() override;
    void _preparado() override;
    void _ia(double dt) override;
    void _al_morir() override;
    void _draw(eng::Canvas& c) override;
};

class Zamuro : public Enemigo {
public:
    static constexpr double ALTURA = 120, RADIO = 70, VENTANA = 40, AVISO = 0.35, VEL_PICADA = 290;
    static constexpr double BAJO_MIN = 60, BAJO_MAX = 190;

    double angulo = 0;
    double descanso = 1.0;
    double meta_y = 0;
    eng::Vec2 vel_picada;

    Zamuro();

protected:
    void _config() override;
    void _ia(double dt) override;
    void _al_recibir(int dmg, int dir_golpe) override;

private:
    void _mirar_vuelo();
};
