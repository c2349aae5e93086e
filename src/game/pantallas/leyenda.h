// The legend reader "leyenda": one legend sheet as a short book of pages. First the tale, one
// page per paragraph over the day's vignette with a slow camera (and the narrator's voice when a
// clip exists), then what the legend teaches, did-you-know facts and how it figures in the game,
// on a framed sheet beside the boss's portrait and a mini-map. A typewriter reveals the text.
//
// Story mode: the verse screen of a won day opens it with the day; at its end the campaign goes
// on (the next day's title card, "final" after day 10, "titulo" for day 0), decided by the
// campaign's day in G, not by the legend shown. Library mode (screen data "biblioteca"): pages
// turn back too ("Anterior", "izq"), and leaving returns to the screen that opened it
// ("siguiente", the legends list by default).
//
// Screen data: "id" (the legend by id; empty: the legend of day "jornada", G's day by default),
// "biblioteca", "siguiente", "pagina" (the first page, 0-based). Values may be texts.
//
// Also used by the legends list: vineta_de, realce, realzada, mapita and FOCOS.
//
// The automatic player reads _paginas, _pag, _maq (completa(), total), _fin and _t by name.
// Drawing: leyenda_dibujo.cpp.
#pragma once

#include <array>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "pantallas/mapa_pais.h"
#include "ui/maquina.h"
#include "ui/toques.h"

class Leyenda;

// The layer behind the reader that shows the vignette through the camera.
class CapaVineta : public eng::Node2D {
public:
    explicit CapaVineta(Leyenda* lector);
    void _draw(eng::Canvas& c) override;

private:
    Leyenda* lector_;  // the parent, which owns this node
};

class Leyenda : public eng::Node2D {
public:
    static constexpr int TAM = 22;
    static constexpr eng::Color JUEGO{0.55f, 0.8f, 0.86f};
    static constexpr eng::Color JUEGO_OSCURO{0.2f, 0.36f, 0.42f};
    static constexpr double CAJA = 84;

    // The vignette camera, in units of a 640 x 360 picture.
    static constexpr eng::Rect2 VINETA_DE{0, 0, 640, 360};
    static constexpr eng::Rect2 VINETA_A{64, 20, 512, 288};
    static constexpr double VINETA_SEG = 14.0;
    static constexpr double VINETA_LIMPIA = 1.6;
    static constexpr double VINETA_FUNDE = 0.4;
    static constexpr double VINETA_PASO = 0.8;
    static constexpr eng::Vec2 RECORTE{480, 270};
    static constexpr eng::Vec2 IMAGEN{640, 360};
    // Each day's point of interest in its vignette (index = day; 0 is unused).
    static constexpr std::array<eng::Vec2, 11> FOCOS{{{320, 180},
                                                      {250, 285},
                                                      {300, 235},
                                                      {265, 225},
                                                      {375, 215},
                                                      {290, 245},
                                                      {270, 240},
                                                      {240, 285},
                                                      {470, 130},
                                                      {270, 305},
                                                      {300, 142}}};

    static constexpr double ESPERA_ENTRADA = 0.3;
    static constexpr double ESPERA_AUTO = 0.15;      // automatic mode turns a page this often
    static constexpr double TRAS_VOZ = 0.8;          // a voiced page turns this long after its clip
    static constexpr double MUESTRA_CAPTURA = 0.3;   // a complete page is captured after this
    static constexpr double ARMADO = 2.5;            // a second skip request within this ends
    static constexpr double MANTENER = 1.0;          // holding "pausa" this long ends
    static constexpr double VEL_MIN_VOZ = 10.0;

    static constexpr const char* T_QUE_ENSENA = "QUÉ ENSEÑA";
    static constexpr const char* T_SABIAS = "¿SABÍAS QUE...?";
    static constexpr const char* T_EN_EL_JUEGO = "EN EL JUEGO...";

    struct Pagina {
        std::string titulo;  // empty on a paragraph page
        std::string texto;
        eng::Color color;
        eng::Color titulo_color;
        std::string voz;  // clip name, empty when none
        bool parrafo() const { return titulo.empty(); }
    };

    // Story-mode visits that showed a fact, by legend id; for the run, never saved.
    static std::map<std::string, int> _visitas;

    // ---- shared with the legends list ----
    static eng::TexturePtr vineta_de(int jornada);
    // The brightness gain of a picture, 1 to 1.8: dark pictures are lifted so that their near
    // brightest tone reaches about 0.75.
    static double realce(const eng::TexturePtr& tex);
    // The picture with its colours multiplied by realce(), made once per picture (the same
    // texture when the gain is 1). The canvas lifts colours above 1 by adding white, which
    // would fog the picture instead of brightening it. A copy is smoothly filtered.
    static eng::TexturePtr realzada(const eng::TexturePtr& tex);
    // Draws `src` of a picture onto `dst`, smoothly filtered; the picture keeps its own filter
    // for the other screens that show it.
    static void dibujar_suave(eng::Canvas& c, const eng::TexturePtr& tex, eng::Rect2 dst, eng::Rect2 src,
                              eng::Color tinte = eng::WHITE);
    static void mapita(eng::Canvas& c, eng::Rect2 r, const mapa_viaje::Ficha& ficha,
                       const std::optional<mapa_viaje::PuntoRuta>& punto, double t);
    // The focus of a day's vignette (the picture's centre for days without one).
    static eng::Vec2 foco(int jornada);

    // ---- rules (public for the tests) ----
    // The pages of a sheet. Story mode shows one fact, the one at `turno` (wrapping).
    static std::vector<Pagina> paginas_de(const mapa_viaje::Ficha& f, bool biblio, int turno);
    // The screen after the reader ("" means: start day jornada_g + 1).
    static std::string siguiente_de(const std::string& siguiente, bool biblio, int jornada_g);
    // Whether a "biblioteca" value asks for library mode.
    static bool biblioteca_de(const eng::Json& v);
    // Typing speed for a page of `total` characters read by a clip of `voz_dur` seconds.
    static double vel_con_voz(int total, double voz_dur);
    // Where the camera heads on page `pag`, opened `pag_t` seconds ago (see the reader's notes).
    static eng::Rect2 encuadre(int pag, bool parrafo, double pag_t, double voz_dur, eng::Vec2 foco, eng::Vec2 vista,
                               eng::Rect2 cam_de);

    Leyenda();

    // ---- members other components read ----
    eng::Json datos = eng::Json::object();
    mapa_viaje::Ficha _ficha;
    bool _hay_ficha = false;
    std::string _id;
    int _jornada = 0;
    std::optional<mapa_viaje::PuntoRuta> _punto;
    std::vector<Pagina> _paginas;
    int _pag = -1;
    Ui::Maquina _maq;
    int _tam = TAM;
    bool _biblio = false;
    bool _auto = false;
    double _t = 0.0;
    double _pag_t = 0.0;
    bool _fin = false;
    double _voz_dur = 0.0;
    double _armado = 0.0;
    double _mantenido = 0.0;
    eng::Rect2 _cam = VINETA_DE;
    eng::Rect2 _cam_de = VINETA_DE;
    std::string _siguiente;

    void _abrir(int n);
    void _terminar();
    int parrafos() const;  // the paragraph pages, at least 1
    // The framing the camera shows this frame.
    void _mover_camara();

    void _draw(eng::Canvas& c) override;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(eng::InputEvent& ev) override;

private:
    friend class CapaVineta;

    void _leer_datos();
    void _elegir_ficha();
    void _saltar();
    void _atras();
    bool _saltos(double delta);
    eng::Rect2 _area_texto() const;
    bool _sobre_vineta() const;  // the page on the screen is a paragraph over the vignette

    // drawing (leyenda_dibujo.cpp)
    void _dibujar_fondo(eng::Canvas& c, double vw, double vh);
    void _dibujar_vineta(eng::Canvas& c, double vw, double vh);
    void _dibujar_sobre_vineta(eng::Canvas& c);
    void _dibujar_hoja(eng::Canvas& c);
    void _dibujar_progreso(eng::Canvas& c, eng::Rect2 fila, eng::Color acento);
    void _dibujar_salto(eng::Canvas& c);
    void _retrato(eng::Canvas& c, eng::Rect2 caja);
    eng::Rect2 _hoja() const;  // the right sheet of the sheet layout

    eng::TexturePtr vineta_;  // brightened by its gain
    eng::TexturePtr fondo_;
    CapaVineta* capa_ = nullptr;  // child, owned by this node
    Ui::Toques toques_;
    bool toque_pendiente_ = false;
    std::optional<eng::Rect2> zona_salto_;
    std::optional<eng::Rect2> zona_anterior_;
    std::vector<std::string> capturadas_;
};
