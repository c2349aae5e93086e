/*
 * Lays out and draws the controls help from fixed pixel distances. The panel function asks for the
 * table's height first, adds the space for title and footer, centres the frame, then has the table
 * drawn inside it and returns the frame's rect. Nothing is kept between calls, so the height
 * formula and the drawing steps must agree by hand.
 */
#include "ui/panel_controles.h"

#include <algorithm>
#include <string>

#include "engine/math/mathf.h"
#include "ui/ui.h"

namespace Ui {

namespace {

// Desktop table layout.
constexpr float COLUMNAS[3] = {-220, -80, 80};
constexpr float FILA = 14, TITULOS = 13, TRAS_REGLA = 4, ANTES_CONSEJOS = 7, CONSEJO = 13;
constexpr float REGLA = 440;

// Panel layout.
constexpr double ANCHO_PANEL = 560, MARGEN_PANTALLA = 24, MARGENES_ALTO = 78;
constexpr float TITULO_Y = 12, FILETE_Y = 30, TABLA_X = 16, TABLA_Y = 40, VOLVER_DESDE_ABAJO = 30;
constexpr double FILETE_MEDIA = 110;
constexpr int TITULO_ESPACIADO = 3;

float redondo(double v) { return static_cast<float>(eng::round_half_away(v)); }

}  // namespace

double alto_controles(bool movil) {
    if (movil) return CONTROLES_TACTIL.size() * paso(CUERPO);
    // Must equal what controles() adds to y: 13 + 4 + 9 * 14 + 7 + 5 * 13 = 215, written here as
    // 10 * 14 + 10 + 65.
    return (CONTROLES.size() + 1) * FILA + 10 + CONSEJOS.size() * CONSEJO;
}

void controles(eng::Canvas& c, eng::Rect2 r, bool movil) {
    const float cx = redondo(r.pos.x + r.size.x / 2.0);
    float y = r.pos.y;
    if (movil) {
        for (std::string_view l : CONTROLES_TACTIL) {
            texto(c, {cx, y}, l, TINTA, CUERPO, CENTRO);
            y += paso(CUERPO);
        }
        return;
    }
    float col[3];
    // Columns hang from the rounded centre at fixed offsets, so a narrower rect does not squeeze
    // them; the 440 rule runs from -220 to +220.
    for (int i = 0; i < 3; ++i) col[i] = redondo(cx + COLUMNAS[i]);
    texto(c, {col[0], y}, "ACCIÓN", ORO);
    texto(c, {col[1], y}, "TECLADO", ORO);
    texto(c, {col[2], y}, "MANDO", ORO);
    y += TITULOS;
    c.rect({col[0], y, REGLA, 1}, ORO_OSCURO);
    y += TRAS_REGLA;
    for (const FilaControl& f : CONTROLES) {
        texto(c, {col[0], y}, f.accion, TINTA);
        texto(c, {col[1], y}, f.teclado, TINTA_TENUE);
        texto(c, {col[2], y}, f.mando, TINTA_TENUE);
        y += FILA;
    }
    y += ANTES_CONSEJOS;
    for (std::string_view consejo : CONSEJOS) {
        texto(c, {cx, y}, consejo, TINTA_TENUE, TAM, CENTRO);
        y += CONSEJO;
    }
}

eng::Rect2 panel_controles(eng::Canvas& c, double vw, double vh, bool movil) {
    const double alto = alto_controles(movil) + MARGENES_ALTO;
    const double ancho = std::min(ANCHO_PANEL, vw - MARGEN_PANTALLA);
    const eng::Rect2 r{redondo((vw - ancho) / 2), redondo((vh - alto) / 2), static_cast<float>(ancho),
                       static_cast<float>(alto)};
    marco_adornado(c, r);
    const float medio = redondo(vw / 2);
    texto_espaciado(c, {medio, r.pos.y + TITULO_Y}, "CONTROLES", ORO_CLARO, TAM, TITULO_ESPACIADO);
    filete(c, {medio, r.pos.y + FILETE_Y}, FILETE_MEDIA, ORO);
    // Equal side insets keep the table's centre on the panel's, and taking off MARGENES_ALTO
    // leaves exactly the table's height.
    controles(c, {r.pos.x + TABLA_X, r.pos.y + TABLA_Y, r.size.x - 2 * TABLA_X, r.size.y - static_cast<float>(MARGENES_ALTO)},
              movil);
    texto(c, {medio, r.bottom() - VOLVER_DESDE_ABAJO}, "Volver", ORO_CLARO, CUERPO, CENTRO);
    return r;
}

}  // namespace Ui
