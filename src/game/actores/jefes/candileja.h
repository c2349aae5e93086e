// La Bola de Fuego, the boss of day 2: a floating ball of fire that carries its own light and
// burns on contact. It bounces round the arena, drops beside the hero to spit three aimed
// fireballs, and swells over the middle to shower a fan of embers; it shrinks with every hit.
// In phase 2 it opens each cycle by splitting off two big bouncing fireballs, and rests after
// every attack. It dies shrinking into the wick of an oil lamp, under a sign.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "actores/jefe.h"
#include "engine/util/json.h"

class Luz;

// The oil lamp of the gesture: a pixel drawing from a character map, 15 x 8 px above its origin
// (before the node's own scale).
class Candil : public eng::Node2D, public PiezaGesto {
public:
    static constexpr eng::Vec2 MECHA{5, -9};  // the wick, from the lamp's origin
    static const std::array<const char*, 8> MAPA;

    Candil() : eng::Node2D("candil") {}
    // The colour of one map character; transparent for '.' and unknown characters.
    static eng::Color color_de(char ch);
    // The drawing and the small flame on its wick.
    eng::Rect2 caja_gesto() const override { return {-8, -20, 16, 20}; }

protected:
    void _draw(eng::Canvas& c) override;
};

// A line of text that fades in over a quarter of a second and then stays. It is read under
// the level's 2x close-up, whose view is 320 px wide: it is drawn at the body size when it fits
// that width, else at the small size (which the close-up shows as large as body text), and
// wrapped there when even that is too wide; the last line's top stays a body size above the
// origin and the lines above it climb.
class Letrero : public eng::Node2D, public PiezaGesto {
public:
    static constexpr double FUNDIDO = 0.25;
    static constexpr eng::Color COLOR{1.0f, 0.92f, 0.7f};
    static constexpr double ANCHO_MAX = 304;  // the close-up's view, less a margin on each side

    Letrero() : eng::Node2D("letrero") {}
    std::string texto;
    double reloj = 0;

    // The size and lines the text is drawn at.
    int tam() const;
    std::vector<std::string> lineas() const;
    eng::Rect2 caja_gesto() const override;

protected:
    void _process(double dt) override;
    void _draw(eng::Canvas& c) override;
};

class Candileja : public Jefe {
public:
    static constexpr double VEL_REBOTE_1 = 140;  // px/s
    static constexpr double VEL_REBOTE_2 = 200;
    static constexpr eng::Color COLOR_LLAMA{1.0f, 0.6f, 0.2f};
    static constexpr double ESCALA_CANDIL = 2.0;
    static constexpr double ALTURA_FLOTE = 72;   // px of the centre over the floor at start-up
    static constexpr double CERCA_HEROE = 72;    // px: a rest never ends closer to him
    static constexpr double JUNTO_HEROE = 80;    // px beside him, toward the arena's middle
    static constexpr double DISTANCIA_ESCUPIR = 170;
    static constexpr double PERIODO_ESTELA = 0.06;

    // The phrase of the lamp's sign: the first double-quoted phrase of the defeat lines (plain
    // texts or records with `texto`), one trailing period dropped; "Pase adelante" without one.
    static std::string pase_adelante(const eng::Json& lineas);
    // The sprite's scale for the health left: 1 at full health down to 0.82.
    static double escala_por_vida(int hp, int hp_max);

    // One step of the bounce inside the box of travel: the next position and velocity, and
    // which side (if any) it bounced off.
    struct PasoRebote {
        eng::Vec2 pos, vel;
        bool pared = false, suelo = false, techo = false;
    };
    static PasoRebote rebotar(eng::Vec2 pos, eng::Vec2 vel, double dt, double x0, double x1, double y0, double y1);

    // The lines of travel: 56 px below the arena's top, and the ball's bottom 6 px over the floor.
    double y_alto() const;
    double y_bajo() const;
    // Where a rest ends across (the hero's centre x given), and where the spit is taken from.
    double x_descanso(double x_heroe, bool a_un_lado) const;
    double x_escupitajo(double x_heroe) const;

    double _x_puerta = 0;
    double _reloj_estela = 0;
    bool _rebotando = false;
    eng::Handle<Luz> _luz;
    std::string _ultimo;  // the attack just run, for the recovery after it
    bool _abrir_ciclo = false;  // phase 2 has begun and its table has not started over yet

protected:
    void _config() override;
    const std::vector<std::string>& orden(int fase) const override;
    Sec _rutina() override;
    Sec atacar(const std::string& ataque) override;
    Sec recuperar() override;
    void _al_recibir(int dmg, const std::string& origen) override;
    void _al_cambiar_fase(int n) override;
    void _cada_cuadro(double dt) override;
    Sec _gesto_final() override;

private:
    Sec _bajar_a_descansar(double seg, bool a_un_lado);
    Sec _rebote();
    Sec _lluvia();
    Sec _escupitajo();
    Sec _partir();
    void _bote(eng::Vec2 donde);
    void _escala_de_vida();
};
