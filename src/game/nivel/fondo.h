// The room background `fondo`: everything behind (and a little in front of) a room. A far image
// (or a generated sky) and a middle image that scroll slower than the world, two fog bands,
// weather motes, foreground silhouettes, and on some days a storm, birds, a fire glow on the
// horizon and the boss apparitions. It holds no game logic; the level and one boss call into
// it to stage moments of the story.
//
// One component, several files, one concern each:
//   fondo.cpp          configuration, the layer stack, the light of the image layers, fog,
//                      the far image's cross-fade, the per-frame update and the day touches
//   fondo_cielo.cpp    storm, lightning and thunder, birds, the horizon glow, apparitions
//   fondo_motas.cpp    weather motes and the foreground silhouettes
//   fondo_arte.cpp     the pictures it makes for itself (sky, fade, fog, silhouettes)
//
// Layers (draw order is absolute): far -100, the overlay of glow, birds and apparitions -100
// (drawn over the far image), middle -99, back fog -97, back motes -95, front motes 45, front
// fog 46, foreground 50. The level's world is drawn at 0 to 20. The layers behind the world are
// lit items of the world canvas, so the level's ambient tint darkens them; the layers in front
// are drawn after the light pass with the ambient multiplied in by hand, so the world's point
// lights never reach them.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/core/parallax_layer.h"
#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/texture.h"
#include "engine/util/rng.h"
#include "nivel/nivel_vecinos.h"

class Nivel;

namespace fondo {

inline constexpr double MARGEN = 24.0;
inline constexpr double ELEV_MEDIO = 40.0;
inline constexpr double PERIODO_FRENTE = 1024.0;
inline constexpr eng::Color SILUETA{0.035f, 0.025f, 0.05f};
inline constexpr eng::Color ATENUADO{0.36f, 0.36f, 0.44f};
inline constexpr eng::Color NOCHE{0.36f, 0.4f, 0.62f};
inline constexpr double HORIZONTE = 0.62;
inline constexpr eng::Color AMBIENTE_DEFECTO{0.8f, 0.75f, 0.8f};

inline constexpr eng::Vec2 FACTOR_LEJOS{0.12f, 0.06f};
inline constexpr eng::Vec2 FACTOR_MEDIO{0.35f, 0.22f};
inline constexpr eng::Vec2 FACTOR_FRENTE{1.25f, 1.25f};
inline constexpr int Z_LEJOS = -100, Z_MEDIO = -99, Z_NIEBLA = -97, Z_MOTAS_DETRAS = -95;
inline constexpr int Z_BRILLO = 44, Z_MOTAS_DELANTE = 45, Z_NIEBLA_FRENTE = 46, Z_FRENTE = 50;

// ---- storm ----
inline constexpr double RAYO_DUR = 0.32;
inline constexpr double CERCANO_DUR = 0.12;
inline constexpr double CERCANO_BRILLO = 1.6;

// The weather kind a room shows: open-air kinds become "polvo" in a dark room.
std::string tipo_de_sala(const std::string& particulas, bool oscuro);
// How many motes a weather kind gets in a view (0 for a kind without a count).
int cuenta_motas(const std::string& tipo, eng::Vec2 vista, bool oscuro);
// The resting light of the image layers.
eng::Color luz_reposo(eng::Color amb, bool oscuro, bool noche);

struct Mota {
    eng::Vec2 p;
    eng::Vec2 v;
    double fase = 0;
    double tam = 1;
    double prof = 1;
    bool frente = false;
    int clase = 0;
};

class Lamina;

struct Aparicion {
    std::string tira;
    int cuadro = 0;
    double t = 0, dur = 0;
    int dir = 0;
    double x = 0;
    double alto = 58;
    double escala = 0;
    double alfa = 1;
    bool fundido = false;
};

// The eye points of a boss strip, their colour and the side of each eye square.
struct Ojos {
    std::vector<eng::Vec2> puntos;
    eng::Color color{1.0f, 0.3f, 0.1f};
    double lado = 1.5;
};
const Ojos& ojos_de(const std::string& tira);

}  // namespace fondo

class Fondo : public eng::Node2D, public FondoNivel {
public:
    Fondo();
    ~Fondo() override;

    // ---- what the level and the bosses call ----
    void configurar(const ConfigFondo& cfg) override;
    bool tiene_aparicion() const override { return true; }
    void aparicion(const std::string& tira, int cuadro, double dur, int dir) override;
    void cambiar_lejos(const std::string& nombre, double dur) override { cambiar_lejos_si(nombre, dur); }
    // The cross-fade, answering whether it started (false: the image or the far layer is missing).
    bool cambiar_lejos_si(const std::string& nombre, double dur = 0.8);
    void relampago(bool cercano = false) override;
    void aparicion_loma(const std::string& tira, double escala, double dx, double dur = 0.12, double alto = 0.0) override;

    // ---- state the tests read ----
    bool configurado() const { return configurado_; }
    const std::string& tema() const { return tema_; }
    const std::string& tipo() const { return tipo_; }
    eng::Vec2 vista() const { return vista_; }
    eng::Rect2 campo() const { return campo_; }
    double cam_baja() const { return cam_baja_; }
    double t() const { return t_; }
    eng::Color luz_base() const { return luz_base_; }
    eng::Color col_niebla() const { return col_niebla_; }
    eng::Color col_suelo() const { return col_suelo_; }
    const std::vector<fondo::Mota>& motas() const { return motas_; }
    const std::vector<fondo::Aparicion>& apariciones() const { return apariciones_; }
    const std::vector<eng::Vec2>& bandada() const { return bandada_; }
    double aves_t() const { return aves_t_; }
    double rayo() const { return rayo_; }
    double rayo_espera() const { return rayo_espera_; }
    double trueno() const { return trueno_; }
    int rayos_cuenta() const { return rayos_cuenta_; }
    double rayo_cercano() const { return rayo_cercano_; }
    double quieto() const { return quieto_; }
    double brillo_niebla() const { return brillo_niebla_; }
    bool mezclando() const { return mezcla_dur_ > 0; }
    double mezcla() const { return mezcla_; }
    // A layer by name ("lejos", "medio", "niebla", "niebla_frente", "pantalla", "frente",
    // "sobre_lejos"), or null; the outgoing far layer of a cross-fade is "lejos_viejo".
    eng::ParallaxLayer* capa(const std::string& nombre) const;
    // The light a layer is drawn with (its colour factor, alpha its opacity); white without it.
    eng::Color luz_de(const std::string& nombre) const;
    // The image a far layer shows ("" for the generated sky).
    const std::string& lejos_actual() const { return lejos_nombre_; }
    // A mote's point on the screen for a camera corner.
    eng::Vec2 en_pantalla(const fondo::Mota& m, eng::Vec2 esquina) const;
    // The camera corner the background draws for: the world point of the view's top-left pixel.
    eng::Vec2 esquina() const;

    // The caches shared by every background (kept across rooms); tests empty them.
    static void vaciar_caches();

    // Drawing nodes (fondo.cpp, fondo_cielo.cpp, fondo_motas.cpp) reach the state directly.
    class Imagen;
    class Niebla;
    class Motas;
    class Siluetas;
    class Sobre;
    class Brillo;

    // The rows of a far image (its own, from `desde` to `hasta`) that the middle layer, drawn
    // later, covers whole this frame: its opaque rows and its ground fill, across the view.
    // Left alone when nothing is known to be covered.
    void _tapado_por_medio(const Imagen& lejos, float& desde, float& hasta) const;
    // The screen rows that the room's map, drawn later than `item`, paints opaque wall to wall
    // this frame (into `filas`, emptied first): ordered ranges [desde, hasta) within the view.
    // Empty when nothing is known to be covered.
    void _tapado_por_mapa(const eng::Node2D& item, std::vector<std::pair<int, int>>& filas) const;

protected:
    void _process(double delta) override;
    void _exit_tree() override;

private:
    // ---- fondo.cpp ----
    void _montar();
    void _crear_lejos();
    void _crear_medio();
    void _crear_niebla();
    eng::ParallaxLayer* _nueva_capa(const std::string& nombre, eng::Vec2 factor, int z);
    // Places an image on a layer raised by `elev`; the far layer's ground becomes the middle's.
    Imagen* _poner_imagen(eng::ParallaxLayer* capa, const std::shared_ptr<fondo::Lamina>& lam, eng::Color cielo,
                          eng::Color suelo, double elev);
    eng::TexturePtr _tex(const std::string& ruta) const;
    void _avanzar_mezcla(double dt);
    void _toques_del_dia(double dt);
    void _poner_luz(eng::ParallaxLayer* capa, eng::Color luz);
    Nivel* _nivel() const;
    eng::Color _ambiente() const;

    // ---- fondo_cielo.cpp ----
    void _avanzar_vida(double dt);
    void _avanzar_tormenta(double dt);
    void _pintar_rayo(double dt);
    bool _se_puede_tronar() const;
    void _reponer_ambiente();
    void _dibujar_sobre(eng::Canvas& c);
    void _ave(eng::Canvas& c, eng::Vec2 p, float ala, eng::Color col) const;
    void _dibujar_aparicion(eng::Canvas& c, const fondo::Aparicion& a) const;

    // ---- fondo_motas.cpp ----
    void _crear_motas();
    void _mover_motas(double dt);
    void _dibujar_motas(eng::Canvas& c, bool frente) const;
    void _crear_frente();

    ConfigFondo cfg_;
    bool configurado_ = false;
    std::string tema_ = "j01";
    std::string tipo_;
    eng::Color amb_ = fondo::AMBIENTE_DEFECTO;
    bool oscuro_ = false;
    bool noche_ = false;
    int dia_ = 0;
    double alto_px_ = 1;

    eng::Vec2 vista_{640, 360};
    eng::Rect2 campo_;
    double cam_baja_ = 0;
    double t_ = 0;
    eng::Color luz_base_ = eng::WHITE;
    eng::Color col_suelo_{0.05f, 0.04f, 0.07f};
    eng::Color col_niebla_ = eng::WHITE;
    std::string lejos_nombre_;  // the far image shown ("" before a change: the theme's)

    eng::Handle<eng::ParallaxLayer> lejos_, medio_, niebla_, niebla_frente_, pantalla_, frente_, sobre_, viejo_;
    eng::Handle<Brillo> brillo_;
    double mezcla_ = 0, mezcla_dur_ = 0;

    // ---- day touches ----
    double quieto_ = 0;
    double brillo_niebla_ = 1.0;

    // ---- storm ----
    double rayo_ = 0;
    double rayo_espera_ = 0;
    double trueno_ = -1;
    int rayos_cuenta_ = 0;
    double rayo_cercano_ = 0;
    eng::Color amb_nivel_ = eng::WHITE;

    // ---- apparitions and birds (they survive a rebuild) ----
    std::vector<fondo::Aparicion> apariciones_;
    std::vector<eng::Vec2> bandada_;
    double aves_t_ = 8.0;

    std::vector<fondo::Mota> motas_;
    eng::Rng rng_;
};
