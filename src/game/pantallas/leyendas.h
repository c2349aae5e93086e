// The legends list "leyendas", the title menu's "Leyendas": every legend sheet, one row per
// legend in the order of the days, beside a window with the selected legend's vignette, its
// mini-map, where it is told, the first sentence of its tale, and two buttons: read it in the
// legend reader (library mode) or hear its song in the songbook (only when the song exists).
// Nothing depends on the player's progress: every legend can be read from the first game.
//
// Screen data: "id" (the legend to select) or "sel" (a row index); without either, the legend
// selected last in this run. It leaves to "titulo", "leyenda" or "cancionero".
//
// Its layout (row height, scroll, touch zones) is laid out at the end of every frame's update,
// so taps work on frames nothing draws (headless runs); drawing only reads it. The pictures go
// on a layer of their own, "laminas", drawn behind the screen. Drawing: leyendas_dibujo.cpp.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/render/texture.h"
#include "nucleo/g.h"
#include "pantallas/mapa_pais.h"
#include "ui/cursor.h"
#include "ui/toques.h"

class Leyendas;

// The layer behind the list that shows the selected legend's picture, cross-faded.
class CapaLaminas : public eng::Node2D {
public:
    explicit CapaLaminas(Leyendas* lista);
    void _draw(eng::Canvas& c) override;

private:
    Leyendas* lista_;  // the parent, which owns this node
};

class Leyendas : public eng::Node2D {
public:
    static constexpr eng::Vec2 IMG{640, 360};
    static constexpr double UMBRAL = 10;
    static constexpr double FUNDE = 0.35;
    static constexpr double FILA_MIN = 28;
    static constexpr double FILA_MAX = 32;
    static constexpr double BOTON = 30;
    static constexpr double SUBE = 26;
    static constexpr double TEXTO_LADO = 300;
    static constexpr double ESPERA_ENTRADA = 0.25;
    static constexpr double ESPERA_AUTO = 1.5;
    static constexpr const char* ROTULO_DONDE = "Dónde se cuenta:";
    static constexpr const char* LEER = "Leer la leyenda";
    static constexpr const char* OIR = "Oír su canción";
    static constexpr const char* VACIO = "No hay leyendas que mostrar.";
    static constexpr const char* VOLVER = "Volver";

    // The legend selected last, by id; for the run, never saved.
    static std::string _recordada;

    // ---- rules (public for the tests) ----
    // The first sentence of a sheet's first paragraph ("" without paragraphs).
    static std::string adelanto(const mapa_viaje::Ficha& f);
    // The text cut from its end until it fits with "..." (whole when it fits).
    static std::string _recortar(const std::string& t, double ancho, int tam = 11);
    // The sheets with an id, in the order of the days (0 for none), file order among equals.
    static std::vector<mapa_viaje::Ficha> ordenadas(const eng::Json& datos);
    // The row the screen data (or the remembered legend) selects, among `n` rows.
    static int seleccion(const eng::Json& datos, const std::vector<mapa_viaje::Ficha>& fichas,
                         const std::string& recordada);
    // The song of a day's legend.
    static std::string cancion_de(int jornada);

    struct Lamina {
        eng::TexturePtr tex;        // the picture as it is
        eng::TexturePtr realzada;   // the picture brightened by its gain
        double realce = 1.0;
        eng::Vec2 foco{320, 180};
    };
    struct Zona {
        eng::Rect2 rect;
        std::string tipo;  // "volver", "fila", "leer" or "oir"
        int i = 0;
    };
    // Where things stand for one visible size and set of margins.
    struct Medidas {
        double vw = 0, vh = 0;
        Margenes s;
        eng::Rect2 lista, ventana;
        double col_nombre = 0;  // the name column's offset in a row
        double util = 0;        // the window's usable width
        double boton_w = 0;
        bool al_lado = true;    // the buttons beside the text
        double texto_w = 0, texto_h = 0;
        double franja_y = 0;    // the information strip's top
        std::optional<eng::Rect2> mapa;
    };
    // Where the buttons stand this frame.
    struct Botones {
        eng::Rect2 volver, leer, oir;
        bool cancion = false;  // the selected legend's song exists: "oir" is shown
    };

    Leyendas();

    // ---- members other components read ----
    std::vector<mapa_viaje::Ficha> _fichas;
    std::map<int, mapa_viaje::PuntoRuta> _puntos;
    int _sel = 0;
    int _ant = -1;
    double _cambio = 99.0;  // seconds since the selection changed
    int _foco = 0;          // 0: read, 1: hear
    double _scroll = 0, _scroll_max = 0, _paso = FILA_MIN;
    bool _a_la_vista = true;
    std::vector<Zona> _zonas;
    double _t = 0.0;
    bool _saliendo = false;
    Medidas _m;
    Botones _q;

    bool hay_cancion() const;
    void _seleccionar(int i);
    void _leer();
    void _oir();
    void _volver();
    const Lamina& lamina(int jornada);
    void _medir();
    // The measures, the list's rows and scroll, the buttons and the touch zones, for the state
    // as it stands.
    void _maquetar();

    void _draw(eng::Canvas& c) override;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(eng::InputEvent& ev) override;

private:
    friend class CapaLaminas;
    // The frame's keys, selection and leaving.
    void _atender(double delta);
    void _tocar(eng::Vec2 p);
    void _desplazar(double dy);
    int _jornada_de(int i) const;

    // drawing (leyendas_dibujo.cpp)
    eng::Rect2 _dentro_lista() const;
    // Row i's rectangle, when it is wholly in view.
    std::optional<eng::Rect2> _fila(int i) const;
    void _dibujar_cabecera(eng::Canvas& c) const;
    void _dibujar_lista(eng::Canvas& c) const;
    void _dibujar_ventana(eng::Canvas& c) const;
    void _dibujar_boton(eng::Canvas& c, eng::Rect2 r, const std::string& txt, bool marcado, bool libro) const;
    void _dibujar_laminas(eng::Canvas& c);
    void _dibujar_lamina(eng::Canvas& c, int fila, float alfa);

    std::map<int, Lamina> laminas_;
    Ui::Toques toques_;
    Ui::Cursor cursor_;
    // the gesture of a press
    bool pulsado_ = false, arrastre_ = false, en_lista_ = false;
    eng::Vec2 inicio_, ultimo_;
};
