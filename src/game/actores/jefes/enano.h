// The dwarf of the cathedral, the boss of day 8.
//
// In phase 1 he is small and quick: he hops at the hero, spits embers and puffs choking smoke.
// At the phase change he grows into a giant before the hero's eyes and fights with stomps that
// send ground waves to both walls and drop church bells from above, long low swipes, and smoke
// that fills the hero's half of the arena. His death gesture brings him back to the size of a
// man: he lights his cigar under three hanging bells that ring by themselves.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "actores/jefe.h"

class Luz;

class Enano : public Jefe {
public:
    static constexpr eng::Vec2 TAM_CHICO{26, 40};
    static constexpr eng::Vec2 TAM_GRANDE{70, 115};
    static constexpr double ESCALA_GIGANTE = 115.0 / 40.0;
    static constexpr double ESCALA_GESTO = 1.25;
    static constexpr double VEL_PASO_GIGANTE = 95;  // px/s
    static constexpr double VEL_ONDA = 190;         // px/s of the stomp's ground waves
    static constexpr eng::Vec2 PUNTA_TABACO{18, -25};
    static constexpr double GRACIA_CRECER = 0.8;    // s a hero caught inside the giant may step out
    static constexpr double CAMPANAS_APARTE = 70;   // px between the bells of one stomp

    // ---- state ----
    bool _crecer_pendiente = false;
    double _escala = 1.0;

    const std::vector<std::string>& orden(int fase) const override;
    // Scale and box are tied: the box is the blend from the small one to the giant's at the
    // fraction (k - 1) / (2.875 - 1), not clamped.
    void _fijar_escala(double k);
    // Where the bells of a stomp fall: above the hero first, then up to 20 random tries, each
    // kept at least 70 px from every bell already chosen.
    std::vector<double> columnas_campanas(double x_heroe) const;

    // A falling church bell: it warns on the floor, drops in 0.3 s and rests 0.35 s, harmful
    // from the start of its fall until it has hurt once.
    class Campana : public eng::Node2D {
    public:
        static constexpr double ANCHO = 26, ALTO = 30;
        static constexpr double CAIDA = 0.3, QUEDA = 0.35;
        static constexpr eng::Color BRONCE{0.82f, 0.62f, 0.26f};
        Campana() : eng::Node2D("campana") {}
        eng::Handle<eng::Node> jefe, nivel;
        double x = 0, suelo = 0, techo = 0;
        double aviso = 0.8;
        int dmg = 3;
        double _t = 0;
        bool _cayo = false;
        bool _pego = false;
        double _y = 0;
        double _fase_parpadeo = 0;

    protected:
        void _enter_tree() override;
        void _physics_process(double dt) override;
        void _draw(eng::Canvas& c) override;
    };

    // The bell tower of the gesture: three bells on ropes that swing when struck.
    class Campanario : public eng::Node2D, public PiezaGesto {
    public:
        static constexpr int N = 3;
        static constexpr double SEPARA = 34;
        static constexpr eng::Color BRONCE{0.86f, 0.66f, 0.28f};
        Campanario() : eng::Node2D("campanario") {}
        double techo = -60;
        std::array<double, N> _amp{};
        double _t = 0;
        void tocar(int i);
        // The three bells as they swing, and the ropes just above them (the rest of the ropes
        // reaches up to the ceiling).
        eng::Rect2 caja_gesto() const override {
            return {static_cast<float>(-SEPARA - 15), -12, static_cast<float>(2 * SEPARA + 30), 40};
        }

    protected:
        void _process(double dt) override;
        void _draw(eng::Canvas& c) override;
    };

protected:
    void _config() override;
    Sec _rutina() override;
    Sec atacar(const std::string& ataque) override;
    void _al_cambiar_fase(int n) override;
    Sec _gesto_final() override;

private:
    Sec _saltitos();
    Sec _brasas();
    Sec _bocanada();
    Sec _crecer();
    Sec _pisoton();
    Sec _manotazo();
    Sec _humareda();
    Sec _caminar_a(double x, double tope);
    void _soltar_campana(double x, double aviso);
    void _humo(double adelante, double altura, int n);
};
