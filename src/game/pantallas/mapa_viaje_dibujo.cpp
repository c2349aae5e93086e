// The travel map's layout, recomputed at every drawing inside the safe margins: the header, the
// map well with the country, the route, the places and their labels, and the information panel.
// The places' drawn positions, the labels' boxes and the "Volver" zone are laid down here, so a
// tap always meets what the last frame showed.
#include <algorithm>
#include <cmath>
#include <set>

#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "nucleo/g.h"
#include "pantallas/mapa_viaje.h"
#include "ui/ui.h"

namespace {

using mapa_viaje::PuntoRuta;

constexpr double BORDE = 8;
constexpr double CABECERA = 32;
constexpr double ALTO_BOTON = 22;
constexpr double ENTRE = 8;
constexpr double DENTRO_MAPA = 6;      // the map is drawn this far inside its well
constexpr double RELLENO_PANEL = 10;
constexpr double ZONA_VOLVER = 6;      // the "Volver" zone is the button grown by this
// One spread step of APARTE (14, 10) is about 17.2 px long, so a place that was pushed aside even
// once passes this limit and gets its leader line.
constexpr double MOVIDO = 2;           // a place moved further than this gets a leader line
constexpr double MARGEN_MAPA = 0.04;
constexpr eng::Color CIELO{0.012f, 0.018f, 0.035f};
constexpr eng::Color HALO_OTRO{0.55f, 0.45f, 0.35f};
constexpr eng::Color SUBRAYADO{0.0f, 0.0f, 0.0f, 0.6f};
constexpr eng::Color HUECO_LUGAR{0.05f, 0.04f, 0.05f};

// The layout is worked out in double, while the points and rectangles hold floats: braces refuse a
// double that is not a constant, so each computed value is narrowed here. `redondo` also puts it
// on a whole pixel.
float f(double v) { return static_cast<float>(v); }
float redondo(double v) { return static_cast<float>(std::round(v)); }

// A dashed line from a to b, each dash over a dark underline 3 px wide.
void discontinua(eng::Canvas& c, eng::Vec2 a, eng::Vec2 b, double trazo, double hueco, eng::Color color) {
    // Dashes start every `trazo` + `hueco` pixels from a, and the last is cut at b: a 16 px leg
    // with 5 and 2 gives 0-5, 7-12 and 14-16. A leg under one pixel is dropped first, which also
    // keeps two coinciding places from dividing by zero.
    const eng::Vec2 d = b - a;
    const double largo = d.length();
    if (largo < 1) return;
    const eng::Vec2 u = d / static_cast<float>(largo);
    for (double s = 0; s < largo; s += trazo + hueco) {
        const eng::Vec2 p0 = a + u * f(s), p1 = a + u * f(std::min(largo, s + trazo));
        c.line(p0, p1, SUBRAYADO, 3);
        c.line(p0, p1, color, 1);
    }
}

// A place's mark, used on the map and again in the panel's key. The black rhombus of 5 under the
// coloured one of 4 leaves a dark rim, so the layers must keep this order. `sel` changes only a
// lit mark; an unlit selected place is told apart by its ring and its label's colour.
void marca(eng::Canvas& c, eng::Vec2 p, bool lit, bool sel) {
    if (lit) {
        c.circle(p, 8, Ui::ORO.with_alpha(0.12f));
        c.circle(p, 5, Ui::ORO_CLARO.with_alpha(0.18f));
        Ui::rombo(c, p, 5, Ui::NEGRO);
        Ui::rombo(c, p, 4, sel ? Ui::ORO_CLARO : Ui::ORO);
    } else {
        Ui::rombo(c, p, 5, Ui::NEGRO);
        Ui::rombo(c, p, 4, mapa_viaje::APAGADO);
        Ui::rombo(c, p, 2, HUECO_LUGAR);
    }
}

void boton(eng::Canvas& c, eng::Rect2 r, const char* txt) {
    c.rect(r, Ui::HUECO.with_alpha(0.85f));
    Ui::borde(c, r, Ui::ORO_OSCURO);
    Ui::texto(c, {redondo(r.pos.x + r.size.x / 2), redondo(r.pos.y + (r.size.y - 11) / 2)}, txt, Ui::TINTA_TENUE,
              Ui::TAM, Ui::CENTRO);
}

}  // namespace

// The header, the well and the panel are laid out from the same four edges, the safe margins plus
// BORDE. Each part also stores its rectangle in a member, so the geometry used outside drawing is
// that of the latest frame.
void MapaViaje::_draw(eng::Canvas& c) {
    const double vw = G.vw(), vh = G.vh();
    const Margenes m = G.seguro();
    Ui::degradado(c, {0, 0, f(vw), f(vh)}, {CIELO, mapa_viaje::MAR});
    const double x0 = m.izq + BORDE, y0 = m.arriba + BORDE, x1 = vw - m.der - BORDE, y1 = vh - m.abajo - BORDE;
    _dib_cabecera(c, x0, y0, x1);
    const double arriba = y0 + CABECERA;
    // The panel takes 32 % of the view's width within 190 to 260 px: a view 640 wide gives 205,
    // one 480 wide would give 154 and is raised to 190. The well gets what remains, which with no
    // margins at 640 is 632 - 205 - 8 - 8 = 411 px, and never a negative width.
    const double panel_w = std::round(std::clamp(vw * 0.32, 190.0, 260.0));
    _rect_panel = {f(x1 - panel_w), f(arriba), f(panel_w), f(y1 - arriba)};
    const eng::Rect2 pozo{f(x0), f(arriba), f(std::max(0.0, x1 - panel_w - ENTRE - x0)), f(y1 - arriba)};
    Ui::hueco(c, pozo, mapa_viaje::MAR);
    _rect_mapa = pozo.grow(-static_cast<float>(DENTRO_MAPA));
    // The map is clipped one pixel inside the well so that the country and its halos cannot run
    // over the well's edge or the panel. The clip found on entry has to be put back before the
    // panel, which lies outside the well, is drawn.
    const std::optional<eng::Rect2> antes = c.clip();
    c.set_clip(pozo.grow(-1));
    _dib_mapa(c, _rect_mapa);
    c.set_clip(antes);
    _dib_panel(c, _rect_panel);
}

void MapaViaje::_dib_cabecera(eng::Canvas& c, double x0, double y0, double x1) {
    Ui::texto(c, {f(x0), f(y0)}, "Mapa del viaje", Ui::ORO_CLARO, Ui::CUERPO);
    // The count is held to 0..10 so that the text stays within its own "de 10"; the debug switch
    // shows all ten as won whatever G.superadas says.
    const int ganadas = G.debug.todo ? 10 : std::clamp(G.superadas, 0, 10);
    Ui::texto(c, {f(x0 + Ui::ancho("Mapa del viaje", Ui::CUERPO) + 12), f(y0 + 9)},
              eng::strf("%d de 10 jornadas", ganadas), Ui::TINTA_TENUE);
    const double w = Ui::ancho("Volver") + 24;
    const eng::Rect2 volver{redondo(x1 - w), f(y0), redondo(w), f(ALTO_BOTON)};
    boton(c, volver, "Volver");
    // The tap zone reaches 6 px past the button on every side, so the 22 px button answers over a
    // height of 34.
    _zona_volver = volver.grow(static_cast<float>(ZONA_VOLVER));
}

// ------------------------------------------------------------------ the map

void MapaViaje::_dib_mapa(eng::Canvas& c, eng::Rect2 r) {
    // One fit serves the outline, the neighbours, the states and the places. Anything drawn in the
    // map with another fit would slide away from the land. Later steps paint over earlier ones:
    // names, country, states, legs, marks, day labels.
    const mapa_viaje::Encaje enc = mapa_viaje::encajar(r, mapa_viaje::caja_con_margen(MARGEN_MAPA));
    const mapa_viaje::Geo& geo = mapa_viaje::geo();

    // The neighbours' names, under the land: just above their centres, held inside the map, clear
    // of each other and, where they can be, off the land. The geometry is read once, so their
    // places change only with the map's rectangle.
    if (!_vecinos_para || *_vecinos_para != r || _rotulos_vecinos.size() != geo.vecinos.size()) {
        std::vector<eng::Vec2> centros;
        std::vector<double> anchos_vecinos;
        for (const mapa_viaje::Vecino& v : geo.vecinos) {
            centros.push_back(mapa_viaje::a_pantalla(enc, v.c));
            anchos_vecinos.push_back(Ui::ancho(v.nombre));
        }
        std::vector<std::vector<eng::Vec2>> tierra;
        const auto en_pantalla = [&](const std::vector<eng::Vec2>& pol) {
            tierra.emplace_back();
            for (const eng::Vec2& p : pol)
                tierra.back().push_back(mapa_viaje::redondear(mapa_viaje::a_pantalla(enc, p)));
        };
        en_pantalla(geo.contorno);
        for (const std::vector<eng::Vec2>& isla : geo.islas) en_pantalla(isla);
        _rotulos_vecinos = colocar_vecinos(centros, anchos_vecinos, Ui::paso(), r, tierra);
        _vecinos_para = r;
    }
    for (size_t i = 0; i < geo.vecinos.size(); ++i)
        Ui::texto(c, _rotulos_vecinos[i].pos, geo.vecinos[i].nombre, Ui::TINTA_APAGADA);
    mapa_viaje::dibujar_pais(c, enc);

    // Null when nothing valid is selected, an empty route included. It points into `_puntos`, so
    // that vector must not change while the map is being drawn.
    const PuntoRuta* sel = _sel >= 0 && _sel < static_cast<int>(_puntos.size()) ? &_puntos[static_cast<size_t>(_sel)]
                                                                                 : nullptr;
    // Each state of the route once, the selected place's pulsing in gold.
    const double latido = 1 + 0.04 * std::sin(2.4 * _t);
    // Several days may share a state, and a second halo over the first would look stronger, so
    // each name is taken once. The selection is compared by state name, not by index: the state
    // turns gold even when an earlier point of the route is the one that brings it up.
    std::set<std::string> vistos;
    for (const PuntoRuta& p : _puntos) {
        if (p.estado.empty() || !vistos.insert(p.estado).second) continue;
        if (sel && p.estado == sel->estado) mapa_viaje::resaltar_estado(c, enc, p.estado, Ui::ORO, latido);
        else mapa_viaje::resaltar_estado(c, enc, p.estado, HALO_OTRO);
    }

    // From here on `_puntos`, `verdaderos`, `_lugares`, `dias`, `anchos` and `_rotulos` run in
    // parallel, entry i being the same place in each. Leaving a point out of one of them would
    // shift all that follow.
    std::vector<eng::Vec2> verdaderos;
    for (const PuntoRuta& p : _puntos) verdaderos.push_back(mapa_viaje::lugar(enc, p.lat, p.lon));
    _lugares = separar(verdaderos);

    // The legs, each walked once its far end is.
    for (size_t i = 1; i < _lugares.size(); ++i) {
        if (recorrido(_puntos[i].jornada.value_or(0)))
            discontinua(c, _lugares[i - 1], _lugares[i], 5, 2, mapa_viaje::CAMINO);
        else
            discontinua(c, _lugares[i - 1], _lugares[i], 3, 4, mapa_viaje::APAGADO);
    }
    // Places moved off their true spot point back to it.
    for (size_t i = 0; i < _lugares.size(); ++i) {
        if ((_lugares[i] - verdaderos[i]).length() <= MOVIDO) continue;
        c.line(verdaderos[i], _lugares[i], Ui::TINTA_APAGADA, 1);
        c.rect({verdaderos[i].x - 1, verdaderos[i].y - 1, 2, 2}, Ui::TINTA_TENUE);
    }

    // Every label's place is chosen before any is drawn.
    std::vector<std::string> dias;
    std::vector<double> anchos;
    for (const PuntoRuta& p : _puntos) {
        dias.push_back(Ui::romano(p.jornada.value_or(0)));
        // The two extra pixels leave one free on either side of the text, which is why the labels
        // are drawn at their box's position plus 1.
        anchos.push_back(Ui::ancho(dias.back()) + 2);
    }
    _rotulos = colocar_rotulos(_lugares, anchos, r);
    // Cleared on every frame, so that the box of a state selected before does not outlive a change
    // of selection or a state without a centre.
    _rotulo_estado.reset();
    std::string estado;
    if (sel && !sel->estado.empty())
        if (auto centro = mapa_viaje::centro_estado(enc, sel->estado)) {
            // The state's name is placed last, against the places' squares and the day labels
            // already chosen, so it is the one that gives way. With no clear spot the optional
            // stays empty and the name is not drawn.
            std::vector<eng::Rect2> ocupadas = cuadros_de(_lugares);
            ocupadas.insert(ocupadas.end(), _rotulos.begin(), _rotulos.end());
            _rotulo_estado = colocar_estado(*centro, Ui::ancho(sel->estado) + 2, ocupadas, r);
            estado = sel->estado;
        }
    if (_rotulo_estado) Ui::texto(c, _rotulo_estado->pos + eng::Vec2{1, 0}, estado, Ui::ORO_CLARO);

    // Both waves run from 0 to 1. The selected ring therefore breathes between radius 10 and 12
    // about every 1.26 s, and the next place's ring between alpha 0.4 and 0.9 about every 2.1 s.
    const double a = 0.5 + 0.5 * std::sin(5 * _t), a2 = 0.5 + 0.5 * std::sin(3 * _t);
    for (size_t i = 0; i < _lugares.size(); ++i) {
        const eng::Vec2 p = _lugares[i];
        const int dia = _puntos[i].jornada.value_or(0);
        const bool es_sel = static_cast<int>(i) == _sel;
        const bool lit = recorrido(dia);
        // The selection's ring wins when the selected place is also the next one, so a place never
        // carries two rings. With the debug switch on no place is marked as next.
        if (es_sel) c.circle(p, f(10 + 2 * a), Ui::ORO_CLARO, false);
        else if (!G.debug.todo && dia == proxima()) c.circle(p, 8, Ui::ORO.with_alpha(f(0.4 + 0.5 * a2)), false);
        marca(c, p, lit, es_sel);
    }
    // The day labels over every mark and ring, so none hides one.
    for (size_t i = 0; i < _lugares.size(); ++i) {
        const bool lit = recorrido(_puntos[i].jornada.value_or(0));
        const eng::Color color = static_cast<int>(i) == _sel ? Ui::ORO_CLARO : lit ? Ui::TINTA : Ui::TINTA_APAGADA;
        Ui::texto(c, _rotulos[i].pos + eng::Vec2{1, 0}, dias[i], color);
    }
    Ui::texto(c, {r.left() + 2, r.bottom() - Ui::paso()}, "Toca un punto del camino.", Ui::TINTA_TENUE);
}

// ------------------------------------------------------------------ the panel

void MapaViaje::_dib_panel(eng::Canvas& c, eng::Rect2 r) {
    Ui::marco(c, r);
    const double x = r.pos.x + RELLENO_PANEL, w = r.size.x - 2 * RELLENO_PANEL;
    double y = r.pos.y + RELLENO_PANEL;
    // `_sel` keeps its value even when the route is empty, so both ends are tested before it is
    // used as an index.
    if (_puntos.empty() || _sel < 0 || _sel >= static_cast<int>(_puntos.size())) {
        Ui::texto(c, {f(x), f(y)}, "Sin datos del viaje.", Ui::TINTA_TENUE);
        return;
    }
    const PuntoRuta& p = _puntos[static_cast<size_t>(_sel)];
    const int dia = p.jornada.value_or(0);
    Ui::texto_espaciado(c, {f(x), f(y)}, "JORNADA " + Ui::romano(dia), Ui::ORO, Ui::TAM, 2, Ui::IZQ);
    y += 18;
    // The place's name is first wrapped in the large font. Past three lines it is wrapped again in
    // the default size, so that a long name leaves room for the rest of the panel. From here `y`
    // moves down with the end that each paragraph returns.
    std::vector<std::string> lugar = Ui::partir(p.lugar, w, Ui::CUERPO);
    if (lugar.size() > 3) y = Ui::parrafo(c, {f(x), f(y)}, Ui::partir(p.lugar, w), Ui::ORO_CLARO);
    else y = Ui::parrafo(c, {f(x), f(y)}, lugar, Ui::ORO_CLARO, Ui::CUERPO);
    if (!p.estado.empty()) {
        // The capital district is not a state, so its name goes without the "Estado" prefix.
        const std::string e = p.estado == "Distrito Capital" ? p.estado : "Estado " + p.estado;
        y = Ui::parrafo(c, {f(x), f(y + 2)}, Ui::partir(e, w), Ui::TINTA_TENUE);
    }
    y += 8;
    Ui::filete(c, {redondo(x + w / 2), redondo(y)}, w / 2 - 8);
    y += 10;
    Ui::texto_espaciado(c, {f(x), f(y)}, "ESPANTO", Ui::ORO, Ui::TAM, 2, Ui::IZQ);
    y += 18;
    auto nombre = _nombres.find(dia);
    // The boss is named only when the day is won and its sheet has a name. A won day with no
    // sheet, or with an empty name, still shows the question marks. The lookup uses find because
    // indexing the map would add an empty entry for each missing day.
    if (recorrido(dia) && nombre != _nombres.end() && !nombre->second.empty()) {
        y = Ui::parrafo(c, {f(x), f(y)}, Ui::partir(nombre->second, w, Ui::CUERPO), Ui::TINTA, Ui::CUERPO);
        Ui::parrafo(c, {f(x), f(y + 2)}, Ui::partir("Vencido en el camino.", w), Ui::TINTA_TENUE);
    } else {
        Ui::texto(c, {f(x), f(y)}, "???", Ui::TINTA_APAGADA, Ui::CUERPO);
        Ui::parrafo(c, {f(x), f(y + Ui::paso(Ui::CUERPO) + 2)}, Ui::partir("Llega hasta aquí para conocerlo.", w),
                    Ui::TINTA_TENUE);
    }

    // The key, at the foot.
    const double pie = r.bottom() - RELLENO_PANEL - 2 * 16;
    // The key hangs from the panel's bottom edge, not from `y`, so it stays put whatever the
    // length of the texts. Its two rows are 16 px apart, and it calls `marca` itself so that it
    // matches the marks on the map.
    marca(c, {f(x + 6), f(pie + 6)}, true, false);
    Ui::texto(c, {f(x + 18), f(pie + 1)}, "Recorrido", Ui::TINTA_TENUE);
    marca(c, {f(x + 6), f(pie + 22)}, false, false);
    Ui::texto(c, {f(x + 18), f(pie + 17)}, "Por recorrer", Ui::TINTA_TENUE);
}
