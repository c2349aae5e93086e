// The title screen's drawing: the night backdrop (or the illustration), the fireflies, the
// logo, the boxes of each state and the footer; and the rows' layout, which the drawing and the
// touch zones share.
#include <algorithm>
#include <cmath>
#include <string>

#include "engine/math/mathf.h"
#include "nucleo/g.h"
#include "pantallas/titulo.h"
#include "ui/panel_controles.h"
#include "ui/ui.h"

using eng::Color;
using eng::Rect2;
using eng::Vec2;

namespace {

constexpr double HORIZONTE = 0.72;        // of the height
constexpr double ENTRA_LOGO = 0.7;        // the logo fades in over this
constexpr double ENTRA_SUB = 0.3;         // the subtitle starts to fade in here...
constexpr double DURA_SUB = 0.6;          // ...for this long
constexpr double PULSO_ROMBOS = 0.7;      // the selection's diamonds step out in the first half
constexpr double ANCHO_CAJA = 320;        // confirmation and settings boxes
constexpr double Y_CAJA = 100;            // their top, below the base frame's top
constexpr double PASO_CONFIRMAR = 28;
constexpr double ANCHO_MAX_JORNADAS = 620;

const Color CIELO_ALTO{0.025f, 0.02f, 0.07f};
const Color CIELO_MEDIO{0.07f, 0.05f, 0.15f};
const Color CIELO_BAJO{0.24f, 0.11f, 0.2f};
const Color CIELO_HORIZONTE{0.42f, 0.2f, 0.2f};
const Color LUNA{0.95f, 0.92f, 0.8f};
const Color NUBE{0.16f, 0.1f, 0.2f, 0.55f};
const Color CERRO_LEJOS{0.09f, 0.06f, 0.13f};
const Color CERRO_CERCA{0.05f, 0.035f, 0.075f};
const Color SUELO{0.045f, 0.035f, 0.06f};
const Color SILUETA{0.008f, 0.006f, 0.012f};
const Color OJO{0.95f, 0.15f, 0.1f};
const Color RESALTE{0.44f, 0.33f, 0.15f, 0.35f};
const Color VELO_OSCURO{0.0f, 0.0f, 0.0f, 0.72f};

float f(double v) { return static_cast<float>(v); }

// Progress of a fade, held within 0..1: the subtitle, from 0.3 for 0.6 seconds, is at 0.5 when t
// is 0.6. `dura` must not be zero.
double entrada(double t, double desde, double dura) { return std::clamp((t - desde) / dura, 0.0, 1.0); }

// Where a text of the body size sits vertically in a row of height h.
float y_texto(double y, double h, int tam) { return f(std::floor(y + (h - tam) / 2.0 + 1)); }

// The ridge of a hill line at x: a few summed waves over the ground line y0.
double cresta(double x, double vw, double y0, double alto, double fase) {
    // One full turn across the view. The waves run 2 and 5 whole times over it, so both ends have
    // the same height. The weights keep the factor within 0.1..1.0: with `alto` 34 the ridge stays
    // 3.4 to 34 pixels above y0, before rounding.
    const double u = x / vw * eng::TAU;
    return std::round(y0 - alto * (0.55 + 0.3 * std::sin(2 * u + fase) + 0.15 * std::sin(5 * u + 2 * fase)));
}

// A hill line across the view, filled down to the ground.
void cerros(eng::Canvas& c, double vw, double y0, double alto, double fase, Color color) {
    std::vector<Vec2> pts;
    const int pasos = 48;
    for (int i = 0; i <= pasos; ++i) {
        const double x = vw * i / pasos;
        pts.emplace_back(f(x), f(cresta(x, vw, y0, alto, fase)));
    }
    // The two lower corners close the shape 2 pixels below the ground line, so no gap shows where
    // the ground begins.
    pts.emplace_back(f(vw), f(y0 + 2));
    pts.emplace_back(0.0f, f(y0 + 2));
    c.polygon(pts, color);
}

void palma(eng::Canvas& c, Vec2 pie, double alto, double inclina) {
    Vec2 punta = pie;
    const int trozos = 8;
    for (int i = 0; i < trozos; ++i) {
        // The lean grows with the square of the height, so the trunk rises straight and bends near
        // the top. At the last piece k is 1 and the crown sits exactly `inclina` to the side and
        // `alto` above the foot.
        const double k = (i + 1.0) / trozos;
        const Vec2 sig{f(pie.x + inclina * k * k), f(pie.y - alto * k)};
        c.line(punta, sig, SILUETA, i < 3 ? 3.0f : 2.0f);
        punta = sig;
    }
    // Fronds: drooping strokes out of the crown.
    for (int j = 0; j < 7; ++j) {
        // Seven fronds fan from left to right over the upper half, 30 degrees apart. The 0.5 * s *
        // s term pulls each one down as it grows: the frond pointing right ends 20 pixels out and
        // 8 below the crown.
        const double a = -eng::PI + j * eng::PI / 6.0;
        Vec2 p = punta;
        for (int s = 1; s <= 4; ++s) {
            const double largo = 5.0 * s;
            const Vec2 q{f(punta.x + std::cos(a) * largo), f(punta.y + std::sin(a) * largo * 0.5 + 0.5 * s * s)};
            c.line(p, q, SILUETA, 2.0f);
            p = q;
        }
    }
}

// The little rider on the horizon, with his two red eyes.
void jinete(eng::Canvas& c, Vec2 p) {
    // `p` is the ground point under the hooves; whole pixels keep the one-pixel legs and eyes
    // sharp.
    const float x = std::round(p.x), y = std::round(p.y);
    c.rect({x - 6, y - 8, 12, 4}, SILUETA);     // the horse's body
    c.rect({x + 5, y - 11, 3, 4}, SILUETA);     // neck
    c.rect({x + 7, y - 12, 3, 2}, SILUETA);     // head
    for (float pata : {-5.0f, -3.0f, 2.0f, 4.0f}) c.rect({x + pata, y - 4, 1, 4}, SILUETA);
    c.rect({x - 8, y - 8, 2, 1}, SILUETA);      // tail
    c.rect({x - 2, y - 14, 3, 6}, SILUETA);     // rider
    c.rect({x - 3, y - 16, 5, 2}, SILUETA);     // hat
    c.rect({x - 1, y - 14, 1, 1}, OJO);
    c.rect({x + 1, y - 14, 1, 1}, OJO);
}

void cerca(eng::Canvas& c, double vw, double y) {
    // Posts run from 12 pixels above y to 2 below it, one every 26 pixels; the two rails span the
    // whole view.
    for (double x = 6; x < vw; x += 26) c.rect({f(std::round(x)), f(y - 12), 2, 14}, SILUETA);
    c.rect({0, f(y - 10), f(vw), 1}, SILUETA);
    c.rect({0, f(y - 5), f(vw), 1}, SILUETA);
}

}  // namespace

// ------------------------------------------------------------------ the logo's bands

BandaLogo::BandaLogo(int i) : eng::Node2D("banda_" + std::to_string(i)), indice(i) {}

void BandaLogo::_draw(eng::Canvas& c) {
    // Each band draws the whole word at the same point and its clip keeps one strip. Size, spacing
    // and alignment must match the outline in _dibujar_cabecera(), or the letters slip off it.
    Ui::texto(c, punto, Titulo::TITULO, Titulo::COLORES_TITULO[indice], Titulo::TAM_TITULO, Ui::CENTRO, false,
              Titulo::ESPACIO_TITULO);
}

// Runs at every update, so the bands follow a change of view size, state or fade. The bands draw
// themselves, so their place, clip, visibility and opacity have to be set here rather than in
// _draw().
void Titulo::_colocar_logo() {
    const Vec2 b = _base();
    const double vw = G.vw();
    const double ancho = Ui::ancho_espaciado(TITULO, TAM_TITULO, ESPACIO_TITULO);
    const Vec2 punto{f(std::round(vw / 2)), f(b.y + Y_TITULO)};
    // Two spare pixels at the left, and a few at the right in the clip's width, keep the edge
    // letters from being cut.
    const double x0 = std::floor(vw / 2 - ancho / 2) - 2;
    // Bands of 5/11, 3/11 and 3/11 of the text's height, top to bottom.
    const double alto = TAM_TITULO / 11.0;
    // With a size of 44 the cuts fall at 0, 20, 32 and 44: bands 20, 12 and 12 pixels high that
    // meet with no gap.
    const double cortes[4] = {0, 5 * alto, 8 * alto, 11 * alto};
    // The day chooser and the controls cover the backdrop with a dark veil, and the logo is hidden
    // there.
    const bool con_logo = estado_ == "menu" || estado_ == "confirmar" || estado_ == "ajustes";
    const float alfa = f(entrada(_t, 0, ENTRA_LOGO));
    for (int i = 0; i < 3; ++i) {
        BandaLogo* banda = bandas_[i];
        // Still null until _ready() has made the children.
        if (!banda) continue;
        banda->punto = punto;
        banda->clip = Rect2{f(x0), f(punto.y + cortes[i]), f(ancho + 4 + 1), f(cortes[i + 1] - cortes[i])};
        banda->visible = con_logo;
        banda->modulate = eng::WHITE.with_alpha(alfa);
    }
}

// ------------------------------------------------------------------ layout

Vec2 Titulo::_base() const {
    // Centres the base frame: a view 800 wide starts it at x 80. A view smaller than the frame
    // gives a negative corner. Flooring keeps the layout on whole pixels.
    return {f(std::floor((G.vw() - EstadoJuego::W) / 2)), f(std::floor((G.vh() - EstadoJuego::H) / 2))};
}

Titulo::MedidasMenu Titulo::_medidas_menu() const {
    const bool movil = G.es_movil();
    const Margenes m = G.seguro();
    // At least 1, so the division below is defined before any row exists.
    const double n = std::max<size_t>(1, _opciones.size());
    double arriba = _base().y + Y_MENU;
    const double abajo = G.vh() - m.abajo - PIE_MENU;
    // The pitch that fits n rows from `y` down to `abajo`, less 8 pixels of padding above the rows
    // and 8 below.
    auto paso_de = [&](double y) { return std::floor((abajo - y - 16) / n); };
    double paso = paso_de(arriba);
    // On mobile the box rises 8 pixels when the full pitch does not fit. With 8 rows, a height of
    // 360 and a bottom margin of 21, the pitch is floor(221 / 8) = 27; raised, it is floor(229 /
    // 8) = 28.
    if (movil && paso < PASO_MENU) {
        arriba -= SUBE_MENU;
        paso = paso_de(arriba);
    }
    // Tall views do not spread the rows past 28. On a desktop with 10 rows, a height of 360 and no
    // margins, floor(242 / 10) = 24 is kept as it is. The lower limit wins over the free height,
    // so rows stay large enough to read and touch.
    paso = std::clamp<double>(paso, movil ? PASO_MIN_MOVIL : PASO_MIN_PC, PASO_MENU);
    MedidasMenu r;
    r.paso = paso;
    r.panel = {f(std::round(G.vw() / 2 - ANCHO_MENU / 2)), f(arriba), f(ANCHO_MENU), f(n * paso + 16)};
    r.y_filas = arriba + 8;
    return r;
}

double Titulo::paso_jornadas() const {
    const Margenes m = G.seguro();
    const double filas = _jornadas() + 1;
    // 62 is the 46 pixels of heading above the rows plus 16 below; _trazado() and
    // _marco_jornadas() rely on the same split. Ten days at a height of 360 with no margins give
    // floor(298 / 11) = 27.
    return std::clamp(std::floor((G.vh() - m.arriba - m.abajo - 62) / filas), 22.0, 30.0);
}

Vec2 Titulo::_origen_caja() const {
    return {f(std::round(G.vw() / 2 - ANCHO_CAJA / 2)), f(_base().y + Y_CAJA)};
}

Rect2 Titulo::_marco_jornadas() const {
    const Margenes m = G.seguro();
    const double vw = G.vw(), vh = G.vh();
    // The wider side margin is taken off both sides, so the centred frame clears both. In a view
    // 640 wide, a margin of 40 on one side gives 640 - 80 - 12 = 548; with no margins, 628 is cut
    // to 620.
    const double ancho = std::min(vw - 2 * std::max(m.izq, m.der) - 12, ANCHO_MAX_JORNADAS);
    const double alto = 62 + (_jornadas() + 1) * paso_jornadas();
    const double x = std::round(vw / 2 - ancho / 2);
    // Centred between the top and bottom margins, not in the whole view.
    const double y = std::round(m.arriba + (vh - m.arriba - m.abajo - alto) / 2);
    return {f(x), f(y), f(ancho), f(alto)};
}

// The one source of row rectangles for drawing and touch, so a row moved here moves in both. Each
// zone's `i` is the value _sel takes for that row and indexes the state's own list.
std::vector<Titulo::Zona> Titulo::_trazado() const {
    std::vector<Zona> filas;
    if (estado_ == "menu") {
        // While the menu is not shown it has no zones either, so taps hit nothing.
        if (_t <= ESPERA_MENU) return filas;
        const MedidasMenu m = _medidas_menu();
        for (size_t i = 0; i < _opciones.size(); ++i)
            filas.push_back({{m.panel.pos.x + 3, f(m.y_filas + i * m.paso), m.panel.size.x - 6, f(m.paso)},
                             static_cast<int>(i), std::nullopt});
    } else if (estado_ == "confirmar") {
        const Vec2 o = _origen_caja();
        // Starts 58 pixels down, below the question and its warning; _dibujar_confirmar() sizes
        // the frame with the same 58.
        for (int i = 0; i < 2; ++i)
            filas.push_back({{o.x + 3, f(o.y + 58 + i * PASO_CONFIRMAR), f(ANCHO_CAJA - 6), f(PASO_CONFIRMAR)}, i,
                             std::nullopt});
    } else if (estado_ == "ajustes") {
        const Vec2 o = _origen_caja();
        const int n = static_cast<int>(_ajustes.size());
        // Runs through n on purpose: row n is "Volver", which has no entry in _ajustes and no bar,
        // hence the i < n test before the lookup.
        for (int i = 0; i <= n; ++i) {
            Zona z{{o.x + 3, f(o.y + 8 + i * PASO_AJUSTE), f(ANCHO_CAJA - 6), f(PASO_AJUSTE)}, i, std::nullopt};
            // The bar starts 184 pixels into the box and 8 below the row's top. The drawing takes
            // its position from this same rectangle, so a tap falls on the cell that is seen.
            if (i < n && _ajustes[i].tipo == "barra")
                z.barra = Ui::caja_deslizador({f(o.x + ANCHO_CAJA - 18 - 118), z.rect.pos.y + 8});
            filas.push_back(z);
        }
    } else if (estado_ == "continuar") {
        const Rect2 marco = _marco_jornadas();
        const double paso = paso_jornadas();
        // One row for each day offered, then "Volver" at index _jornadas().
        for (int i = 0; i <= _jornadas(); ++i)
            filas.push_back({{marco.pos.x + 3, f(marco.pos.y + 46 + i * paso), marco.size.x - 6, f(paso)}, i,
                             std::nullopt});
    }
    return filas;
}

// ------------------------------------------------------------------ drawing

void Titulo::_draw(eng::Canvas& c) {
    // Painted back to front: the backdrop, then the state's boxes or a veil under its panel, and
    // the footer last so that the veil does not darken it.
    _dibujar_fondo(c);
    if (estado_ == "menu") {
        _dibujar_cabecera(c);
        _dibujar_menu(c);
    } else if (estado_ == "confirmar") {
        _dibujar_cabecera(c);
        _dibujar_confirmar(c);
    } else if (estado_ == "ajustes") {
        _dibujar_cabecera(c);
        _dibujar_ajustes(c);
    } else if (estado_ == "continuar") {
        c.rect({0, 0, f(G.vw()), f(G.vh())}, VELO_OSCURO);
        _dibujar_jornadas(c);
    } else if (estado_ == "controles") {
        c.rect({0, 0, f(G.vw()), f(G.vh())}, VELO_OSCURO);
        Ui::panel_controles(c, G.vw(), G.vh(), G.es_movil());
    }
    _dibujar_pie(c);
}

void Titulo::_dibujar_fondo(eng::Canvas& c) {
    const double vw = G.vw(), vh = G.vh();
    if (ilustracion_) {
        Ui::ilustracion(c, ilustracion_, vw, vh);
        Ui::velo(c, vw, vh * 0.5, vh * 0.85, vh, 0.7);
    } else {
        _dibujar_noche(c, vw, vh);
    }
    // The fireflies fly over the illustration as well as over the drawn night, and the vignette
    // goes on top of both.
    _dibujar_luciernagas(c, vw, vh);
    Ui::vineta(c, {f(vw), f(vh)});
}

void Titulo::_dibujar_noche(eng::Canvas& c, double vw, double vh) {
    // The horizon splits the picture: at a height of 360 it falls on 259. Everything after it is
    // painted from far to near, so the order of the calls gives the depth.
    const double horizonte = std::round(vh * HORIZONTE);
    Ui::degradado(c, {0, 0, f(vw), f(horizonte)}, {CIELO_ALTO, CIELO_MEDIO, CIELO_BAJO, CIELO_HORIZONTE}, 36);

    // Stars in the upper sky, twinkling, fainter toward the horizon.
    for (const Estrella& e : estrellas_) {
        // Stars fill the top 80% of the sky; `baja` falls from 1 at the top to 0.2 at their
        // lowest. `brillo` swings between 0 and 1 about every 3.7 seconds, each star starting at
        // its own phase.
        const double y = e.y * horizonte * 0.8;
        const double brillo = 0.5 + 0.5 * std::sin(1.7 * _t + e.fase);
        const double baja = 1.0 - y / horizonte;
        c.rect({f(std::floor(e.x * vw)), f(std::floor(y)), 1, 1},
               Color{0.95f, 0.93f, 0.85f, f(std::clamp(brillo * baja * 1.1, 0.0, 1.0))});
    }

    // The moon with its halo, and cloud bars drifting past it.
    const Vec2 luna{f(std::round(vw * 0.76)), f(std::round(vh * 0.2))};
    // Largest ring first: radii 41, 32 and 23 with opacities 0.035, 0.07 and 0.105. They overlap,
    // so the glow grows toward the disc.
    for (int i = 3; i >= 1; --i) c.circle(luna, f(14 + 9 * i), LUNA.with_alpha(f(0.035 * (4 - i))));
    c.circle(luna, 14, LUNA);
    c.circle({luna.x + 4, luna.y - 3}, 3, Color{0.85f, 0.82f, 0.7f});
    c.circle({luna.x - 5, luna.y + 4}, 2, Color{0.87f, 0.84f, 0.72f});
    const double nubes[][3] = {{0.1, 0.17, 90}, {0.45, 0.23, 130}, {0.7, 0.15, 70}, {0.85, 0.27, 110}};
    for (int i = 0; i < 4; ++i) {
        const double ancho = nubes[i][2];
        // The path is one cloud width longer than the view and is shifted left by that width. A
        // cloud therefore enters from fully outside the left edge and wraps only once it is past
        // the right one. Speeds are 4 to 7 pixels a second.
        const double x = std::fmod(nubes[i][0] * (vw + ancho) + _t * (4 + i), vw + ancho) - ancho;
        const double y = std::round(vh * nubes[i][1]);
        c.rect({f(std::round(x)), f(y), f(ancho), 3}, NUBE);
        c.rect({f(std::round(x + ancho * 0.2)), f(y - 2), f(ancho * 0.5), 2}, NUBE);
    }

    // Hills, the ground, the rider, palms and a fence.
    cerros(c, vw, horizonte, 34, 0.6, CERRO_LEJOS);
    // The rider stands on the far ridge, against the sky.
    const double x_jinete = std::round(vw * 0.8);
    // The height 34 and phase 0.6 repeat those of the far hills just drawn; change them together
    // or the rider floats or sinks. The extra pixel sets the hooves into the ridge.
    jinete(c, {f(x_jinete), f(cresta(x_jinete, vw, horizonte, 34, 0.6) + 1)});
    cerros(c, vw, horizonte + 6, 16, 2.1, CERRO_CERCA);
    // Covers the view from the near hills' ground line down to the bottom edge.
    c.rect({0, f(horizonte + 6), f(vw), f(vh - horizonte - 6)}, SUELO);
    // The palms' feet stand near the bottom edge; a positive lean bends right and a negative one
    // left.
    palma(c, {f(vw * 0.07), f(vh - 16)}, 150, 18);
    palma(c, {f(vw * 0.16), f(vh - 12)}, 118, -12);
    palma(c, {f(vw * 0.91), f(vh - 14)}, 138, -16);
    // Last of all, so the fence passes in front of the trunks.
    cerca(c, vw, vh - 12);
}

void Titulo::_dibujar_luciernagas(eng::Canvas& c, double vw, double vh) {
    for (const Luciernaga& l : luciernagas_) {
        // The negative half of the wave is cut to 0, so each firefly stays dark about half of the
        // time; `vel` sets both its blinking and its drift.
        const double luz = std::max(0.0, std::sin(1.6 * l.vel * _t + 3 * l.fase));
        if (luz <= 0.05) continue;
        // Wanders up to 14 pixels sideways and 7 up or down around its own spot, which is kept as
        // a fraction of the view and so follows its size.
        const Vec2 p{f(std::round(l.x * vw + 14 * std::sin(l.vel * _t + l.fase))),
                     f(std::round(l.y * vh + 7 * std::cos(0.8 * l.vel * _t + 1.7 * l.fase)))};
        // The half pixel centres the halo on the one-pixel body drawn next.
        c.circle({p.x + 0.5f, p.y + 0.5f}, f(3.5 * luz), Color{0.75f, 0.95f, 0.35f, f(0.22 * luz)});
        c.rect({p.x, p.y, 1, 1}, Color{0.95f, 1.0f, 0.7f, f(luz)});
    }
}

void Titulo::_dibujar_cabecera(eng::Canvas& c) {
    const Vec2 b = _base();
    const double vw = G.vw();
    const Vec2 punto{f(std::round(vw / 2)), f(b.y + Y_TITULO)};
    // The dark outline and the drop shadow behind the three bands (which are children).
    const float alfa = f(entrada(_t, 0, ENTRA_LOGO));
    // The same fade as the bands get in _colocar_logo(), so outline and letters appear together.
    const Color contorno = Ui::NEGRO.with_alpha(0.9f * alfa);
    Ui::texto(c, {punto.x + 4, punto.y + 4}, TITULO, Ui::NEGRO.with_alpha(0.6f * alfa), TAM_TITULO, Ui::CENTRO, false,
              ESPACIO_TITULO);
    // Steps of 2 give offsets -2, 0 and 2: eight copies around the word. The centre is skipped
    // because the bands fill it.
    for (int dx = -2; dx <= 2; dx += 2)
        for (int dy = -2; dy <= 2; dy += 2)
            if (dx || dy)
                Ui::texto(c, {punto.x + dx, punto.y + dy}, TITULO, contorno, TAM_TITULO, Ui::CENTRO, false,
                          ESPACIO_TITULO);

    const float sub = f(entrada(_t, ENTRA_SUB, DURA_SUB));
    if (sub <= 0) return;
    const float y = punto.y + TAM_TITULO + 2;
    Ui::texto(c, {punto.x, y}, SUBTITULO, Ui::TINTA.with_alpha(sub), Ui::CUERPO, Ui::CENTRO);
    // Half the text's width places an ornament 26 pixels beyond each end of the subtitle, whatever
    // its length.
    const double media = Ui::ancho(SUBTITULO, Ui::CUERPO) / 2;
    for (int lado : {-1, 1})
        Ui::filete(c, {f(std::round(punto.x + lado * (media + 26))), f(y + 11)}, 18, Ui::ORO.with_alpha(sub));
}

void Titulo::_fila(eng::Canvas& c, Rect2 r, const std::string& txt, bool sel, bool activa) {
    // The inactive colour wins over the selected one, so a row that cannot be used looks dim even
    // under the highlight.
    const Color color = !activa ? Ui::TINTA_APAGADA : sel ? Ui::ORO_CLARO : Ui::TINTA;
    if (sel) {
        c.rect(r, RESALTE);
        const double media = Ui::ancho(txt, Ui::CUERPO) / 2;
        // In each 0.7 seconds the diamonds stand one pixel further out for the first 0.35.
        const int fuera = std::fmod(_t, PULSO_ROMBOS) < PULSO_ROMBOS / 2 ? 1 : 0;
        const float ym = f(std::floor(r.pos.y + r.size.y / 2));
        const float cx = f(std::round(r.pos.x + r.size.x / 2));
        Ui::rombo(c, {f(std::round(cx - media - 12 - fuera)), ym}, 3, Ui::ORO);
        Ui::rombo(c, {f(std::round(cx + media + 12 + fuera)), ym}, 3, Ui::ORO);
    }
    Ui::texto(c, {f(std::round(r.pos.x + r.size.x / 2)), y_texto(r.pos.y, r.size.y, Ui::CUERPO)}, txt, color,
              Ui::CUERPO, Ui::CENTRO);
}

void Titulo::_dibujar_menu(eng::Canvas& c) {
    const std::vector<Zona> filas = _trazado();
    if (filas.empty()) return;
    // The frame and the rows both come from _medidas_menu(), so they agree on pitch and place.
    Ui::marco(c, _medidas_menu().panel);
    for (const Zona& z : filas) _fila(c, z.rect, _opciones[z.i].txt, z.i == _sel, _opciones[z.i].activa);
}

void Titulo::_dibujar_confirmar(eng::Canvas& c) {
    const Vec2 o = _origen_caja();
    // 58 of heading, two rows of 28 and 10 below: 124 pixels high.
    Ui::marco(c, {o.x, o.y, f(ANCHO_CAJA), f(58 + 2 * PASO_CONFIRMAR + 10)});
    const float cx = f(std::round(G.vw() / 2));
    Ui::texto(c, {cx, o.y + 8}, "¿Empezar de nuevo?", Ui::ORO_CLARO, Ui::CUERPO, Ui::CENTRO);
    Ui::texto(c, {cx, o.y + 36}, "Se borra el camino andado.", Ui::TINTA_TENUE, Ui::TAM, Ui::CENTRO);
    // The order is tied to _activar(), where row 0 starts the new game and row 1 goes back.
    const char* textos[] = {"Sí, empezar", "No, volver"};
    for (const Zona& z : _trazado()) _fila(c, z.rect, textos[z.i], z.i == _sel, true);
}

void Titulo::_dibujar_ajustes(eng::Canvas& c) {
    const Vec2 o = _origen_caja();
    const int n = static_cast<int>(_ajustes.size());
    Ui::marco(c, {o.x, o.y, f(ANCHO_CAJA), f((n + 1) * PASO_AJUSTE + 16)});
    for (const Zona& z : _trazado()) {
        const Rect2& r = z.rect;
        const bool sel = z.i == _sel;
        // Tested before the lookup below, since index n is one past the end of _ajustes.
        if (z.i == n) {
            _fila(c, r, "Volver", sel, true);
            continue;
        }
        const FilaAjuste& a = _ajustes[z.i];
        if (sel) c.rect(r, RESALTE);
        Ui::texto(c, {o.x + 18, y_texto(r.pos.y, r.size.y, Ui::CUERPO)}, a.txt, sel ? Ui::ORO_CLARO : Ui::TINTA,
                  Ui::CUERPO);
        if (z.barra) {
            // Ids must pair with the same settings as in nivel_de(); a bar row with a new id would
            // show the touch opacity until it is added here.
            const double v = a.id == "musica" ? G.ajustes.musica
                             : a.id == "sfx"  ? G.ajustes.sfx
                                              : G.ajustes.opacidad_tactil;
            Ui::deslizador(c, z.barra->pos, v, sel);
        } else {
            // Shows `vibrar` for any row without a bar, so a second yes/no setting needs its own
            // value here.
            Ui::texto(c, {f(o.x + ANCHO_CAJA - 18), y_texto(r.pos.y, r.size.y, Ui::CUERPO)},
                      G.ajustes.vibrar ? "sí" : "no", sel ? Ui::ORO_CLARO : Ui::TINTA, Ui::CUERPO, Ui::DER);
        }
    }
}

void Titulo::_dibujar_jornadas(eng::Canvas& c) {
    const int n = _jornadas();
    const Rect2 marco = _marco_jornadas();
    const float x = marco.pos.x, y = marco.pos.y, ancho = marco.size.x;
    Ui::marco(c, marco);
    const float cx = f(std::round(G.vw() / 2));
    Ui::texto(c, {cx, y + 8}, "Elige la jornada", Ui::ORO_CLARO, Ui::CUERPO, Ui::CENTRO);
    Ui::filete(c, {cx, y + 38}, 120);
    for (const Zona& z : _trazado()) {
        const Rect2& r = z.rect;
        const bool sel = z.i == _sel;
        if (z.i == n) {
            _fila(c, r, "Volver", sel, true);
            continue;
        }
        // Days count from 1 and rows from 0.
        const eng::Json txt = G.jornada_txt(z.i + 1);
        if (sel) c.rect(r, RESALTE);
        const std::string titulo = Ui::romano(z.i + 1) + ". " + eng::jsonu::str(txt, "titulo", "");
        Ui::texto(c, {x + 16, y_texto(r.pos.y, r.size.y, Ui::CUERPO)}, titulo, sel ? Ui::ORO_CLARO : Ui::TINTA,
                  Ui::CUERPO);
        // With 3 days won, rows 0 to 2 show their verse and row 3, the day still to be won, shows
        // the placeholder.
        const bool ganada = z.i < G.superadas;
        const std::string verso = ganada ? "\"" + eng::jsonu::str(txt, "verso", "") + "\"" : "verso por recuperar";
        Ui::texto(c, {x + ancho - 16, y_texto(r.pos.y, r.size.y, Ui::TAM)}, verso,
                  ganada ? Ui::TINTA_TENUE : Ui::TINTA_APAGADA, Ui::TAM, Ui::DER);
    }
}

void Titulo::_dibujar_pie(eng::Canvas& c) {
    const Margenes m = G.seguro();
    // Measured up from the bottom safe margin, so both footer texts share one line clear of it.
    const float y = f(G.vh() - m.abajo - Ui::TAM - 2);
    Ui::texto(c, {f(m.izq + 2), y}, AUTOR, Ui::TINTA_APAGADA);
#ifdef EVA_VERSION
    // Drawn only in builds that define the macro, and an empty value draws nothing, not even the
    // "v".
    const std::string version = EVA_VERSION;
    if (!version.empty()) Ui::texto(c, {f(G.vw() - m.der - 2), y}, "v" + version, Ui::TINTA_APAGADA, Ui::TAM, Ui::DER);
#endif
}
