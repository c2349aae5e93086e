// The boss of day 5, La Llorona: she floats above the floor of her arena, weeps rings of tears,
// drifts from side to side, raises water hands under the hero, screams waves along the floor
// (and the music ducks), and in phase 2 keeps two wandering souls about her. At her fall she
// sinks to the shore, sobs three tears to the ground and fades to a pale blue.
#pragma once

#include <string>
#include <vector>

#include "actores/jefe.h"

class Llorona : public Jefe {
public:
    static constexpr double ALTO_FLOTE = 100;   // her centre above the floor while floating, px
    static constexpr double ALTO_GRITO = 64;    // ... while screaming
    static constexpr eng::Color AZUL{0.45f, 0.7f, 1.0f};
    static constexpr int LAGRIMAS_1 = 8;        // tears in a ring of phase 1
    static constexpr int LAGRIMAS_2 = 10;
    static constexpr double VEL_LAGRIMA = 70;   // px/s
    static constexpr double LADO_IZQ = 0.22, LADO_DER = 0.78;  // side points, of the arena's width
    static constexpr double BAJA_DERIVA = 11;   // px a drift ends below the floating height
    static constexpr float MARGEN_MANOS = 24;   // px a hand's centre keeps from the arena's edges
    static constexpr int ALMAS = 2;             // souls she keeps about her
    static constexpr double ALMA_ALTO = 70;     // px above the floor a soul is called up
    static constexpr double ATEN_GRITO = 0.5;   // music ducking while she screams
    static constexpr double ATEN_VUELVE = 0.6;  // s until the music comes back

    // The two side points.
    double x_lado_izq() const;
    double x_lado_der() const;
    // Souls present: every other living member of "enemigo" of type "anima".
    int almas_presentes() const;

protected:
    void _config() override;
    void _enter_tree() override;
    Sec _rutina() override { return rutina_por_turnos(0.5); }
    const std::vector<std::string>& orden(int fase) const override;
    Sec atacar(const std::string& ataque) override;
    Sec recuperar() override;
    void _al_cambiar_fase(int n) override;
    void _cada_cuadro(double dt) override;
    Sec _gesto_final() override;

    // The attacks (protected so a test can run one alone).
    Sec _llanto();
    Sec _deriva();
    Sec _manos();
    Sec _grito();
    Sec _animas();

private:
    void _efectos_grito();
    void _llamar_almas();
    std::vector<eng::Node2D*> _almas() const;
};

// A tear of her final gesture: it falls to its floor on the frame clock (a hit-stop does not
// hold it), splashes and is gone.
class Lagrima : public eng::Node2D {
public:
    static constexpr double VEL_INICIAL = 10;  // px/s
    static constexpr double ACELERA = 160;     // px/s²
    explicit Lagrima(double suelo) : eng::Node2D("lagrima"), suelo_y(suelo) {}
    double suelo_y;
    double vel = VEL_INICIAL;

protected:
    void _process(double dt) override;
    void _draw(eng::Canvas& c) override;
};
