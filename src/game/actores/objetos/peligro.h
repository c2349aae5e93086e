// The timed area hazard `peligro`: a rectangle of the world that first warns, then hurts for a
// while, then fades. The bosses' flame pillars, water hands, smoke, roots and shadow flames,
// the fire a burning shot leaves where it lands, and the hero's blue holy fire. With no active
// time or no damage it is only a telegraph. Like the projectile it never hurts anything
// itself: its hits go through the level's `golpear` (the hero's side) or `herir_jugador`.
//
// Made only through the level's `peligro(c)`, which sets `nivel` and `c` and adds it to the
// projectiles layer. Phases, by its own clock alone (hit-stop freezes it):
//   warning 0 .. aviso, active for dura, a fade of APAGADO, then it is freed.
// The warning is drawn in peligro.cpp; the five looks in peligro_dibujo.cpp.
#pragma once

#include <array>
#include <optional>
#include <string>

#include "actores/componentes_actor.h"
#include "actores/jugador/jugador_mundo.h"
#include "engine/core/node2d.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/texture.h"

class Nivel;

class Peligro : public eng::Node2D, public ActorConfigurado {
public:
    struct Config {
        eng::Rect2 rect;
        double aviso = 0.5;
        double dura = 0.4;
        int dmg = 2;
        std::string dibujo = "pilar_fuego";
        bool jugador = false;
        double tic = 0.0;
        std::optional<eng::Color> color;
        std::optional<std::string> origen;

        static Config leer(const eng::Json& c);
        static eng::Json por_defecto_json();
    };
    static const Config POR_DEFECTO;

    struct ColorLook {
        std::string_view dibujo;
        eng::Color color;
    };
    static const std::array<ColorLook, 5> COLORES;
    static constexpr eng::Color COLOR_BASE{1.0f, 0.5f, 0.12f};
    static constexpr double APAGADO = 0.15;  // s of fade after the active time
    static constexpr double CRECE = 0.12;    // s over which a look grows in

    // ---- members others read by name ----
    eng::Rect2 rect;
    bool activo = false;
    std::string _dibujo;
    double _aviso = 0.5;
    double _dura = 0.4;
    int _dmg = 2;
    double _tic = 0;
    bool _de_jugador = false;
    std::string _origen;
    eng::Color _color = COLOR_BASE;
    std::array<eng::Color, 4> _tonos{};
    double _t = 0;
    double _reloj_tic = 0;
    // May hurt the hero in this period. It starts true: a hazard with no period must be able
    // to hurt from its first active step.
    bool _puede = true;
    ListaGolpes _ya;
    double _semilla = 0;

    Peligro() : eng::Node2D("peligro") {}

    // Stable pseudo-random number 0..1 that depends only on k and the seed.
    double _azar(double k) const;
    // The smoke cloud texture, cached for the run by whole radius and both colours.
    static eng::TexturePtr nube(double radio, eng::Color cuerpo, eng::Color luz);
    static eng::Image imagen_nube(double radio, eng::Color cuerpo, eng::Color luz);

    // The common strengths of the looks at the present clock.
    double crecimiento() const;
    double desvanecer() const;
    double fuerza() const { return crecimiento() * desvanecer(); }

protected:
    void _ready() override;
    void _physics_process(double dt) override;
    void _draw(eng::Canvas& c) override;

private:
    Nivel* _nivel() const;
    void _encender();
    void _danar(double dt);
    void _dibujar_aviso(eng::Canvas& c, int w, int h, int x0) const;

    // ---- looks (peligro_dibujo.cpp) ----
    void _dibujar_look(eng::Canvas& c, int w, int h, int x0) const;
    void _llamas(eng::Canvas& c, int w, int h, int x0, const std::array<eng::Color, 4>& col) const;
    void _pavesas(eng::Canvas& c, int w, int h) const;
    void _ojos(eng::Canvas& c, int w, int h) const;
    void _manos(eng::Canvas& c, int w, int h, int x0) const;
    void _humo(eng::Canvas& c, int w, int h) const;
    void _raices(eng::Canvas& c, int w, int h, int x0) const;
};
