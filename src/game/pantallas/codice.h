// The codex "codice": the illustrated reference of the collections. Six tabs (the bosses, the
// enemies, the characters, the relics, the plains' words and notes on the country), each a list
// of entries beside the selected entry's page: its picture, name, epithet, day, text and
// quotation. Bosses, enemies and relics stay hidden ("???", a dark silhouette and the tab's
// notice) until the player's progress reaches their day; the other tabs are always open.
//
// Its entries come from data/codice.json and, for the words and the culture notes, from the
// lists "palabras" and "cultura" of data/leyendas.json; both files are read each time the screen
// opens. data/codice.json is one object:
//   {"entradas": [{"tipo": tab key, "id": key naming its picture, "nombre", "sobrenombre",
//                  "jornada": day (0: none), "texto": paragraphs or one text, "cita"}, ...]}
// Every field may be missing; an entry of an unknown "tipo" is dropped. Each tab is sorted by
// day, entries of one day keeping the order they were added in (the legend file's first).
//
// Screen data: `tab` (a tab key, or its index as text) and `sel` (the row to select). It always
// leaves to the title screen: "Volver", "pausa", or 1.5 s after opening in automatic mode.
//
// Files: this one (rules, loading, input) and codice_dibujo.cpp (layout and drawing).
#pragma once

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/math/vec2.h"
#include "engine/util/json.h"
#include "ui/cursor.h"
#include "ui/toques.h"

class Codice : public eng::Node2D {
public:
    static constexpr double FILA = 26;    // a row of the list
    static constexpr double CAJA = 72;    // side of the picture box
    static constexpr double UMBRAL = 10;  // px a press travels to become a drag
    static constexpr double ESPERA_ENTRADA = 0.25;  // input is ignored before this
    static constexpr double ESPERA_AUTO = 1.5;      // auto mode leaves after this
    static constexpr double RUEDA = 2 * FILA;       // px per wheel notch
    static constexpr double TONO_MOVER = 1.2;
    static constexpr double MARGEN_TAB = 20;      // a tab's label margin, as wide as it may be
    static constexpr double MARGEN_TAB_MIN = 8;   // and as narrow
    static constexpr double ENTRE_TABS = 4;
    static constexpr double HOLGURA_VOLVER = 6;   // the tabs stay this far from "Volver"
    static constexpr const char* ARCHIVO = "data/codice.json";

    struct Tab {
        std::string_view clave, rotulo;
    };
    static constexpr std::array<Tab, 6> TABS{{
        {"jefe", "Espantos"},
        {"enemigo", "Enemigos"},
        {"personaje", "Personajes"},
        {"reliquia", "Reliquias"},
        {"palabra", "Palabras"},
        {"cultura", "Venezuela"},
    }};
    // The notice shown instead of a hidden entry's page; empty for a tab that hides nothing.
    static std::string_view OCULTO(std::string_view tipo);

    struct Entrada {
        std::string tipo, id, nombre, sobrenombre;
        int jornada = 0;
        std::vector<std::string> texto;  // paragraphs
        std::string cita;
    };
    // A picture: a frame of a sprite strip.
    struct Imagen {
        std::string tira;
        int cuadro = 0;
    };
    struct Zona {
        eng::Rect2 rect;
        std::string k;  // "volver", "tab" or "fila"
        int i = 0;
    };
    using Tabs = std::array<std::vector<Entrada>, TABS.size()>;

    // ---- pure operations ----
    // The index of a tab key, or nothing.
    static std::optional<int> indice_tab(std::string_view clave);
    // A codex file entry, or nothing when it is not an object or its kind is not a tab's.
    static std::optional<Entrada> entrada_de(const eng::Json& v);
    // The six tabs from a parsed legend data object and a parsed codex object: the legend's
    // words and notes first, then the codex's entries, each tab stably sorted by day.
    static Tabs cargar(const eng::Json& leyendas, const eng::Json& codice);
    // Reads both files the way the legend data is read (missing or unusable: nothing).
    static Tabs leer();
    static bool abierta(const Entrada& e, int superadas, bool todo);
    // The strips that may picture an entry, in the order they are tried; the id must be a plain
    // asset name ([a-z0-9_]) for any to be tried. A relic gives its frame of "reliquias".
    static std::vector<Imagen> candidatas(const Entrada& e);
    // The tab asked for by screen data: by key or by index written as text; the first otherwise.
    static int tab_de(const eng::Json& datos);
    // The row asked for, clamped to the tab's rows (0 for an empty tab).
    static int sel_de(const eng::Json& datos, int filas);
    // The tabs' label margin: 20 px, shrunk by the row's overflow past `limite` divided by six,
    // never under 8. `desde` is where the first tab starts.
    static double margen_tabs(double desde, double limite, const std::vector<double>& rotulos);
    // The scale of a frame drawn in the picture box: fits 64 px, whole from 1 to 4 above 1.
    static double escala_imagen(double fw, double fh);

    Codice();

    // Installs the tabs and applies the screen data (the loading calls it; tests may too).
    void fijar(Tabs tabs);

    // ---- state the drawing, the input and the tests share ----
    Tabs _tabs;
    int _tab = 0;
    int _sel = 0;
    double _scroll_lista = 0, _max_lista = 0;
    double _scroll_pagina = 0, _max_pagina = 0, _alto_texto = 0;
    bool _seguir = true;  // the next drawing scrolls the selection into view
    eng::Rect2 _rect_lista, _rect_pagina;
    std::vector<Zona> _zonas;
    double _t = 0;
    bool _saliendo = false;
    eng::Json _datos = eng::Json::object();

    const std::vector<Entrada>& filas() const { return _tabs[static_cast<size_t>(_tab)]; }
    const Entrada* entrada() const;
    bool _abierta(const Entrada& e) const;
    std::optional<Imagen> imagen(const Entrada& e) const;

    // ---- actions (the input and the tests call them) ----
    void _cambiar_tab(int i);
    void _elegir(int fila);
    void _mover(int pasos);
    void _pasar_pagina();
    void _tocar(eng::Vec2 p);
    void _desplazar_lista(double dy);
    void _desplazar_pagina(double dy);
    void _salir();

    void _draw(eng::Canvas& c) override;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(eng::InputEvent& ev) override;

private:
    enum class Panel { NINGUNO, LISTA, PAGINA };
    struct Gesto {
        bool activo = false;
        bool movido = false;
        eng::Vec2 inicio, ultimo;
        Panel panel = Panel::NINGUNO;
    };

    // drawing (codice_dibujo.cpp)
    void _dib_cabecera(eng::Canvas& c, double x0, double y0, double x1);
    void _dib_lista(eng::Canvas& c, eng::Rect2 r);
    void _dib_pagina(eng::Canvas& c, eng::Rect2 r);
    void _dib_barra(eng::Canvas& c, eng::Rect2 r, double scroll, double max, double vista);

    Ui::Toques toques_;
    Ui::Cursor cursor_;
    Gesto gesto_;
};
