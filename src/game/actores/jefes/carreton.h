// The boss of day 4, El Carretón de la Trinidad: a wide phantom cart on the arena floor with a
// green lantern. It charges from wall to wall dropping wandering souls behind it, throws
// burning wheels that roll along the floor, and raises its lantern to loose three homing
// flames. At its fall it breaks apart: the box drops and the two wheels roll away and lie flat.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "actores/jefe.h"

class Carreton : public Jefe {
public:
    static constexpr double VEL_PASADA = 260;      // charge, px/s
    static constexpr double VEL_RETROCESO = 150;   // backing to the start wall, px/s
    static constexpr int MAX_ALMAS = 3;            // own souls alive at once
    static constexpr eng::Color COLOR_FAROL{0.55f, 1.0f, 0.45f};
    static constexpr float ACOSTADA = 0.5f;        // vertical scale of a wheel lying flat
    static constexpr float ANCHO_EMBESTIDA = 64;   // px, the body that hurts during a charge
    static constexpr double FAROL_ALTO = 86;       // px above the feet, the lantern's light
    static constexpr eng::Vec2 PUNTO_FAROL{20, -90};  // the raised lantern, facing right
    static constexpr double ALTO_ALMA = 40;        // px above the floor a dropped soul appears
    static constexpr double CADENAS_CADA = 0.25;   // s between chain rattles
    static constexpr double ESTELA_CADA = 0.08;    // s between after-images

    // A charge is moving across the arena (the automatic player reads it).
    bool _pasando = false;

    // ---- read-outs for tests ----
    const std::vector<double>& caidas_pendientes() const { return _caidas; }
    int almas_propias();

protected:
    void _config() override;
    Sec _rutina() override { return rutina_por_turnos(0.5); }
    const std::vector<std::string>& orden(int fase) const override;
    Sec atacar(const std::string& ataque) override;
    Sec recuperar() override;
    void _al_cambiar_fase(int n) override;
    void _cada_cuadro(double dt) override;
    Sec _gesto_final() override;

    // The attacks (protected so a test can run one alone).
    Sec _pasadas();
    Sec _pasada(int i);
    Sec _ruedas();
    Sec _farol();

private:
    Sec _romperse();
    Sec _gesto_sin_arte();
    void _soltar_almas();

    std::vector<eng::Handle<eng::Node2D>> _almas;
    std::vector<double> _caidas;   // x positions where the running charge drops a soul
    double _t_cadenas = 0;
    double _t_estela = 0;
};
