// The legends list's drawing: the layout, the header, the scrolling list, the window with its
// information strip and buttons, and the cross-faded pictures behind.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "pantallas/leyenda.h"
#include "pantallas/leyendas.h"
#include "ui/ui.h"

namespace {

// _medir reserves the strip's height with this step and _dibujar_ventana places the lines with it,
// so the two have to share it.
constexpr double PASO_LINEA = 13;
constexpr eng::Color FILA_SEL{0.96f, 0.85f, 0.55f, 0.14f};
constexpr eng::Color DIVISION{0.44f, 0.33f, 0.15f, 0.5f};
constexpr eng::Color BOTON_VIVO{0.22f, 0.13f, 0.06f, 0.95f};
constexpr eng::Color TINTE_FONDO{0.26f, 0.24f, 0.3f};
constexpr const char* SUBTITULO = "Lo que cuenta el llano";

float r0(double v) { return static_cast<float>(eng::round_half_away(v)); }

eng::Rect2 pantalla() { return {0, 0, static_cast<float>(G.vw()), static_cast<float>(G.vh())}; }

// "Dónde se cuenta: <donde>" as wrapped lines.
std::vector<std::string> lineas_donde(const mapa_viaje::Ficha& f, double ancho) {
    return Ui::partir(std::string(Leyendas::ROTULO_DONDE) + " " + f.donde, ancho);
}

// A picture of 640 x 360 units placed at scale `esc` with `foco` on point `p` of the screen,
// moved so that it covers `cubre`.
eng::Rect2 encuadrar(eng::Vec2 foco, eng::Vec2 p, double esc, eng::Rect2 cubre) {
    const eng::Vec2 tam = Leyendas::IMG * static_cast<float>(esc);
    eng::Vec2 pos = p - foco * static_cast<float>(esc);
    // The picture must be at least as large as `cubre`, or the lower limit would pass the upper
    // one, which std::clamp does not allow; both callers choose a scale that ensures it. At scale
    // 2 the picture is 1280 wide: over a 640 wide area at 0, pos.x stays between -640 and 0, so a
    // wanted 60 becomes 0.
    pos.x = std::clamp(pos.x, cubre.right() - tam.x, cubre.left());
    pos.y = std::clamp(pos.y, cubre.bottom() - tam.y, cubre.top());
    return {pos, tam};
}

// The part of a framed picture that falls inside `ventana`, drawn from the matching texels.
void dibujar_recortada(eng::Canvas& c, const eng::TexturePtr& tex, eng::Rect2 marco, eng::Rect2 ventana,
                       eng::Color tinte) {
    const eng::Rect2 visto = marco.intersection(ventana);
    // An empty frame leaves here, before its size is used as a divisor.
    if (!visto.has_area() || !marco.has_area()) return;
    // Texels per screen unit: a texture 1280 wide in a frame 640 wide gives 2, so a part that
    // starts 10 units into the frame is read from texel 20.
    const eng::Vec2 k{tex->width() / marco.size.x, tex->height() / marco.size.y};
    const eng::Rect2 fuente{(visto.pos - marco.pos) * k, visto.size * k};
    Leyenda::dibujar_suave(c, tex, visto, fuente, tinte);
}

// An open book and a musical note, the buttons' icons, 11 px tall.
void icono_libro(eng::Canvas& c, eng::Vec2 p, eng::Color k) {
    c.rect({p.x, p.y + 2, 5, 7}, k);
    c.rect({p.x + 6, p.y + 2, 5, 7}, k);
    c.rect({p.x + 5, p.y + 3, 1, 7}, k.lerp(Ui::NEGRO, 0.5f));
    c.rect({p.x + 1, p.y + 4, 3, 1}, Ui::NEGRO);
    c.rect({p.x + 7, p.y + 4, 3, 1}, Ui::NEGRO);
    c.rect({p.x + 1, p.y + 6, 3, 1}, Ui::NEGRO);
    c.rect({p.x + 7, p.y + 6, 3, 1}, Ui::NEGRO);
}

void icono_nota(eng::Canvas& c, eng::Vec2 p, eng::Color k) {
    c.rect({p.x + 5, p.y, 1, 8}, k);
    c.rect({p.x + 6, p.y, 3, 1}, k);
    c.rect({p.x + 8, p.y + 1, 1, 2}, k);
    c.rect({p.x + 2, p.y + 7, 4, 3}, k);
    c.rect({p.x + 1, p.y + 8, 1, 1}, k);
}

}  // namespace

// ------------------------------------------------------------------ layout

void Leyendas::_medir() {
    const double vw = G.vw(), vh = G.vh();
    const Margenes s = G.seguro();
    // Measuring every sheet's text is repeated only when the screen or its margins change. The
    // sheets are not compared, so _fichas has to be filled before the first call, as _ready does.
    if (_m.vw == vw && _m.vh == vh && _m.s == s) return;
    Medidas m;
    m.vw = vw;
    m.vh = vh;
    m.s = s;
    const double x0 = s.izq + 8, x1 = vw - s.der - 8;
    const double top = s.arriba + 38, bottom = vh - s.abajo - 6;

    double romano = 0, nombre = 0;
    for (const mapa_viaje::Ficha& f : _fichas) {
        romano = std::max(romano, Ui::ancho(Ui::romano(f.jornada.value_or(0))));
        nombre = std::max(nombre, Ui::ancho(f.nombre));
    }
    // The numerals are right-aligned 8 before the names, so the widest one starts at 22, clear of
    // the selected row's diamond, which is centred at 9.
    m.col_nombre = 22 + romano + 8;
    // As wide as the longest name asks, from 170 up to 36% of the screen. The inner max keeps the
    // limits in order on narrow screens: at 400 wide, 36% is 144 and the list takes 170; at 640
    // the limit is 230.4.
    const double ancho_lista = std::round(std::clamp(m.col_nombre + nombre + 18, 170.0, std::max(170.0, 0.36 * vw)));
    m.lista = {static_cast<float>(x0), static_cast<float>(top), static_cast<float>(ancho_lista),
               static_cast<float>(bottom - top)};
    const double vx = x0 + ancho_lista + 8;
    m.ventana = {static_cast<float>(vx), static_cast<float>(top), static_cast<float>(x1 - vx),
                 static_cast<float>(bottom - top)};
    m.util = m.ventana.size.x - 24;

    m.boton_w = std::round(std::max(Ui::ancho(LEER), Ui::ancho(OIR)) + 46);
    // The buttons go beside the text only if it keeps TEXTO_LADO. With buttons 140 wide, a usable
    // 460 leaves 306 and they fit beside it; 450 leaves 296, so they go below and the text takes
    // all 450.
    m.al_lado = m.util - m.boton_w - 14 >= TEXTO_LADO;
    m.texto_w = m.al_lado ? m.util - m.boton_w - 14 : m.util;

    // The longest text among all the sheets sets the height, so the strip does not jump when the
    // selection changes.
    size_t lineas = 2;
    for (const mapa_viaje::Ficha& f : _fichas)
        lineas = std::max(lineas, lineas_donde(f, m.texto_w).size() + Ui::partir(adelanto(f), m.texto_w).size());
    m.texto_h = static_cast<double>(lineas) * PASO_LINEA + 4;
    // The 40 holds the name and its rule. With 4 lines the text takes 56: beside the buttons,
    // whose pair needs 66, the strip is 40 + 66 + 10 = 116; with the buttons below it is 40 + 56 +
    // 8 + 30 + 10 = 144.
    const double franja = m.al_lado ? 40 + std::max(m.texto_h, 2 * BOTON + 6) + 10 : 40 + m.texto_h + 8 + BOTON + 10;
    m.franja_y = std::round(m.ventana.bottom() - franja);

    const float mw = r0(std::clamp(vw * 0.15, 92.0, 128.0)), mh = r0(0.66 * mw);
    const eng::Rect2 mapa{m.ventana.right() - 10 - mw, m.ventana.pos.y + 10, mw, mh};
    // The map is left out when it would reach the fade above the strip or leave less than 160
    // units of picture at its left.
    if (mapa.bottom() <= m.franja_y - SUBE && mapa.pos.x - m.ventana.pos.x >= 160) m.mapa = mapa;
    _m = m;
}

// ------------------------------------------------------------------ the screen

void Leyendas::_maquetar() {
    _medir();
    _zonas.clear();
    // "Volver", at the header's right.
    const float y0 = _m.s.arriba + 6;
    const float w = static_cast<float>(Ui::ancho(VOLVER) + 20);
    _q.volver = {static_cast<float>(_m.vw) - _m.s.der - 8 - w, y0 + 2, w, 20};
    // The touch zone is 6 units larger than the button on each side, cut at the screen's edges.
    _zonas.push_back({_q.volver.grow(6).intersection(pantalla()), "volver", 0});
    // What follows divides by the number of rows and uses the selected sheet; an empty list keeps
    // only the way back.
    if (_fichas.empty()) return;

    // The list: its row height, how far it scrolls, and the selection kept in view.
    const eng::Rect2 in = _dentro_lista();
    const int n = static_cast<int>(_fichas.size());
    // Rows stretch to fill the list within their limits. In 280 units, 9 rows get 31 each and
    // nothing scrolls; 12 rows would get 23, are held at 28 and leave 336 - 280 = 56 to scroll.
    _paso = std::clamp(std::floor(static_cast<double>(in.size.y) / n), FILA_MIN, FILA_MAX);
    _scroll_max = std::max(0.0, _paso * n - in.size.y);
    // Done once after a selection, not on every frame, so the wheel or a drag can move the
    // selected row out of view. The scroll moves just enough: with rows of 28 in 280 units, row 11
    // ends at 336 and brings it from 0 to 56.
    if (_a_la_vista) {
        const double y = _paso * _sel;
        if (y < _scroll) _scroll = y;
        else if (y + _paso > _scroll + in.size.y) _scroll = y + _paso - in.size.y;
        _a_la_vista = false;
    }
    // The limit may have shrunk since the last frame, for instance on a taller screen.
    _scroll = std::clamp(_scroll, 0.0, _scroll_max);
    for (int i = 0; i < n; ++i)
        if (const std::optional<eng::Rect2> fila = _fila(i)) _zonas.push_back({*fila, "fila", i});

    // The window's buttons, under or beside the text of the selected legend.
    const eng::Rect2 v = _m.ventana;
    const float x = v.pos.x + 12, util = static_cast<float>(_m.util);
    const float y = static_cast<float>(_m.franja_y) + 40;
    const float bw = static_cast<float>(_m.boton_w), bh = static_cast<float>(BOTON);
    if (_m.al_lado) {
        const double col_h = std::max(_m.texto_h, 2 * BOTON + 6);
        // The pair is centred on the text's height: beside 6 lines, 82 units, it starts (82 - 66)
        // / 2 = 8 lower.
        const float yb = r0(y + (col_h - (2 * BOTON + 6)) / 2);
        _q.leer = {x + util - bw, yb, bw, bh};
        _q.oir = {_q.leer.pos.x, yb + bh + 6, bw, bh};
    } else {
        // Half the width less 4 each, which leaves a gap of at least 8 between the two.
        const float wb = std::floor(util / 2 - 4);
        const float yb = v.bottom() - 10 - bh;
        _q.leer = {x, yb, wb, bh};
        _q.oir = {x + util - wb, yb, wb, bh};
    }
    // Asked once per layout, so the button drawn and its touch zone agree.
    _q.cancion = hay_cancion();
    _zonas.push_back({_q.leer, "leer", _sel});
    if (_q.cancion) _zonas.push_back({_q.oir, "oir", _sel});
}

eng::Rect2 Leyendas::_dentro_lista() const {
    return {_m.lista.pos.x + 4, _m.lista.pos.y + 4, _m.lista.size.x - 8, _m.lista.size.y - 8};
}

std::optional<eng::Rect2> Leyendas::_fila(int i) const {
    const eng::Rect2 in = _dentro_lista();
    const float y = static_cast<float>(in.pos.y + _paso * i - _scroll);
    // A row cut by either edge is neither drawn nor touchable. The 0.01 absorbs float rounding,
    // which could otherwise drop a row that ends exactly at the bottom.
    if (y < in.pos.y || y + _paso > in.bottom() + 0.01f) return std::nullopt;
    // The 6 units are left for the scroll bar.
    const float ancho = in.size.x - (_scroll_max > 0 ? 6 : 0);
    return eng::Rect2{in.pos.x, std::round(y), ancho, static_cast<float>(_paso)};
}

void Leyendas::_draw(eng::Canvas& c) {
    Ui::vineta(c, pantalla().size);
    _dibujar_cabecera(c);
    if (_fichas.empty()) {
        Ui::texto(c, {_m.lista.pos.x, _m.lista.pos.y + 6}, VACIO, Ui::TINTA_TENUE);
        return;
    }
    _dibujar_lista(c);
    _dibujar_ventana(c);
}

void Leyendas::_dibujar_cabecera(eng::Canvas& c) const {
    const float x0 = _m.s.izq + 8, y0 = _m.s.arriba + 6;
    Ui::texto(c, {x0, y0}, "Leyendas", Ui::ORO_CLARO, Ui::CUERPO);
    Ui::texto(c, {r0(x0 + Ui::ancho("Leyendas", Ui::CUERPO) + 12), y0 + 9}, SUBTITULO, Ui::TINTA_TENUE);
    const eng::Rect2 b = _q.volver;
    Ui::hueco(c, b);
    Ui::texto(c, {b.center().x, b.pos.y + 4}, VOLVER, Ui::TINTA, Ui::TAM, Ui::CENTRO);
}

void Leyendas::_dibujar_lista(eng::Canvas& c) const {
    Ui::marco(c, _m.lista);
    const eng::Rect2 in = _dentro_lista();
    const int n = static_cast<int>(_fichas.size());
    const bool rueda = _scroll_max > 0;

    for (int i = 0; i < n; ++i) {
        const std::optional<eng::Rect2> en = _fila(i);
        if (!en) continue;
        const eng::Rect2 fila = *en;
        const mapa_viaje::Ficha& f = _fichas[static_cast<size_t>(i)];
        const bool sel = i == _sel;
        if (sel) {
            c.rect(fila, FILA_SEL);
            c.rect({fila.pos.x, fila.pos.y, 2, fila.size.y}, Ui::ORO);
            Ui::rombo(c, {fila.pos.x + 9, fila.center().y}, 3, Ui::ORO_CLARO);
        } else if (i + 1 < n && i + 1 != _sel) {
            // No line under the last row or on either side of the selected one: with row 4
            // selected, those under rows 3 and 4 are missing.
            c.rect({fila.pos.x + 6, fila.bottom() - 1, fila.size.x - 12, 1}, DIVISION);
        }
        const float ty = r0(fila.center().y - 6);
        const float col = static_cast<float>(fila.pos.x + _m.col_nombre);
        Ui::texto(c, {col - 8, ty}, Ui::romano(f.jornada.value_or(0)), sel ? Ui::ORO_CLARO : Ui::ORO, Ui::TAM, Ui::DER);
        // Names can need cutting because the list's width stops at 36% of the screen.
        Ui::texto(c, {col, ty}, _recortar(f.nombre, fila.right() - 6 - col), sel ? Ui::ORO_CLARO : Ui::TINTA);
    }
    if (rueda) {
        const eng::Rect2 barra{in.right() - 3, in.pos.y, 2, in.size.y};
        c.rect(barra, Ui::HUECO);
        const double total = _paso * n;
        // The thumb is to the bar as the visible part is to the whole: 280 of 336 gives about 233.
        // It never gets shorter than 12, and its travel below is what remains of the bar.
        const float alto = static_cast<float>(std::max(12.0, in.size.y * in.size.y / total));
        const float y = static_cast<float>(in.pos.y + (in.size.y - alto) * (_scroll / _scroll_max));
        c.rect({barra.pos.x, y, 2, alto}, Ui::ORO);
    }
}

void Leyendas::_dibujar_ventana(eng::Canvas& c) const {
    const eng::Rect2 v = _m.ventana;
    // Needs at least one sheet; _draw returns earlier when there is none.
    const mapa_viaje::Ficha& f = _fichas[static_cast<size_t>(_sel)];
    const int dia = f.jornada.value_or(0);

    // The strip: a dark band fading upward into the picture.
    const eng::Rect2 franja{v.pos.x, static_cast<float>(_m.franja_y), v.size.x, v.bottom() - static_cast<float>(_m.franja_y)};
    const eng::Color fondo = Ui::FONDO.with_alpha(0.95f);
    Ui::degradado(c, {v.pos.x, franja.pos.y - static_cast<float>(SUBE), v.size.x, static_cast<float>(SUBE)},
                  {fondo.with_alpha(0), fondo}, 13);
    c.rect(franja, fondo);
    Ui::borde(c, v, Ui::NEGRO);
    Ui::borde(c, v.grow(-1), Ui::ORO_OSCURO);

    if (_m.mapa) {
        auto p = _puntos.find(dia);
        Leyenda::mapita(c, *_m.mapa, f, p == _puntos.end() ? std::nullopt : std::optional(p->second), _t);
        Ui::borde(c, _m.mapa->grow(1), Ui::ORO_OSCURO);
    }

    const float x = v.pos.x + 12, util = static_cast<float>(_m.util);
    float y = franja.pos.y + 10;
    // A name too wide for the large size is tried at the small one, and is cut only if it does not
    // fit there either.
    const int tam = Ui::ancho(f.nombre, Ui::CUERPO) <= util ? Ui::CUERPO : Ui::TAM;
    const std::string nombre = _recortar(f.nombre, util, tam);
    Ui::texto(c, {x, y}, nombre, Ui::ORO_CLARO, tam);
    const std::string jornada = "JORNADA " + Ui::romano(dia);
    const double jw = Ui::ancho_espaciado(jornada);
    // The day is left out when it would come within 18 units of the name.
    if (Ui::ancho(nombre, tam) + 18 + jw <= util)
        Ui::texto_espaciado(c, {x + util, y + (tam == Ui::CUERPO ? 8.0f : 0.0f)}, jornada, Ui::ORO, Ui::TAM, 2, Ui::DER);
    c.rect({x, franja.pos.y + 36, util, 1}, Ui::ORO_OSCURO);

    // Where it is told (the label in gold), then the teaser.
    y = franja.pos.y + 40;
    const std::vector<std::string> donde = lineas_donde(f, _m.texto_w);
    const std::string rotulo = ROTULO_DONDE;
    for (size_t i = 0; i < donde.size(); ++i) {
        const float ly = y + static_cast<float>(i * PASO_LINEA);
        Ui::texto(c, {x, ly}, donde[i], Ui::TINTA_TENUE);
        // The label is where the first line starts: the same glyphs again, in gold.
        if (i == 0 && donde[0].rfind(rotulo, 0) == 0) Ui::texto(c, {x, ly}, rotulo, Ui::ORO);
    }
    // Starts right below the last place line, wrapped at the same width that _medir used to count
    // both texts.
    Ui::parrafo(c, {x, y + static_cast<float>(donde.size() * PASO_LINEA)}, Ui::partir(adelanto(f), _m.texto_w), Ui::TINTA);

    // The buttons.
    _dibujar_boton(c, _q.leer, LEER, _foco == 0 || !_q.cancion, true);
    if (_q.cancion) _dibujar_boton(c, _q.oir, OIR, _foco == 1, false);
}

void Leyendas::_dibujar_boton(eng::Canvas& c, eng::Rect2 r, const std::string& txt, bool marcado, bool libro) const {
    if (marcado) {
        c.rect(r, BOTON_VIVO);
        Ui::borde(c, r, Ui::ORO);
    } else {
        Ui::hueco(c, r);
    }
    const eng::Color tinta = marcado ? Ui::ORO_CLARO : Ui::TINTA;
    // The icon's 11 and a gap of 6 count as part of the label, so both are centred together; the
    // text then starts at 17.
    const float w = 11 + 6 + static_cast<float>(Ui::ancho(txt));
    const float x = std::round(r.center().x - w / 2), y = std::round(r.center().y - 6);
    if (libro) icono_libro(c, {x, y}, tinta);
    else icono_nota(c, {x, y}, tinta);
    Ui::texto(c, {x + 17, y}, txt, tinta);
}

// ------------------------------------------------------------------ pictures

void Leyendas::_dibujar_laminas(eng::Canvas& c) {
    c.rect(pantalla(), Ui::NEGRO);
    if (_fichas.empty()) return;
    // Eased from 0 to 1 over FUNDE: half way, at 0.175 s, it is 0.5. _cambio starts at 99, so the
    // first picture appears without a fade.
    const double k = eng::smoothstep(0.0, 1.0, std::clamp(_cambio / FUNDE, 0.0, 1.0));
    if (k < 1 && _ant >= 0 && _ant != _sel) {
        // The old picture stays opaque under the new one; fading both would let the black
        // background show through.
        _dibujar_lamina(c, _ant, 1.0f);
        _dibujar_lamina(c, _sel, static_cast<float>(k));
    } else {
        _dibujar_lamina(c, _sel, 1.0f);
    }
}

void Leyendas::_dibujar_lamina(eng::Canvas& c, int fila, float alfa) {
    const Lamina& l = lamina(_jornada_de(fila));
    if (!l.tex) return;
    const eng::Rect2 todo = pantalla();
    // A dim bluish copy over the whole screen.
    const double esc_fondo = 1.2 * std::max(todo.size.x / IMG.x, todo.size.y / IMG.y);
    const eng::Vec2 vaiven{static_cast<float>(8 * std::sin(0.07 * _t)), static_cast<float>(4 * std::cos(0.05 * _t))};
    // The sway may ask for a position that uncovers an edge; encuadrar holds it back, and the
    // extra 1.2 in the scale gives it room to move.
    const eng::Rect2 fondo = encuadrar(l.foco, todo.center() + vaiven, esc_fondo, todo);
    // This copy uses the plain picture, so the gain goes into its tint; the one in the window is
    // already brightened.
    const float g = static_cast<float>(l.realce);
    Leyenda::dibujar_suave(c, l.tex, fondo, {{0, 0}, l.tex->size()},
                           eng::Color{TINTE_FONDO.r * g, TINTE_FONDO.g * g, TINTE_FONDO.b * g, alfa});

    // In the window, above the strip, with a slow breathing zoom.
    const eng::Rect2 v = _m.ventana;
    const eng::Rect2 area{v.pos.x, v.pos.y, v.size.x, static_cast<float>(_m.franja_y) - v.pos.y};
    if (!area.has_area()) return;
    // The breathing factor runs from 1.015 to 1.075, so the picture always stays larger than the
    // area, as encuadrar needs.
    const double esc = std::max({1.0, static_cast<double>(area.size.x / IMG.x), static_cast<double>(area.size.y / IMG.y)}) * (1.045 + 0.03 * std::sin(0.13 * _t));
    // With a map, the focus is centred in the space at its left, so the map does not cover it.
    const float derecha = _m.mapa ? _m.mapa->pos.x - 8 : v.right();
    const eng::Vec2 punto{static_cast<float>((v.pos.x + derecha) / 2 + 5 * std::sin(0.09 * _t)),
                          static_cast<float>(area.pos.y + 0.56 * (area.size.y - SUBE))};
    const eng::Rect2 marco = encuadrar(l.foco, punto, esc, area);
    // Cut to the whole window and not to the area above the strip, so the picture can go on
    // beneath the strip's fade.
    dibujar_recortada(c, l.realzada, marco, v, eng::Color{1, 1, 1, alfa});
}
