// The travel map "mapa": the collection "Mapa del viaje". The country's outline (mapa_pais.h)
// with the route of the journey drawn through the places of the ten days in the order of the
// days: lit legs and gold marks up to the last day won, dim dashed legs ahead, the next place
// pulsing. A side panel tells the selected place, its state and the boss met there, which
// stays a mystery until its day is won.
//
// Screen data: `volver`, the screen to return to ("titulo" by default). It leaves once, by
// "Volver", "pausa", or 1.5 s after opening in automatic mode.
//
// Files: this one (the route, input) and mapa_viaje_dibujo.cpp (the map and the panel).
#pragma once

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/math/vec2.h"
#include "pantallas/mapa_pais.h"
#include "ui/cursor.h"
#include "ui/toques.h"

class MapaViaje : public eng::Node2D {
public:
    static constexpr double RADIO_TOQUE = 22;   // a tap's reach around a place
    static constexpr double CERCA = 12;         // places closer than this are spread apart
    static constexpr eng::Vec2 APARTE{14, 10};  // how far each spread step moves a place
    static constexpr double LADO_LUGAR = 12;    // the square a place keeps free of labels
    static constexpr double ALTO_ROTULO = 12;
    static constexpr double ESPERA_ENTRADA = 0.25;
    static constexpr double ESPERA_AUTO = 1.5;
    static constexpr double TONO_MOVER = 1.2;

    // ---- pure operations ----
    // The route points of a legend data object, sorted by day (a point without one counts as 0).
    static std::vector<mapa_viaje::PuntoRuta> puntos_de(const eng::Json& datos);
    // Day -> the name of that day's legend sheet (a later sheet of the same day wins).
    static std::map<int, std::string> nombres_de(const eng::Json& datos);
    // Where each place is drawn: its true point, moved by APARTE for each place positioned
    // before it that lies nearer than CERCA, compared from its moved position onward.
    static std::vector<eng::Vec2> separar(const std::vector<eng::Vec2>& verdaderos);
    // The day labels' boxes: for each place in order, the first offset whose box (w x 12) lies
    // inside `marco` and overlaps no occupied box (every place's 12 x 12 square, and the labels
    // already taken), else the first offset.
    static std::vector<eng::Rect2> colocar_rotulos(const std::vector<eng::Vec2>& lugares,
                                                   const std::vector<double>& anchos, eng::Rect2 marco);
    // The state name's box around its centre, against the occupied boxes, under the same rule;
    // nothing when no offset is clear (the panel names the state all the same), so that the name
    // never covers a day label.
    static std::optional<eng::Rect2> colocar_estado(eng::Vec2 centro, double ancho,
                                                    const std::vector<eng::Rect2>& ocupadas, eng::Rect2 marco);
    // The neighbours' names (each w x alto), each just above its point, held 2 px inside `marco`;
    // one that would cover a name already placed goes just right of it when that spot is inside
    // and clear, else below the names it covers, until it is clear (or has tried once per name).
    // A name that then lies on the land (outlines in screen points), which hides it, moves to the
    // nearest clear spot off the land straight above or below within three heights, if any.
    static std::vector<eng::Rect2> colocar_vecinos(const std::vector<eng::Vec2>& centros,
                                                   const std::vector<double>& anchos, double alto, eng::Rect2 marco,
                                                   const std::vector<std::vector<eng::Vec2>>& tierra = {});
    // Whether a box touches the inside of any of the outlines (sampled every 3 px on three rows).
    static bool sobre_tierra(const eng::Rect2& b, const std::vector<std::vector<eng::Vec2>>& tierra);
    // The boxes labels must keep clear of: every place's square.
    static std::vector<eng::Rect2> cuadros_de(const std::vector<eng::Vec2>& lugares);
    // The index of the place a press at p selects: the nearest within RADIO_TOQUE, the later
    // one on equal distances; -1 for none.
    static int lugar_en(const std::vector<eng::Vec2>& lugares, eng::Vec2 p);

    MapaViaje();

    // Installs a legend data object (the opening does with the real one; tests may too).
    void fijar(const eng::Json& datos);

    // ---- state the drawing, the input and the tests share ----
    std::vector<mapa_viaje::PuntoRuta> _puntos;
    std::map<int, std::string> _nombres;
    int _sel = 0;
    std::vector<eng::Vec2> _lugares;        // as last drawn, after spreading
    std::vector<eng::Rect2> _rotulos;       // the day labels' boxes, as last drawn
    std::vector<eng::Rect2> _rotulos_vecinos;
    std::optional<eng::Rect2> _vecinos_para;  // the map rectangle they were placed in
    std::optional<eng::Rect2> _rotulo_estado;
    eng::Rect2 _rect_mapa;                  // the map's rectangle, 6 px inside its well
    eng::Rect2 _rect_panel;
    eng::Rect2 _zona_volver;
    double _t = 0;
    bool _saliendo = false;
    std::string _volver = "titulo";

    bool recorrido(int jornada) const;
    // The day whose place pulses as the next to reach.
    int proxima() const;

    void _elegir(int i);
    void _mover(int pasos);
    void _salir();

    void _draw(eng::Canvas& c) override;

protected:
    void _ready() override;
    void _process(double delta) override;
    void _input(eng::InputEvent& ev) override;

private:
    // drawing (mapa_viaje_dibujo.cpp)
    void _dib_cabecera(eng::Canvas& c, double x0, double y0, double x1);
    void _dib_mapa(eng::Canvas& c, eng::Rect2 r);
    void _dib_panel(eng::Canvas& c, eng::Rect2 r);

    Ui::Toques toques_;
    Ui::Cursor cursor_;
};
