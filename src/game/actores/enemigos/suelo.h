// The five walking enemies: the skeleton swordsman, the dog, the caiman, the buried corpse and
// the snake. Each announces its attack with a warning state that sets `avisando` and lasts its
// `AVISO`; the automatic player reads these constants from the classes, without an instance.
#pragma once

#include "actores/enemigo.h"

class Esqueleto : public Enemigo {
public:
    static constexpr double VISTA = 170, VISTA_Y = 60;
    static constexpr double PIERDE = 255, PIERDE_Y = 110, PIERDE_T = 0.6;
    static constexpr double ALCANCE = 40, ALCANCE_Y = 44;
    static constexpr double AVISO = 0.35;
    static constexpr eng::Vec2 ZONA{36, 40};
    static constexpr int DANO_TAJO = 3;
    static constexpr double TAJO_DURA = 0.3, TAJO_HIERE = 0.16, TAJO_FRENA = 0.14;
    static constexpr double ESTOCADA = 130, ESTOCADA_DESDE = 30;
    static constexpr double RECUPERA_MIN = 0.45;
    static constexpr double BAJA_TRAS = 24;  // px below: an ambush skeleton walks off the ledge
    static constexpr eng::Color COLOR_ARCO{0.95f, 0.92f, 0.8f};

    int tajos = 0;
    bool tajo_acerto = false;

protected:
    void _config() override;
    void _ia(double dt) override;
    void _al_recibir(int dmg, int dir_golpe) override;
};

class Perro : public Enemigo {
public:
    static constexpr double CORRE = 150, SALTA_A = 90, VISTA = 260, VISTA_Y = 90;
    static constexpr double PIERDE = 390, PIERDE_Y = 140, PIERDE_T = 0.8;
    static constexpr double AVISO = 0.35;
    static constexpr eng::Vec2 SALTO{190, -260};
    static constexpr double SONDA_ADELANTE = 100, SONDA_ARRIBA = 30, SONDA_ABAJO = 34;
    static constexpr double DERRAPE = 420, DERRAPA_DURA = 0.4, SALTO_MAX = 2.0;

protected:
    void _config() override;
    void _ia(double dt) override;
};

class Caiman : public Enemigo {
public:
    static constexpr double ALCANCE = 100, ALCANCE_Y = 40;
    static constexpr double AVISO = 0.4;
    static constexpr double VEL_EMBISTE = 220, DURA_EMBISTE = 0.5;
    static constexpr int DANO_EMBISTE = 4;
    static constexpr double DESCANSA = 0.8;

protected:
    void _config() override;
    void _ia(double dt) override;
};

// No `AVISO`: its tell is the rise, which lasts `EMERGE`.
class Cadaver : public Enemigo {
public:
    static constexpr double DESPIERTA = 140, DESPIERTA_Y = 90;
    static constexpr double EMERGE = 0.7;
    static constexpr float ESCALA_ENTERRADO = 0.2f;

protected:
    void _config() override;
    void _preparado() override;
    void _ia(double dt) override;
};

class Culebra : public Enemigo {
public:
    static constexpr double VISTA = 130, VISTA_Y = 60, MUERDE = 40;
    static constexpr double AVISO = 0.5;
    static constexpr int DANO_MORDISCO = 2;
    static constexpr eng::Vec2 ZONA_MORDISCO{28, 18};
    static constexpr double ENFRIA = 0.9, ENFRIA_GOLPE = 0.5;

    double enfriar = 0;
    bool mordisco_acerto = false;
    bool morder = false;

protected:
    void _config() override;
    void _ia(double dt) override;
    void _al_recibir(int dmg, int dir_golpe) override;

private:
    void _escupir();
    void _fin_ataque();
};
