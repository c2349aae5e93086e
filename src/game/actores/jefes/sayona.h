// La Sayona, the boss of day 7: a tall woman whose body never hurts by touch.
//
// She vanishes and reappears right beside the hero to claw him, lashes the space in front of her
// with three bands of hair at different heights in a random order, and screams a ring of sound
// waves while she cannot be hurt. In phase 2 she claws twice per apparition, sends two
// translucent copies of herself that fake the same claw on the other side of the hero, lashes
// the whole width of the arena and rests less. Badly hurt she turns reddish. Her death gesture
// is a burial: a grave cross fades in behind her, she tips over backward and a mound rises.
#pragma once

#include <string>
#include <vector>

#include "actores/jefe.h"

class Sayona : public Jefe {
public:
    static constexpr eng::Color MORADO{0.75f, 0.45f, 1.0f};
    static constexpr double ALTO = 80, MEDIO = 28, BAJO = 4;  // px above the floor of each band's bottom
    static constexpr double GROSOR = 16;                      // px, a hair band's thickness
    static constexpr double JUNTO = 64;                       // px beside the hero she appears
    static constexpr double COPIA_CERCA = 30;                 // px: a copy this close is not made
    static constexpr double COPIA_LEJOS = 160;
    static constexpr double LATIGAZO = 320;                   // px of the phase-1 lash
    static constexpr eng::Color TINTE_HERIDA{1.0f, 0.7f, 0.7f};

    const std::vector<std::string>& orden(int fase) const override;
    // The x beside the hero: the other side when that one lies outside her span, then held to it.
    double _x_junto(int lado, double dist) const;
    // How far her lying body must rise to rest on the floor: the distance from her origin to the
    // outer edge of the opaque span of the frame on the side that faces down after the turn.
    static double alzado(const eng::Image& cuadro, bool espejo, int dir, float escala_x);

    // A translucent copy that fakes her first claw on the other side of the hero.
    class Copia : public eng::Node2D {
    public:
        static constexpr double ESPERA = 0.3, FUNDIDO = 0.3, T_GOLPE = 1.0, GOLPE_DURA = 0.5, ALFA = 0.4;
        static constexpr eng::Color TINTE{0.85f, 0.75f, 1.0f};
        Copia() : eng::Node2D("copia") {}
        eng::Handle<eng::Node> jefe, nivel;
        std::string nombre_tira;
        eng::Color color_falta;
        eng::Vec2 tam;
        int dir = 1;
        Anim* spr = nullptr;
        double _t = 0;

    protected:
        void _enter_tree() override;
        void _physics_process(double dt) override;
    };

    // A piece of her grave: the wooden cross behind her, or the mound of earth in front.
    class Tumba : public eng::Node2D, public PiezaGesto {
    public:
        Tumba() : eng::Node2D("tumba") {}
        int dir = 1;
        double largo = 108;
        bool frente = false;
        double alto = 0;
        // The cross (leaning, its arms 9 px each way, 34 px tall) or the whole mound.
        eng::Rect2 caja_gesto() const override;

    protected:
        void _draw(eng::Canvas& c) override;
    };

protected:
    void _config() override;
    Sec _rutina() override { return rutina_por_turnos(0.5); }
    Sec atacar(const std::string& ataque) override;
    Sec recuperar() override;
    void _al_cambiar_fase(int n) override;
    void _cada_cuadro(double dt) override;
    Sec _gesto_final() override;

private:
    Sec _aparicion();
    Sec _cabellos();
    Sec _grito();
    void _copia_en(double x);
    double _alzar_acostada() const;
};
