// The codex's layout, recomputed at every drawing inside the safe margins: the header with the
// tabs and "Volver", the list of the tab's entries at the left and the selected entry's page.
// The touch zones, the panels' rectangles and both scroll limits are laid down while drawing.
#include <algorithm>
#include <cmath>

#include "nucleo/g.h"
#include "pantallas/codice.h"
#include "pantallas/leyendas.h"
#include "ui/ui.h"

namespace {

constexpr double BORDE = 8;         // from the safe margins to everything
// Measured from the same top as the buttons, so 10 px remain between the 22 px buttons and the
// panels.
constexpr double CABECERA = 32;     // from the top to the panels
constexpr double ALTO_BOTON = 22;
constexpr double ENTRE = 8;         // between the list and the page
constexpr double RELLENO_LISTA = 4;
constexpr double RELLENO_PAGINA = 10;
constexpr double SANGRIA_CITA = 14;
constexpr double TRAS_PARRAFO = 7;
constexpr double ANTES_CITA = 3;
constexpr double SITIO_BARRA = 6;   // text keeps clear of the scroll bar
constexpr double BARRA_MIN = 12;
constexpr float OPACIDAD_SELECCION = 0.22f;
constexpr eng::Color CIELO_ALTO{0.05f, 0.035f, 0.07f};
constexpr eng::Color CIELO_BAJO{0.015f, 0.01f, 0.025f};
constexpr eng::Color SILUETA{0.14f, 0.12f, 0.2f};

// Layout is computed in double, while the rectangles and points take float; braces refuse that
// narrowing unless it is explicit.
float f(double v) { return static_cast<float>(v); }
// For edges and text positions that should fall on whole pixels.
float redondo(double v) { return static_cast<float>(std::round(v)); }

void boton(eng::Canvas& c, eng::Rect2 r, const std::string& txt, bool lit) {
    c.rect(r, lit ? Ui::ORO.with_alpha(0.28f) : Ui::HUECO.with_alpha(0.85f));
    Ui::borde(c, r, lit ? Ui::ORO : Ui::ORO_OSCURO);
    Ui::texto(c, {redondo(r.pos.x + r.size.x / 2), redondo(r.pos.y + (r.size.y - 11) / 2)}, txt,
              lit ? Ui::ORO_CLARO : Ui::TINTA_TENUE, Ui::TAM, Ui::CENTRO);
}

// One line of the page's text, at its place from the top of the text.
struct Renglon {
    std::string txt;
    // Counted from the top of the unscrolled text; the scroll is subtracted when the line is
    // drawn.
    double y = 0;
    double x = 0;
    eng::Color color = Ui::TINTA;
};

}  // namespace

void Codice::_draw(eng::Canvas& c) {
    // Zones are rebuilt with each drawing, so a tap is matched with what is on screen after a
    // scroll, a tab change or a resize.
    _zonas.clear();
    const double vw = G.vw(), vh = G.vh();
    const Margenes m = G.seguro();
    Ui::degradado(c, {0, 0, f(vw), f(vh)}, {CIELO_ALTO, CIELO_BAJO});
    const double x0 = m.izq + BORDE, y0 = m.arriba + BORDE, x1 = vw - m.der - BORDE, y1 = vh - m.abajo - BORDE;
    // Drawn before the list, which also puts the header's zones ahead of the rows in the search
    // that _tocar makes.
    _dib_cabecera(c, x0, y0, x1);

    const double arriba = y0 + CABECERA;
    // About a third of the width, held between 190 and 250: a 640 px view gives 217.6, rounded to
    // 218.
    const double lista_w = std::round(std::clamp(vw * 0.34, 190.0, 250.0));
    _rect_lista = {f(x0), f(arriba), f(lista_w), f(y1 - arriba)};
    const double px = x0 + lista_w + ENTRE;
    // The page takes what the list leaves, with its width stopped at 0 in a very narrow view.
    // _input uses both rectangles to tell which panel is pressed.
    _rect_pagina = {f(px), f(arriba), f(std::max(0.0, x1 - px)), f(y1 - arriba)};
    _dib_lista(c, _rect_lista);
    _dib_pagina(c, _rect_pagina);
}

void Codice::_dib_cabecera(eng::Canvas& c, double x0, double y0, double x1) {
    Ui::texto(c, {f(x0), f(y0)}, "Códice", Ui::ORO_CLARO, Ui::CUERPO);
    const double volver_w = Ui::ancho("Volver") + 24;
    const eng::Rect2 volver{redondo(x1 - volver_w), f(y0), redondo(volver_w), f(ALTO_BOTON)};
    boton(c, volver, "Volver", false);
    _zonas.push_back({volver, "volver", 0});

    const double desde = x0 + Ui::ancho("Códice", Ui::CUERPO) + 12;
    std::vector<double> rotulos;
    for (const Tab& t : TABS) rotulos.push_back(Ui::ancho(t.rotulo));
    // "Volver" is placed first because its left edge, less the clearance, is the limit that the
    // tabs shrink to meet.
    const double margen = margen_tabs(desde, volver.left() - HOLGURA_VOLVER, rotulos);
    double x = desde;
    for (size_t i = 0; i < TABS.size(); ++i) {
        const double w = rotulos[i] + margen;
        const eng::Rect2 r{redondo(x), f(y0), redondo(w), f(ALTO_BOTON)};
        boton(c, r, std::string(TABS[i].rotulo), static_cast<int>(i) == _tab);
        _zonas.push_back({r, "tab", static_cast<int>(i)});
        // The running position stays unrounded and each button rounds its own copy, so rounding
        // errors do not add up along the row.
        x += w + ENTRE_TABS;
    }
}

void Codice::_dib_barra(eng::Canvas& c, eng::Rect2 r, double scroll, double max, double vista) {
    // Also keeps the divisions below away from a zero limit.
    if (!(max > 0)) return;
    // The thumb is to the track as the visible part is to the whole: a 100 px track showing 100 px
    // of 400 gets a 25 px thumb, and never under 12. At half the scroll it sits halfway along the
    // remaining 75 px.
    const double largo = std::max(BARRA_MIN, r.size.y * vista / (vista + max));
    const double y = r.pos.y + (r.size.y - largo) * std::clamp(scroll / max, 0.0, 1.0);
    c.rect({r.right() - 3, r.pos.y, 2, r.size.y}, Ui::ORO_OSCURO.with_alpha(0.4f));
    c.rect({r.right() - 3, redondo(y), 2, redondo(largo)}, Ui::ORO);
}

// ------------------------------------------------------------------ the list

void Codice::_dib_lista(eng::Canvas& c, eng::Rect2 r) {
    Ui::marco(c, r);
    const eng::Rect2 in{f(r.pos.x + RELLENO_LISTA), f(r.pos.y + RELLENO_LISTA), f(r.size.x - 2 * RELLENO_LISTA),
                        f(r.size.y - 2 * RELLENO_LISTA)};
    const auto& lista = filas();
    const double vista = in.size.y;
    // Ten rows take 260 px, so a 200 px view can scroll by 60. _desplazar_lista clamps to this
    // value between drawings.
    _max_lista = std::max(0.0, FILA * static_cast<double>(lista.size()) - vista);
    if (_seguir) {
        // As little scrolling as shows the selected row whole.
        _seguir = false;
        // In a 200 px view at scroll 0, row 8 spans 208 to 234, so the list moves to 34. At scroll
        // 100, row 2 begins at 52 and the list moves back to 52.
        const double y = FILA * _sel;
        if (y < _scroll_lista) _scroll_lista = y;
        else if (y + FILA > _scroll_lista + vista) _scroll_lista = y + FILA - vista;
    }
    // Needed even when the selection is not followed, because a taller view lowers the limit under
    // a scroll already stored.
    _scroll_lista = std::clamp(_scroll_lista, 0.0, _max_lista);
    // The rows give up 6 px for the bar when there is something to scroll.
    const double ancho = in.size.x - (_max_lista > 0 ? 6 : 0);
    for (size_t i = 0; i < lista.size(); ++i) {
        const eng::Rect2 fila{in.pos.x, redondo(in.pos.y + FILA * static_cast<double>(i) - _scroll_lista), f(ancho),
                              f(FILA)};
        // A skipped row gets no zone either, so a tap on the gap at the panel's edge selects
        // nothing.
        if (fila.top() < in.top() || fila.bottom() > in.bottom()) continue;  // only whole rows
        const Entrada& e = lista[i];
        const bool sel = static_cast<int>(i) == _sel;
        const bool abierta = _abierta(e);
        if (sel) {
            c.rect(fila, Ui::ORO.with_alpha(OPACIDAD_SELECCION));
            Ui::rombo(c, {fila.pos.x + 8, redondo(fila.pos.y + FILA / 2)}, 3, Ui::ORO_CLARO);
        }
        // Selection takes precedence over hiding, so a hidden row still lights up when chosen.
        const eng::Color color = sel ? Ui::ORO_CLARO : abierta ? Ui::TINTA : Ui::TINTA_APAGADA;
        const double izq = fila.pos.x + 18;
        Ui::texto(c, {f(izq), redondo(fila.pos.y + (FILA - 11) / 2)}, Leyendas::_recortar(abierta ? e.nombre : "???", fila.right() - 4 - izq),
                  color);
        // The index counts all the tab's rows, not just the visible ones, as _elegir expects.
        _zonas.push_back({fila, "fila", static_cast<int>(i)});
    }
    _dib_barra(c, in, _scroll_lista, _max_lista, vista);
}

// ------------------------------------------------------------------ the page

void Codice::_dib_pagina(eng::Canvas& c, eng::Rect2 r) {
    Ui::marco(c, r);
    const Entrada* e = entrada();
    if (!e) {
        // With no entry, the zero limit keeps paging and dragging from moving anything, and clears
        // what the previous tab left.
        _max_pagina = _scroll_pagina = _alto_texto = 0;
        return;
    }
    const eng::Rect2 in{f(r.pos.x + RELLENO_PAGINA), f(r.pos.y + RELLENO_PAGINA), f(r.size.x - 2 * RELLENO_PAGINA),
                        f(r.size.y - 2 * RELLENO_PAGINA)};
    const bool abierta = _abierta(*e);

    // The picture box, and the texts beside it.
    double x = in.pos.x, pie_caja = in.pos.y;
    // Without a picture, the texts start at the panel's left edge with its full width, and the
    // rule below depends on their height alone.
    if (auto im = imagen(*e)) {
        const eng::Rect2 caja{in.pos.x, in.pos.y, f(CAJA), f(CAJA)};
        Ui::hueco(c, caja);
        const Tira& t = G.tira(im->tira);
        const double s = escala_imagen(t.fw, t.fh);
        const double w = std::round(t.fw * s), h = std::round(t.fh * s);
        // Centred in the box: a 40x28 frame stays at scale 1 and leaves 16 px at each side and 22
        // above and below.
        const eng::Rect2 dst{redondo(caja.pos.x + (CAJA - w) / 2), redondo(caja.pos.y + (CAJA - h) / 2), f(w), f(h)};
        // Frames lie side by side in the strip, so frame 2 of a 16 px wide strip starts at 32.
        const eng::Rect2 src{f(im->cuadro * t.fw), 0, f(t.fw), f(t.fh)};
        c.texture_region(t.tex, dst, src, abierta ? eng::WHITE : SILUETA);
        x = caja.right() + 10;
        pie_caja = caja.bottom();
    }
    const double w = in.right() - x;
    double y = in.pos.y;
    // Each block returns the height where the next one starts, so a name that wraps to two lines
    // pushes the epithet and the day down.
    y = Ui::parrafo(c, {f(x), f(y)}, Ui::partir(abierta ? e->nombre : "???", w, Ui::CUERPO), Ui::ORO_CLARO, Ui::CUERPO);
    if (abierta && !e->sobrenombre.empty())
        y = Ui::parrafo(c, {f(x), f(y)}, Ui::partir(e->sobrenombre, w), Ui::TINTA_TENUE);
    // The day is shown for open entries with a day above 0; words and legend notes, at day 0, go
    // without.
    if (abierta && e->jornada > 0) {
        const std::string dia = (e->tipo == "reliquia" ? "Recuerdo de la jornada " : "Jornada ") + Ui::romano(e->jornada);
        Ui::texto(c, {f(x), f(y + 2)}, dia, Ui::ORO);
        y += 2 + Ui::paso();
    }
    // Placed under whichever reaches lower, the texts or the box. With the box ending at 92 and
    // the texts at 60, the rule goes at 98.
    const double regla = std::round(std::max(y, pie_caja) + 6);
    Ui::filete(c, {redondo(in.pos.x + in.size.x / 2), f(regla)}, in.size.x / 2 - 8);

    // The text under the rule: the paragraphs (or the tab's notice), then the quotation.
    const eng::Rect2 area{in.pos.x, f(regla + 8), in.size.x, f(std::max(0.0, in.bottom() - (regla + 8)))};
    const double ancho = area.size.x - SITIO_BARRA;
    std::vector<Renglon> lineas;
    double alto = 0;
    // Lines are collected before any is drawn, because the scroll limit depends on their total
    // height and the scroll must be clamped first.
    auto poner = [&](const std::string& p, double sangria, eng::Color color) {
        for (const std::string& l : Ui::partir(p, ancho - sangria)) {
            lineas.push_back({l, alto, sangria, color});
            alto += Ui::paso();
        }
    };
    if (abierta) {
        for (const std::string& p : e->texto) {
            poner(p, 0, Ui::TINTA);
            // Added after the last paragraph as well, so a quotation stands 7 + 3 = 10 px below
            // it.
            alto += TRAS_PARRAFO;
        }
        if (!e->cita.empty()) {
            alto += ANTES_CITA;
            // The marks are joined on before the text is split, so they count towards the width of
            // their lines.
            poner("\"" + e->cita + "\"", SANGRIA_CITA, Ui::ORO);
        }
    } else if (const std::string_view aviso = OCULTO(e->tipo); !aviso.empty()) {
        poner(std::string(aviso), 0, Ui::TINTA);
    }
    // Kept for _pasar_pagina, which uses it as the size of its step.
    _alto_texto = area.size.y;
    _max_pagina = std::max(0.0, alto - _alto_texto);
    // Selecting a shorter entry or enlarging the view can lower the limit, so the stored scroll is
    // brought back within it.
    _scroll_pagina = std::clamp(_scroll_pagina, 0.0, _max_pagina);
    for (const Renglon& l : lineas) {
        const double ly = area.pos.y + l.y - _scroll_pagina;
        if (ly < area.top() || ly + Ui::paso() > area.bottom()) continue;  // only whole lines
        Ui::texto(c, {f(area.pos.x + l.x), redondo(ly)}, l.txt, l.color);
    }
    // Widened by 6 px so that the bar, set 3 px inside the right edge, falls in the panel's
    // padding, clear of the text.
    _dib_barra(c, {area.pos.x, area.pos.y, area.size.x + 6, area.size.y}, _scroll_pagina, _max_pagina, _alto_texto);
}
