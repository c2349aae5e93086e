// The songbook's layout, recomputed at every drawing inside the safe margins: the header, the
// list of tracks, and the panel of the selected one with its lyrics area, progress bar and
// buttons. The touch zones are laid down while drawing.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/util/utf8.h"
#include "nucleo/g.h"
#include "pantallas/cancionero.h"
#include "sonido/snd.h"
#include "ui/ui.h"

namespace {

// The bands the layout is cut into. CABECERA is the header's whole height, so the button drawn 4
// px below the top margin has to end inside it.
constexpr double CABECERA = 40;  // from the top margin to the list and panel
constexpr double ENTRE = 8;      // between the list and the panel
constexpr double RELLENO = 10;   // inside the panel
// The longer value makes room for the muted-music notice, whose text starts 22 px above the bar:
// lyrics that stop at 30 leave 8 px clear over it.
constexpr double FIN_LETRA = 12, FIN_LETRA_SILENCIO = 30;  // the lyrics end this far above the bar
// A floor for the lyrics height: in a very low window the space left over can reach zero or less,
// and the area must still have a size.
constexpr double LETRA_MIN = 20;
// How far the touch zone reaches past the bar on each side: 6 px beyond either end, and 13 px
// above and below, so a 4 px bar answers over a height of 26.
constexpr double ZONA_BARRA_X = 6, ZONA_BARRA_Y = 13;
constexpr float OPACIDAD_SELECCION = 0.2f;
constexpr const char* LEER = "Leer su leyenda";
constexpr double MUSICA_CALLADA = 0.001;

// Sums are kept in double and narrowed only when a rectangle or point is built; the cast is
// explicit because brace initialisation rejects a double where a float is expected.
float f(double v) { return static_cast<float>(v); }
float redondo(double v) { return static_cast<float>(std::round(v)); }

eng::Color con_alfa(eng::Color c, double a) { return c.with_alpha(static_cast<float>(a)); }

// Widths of the row of buttons for a panel of inner width `w`.
struct Fila_mandos {
    // `transporte` covers the previous, play and next buttons together with the two gaps between
    // them; the other three are single buttons.
    double todas, repetir, transporte, leyenda_texto;
};

// A button is its text plus a margin on both sides, but never narrower than LADO, so short words
// still give a full-sized target. The widths depend on the measures in `m`, so they must be taken
// from the same `m` that draws the row.
Fila_mandos anchos(const Cancionero::Mandos& m) {
    auto boton = [&](const char* t) { return std::max(Cancionero::LADO, Ui::ancho(t) + 2 * m.margen); };
    return {boton("Todas"), boton("Repetir"), Cancionero::LADO * 2 + m.tocar + 2 * m.hueco, boton(LEER)};
}

// The full row, the middle row (the legend as a book icon) and the compact one (one toggle).
double ancho_completa(const Cancionero::Mandos& m) {
    // The two mode buttons touch, so only two gaps count: one on each side of the transport.
    const Fila_mandos a = anchos(m);
    return a.todas + a.repetir + a.transporte + a.leyenda_texto + 2 * m.hueco;
}
// The icon's LADO is counted even for a track without a legend. _dib_mandos compares against this
// same sum to choose the compact row, so the two uses must stay in step.
double ancho_media(const Cancionero::Mandos& m) {
    const Fila_mandos a = anchos(m);
    return a.todas + a.repetir + a.transporte + Cancionero::LADO + 2 * m.hueco;
}

void triangulo(eng::Canvas& c, eng::Vec2 centro, float lado, int dir, eng::Color color) {
    // A pixel triangle pointing left (dir -1) or right (1), `lado` px tall.
    const int h = static_cast<int>(lado);
    // Rows grow to the middle and shrink again: with lado 11 they measure 1, 2, 3, 4, 5, 6, 5, 4,
    // 3, 2, 1 px. Pointing right, they share the left edge at centro.x - 2.75; pointing left, they
    // share the right edge at centro.x + 2.75, which is why `largo` is subtracted there.
    for (int y = 0; y < h; ++y) {
        const int largo = std::min(y, h - 1 - y) + 1;
        const float x = dir > 0 ? centro.x - h / 4.0f : centro.x + h / 4.0f - largo;
        c.rect({std::round(x), std::round(centro.y - h / 2.0f) + y, static_cast<float>(largo), 1}, color);
    }
}

}  // namespace

// Returns the text untouched when it fits; otherwise drops one character at a time from the end
// until the rest plus "..." fits. The dots come back alone when nothing else does, even if `ancho`
// is smaller than they are or negative, so callers need not check the room left.
std::string Cancionero::recortar(const std::string& texto, double ancho, int tam) {
    if (Ui::ancho(texto, tam) <= ancho) return texto;
    // Cut by code points, not bytes: removing one byte of an accented letter would leave invalid
    // UTF-8.
    std::u32string u = eng::utf8::decode(texto);
    while (!u.empty()) {
        u.pop_back();
        const std::string resto = eng::utf8::encode(u) + "...";
        if (Ui::ancho(resto, tam) <= ancho) return resto;
    }
    return "...";
}

// Picks one of two sizes from the panel's inner width, 392 itself taking the larger. _disposicion
// calls it with the width it is trying out and _dib_mandos with the width it finally got, so both
// must mean the inner width, without RELLENO.
Cancionero::Mandos Cancionero::medidas_mandos(double ancho) {
    if (ancho >= 392) return {9, 6, 52, true};
    return {7, 4, LADO, false};
}

// The settings row's label on the title menu: "Ajustes" on phones, "Sonido" on desktops.
std::string Cancionero::_aviso_silencio() const {
    return std::string("La música está en silencio: súbela en ") + (G.es_movil() ? "Ajustes" : "Sonido") + ".";
}

// Records a touch zone for what has just been drawn. `i` tells apart zones sharing a key: the list
// rows all use "fila" and pass their track's index.
void Cancionero::_zona(eng::Rect2 r, const std::string& k, int i) { _zonas.push_back({r, k, i}); }

// The zones are emptied first because each drawing lays them all down again; otherwise they would
// pile up frame after frame and old rectangles would still answer after a scroll or a resize.
void Cancionero::_draw(eng::Canvas& c) {
    _zonas.clear();
    _disposicion(c);
}

// Works from the outside in: margins, header, list width, and then whatever is left for the panel.
// The list must be settled first because the panel takes its position and size from it.
void Cancionero::_disposicion(eng::Canvas& c) {
    const double vw = G.vw(), vh = G.vh();
    const Margenes m = G.seguro();
    // The veil covers the whole window, margins included; only the contents keep inside them.
    c.rect({0, 0, f(vw), f(vh)}, con_alfa(COLOR_VELO, VELO));
    const double x0 = m.izq, y0 = m.arriba, x1 = vw - m.der, y1 = vh - m.abajo;

    // The header: the name, the subtitle when it fits, "Volver" at the right.
    const double volver_w = Ui::ancho("Volver") + 2 * 12;
    const eng::Rect2 volver{f(x1 - volver_w - 2), f(y0 + 4), f(volver_w), f(BOTON)};
    Ui::texto(c, {f(x0 + 6), f(y0 + 8)}, "Cancionero", Ui::ORO_CLARO, Ui::CUERPO);
    const double tras = x0 + 6 + Ui::ancho("Cancionero", Ui::CUERPO) + 12;
    const char* subtitulo = "Las canciones del viaje";
    // The subtitle is dropped, not cut, unless it ends at least 8 px before the button.
    if (tras + Ui::ancho(subtitulo) < volver.left() - 8)
        Ui::texto(c, {f(tras), f(y0 + 17)}, subtitulo, Ui::TINTA_TENUE);
    _caja(c, volver, "volver", false);
    Ui::texto(c, {f(volver.pos.x + volver_w / 2), f(volver.pos.y + 10)}, "Volver", Ui::TINTA, Ui::TAM, Ui::CENTRO);
    _zona(volver, "volver");

    // The list, narrowed for the panel's buttons when they would not fit beside it.
    const double arriba = y0 + CABECERA, abajo = y1;
    // A third of the window within limits: 640 px gives 211 and is raised to 220, 720 gives 238,
    // and from 800 on it stays at 264.
    double lista_w = std::round(std::clamp(0.33 * vw, 220.0, 264.0));
    // The inner width the panel would have beside a list of width `lw`; each pixel the list gives
    // up is a pixel gained here.
    auto interior = [&](double lw) { return (x1 - x0) - lw - ENTRE - 2 * RELLENO; };
    // With no tracks there is no selected one, so the pointer is tested before the legend is read.
    const bool con_ficha = pista() && !pista()->ficha.empty();
    auto necesita = [&](double lw, bool completa) {
        const Mandos md = medidas_mandos(interior(lw));
        return completa && con_ficha ? ancho_completa(md) : ancho_media(md);
    };
    // The list yields in two steps. For the full row of buttons it gives up the exact shortfall,
    // 12 px if 12 are missing, but stops at LISTA_CEDE. Only if even the middle row still does not
    // fit does it go on shrinking, down to LISTA_MIN. Below that the buttons adapt by themselves
    // in _dib_mandos.
    if (interior(lista_w) < necesita(lista_w, true))
        lista_w = std::max(LISTA_CEDE, lista_w - (necesita(lista_w, true) - interior(lista_w)));
    if (interior(lista_w) < necesita(lista_w, false))
        lista_w = std::max(LISTA_MIN, lista_w - (necesita(lista_w, false) - interior(lista_w)));
    lista_w = std::round(lista_w);
    _rect_lista = {f(x0), f(arriba), f(lista_w), f(abajo - arriba)};
    _dib_lista(c, _rect_lista);
    // _dib_panel dereferences the selected track unchecked, so an empty list must stop here. The
    // two rectangles are cleared because they outlive the drawing and would otherwise keep the
    // place of an earlier panel.
    if (_pistas.empty()) {
        _rect_letra = _rect_barra = {};
        return;
    }
    _dib_panel(c, {f(x0 + lista_w + ENTRE), f(arriba), f(x1 - x0 - lista_w - ENTRE), f(abajo - arriba)});
}

// ------------------------------------------------------------------ the list

void Cancionero::_dib_lista(eng::Canvas& c, eng::Rect2 r) {
    Ui::hueco(c, r);
    const eng::Rect2 in{r.pos.x + 3, r.pos.y + 3, r.size.x - 6, r.size.y - 6};
    double total = 0;
    // Labels and tracks differ in height, so the total is added up row by row. The view height and
    // the furthest scroll are kept in members, and the scroll is held to them below.
    for (const Fila& fl : _filas) total += fl.rotulo ? ROTULO : FILA;
    _alto_lista = in.size.y;
    _max_lista = std::max(0.0, total - _alto_lista);
    // After a track change the list scrolls once, by the least that shows the selected row.
    if (_seguir) {
        // Lowered at once so that it acts on one drawing only; left raised, it would undo any
        // scrolling that takes the selected row out of view.
        _seguir = false;
        double y = 0;
        for (const Fila& fl : _filas) {
            const double h = fl.rotulo ? ROTULO : FILA;
            if (!fl.rotulo && fl.i == _sel) {
                // A row above the view is brought to its top edge, one below to its bottom edge,
                // and one in full view moves nothing. With a view of 200, a row at 300 of height
                // 30 sets the scroll to 130.
                if (y < _scroll_lista) _scroll_lista = y;
                else if (y + h > _scroll_lista + _alto_lista) _scroll_lista = y + h - _alto_lista;
                break;
            }
            y += h;
        }
    }
    // Done at each drawing, since a taller window or a shorter list can leave the old scroll
    // beyond the new end.
    _scroll_lista = std::clamp(_scroll_lista, 0.0, _max_lista);
    const bool barra = _max_lista > 0;
    const double ancho = in.size.x - (barra ? 5 : 0);
    double y = in.pos.y - _scroll_lista;
    for (const Fila& fl : _filas) {
        const double h = fl.rotulo ? ROTULO : FILA;
        const eng::Rect2 fila{in.pos.x, redondo(y), f(ancho), f(h)};
        // Advanced before the row can be skipped, or the rows after a hidden one would slide up
        // into its place. The rounding is applied to the rectangle and not to `y`, so fractions do
        // not add up down the list.
        y += h;
        if (fila.top() < in.top() || fila.bottom() > in.bottom()) continue;  // only whole rows
        if (fl.rotulo) {
            const double my = fila.pos.y + h / 2;
            c.rect({fila.pos.x + 6, redondo(my + 6), fila.size.x - 12, 1}, con_alfa(Ui::ORO_OSCURO, 0.8));
            Ui::texto_espaciado(c, {fila.pos.x + fila.size.x / 2, redondo(my - 6)}, INSTRUMENTALES, Ui::ORO, Ui::TAM, 2);
            continue;
        }
        const Pista& p = _pistas[static_cast<size_t>(fl.i)];
        const bool sel = fl.i == _sel;
        if (sel) {
            c.rect(fila, con_alfa(Ui::ORO, OPACIDAD_SELECCION));
            c.rect({fila.pos.x, fila.pos.y, 2, fila.size.y}, Ui::ORO_CLARO);
        }
        // Reached only by rows that are drawn, so a row hidden at an edge cannot be touched.
        _zona(fila, "fila", fl.i);
        const float ty = redondo(fila.pos.y + (h - 11) / 2);
        // Tracks outside days 1 to 10 have a small diamond in the numeral's place.
        if (p.jornada >= 1 && p.jornada <= 10) {
            Ui::texto(c, {fila.pos.x + 22, ty}, Ui::romano(p.jornada), sel ? Ui::ORO_CLARO : Ui::ORO, Ui::TAM, Ui::CENTRO);
        } else {
            Ui::rombo(c, {fila.pos.x + 22, redondo(fila.pos.y + h / 2)}, 2, Ui::ORO_OSCURO);
        }
        // The right limit of the title. The level bars or the duration move it left by what they
        // occupy, and the title is cut to what remains.
        double derecha = fila.right() - 8;
        if (sel) {
            // Three level bars, dancing while the track plays.
            constexpr double REPOSO[] = {4, 9, 6};
            for (int k = 0; k < 3; ++k) {
                // Each bar swings between 3 and 11 px at its own speed and phase, so the three do
                // not rise together. They stand on a common base 6 px below the row's middle.
                const double alto = sonando() ? std::round(3 + 8 * std::fabs(std::sin(_t * (5.2 + 1.7 * k) + 1.9 * k)))
                                              : REPOSO[k];
                c.rect({f(derecha - 14 + 5 * k), redondo(fila.pos.y + h / 2 + 6 - alto), 3, f(alto)}, Ui::ORO_CLARO);
            }
            derecha -= 20;
        } else if (fila.size.x >= ANCHO_DURACION && p.dur > 0) {
            const std::string d = reloj(p.dur);
            Ui::texto(c, {f(derecha), ty}, d, Ui::TINTA_APAGADA, Ui::TAM, Ui::DER);
            derecha -= Ui::ancho(d) + 8;
        }
        const double izq = fila.pos.x + 38;
        Ui::texto(c, {f(izq), ty}, recortar(p.titulo, derecha - izq), sel ? Ui::TINTA : Ui::TINTA_TENUE);
    }
    if (barra) {
        // The thumb is to the view as the view is to the whole list, with a minimum of 12 px. A
        // view of 200 over 800 px of rows gives 50; scrolled 300 of the possible 600, it sits 75
        // px down.
        const double largo = std::max(12.0, in.size.y * _alto_lista / (total > 0 ? total : 1));
        const double pos = (in.size.y - largo) * (_max_lista > 0 ? _scroll_lista / _max_lista : 0);
        c.rect({in.right() - 3, in.pos.y, 2, in.size.y}, con_alfa(Ui::ORO_OSCURO, 0.4));
        c.rect({in.right() - 3, redondo(in.pos.y + pos), 2, redondo(largo)}, Ui::ORO);
    }
}

// ------------------------------------------------------------------ the panel

void Cancionero::_dib_panel(eng::Canvas& c, eng::Rect2 r) {
    // Needs a selected track; _disposicion returns before this call when the list is empty. Texts
    // are stacked from the top, controls are placed from the bottom, and the lyrics take the space
    // between.
    const Pista& p = *pista();
    c.rect(r, con_alfa(COLOR_VELO, VELO_PANEL));
    if (const double placa = _placa(); placa > 0.01) c.rect(r, con_alfa(COLOR_VELO, placa));
    Ui::borde(c, r, con_alfa(Ui::ORO_OSCURO, 0.7));
    const double x = r.pos.x + RELLENO, w = r.size.x - 2 * RELLENO;
    double y = r.pos.y + RELLENO;

    // Title, day and place, form and creature.
    const bool grande = Ui::ancho(p.titulo, Ui::CUERPO) <= w;
    const int tam = grande ? Ui::CUERPO : Ui::TAM;
    Ui::texto(c, {f(x), f(y)}, recortar(p.titulo, w, tam), Ui::ORO_CLARO, tam);
    y += grande ? 28 : 16;
    std::string dia;
    if (p.jornada >= 1) dia = "Jornada " + Ui::romano(p.jornada);
    // The dot goes in only between two parts, so a place without a day starts the line cleanly. An
    // empty line still takes its height, which keeps the lyrics from shifting between tracks.
    if (!p.lugar.empty()) dia += (dia.empty() ? "" : " · ") + p.lugar;
    Ui::texto(c, {f(x), f(y)}, recortar(dia, w), Ui::TINTA_TENUE);
    y += 15;
    std::string forma = p.forma;
    if (!p.espanto.empty()) forma += (forma.empty() ? "" : " · ") + p.espanto;
    Ui::texto(c, {f(x), f(y)}, recortar(forma, w), Ui::ORO);
    y += 18;
    Ui::filete(c, {f(x + w / 2), f(y)}, std::min(w / 2, 120.0));
    y += 8;

    // From the bottom: the buttons, the bar, the notice of muted music.
    const double fila_y = r.bottom() - RELLENO - BOTON;
    const double barra_y = fila_y - 16;
    const bool callada = G.ajustes.musica <= MUSICA_CALLADA;
    const double fin = barra_y - (callada ? FIN_LETRA_SILENCIO : FIN_LETRA);
    // Kept in a member, like the bar's rectangle. With y at 150 and the bar at 300 the area is 138
    // px high, or 120 when the notice is shown.
    _rect_letra = {f(x), f(y), f(w), f(std::max(LETRA_MIN, fin - y))};
    _dib_letra(c, _rect_letra);
    if (callada)
        Ui::texto(c, {f(x + w / 2), f(barra_y - 22)}, recortar(_aviso_silencio(), w), Ui::SANGRE_CLARA, Ui::TAM,
                  Ui::CENTRO);
    _dib_avance(c, x, barra_y, w);
    _dib_mandos(c, {f(x), f(fila_y), f(w), f(BOTON)});
}

// Draws the bar and clock and leaves the bar's geometry in _barra_x, _barra_w and _rect_barra. A
// negative _arrastre means no drag; otherwise it is the dragged fraction of the track.
void Cancionero::_dib_avance(eng::Canvas& c, double x, double y, double w) {
    const double l = largo();
    // During a drag the clock and the knob show the point under the finger instead of the playing
    // position. A track of unknown length keeps the knob at the start, avoiding a division by
    // zero.
    const double pos = _arrastre >= 0 ? _arrastre * l : posicion();
    const double fraccion = _arrastre >= 0 ? _arrastre : (l > 0 ? std::clamp(pos / l, 0.0, 1.0) : 0.0);
    const std::string texto = reloj(pos) + " / " + reloj(l);
    // Measured on a fixed text, not the current one, so the bar does not change width as the
    // digits change.
    const double reloj_w = Ui::ancho("00:00 / 00:00");
    _barra_x = x + 2;
    _barra_w = w - reloj_w - 12;
    _rect_barra = {f(_barra_x - ZONA_BARRA_X), f(y - ZONA_BARRA_Y), f(_barra_w + 2 * ZONA_BARRA_X), f(2 * ZONA_BARRA_Y)};
    const float cy = redondo(y);
    c.rect({f(_barra_x), cy - 2, f(_barra_w), 4}, Ui::HUECO);
    c.rect({f(_barra_x), cy - 2, f(_barra_w), 1}, con_alfa(Ui::ORO_OSCURO, 0.8));
    c.rect({f(_barra_x), cy - 1, redondo(_barra_w * fraccion), 2}, Ui::ORO);
    const eng::Vec2 perilla{redondo(_barra_x + _barra_w * fraccion), cy};
    Ui::rombo(c, perilla, 5, Ui::NEGRO);
    Ui::rombo(c, perilla, 4, _arrastre >= 0 ? Ui::ORO_CLARO : Ui::ORO);
    Ui::texto(c, {f(x + w), cy - 5}, texto, Ui::TINTA, Ui::TAM, Ui::DER);
}

void Cancionero::_caja(eng::Canvas& c, eng::Rect2 r, const std::string& k, bool lit) {
    c.rect(r, lit ? con_alfa(Ui::ORO, 0.32) : con_alfa(Ui::HUECO, 0.85));
    Ui::borde(c, r, lit ? Ui::ORO_CLARO : Ui::ORO_OSCURO);
    if (auto it = _pulsos.find(k); it != _pulsos.end()) {
        // The flash starts at 0.6 opacity and falls evenly to nothing, being 0.3 halfway through
        // DESTELLO. Start times are on the _t clock, and a start still ahead of it draws nothing.
        const double pasado = _t - it->second;
        if (pasado >= 0 && pasado < DESTELLO) c.rect(r, con_alfa(Ui::ORO_CLARO, 0.6 * (1 - pasado / DESTELLO)));
    }
}

// Places the mode control from the left and the legend from the right, then fits the transport
// between the edges they leave in `izq` and `der`; that order matters.
void Cancionero::_dib_mandos(eng::Canvas& c, eng::Rect2 r) {
    const Mandos m = medidas_mandos(r.size.x);
    const Fila_mandos a = anchos(m);
    const bool ficha = !pista()->ficha.empty();
    const bool completa = ficha && r.size.x >= ancho_completa(m);
    const bool compacta = r.size.x < ancho_media(m);
    const float y = r.pos.y, h = r.size.y;
    auto etiqueta = [&](eng::Rect2 b, const char* t, bool lit) {
        Ui::texto(c, {b.pos.x + b.size.x / 2, redondo(y + (h - 11) / 2)}, t, lit ? Ui::ORO_CLARO : Ui::TINTA_TENUE,
                  Ui::TAM, Ui::CENTRO);
    };

    // The mode control at the left.
    double izq = r.pos.x;
    if (compacta) {
        const eng::Rect2 rep{f(izq), y, f(a.repetir), h};
        _caja(c, rep, "repetir", _repetir);
        etiqueta(rep, "Repetir", _repetir);
        // The compact row has one button for both modes and marks its zone with a 1; the "repetir"
        // of the wider rows passes no index.
        _zona(rep, "repetir", 1);
        izq += a.repetir;
    } else {
        const eng::Rect2 todas{f(izq), y, f(a.todas), h}, rep{f(izq + a.todas), y, f(a.repetir), h};
        _caja(c, todas, "todas", !_repetir);
        _caja(c, rep, "repetir", _repetir);
        etiqueta(todas, "Todas", !_repetir);
        etiqueta(rep, "Repetir", _repetir);
        _zona(todas, "todas");
        _zona(rep, "repetir");
        izq += a.todas + a.repetir;
    }
    // The legend at the right: its name, or a book.
    double der = r.right();
    if (ficha) {
        const double lw = completa ? a.leyenda_texto : LADO;
        const eng::Rect2 b{f(der - lw), y, f(lw), h};
        _caja(c, b, "leyenda", false);
        if (completa) {
            etiqueta(b, LEER, false);
        } else {
            const float cx = redondo(b.pos.x + lw / 2), cy = redondo(y + h / 2);
            for (int lado : {-1, 1}) {
                // Two pages 8 px wide, from cx - 9 and from cx + 1, leave 2 px in the middle for
                // the spine.
                const float x0 = lado < 0 ? cx - 9 : cx + 1;
                c.rect({x0, cy - 5, 8, 10}, Ui::TINTA_TENUE);
                for (int k = 0; k < 3; ++k) c.rect({x0 + 2, cy - 3 + 3.0f * k, 4, 1}, Ui::HUECO);
            }
            c.rect({cx - 1, cy - 6, 2, 12}, Ui::ORO);
        }
        _zona(b, "leyenda");
        der -= lw;
    }
    // The transport, centred on the panel, held between the two.
    double t0 = r.pos.x + (r.size.x - a.transporte) / 2;
    const double lo = izq + m.hueco, hi = der - m.hueco - a.transporte;
    // std::clamp needs lo <= hi. When the space is too narrow, the midpoint shares the overlap
    // between both sides: lo 120 and hi 110 give 115.
    t0 = lo <= hi ? std::clamp(t0, lo, hi) : (lo + hi) / 2;
    t0 = std::round(t0);
    const eng::Rect2 ant{f(t0), y, f(LADO), h};
    const eng::Rect2 toc{f(t0 + LADO + m.hueco), y, f(m.tocar), h};
    const eng::Rect2 sig{f(t0 + LADO + 2 * m.hueco + m.tocar), y, f(LADO), h};
    _caja(c, ant, "anterior", false);
    _caja(c, toc, "tocar", false);
    _caja(c, sig, "siguiente", false);
    _zona(ant, "anterior");
    _zona(toc, "tocar");
    _zona(sig, "siguiente");
    const float my = redondo(y + h / 2);
    auto centro = [](eng::Rect2 b) { return std::round(b.pos.x + b.size.x / 2); };
    // The triangles are nudged 2 px from the centre to balance the stop bar beside them, so arrow
    // and bar read as one centred icon.
    triangulo(c, {f(centro(ant) + 2), my}, 11, -1, Ui::TINTA);
    c.rect({f(centro(ant) - 5), my - 5, 2, 11}, Ui::TINTA);
    triangulo(c, {f(centro(sig) - 2), my}, 11, 1, Ui::TINTA);
    c.rect({f(centro(sig) + 4), my - 5, 2, 11}, Ui::TINTA);
    // The middle button shows what a touch would do: two pause bars while the track sounds, a play
    // arrow otherwise.
    if (sonando()) {
        c.rect({f(centro(toc) - 5), my - 6, 4, 13}, Ui::ORO_CLARO);
        c.rect({f(centro(toc) + 2), my - 6, 4, 13}, Ui::ORO_CLARO);
    } else {
        triangulo(c, {f(centro(toc) + 1), my}, 13, 1, Ui::ORO_CLARO);
    }
}
