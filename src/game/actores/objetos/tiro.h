// The one projectile of the game, `tiro`: the hero's knives, daggers, holy water, cross and
// slingshot stones, and every shot of the enemies and bosses. Its whole behaviour comes from a
// configuration merged over POR_DEFECTO; it is a plain 2D node without a physics body that
// moves itself in the physics step, finds terrain with rays, and never hurts anything itself:
// every hit is handed to the level's `golpear` (the hero's shots) or `herir_jugador` (the
// enemies'), and the level decides.
//
// Made only through the level's `disparar(c)`, which sets `nivel` and `c` and adds it to the
// projectiles layer; the set-up runs as it enters the tree. The pixel-art makers that every
// actor shares (`pixeles`, `rampa`, `bola`, `media_luna`, `rueda`, `material_brillo`) are
// static operations of this component (pixeles.cpp); its looks are drawn in tiro_dibujo.cpp.
//
// One file per concern:
//   tiro.cpp         configuration, set-up, the physics step, hits and the ends
//   tiro_dibujo.cpp  the looks
//   pixeles.cpp      the makers and their run-long texture cache; arte.cpp the letter art
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "actores/componentes_actor.h"
#include "actores/jugador/jugador_mundo.h"
#include "engine/core/node2d.h"
#include "engine/core/signal.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/texture.h"
#include "nivel/mapa.h"

class Nivel;

// The shared look of everything that glows: drawn after the light pass, so neither the room's
// ambient tint nor its lights touch it.
struct Material {
    bool sin_luz = false;
    void aplicar(eng::Node2D& n) const { n.unshaded = sin_luz; }
};

// A made shape: its texture and the point of it where the caller puts its position.
struct Forma {
    eng::TexturePtr tex;
    eng::Vec2 ancla;
};

// One row of the look table: radius before the scale, own spin (rad/s) and main colour.
struct Estilo {
    std::string_view dibujo;
    double radio;
    std::optional<double> giro;
    std::optional<eng::Color> color;
};

class Tiro : public eng::Node2D, public ActorConfigurado, public Rompible {
public:
    // The configuration. Keys of the defaults are plain fields; the optional keys are read
    // only when the caller gave them, and so are `radio` and `rot`, whose defaults depend on
    // the look (`radio_dado`, `rot_dado`).
    struct Config {
        eng::Vec2 pos;
        eng::Vec2 vel;
        double grav = 0.0;
        int dmg = 1;
        bool jugador = false;
        double vida = 3.0;
        double radio = 6.0;
        std::string dibujo = "fuego";
        double escala = 1.0;
        double rot = 0.0;
        bool atraviesa = false;
        bool suelo = true;
        int rebota = 0;
        double sigue = 0.0;
        bool vuelve = false;
        std::string al_morir;
        bool rompible = false;
        bool luz = false;
        std::string origen;
        std::string arma;
        // given by the caller, or nothing
        std::optional<double> radio_dado, rot_dado;
        std::optional<double> radio_golpe, bote;
        std::optional<bool> plataformas;
        std::optional<eng::Color> color;
        std::optional<double> luz_radio;
        std::optional<eng::Color> luz_color;
        std::optional<double> luz_energia;
        std::optional<double> llama_dura;

        // The caller's dictionary read over the defaults (a key of the wrong type counts as
        // not given).
        static Config leer(const eng::Json& c);
        // The defaults as a dictionary (the keys of POR_DEFECTO only).
        static eng::Json por_defecto_json();
    };
    static const Config POR_DEFECTO;
    // The look table; `estilo` gives a row or null.
    static const std::array<Estilo, 17> ESTILO;
    static const Estilo* estilo(std::string_view dibujo);

    static constexpr double MARGEN_FUERA_J = 64;   // px beyond the view where a hero's shot ends
    static constexpr double MARGEN_FUERA_E = 260;  // the same for an enemy's shot
    static constexpr double ALCANCE_SIGUE = 260;   // px, a hero's homing shot looks this far
    static constexpr double CASA_LLEGADA = 14;     // px, a boomerang this near its home is caught
    static constexpr double LLAMA_BUSCA = 96;      // px below where a flame looks for ground
    static constexpr eng::Color COLOR_BASE{1.0f, 0.9f, 0.7f};
    static constexpr eng::Color LLAMA_BENDITA{0.45f, 0.7f, 1.0f};

    // ---- members others read by name ----
    eng::Vec2 vel;
    std::string dibujo;
    bool rompible = false;
    bool _de_jugador = false;
    int _dmg = 1;
    double _vida = 3;
    double _radio = 6;
    double _radio_golpe = 6;
    double _escala = 1;
    double _grav = 0;
    double _rot = 0;
    bool _atraviesa = false;
    bool _choca = true;
    bool _plataformas = false;
    int _rebotes = 0;
    double _bote = 1;
    double _sigue = 0;
    bool _vuelve = false;
    eng::Color _color = COLOR_BASE;
    eng::Color _tinte = eng::WHITE;
    double _t = 0;
    double _reloj = 0;
    double _giro = 0;
    double _ang = 0;
    eng::Vec2 _vel0;
    eng::Vec2 _origen;
    bool _regresa = false;
    bool _rodando = false;
    bool _fin = false;
    ListaGolpes _ya;
    std::string _origen_golpe;
    std::string _arma;
    bool _avisado = false;
    double _chispa_t = 0;
    // The cause it ended with ("tiempo", "terreno", "blanco", "fuera", "roto", "atrapado").
    std::string _causa;
    Config cfg;

    // Emitted once when it ends, with the cause.
    eng::Signal<std::string> terminado;

    Tiro() : eng::Node2D("tiro") {}

    // ---- Rompible: the hero's attacks ----
    eng::Rect2 caja() const override;
    void romper(int dir = 0) override;

    // ---- the shared pixel-art makers (pixeles.cpp) ----
    static std::array<eng::Color, 4> rampa(eng::Color base);
    static eng::TexturePtr pixeles(const std::string& clave, const std::vector<std::string_view>& filas,
                                   eng::Color color = eng::WHITE, bool cuadrada = false);
    static Forma bola(double radio, double cola, double onda_cola, int cuadro, eng::Color color);
    static Forma media_luna(double radio, double grosor, int cuadro, eng::Color color);
    static eng::TexturePtr rueda(int cuadro);
    static const Material& material_brillo();
    static int _tono(double v);  // 1..4 for a brightness 0..1
    // The same pictures as CPU images, made without the cache (what the textures are made of).
    static eng::Image imagen_pixeles(const std::vector<std::string_view>& filas, eng::Color color, bool cuadrada);
    static eng::Image imagen_bola(double radio, double cola, double onda_cola, int cuadro, eng::Color color,
                                  eng::Vec2* ancla = nullptr);
    static eng::Image imagen_media_luna(double radio, double grosor, int cuadro, eng::Color color,
                                        eng::Vec2* ancla = nullptr);
    static eng::Image imagen_rueda(int cuadro);
    // The letter colour of PALETA, or nothing.
    static std::optional<eng::Color> color_paleta(char letra);

protected:
    void _ready() override;
    void _process(double delta) override;
    void _physics_process(double dt) override;
    void _draw(eng::Canvas& c) override;

private:
    Nivel* _nivel() const;
    void _bumeran(double dt);
    eng::Vec2 _casa() const;
    void _perseguir(double dt);
    std::optional<eng::Vec2> _objetivo() const;
    void _avanzar(double dt);
    void _rodar(double dt);
    void _danar(eng::Vec2 desde);
    void _avisar(bool acerto);
    void _terminar(const std::string& causa);
    void _dejar_llama();
    void _terminar_piedra(const std::string& causa);

    // ---- drawing (tiro_dibujo.cpp) ----
    int _cuadro() const;
    void _pon(eng::Canvas& c, const eng::TexturePtr& t, eng::Vec2 off, double ang, bool espejo) const;
    void _pon_bola(eng::Canvas& c, const Forma& f, eng::Vec2 off, double ang) const;
    void _punto(eng::Canvas& c, eng::Vec2 p, eng::Color col) const;
    void _pon_giro(eng::Canvas& c) const;
    void _pon_item(eng::Canvas& c) const;
    void _estela_piedra(eng::Canvas& c) const;
};
