// The title screen "titulo": the hub of the game. The logo over a night landscape (the
// illustration "ui/titulo.png" when there is one), and a menu: new game (asking first when won
// days would be lost), continue at a chosen day, the four collections, the controls, the
// settings and, on desktops, full screen and quit. The settings, the day chooser, the
// confirmation and the controls panel are states of this screen, not screens of their own.
//
// It takes no screen data and leaves only through G.ir() (or the root node's continuar_jornada).
// It draws everything itself every frame; its touch zones are laid down after each update from
// the same layout of the rows the drawing uses (drawing changes nothing: a headless run draws
// only the frames something reads). Its only children are the three clipped bands of the logo.
//
// The automatic player reads _t, _saliendo, _sel, _opciones and _estado() by name.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/math/color.h"
#include "engine/render/texture.h"
#include "nucleo/pantallas.h"
#include "ui/cursor.h"
#include "ui/toques.h"

// One of the logo's three horizontal bands: the word in one colour, clipped to its band, so
// that the letters shade from light gold at the top to bronze at the foot.
class BandaLogo : public eng::Node2D {
public:
    explicit BandaLogo(int indice);
    int indice;
    eng::Vec2 punto;  // the word's top centre
    void _draw(eng::Canvas& c) override;
};

class Titulo : public eng::Node2D, public ConEstado {
public:
    static constexpr const char* TITULO = "EVARISTEO";
    static constexpr const char* SUBTITULO = "La Última Querendela";
    // Shown at the foot of the screen, at the left.
    static constexpr const char* AUTOR = "El equipo de Evaristeo";
    static constexpr int TAM_TITULO = 44;
    static constexpr int ESPACIO_TITULO = 4;
    static constexpr int Y_TITULO = 20;

    static constexpr int PASO_MENU = 28;
    static constexpr int PASO_MIN_MOVIL = 26;
    static constexpr int PASO_MIN_PC = 22;
    static constexpr int SUBE_MENU = 8;
    static constexpr double ANCHO_MENU = 268;
    static constexpr double Y_MENU = 96;         // top of the free height, below the base frame's top
    static constexpr double PIE_MENU = 6;        // free height ends this far above the bottom margin
    static constexpr double PASO_AJUSTE = 30;    // settings rows
    static constexpr double PASO_CELDA = 12;     // one cell of a settings bar

    static constexpr double ESPERA_ENTRADA = 0.25;  // input is ignored before this
    static constexpr double ESPERA_MENU = 0.5;      // the menu shows after this
    static constexpr double ESPERA_AUTO = 0.8;      // auto mode starts a new game after this
    static constexpr int SEMILLA_CIELO = 1830;
    static constexpr int ESTRELLAS = 90;
    static constexpr int LUCIERNAGAS = 14;

    static constexpr std::array<eng::Color, 3> COLORES_TITULO{
        eng::Color{0.99f, 0.9f, 0.6f}, eng::Color{0.86f, 0.68f, 0.3f}, eng::Color{0.55f, 0.38f, 0.15f}};

    struct Opcion {
        std::string id, txt;
        bool activa = true;
    };
    struct FilaAjuste {
        std::string id, txt, tipo;  // tipo "barra" (a level 0..1) or "si_no"
    };
    struct Zona {
        eng::Rect2 rect;
        int i = 0;
        std::optional<eng::Rect2> barra;  // bar rows: the bar itself, for the tap rule
    };
    // The menu box as laid out for the present view and rows.
    struct MedidasMenu {
        eng::Rect2 panel;
        double paso = PASO_MENU;
        double y_filas = 0;  // top of the first row
    };

    // The collection last opened from the menu: the next title screen selects it again.
    // Kept for the run, never saved.
    static std::string _volver_a;

    Titulo();

    std::string _estado() const override { return estado_; }

    // ---- members other components read ----
    int _sel = 0;
    std::vector<Opcion> _opciones;
    std::vector<FilaAjuste> _ajustes;
    std::vector<Zona> _zonas;  // the rows as laid out after the last update
    double _t = 0.0;
    bool _auto = false;
    bool _saliendo = false;
    std::string _origen;

    // ---- rules (public for the tests) ----
    bool hay_partida() const;
    // Every won day and the next one, at most ten.
    int _jornadas() const;
    MedidasMenu _medidas_menu() const;
    // Row pitch of the day chooser for n + 1 rows in this view.
    double paso_jornadas() const;

    void _draw(eng::Canvas& c) override;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(eng::InputEvent& ev) override;

private:
    struct Estrella {
        double x, y, fase;
    };
    struct Luciernaga {
        double x, y, fase, vel;
    };

    // The update's reading of the cursor, the taps and the actions.
    void _atender(double delta);
    void _armar_menu();
    int _filas() const;
    bool _fila_activa(int i) const;
    void _mover(int d);
    void _ir_a(const std::string& estado);
    void _activar();
    void _elegir_menu(int i);
    void _tocar(const Zona& z, eng::Vec2 p);
    void _nueva();
    void _continuar(int n);
    void _ajustar(int d);
    void _fijar_ajuste(const std::string& id, double v);
    void _colocar_logo();
    std::string _etiqueta_completa() const;

    // drawing (titulo_dibujo.cpp)
    eng::Vec2 _base() const;  // top-left of the 640 x 360 base frame in the visible area
    eng::Vec2 _origen_caja() const;      // top-left of the confirmation and settings boxes
    eng::Rect2 _marco_jornadas() const;  // the day chooser's frame
    // The rows of the present state, in order, where they are shown now (none before the menu
    // shows, nor in the controls panel).
    std::vector<Zona> _trazado() const;
    void _dibujar_fondo(eng::Canvas& c);
    void _dibujar_noche(eng::Canvas& c, double vw, double vh);
    void _dibujar_luciernagas(eng::Canvas& c, double vw, double vh);
    void _dibujar_cabecera(eng::Canvas& c);
    void _dibujar_menu(eng::Canvas& c);
    void _dibujar_confirmar(eng::Canvas& c);
    void _dibujar_ajustes(eng::Canvas& c);
    void _dibujar_jornadas(eng::Canvas& c);
    void _dibujar_pie(eng::Canvas& c);
    void _fila(eng::Canvas& c, eng::Rect2 r, const std::string& txt, bool sel, bool activa);

    std::string estado_ = "menu";
    Ui::Toques toques_;
    Ui::Cursor cursor_;
    eng::TexturePtr ilustracion_;
    std::vector<Estrella> estrellas_;
    std::vector<Luciernaga> luciernagas_;
    std::array<BandaLogo*, 3> bandas_{};  // children, owned by this node
};
