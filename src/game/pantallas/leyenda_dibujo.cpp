// The legend reader's drawing: the vignette through its camera, the page over the vignette,
// the sheet layout, the progress row, the skip control and the shared mini-map.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "nucleo/g.h"
#include "pantallas/leyenda.h"
#include "ui/ui.h"

namespace {

constexpr eng::Color SOMBRA_CARA{0.25f, 0.2f, 0.22f};
constexpr eng::Color HOJA_JUEGO{0.04f, 0.05f, 0.07f, 0.94f};
constexpr eng::Color SALTO_ARMADO{0.3f, 0.2f, 0.1f, 0.95f};
constexpr const char* CUENTA = "La leyenda cuenta...";
constexpr const char* SEGUIR = "Toca para seguir";
// Spacing of the progress diamonds: it shrinks from the first value down to the second, below
// which a written count replaces them.
constexpr double PASO_PUNTOS = 12;
constexpr double PASO_PUNTOS_MIN = 8;

// The page to show: the last one once the reader has passed it.
int pagina_visible(int pag, int n) { return std::clamp(pag, 0, std::max(0, n - 1)); }

// Rounds to whole units with halves going away from zero: 2.5 gives 3 and -2.5 gives -3.
float r0(double v) { return static_cast<float>(eng::round_half_away(v)); }

// Leaves the picture clear for 1.6 s after a page opens, then fades the text in by 2.0 s; at 1.8 s
// it is half visible. Typing runs meanwhile, so the text appears already partly revealed. An
// automatic run skips the wait.
double alfa_texto(bool automatico, double pag_t) {
    if (automatico) return 1.0;
    return eng::smoothstep(0.0, 1.0, std::clamp((pag_t - Leyenda::VINETA_LIMPIA) / Leyenda::VINETA_FUNDE, 0.0, 1.0));
}

// A rectangle grown on each side by its own amount and cut to the screen.
eng::Rect2 zona(eng::Rect2 r, float izq, float arriba, float der, float abajo) {
    // Widens a touch area without changing the drawn button: one 16 high, grown by 8 above and 6
    // below, answers over 30.
    eng::Rect2 z{r.pos.x - izq, r.pos.y - arriba, r.size.x + izq + der, r.size.y + arriba + abajo};
    return z.intersection({0, 0, static_cast<float>(G.vw()), static_cast<float>(G.vh())});
}

// A small button: a well with its label centred, lit when marked.
void boton(eng::Canvas& c, eng::Rect2 r, const std::string& txt, bool marcado, bool apagado = false) {
    Ui::hueco(c, r, marcado ? SALTO_ARMADO : Ui::HUECO);
    // The dimmed ink wins over the marked one.
    const eng::Color tinta = apagado ? Ui::TINTA_APAGADA : (marcado ? Ui::ORO_CLARO : Ui::TINTA);
    Ui::texto(c, {r.center().x, r0(r.center().y - 6)}, txt, tinta, Ui::TAM, Ui::CENTRO);
}

}  // namespace

// ------------------------------------------------------------------ the vignette layer

void CapaVineta::_draw(eng::Canvas& c) { lector_->_dibujar_vineta(c, G.vw(), G.vh()); }

void Leyenda::_dibujar_vineta(eng::Canvas& c, double vw, double vh) {
    // Black goes first because the camera window can reach past the picture's edge, and this is
    // what shows there.
    c.rect({0, 0, static_cast<float>(vw), static_cast<float>(vh)}, Ui::NEGRO);
    // A camera without size would divide by zero below.
    if (!vineta_ || _cam.size.x <= 0 || _cam.size.y <= 0) return;
    // The larger ratio makes the window cover the whole screen, and whatever exceeds it on the
    // other axis is cut. A 480 x 270 window on a 960 x 540 screen gives 2.
    const double esc = std::max(vw / _cam.size.x, vh / _cam.size.y);
    const eng::Vec2 centro{static_cast<float>(vw / 2), static_cast<float>(vh / 2)};
    // Puts the camera's centre on the screen's centre. For the window at 64, 20 of 512 x 288 on
    // 960 x 540, the scale is 1.875 and the picture starts at -120, -37.5.
    const eng::Vec2 pos = centro - _cam.center() * static_cast<float>(esc);
    // The whole texture is stretched over 640 x 360 camera units, so its real resolution does not
    // affect the framing or the focus points.
    dibujar_suave(c, vineta_, {pos, IMAGEN * static_cast<float>(esc)}, {{0, 0}, vineta_->size()});
}

// ------------------------------------------------------------------ the screen

void Leyenda::_draw(eng::Canvas& c) {
    const double vw = G.vw(), vh = G.vh();
    // The zones belong to what is on the screen: they are cleared here and set again by the
    // controls that get drawn, so a hidden button cannot take a touch.
    zona_salto_.reset();
    zona_anterior_.reset();
    _dibujar_fondo(c, vw, vh);
    if (_hay_ficha && !_paginas.empty()) {
        if (_sobre_vineta())
            _dibujar_sobre_vineta(c);
        else
            _dibujar_hoja(c);
    }
    // Drawn last so that it stays on top of both layouts.
    _dibujar_salto(c);
}

void Leyenda::_dibujar_fondo(eng::Canvas& c, double vw, double vh) {
    const eng::Rect2 todo{0, 0, static_cast<float>(vw), static_cast<float>(vh)};
    if (vineta_) {
        // The picture is the layer behind; over a paragraph only a shade across the top.
        if (_sobre_vineta()) Ui::degradado(c, {0, 0, todo.size.x, 90}, {{0, 0, 0, 0.6f}, {0, 0, 0, 0}}, 12);
        else c.rect(todo, eng::Color{0, 0, 0, 0.82f});
    } else if (fondo_) {
        // A backdrop no wider than the screen is handed to Ui::ilustracion; a wider one takes the
        // pan.
        if (fondo_->width() <= vw) {
            Ui::ilustracion(c, fondo_, vw, vh);
        } else {
            // Wider than the screen: shown at its own size, panned slowly to its right edge.
            const double x = -std::min(static_cast<double>(fondo_->width()) - vw, 3.0 * _t);
            const double y = std::floor((vh - fondo_->height()) / 2);
            c.texture(fondo_, {r0(x), static_cast<float>(y)});
        }
        c.rect(todo, eng::Color{0, 0, 0, 0.78f});
    } else {
        Ui::degradado(c, todo, {{0.07f, 0.05f, 0.09f}, {0.02f, 0.012f, 0.03f}});
    }
    Ui::vineta(c, {todo.size.x, todo.size.y});
}

void Leyenda::_dibujar_sobre_vineta(eng::Canvas& c) {
    const Margenes s = G.seguro();
    const double vw = G.vw(), vh = G.vh();
    const int n = static_cast<int>(_paginas.size());
    const int pag = pagina_visible(_pag, n);
    const float x0 = s.izq + 8, y0 = s.arriba + 6;

    // Top right, under the skip control: the mini-map.
    const float mw = r0(std::clamp(vw * 0.18, 96.0, 150.0)), mh = r0(mw * 0.66);
    const eng::Rect2 mapa{static_cast<float>(vw) - s.der - 8 - mw, y0 + 34, mw, mh};
    mapita(c, mapa, _ficha, _punto, _t);
    Ui::borde(c, mapa.grow(1), Ui::ORO_OSCURO);

    // Top left: the heading, the portrait and the name plate.
    Ui::texto(c, {x0, y0}, CUENTA, Ui::ORO_CLARO, Ui::CUERPO);
    const eng::Rect2 caja{x0, y0 + 32, 52, 52};
    Ui::hueco(c, caja, eng::Color{0.03f, 0.02f, 0.045f, 0.8f});
    _retrato(c, caja.grow(-3));
    // The name gets what is left between the portrait and the map, less the gaps.
    const float px = caja.right() + 8, sitio = mapa.pos.x - 12 - px;
    // Falls back to the small size when the name plus its padding does not fit at the large one.
    const int tam_nombre = Ui::ancho(_ficha.nombre, Ui::CUERPO) + 16 <= sitio ? Ui::CUERPO : Ui::TAM;
    const std::string dia = _jornada > 0 ? "Jornada " + Ui::romano(_jornada) : "";
    // The plate is as wide as the longer of name and day, but stops before the map.
    const float pw = std::min(sitio, static_cast<float>(std::max(Ui::ancho(_ficha.nombre, tam_nombre), Ui::ancho(dia)) + 20));
    const float ph = tam_nombre == Ui::CUERPO ? 48 : 36;
    // With hardly any room left, the plate and the name are left out.
    if (sitio > 40) {
        c.rect({px, caja.pos.y + 2, pw, ph}, eng::Color{0.02f, 0.012f, 0.03f, 0.7f});
        c.rect({px, caja.pos.y + 2, 2, ph}, Ui::ORO);
        Ui::texto(c, {px + 8, caja.pos.y + 6}, _ficha.nombre, Ui::ORO_CLARO, tam_nombre);
        Ui::texto(c, {px + 8, caja.pos.y + 6 + Ui::paso(tam_nombre)}, dia, Ui::TINTA_TENUE);
    }

    // Bottom: the text, revealed as it types, over a band that darkens the picture.
    const float a = static_cast<float>(alfa_texto(_auto, _pag_t));
    const double pie = vh - s.abajo - 18;
    const int step = Ui::paso(_tam);
    // Counts every line of the page, not just those typed so far, so the block keeps its place
    // while the text appears.
    const double alto = static_cast<double>(_maq.lineas.size()) * step;
    // Built upwards from the progress row: with the row at 342 and three lines of 24, the text
    // starts at 262 and the heading at 242.
    const double y_texto = std::floor(pie - 8 - alto);
    const double y_titulo = y_texto - 20;
    // The band fades in with the text, so the picture is not darkened during the clear seconds.
    Ui::velo(c, vw, y_titulo - 24, y_titulo - 4, vh, 0.82 * a);
    const float cx = static_cast<float>(vw / 2);
    Ui::texto_espaciado(c, {cx, static_cast<float>(y_titulo)},
                        eng::strf("LA LEYENDA · %d DE %d", pag + 1, parrafos()), Ui::ORO.with_alpha(a));
    for (size_t i = 0; i < _maq.lineas.size(); ++i) {
        // Centred by the full line's width; using the typed part would make the line slide
        // sideways with every letter.
        const float x = r0(cx - Ui::ancho(_maq.lineas[i], _tam) / 2.0);
        Ui::texto(c, {x, static_cast<float>(y_texto + step * static_cast<double>(i))}, _maq.parcial(static_cast<int>(i)),
                  _paginas[static_cast<size_t>(pag)].color.with_alpha(a), _tam);
    }
    // The same limit and margins as the wrapping width in _area_texto.
    const float ancho_fila = static_cast<float>(std::min(720.0, vw - s.izq - s.der - 40));
    _dibujar_progreso(c, {cx - ancho_fila / 2, static_cast<float>(pie), ancho_fila, 12}, Ui::ORO);
}

eng::Rect2 Leyenda::_hoja() const {
    const Margenes s = G.seguro();
    const double vw = G.vw(), vh = G.vh();
    const float x0 = s.izq + 8, top = s.arriba + 38, bottom = static_cast<float>(vh) - s.abajo - 6;
    // _dibujar_hoja works out this column, and the top and bottom, with the same formulas; both
    // must change together or the two sheets will overlap or drift apart. At 640 wide without safe
    // margins the column is 230, the sheet starts at 246 and is 386 wide.
    const float col = r0(std::clamp(vw * 0.36, 220.0, 300.0));
    const float x = x0 + col + 8;
    return {x, top, static_cast<float>(vw) - s.der - 8 - x, bottom - top};
}

void Leyenda::_dibujar_hoja(eng::Canvas& c) {
    const Margenes s = G.seguro();
    const double vw = G.vw(), vh = G.vh();
    const int n = static_cast<int>(_paginas.size());
    // After the last page _pag equals the page count, so the index is clamped before it is used.
    const int pag = pagina_visible(_pag, n);
    const Pagina& p = _paginas[static_cast<size_t>(pag)];
    const float x0 = s.izq + 8, top = s.arriba + 38, bottom = static_cast<float>(vh) - s.abajo - 6;
    Ui::texto(c, {x0, s.arriba + 6}, CUENTA, Ui::ORO_CLARO, Ui::CUERPO);

    // Left column: portrait, name, where it is told, the mini-map.
    const float col = r0(std::clamp(vw * 0.36, 220.0, 300.0));
    const eng::Rect2 izq{x0, top, col, bottom - top};
    Ui::marco(c, izq);
    const eng::Rect2 caja{izq.pos.x + 10, izq.pos.y + 10, static_cast<float>(CAJA), static_cast<float>(CAJA)};
    Ui::hueco(c, caja);
    _retrato(c, caja.grow(-4));
    // Width beside the portrait, which is the column less 114: a column of 230 leaves 116.
    const float lado = izq.right() - 10 - (caja.right() + 10);
    std::vector<std::string> nombre = Ui::partir(_ficha.nombre, lado, Ui::CUERPO);
    int tam = Ui::CUERPO;
    // The portrait is 84 high; a name within 70 leaves some room beside it for the day line.
    if (static_cast<double>(nombre.size()) * Ui::paso(Ui::CUERPO) > 70) {
        tam = Ui::TAM;
        nombre = Ui::partir(_ficha.nombre, lado, Ui::TAM);
    }
    double y = Ui::parrafo(c, {caja.right() + 10, caja.pos.y}, nombre, Ui::ORO_CLARO, tam);
    if (_jornada > 0) {
        // The long wording needs more than 150 units, that is, a column wider than 264.
        const std::string j = lado <= 150 ? "Jornada " + Ui::romano(_jornada)
                                          : "Espanto de la jornada " + Ui::romano(_jornada);
        Ui::texto(c, {caja.right() + 10, static_cast<float>(y + 2)}, j, Ui::TINTA_TENUE);
    }
    const float y_donde = caja.bottom() + 10;
    Ui::texto_espaciado(c, {caja.pos.x, y_donde}, "DÓNDE SE CUENTA", Ui::ORO, Ui::TAM, 2, Ui::IZQ);
    const std::vector<std::string> donde = Ui::partir(_ficha.donde, izq.size.x - 20);
    // The place text is anchored to the bottom of the column, so extra lines push it upwards and
    // the map gets the height that remains.
    const float y_pie = izq.bottom() - 10 - static_cast<float>(donde.size() * Ui::paso());
    Ui::parrafo(c, {caja.pos.x, y_pie}, donde, Ui::TINTA);
    const eng::Rect2 mapa{caja.pos.x, y_donde + 18, izq.size.x - 20, y_pie - 8 - (y_donde + 18)};
    // A long place text can use up the map's space; a strip of 30 or less is not worth drawing and
    // its height could even be negative.
    if (mapa.size.y > 30) {
        mapita(c, mapa, _ficha, _punto, _t);
        Ui::borde(c, mapa.grow(1), Ui::ORO_OSCURO);
    }

    // Right sheet: the page.
    const eng::Rect2 hoja = _hoja();
    // The game page is recognised by its title text, so paginas_de and this test must go on
    // sharing the same constant.
    const bool juego = p.titulo == T_EN_EL_JUEGO;
    if (juego) {
        Ui::marco(c, hoja, HOJA_JUEGO);
        Ui::borde(c, hoja.grow(-5), JUEGO_OSCURO);
    } else {
        Ui::marco(c, hoja);
    }
    // Paragraphs come here when the day has no vignette, and they need the numbered heading
    // because their own title is empty.
    const std::string titulo = p.parrafo() ? eng::strf("LA LEYENDA · %d DE %d", pag + 1, parrafos()) : p.titulo;
    Ui::texto_espaciado(c, {hoja.pos.x + 14, hoja.pos.y + 12}, titulo, p.titulo_color, Ui::TAM, 2, Ui::IZQ);
    c.rect({hoja.pos.x + 14, hoja.pos.y + 27, hoja.size.x - 28, 1}, p.titulo_color.with_alpha(0.6f));
    // The same area that _abrir wrapped the text to; drawing with other bounds or another size
    // would let lines run out of the sheet.
    const eng::Rect2 area = _area_texto();
    for (size_t i = 0; i < _maq.lineas.size(); ++i)
        Ui::texto(c, {area.pos.x, area.pos.y + static_cast<float>(i * Ui::paso(_tam))},
                  _maq.parcial(static_cast<int>(i)), p.color, _tam);
    _dibujar_progreso(c, {hoja.pos.x + 14, hoja.bottom() - 18, hoja.size.x - 28, 12}, p.titulo_color);
}

// ------------------------------------------------------------------ progress and skip

void Leyenda::_dibujar_progreso(eng::Canvas& c, eng::Rect2 fila, eng::Color acento) {
    const int n = static_cast<int>(_paginas.size());
    if (n == 0) return;
    const int pag = pagina_visible(_pag, n);
    const bool ultima = pag == n - 1;
    float x = fila.pos.x;
    const float cy = fila.center().y;

    // Without the button its zone stays empty too, and the progress marks start at the left edge.
    if (_biblio && !_auto && !_fin) {
        const std::string t = "Anterior";
        const eng::Rect2 b{x, cy - 8, static_cast<float>(Ui::ancho(t) + 22), 16};
        Ui::hueco(c, b);
        // On the first page the button is dimmed but keeps its zone: a touch there goes to _atras,
        // which ignores it, instead of turning the page forward.
        const eng::Color k = pag > 0 ? Ui::TINTA : Ui::TINTA_APAGADA;
        // A left arrow, then the word.
        for (int i = 0; i < 4; ++i) c.rect({b.pos.x + 6 + i, cy - i, 1, static_cast<float>(2 * i + 1)}, k);
        Ui::texto(c, {b.pos.x + 14, cy - 6}, t, k);
        zona_anterior_ = zona(b, 8, 8, 8, 6);
        // Whatever follows in the row starts after the button.
        x = b.right() + 12;
    }

    std::string final_txt;
    // The last page says where the reader leads; the legends list is named both when it is the
    // default and when it is asked for.
    if (!_biblio) final_txt = "Seguir el camino";
    else if (_siguiente.empty() || _siguiente == "leyendas") final_txt = "Volver a las leyendas";
    else final_txt = "Volver";
    std::string etiqueta = ultima ? final_txt : SEGUIR;
    // Reserves room for the longer of the two labels, so the marks do not change their spacing on
    // reaching the last page.
    const double sitio = fila.right() - x - 30 - std::max(Ui::ancho(SEGUIR), Ui::ancho(final_txt));

    double paso = PASO_PUNTOS;
    // The marks take (n - 1) steps plus 6. With 11 pages and 100 units, a step of 12 needs 126, so
    // it becomes 9.
    if (n > 1 && (n - 1) * paso + 6 > sitio) paso = std::floor((sitio - 6) / (n - 1));
    // With 11 pages and 70 units the step would be 6, too tight, and the row reads "3 de 11"
    // instead.
    if (n > 1 && paso < PASO_PUNTOS_MIN) {
        const std::string cuenta = eng::strf("%d de %d", pag + 1, n);
        Ui::texto(c, {x, cy - 6}, cuenta, Ui::TINTA_TENUE);
        // Measured with the page total in both places, so the choice of label does not depend on
        // the current page's digits.
        if (Ui::ancho(eng::strf("%d de %d", n, n)) > sitio)
            etiqueta = ultima ? (_biblio ? "Volver" : "Seguir") : "Seguir";
    } else {
        const eng::Color pasado = Ui::ORO_OSCURO.lerp(Ui::ORO, 0.5f);
        for (int i = 0; i < n; ++i) {
            const eng::Vec2 p{static_cast<float>(x + 3 + i * paso), cy};
            if (i == pag) {
                Ui::rombo(c, p, 3, acento);
            } else {
                eng::Color k = i < pag ? pasado : Ui::TINTA_APAGADA;
                // The game page shows its own tint while it is still ahead; once passed it looks
                // like the rest.
                if (i > pag && _paginas[static_cast<size_t>(i)].titulo == T_EN_EL_JUEGO) k = JUEGO_OSCURO;
                Ui::rombo(c, p, 2, k);
            }
        }
    }

    // Shown when the typing has ended, since until then a press finishes the text instead of
    // turning the page.
    if (_maq.completa() && !_auto) {
        // The mark drops one unit for the second half of each 0.8 s: up at 1.0 s, down at 1.3 s.
        const float bote = std::fmod(_t, 0.8) < 0.4 ? 0.0f : 1.0f;
        const float xe = fila.right() - 10;
        Ui::texto(c, {xe - 6, cy - 6}, etiqueta, acento, Ui::TAM, Ui::DER);
        Ui::indicador(c, {xe + 2, cy - 2 + bote}, acento, 3);
    }
}

void Leyenda::_dibujar_salto(eng::Canvas& c) {
    // No control, and so no zone, in an automatic run or once the reader has ended.
    if (_auto || _fin) return;
    const Margenes s = G.seguro();
    const float der = static_cast<float>(G.vw()) - s.der;
    if (_biblio) {
        const std::string t = "Volver";
        const eng::Rect2 b{der - 8 - static_cast<float>(Ui::ancho(t) + 20), s.arriba + 6, static_cast<float>(Ui::ancho(t) + 20), 20};
        boton(c, b, t, false);
        // Shares the skip zone, and in library mode _saltar leaves at the first touch without
        // asking again.
        zona_salto_ = zona(b, 6, 6, 6, 6);
        return;
    }
    const bool armado = _armado > 0;
    // The wording follows the countdown in _armado, so the question goes away by itself when the
    // time runs out.
    const std::string t = armado ? "¿Saltar?" : "Saltar";
    const float w = static_cast<float>(Ui::ancho(t) + 20);
    const eng::Rect2 b{der - 8 - w, s.arriba + 6, w, 20};
    boton(c, b, t, armado);
    // The short delay keeps a quick press from flashing the bar. It then fills in step with the
    // hold: half way at 0.5 s, full when the reader ends.
    if (_mantenido > 0.05) {
        const float k = static_cast<float>(std::clamp(_mantenido / MANTENER, 0.0, 1.0));
        c.rect({b.pos.x + 3, b.bottom() - 4, (b.size.x - 6) * k, 1}, Ui::ORO_CLARO);
    }
    // At least 64 x 28 in the top right corner of the safe area.
    const float zw = std::max(64.0f, b.size.x + 14), zh = std::max(28.0f, b.bottom() + 6 - s.arriba);
    // Reaches the safe area's corner itself, beyond the drawn button. The button ends 26 below the
    // safe top, so the zone is 32 high.
    zona_salto_ = eng::Rect2{der - zw, s.arriba, zw, zh};
}

// ------------------------------------------------------------------ portrait and mini-map

void Leyenda::_retrato(eng::Canvas& c, eng::Rect2 caja) {
    const Tira* tira = nullptr;
    if (eng::files::is_plain_name(_id))
        for (const std::string& nombre : {"jefe_" + _id, "jefe_" + _id + "1"}) {
            const Tira& t = G.tira(nombre);
            // The first strip with a texture wins: the plain name, then the one ending in 1.
            if (t.tex) {
                tira = &t;
                break;
            }
        }
    const eng::Vec2 centro = caja.center();
    if (!tira) {
        // Without a portrait, a dark diamond with two black eyes takes its place.
        Ui::rombo(c, centro, 18, SOMBRA_CARA);
        Ui::rombo(c, centro + eng::Vec2(-6, -3), 3, Ui::NEGRO);
        Ui::rombo(c, centro + eng::Vec2(6, -3), 3, Ui::NEGRO);
        return;
    }
    double esc = std::min(caja.size.x / tira->fw, caja.size.y / tira->fh);
    // Enlarges by whole steps, up to 3, so that the picture's pixels stay even: a 20 x 16 frame in
    // a 46 box could grow 2.3 times and is drawn at 2. Larger frames are shrunk by the exact
    // ratio.
    if (esc >= 1) esc = std::min(3.0, std::floor(esc));
    const float w = std::floor(static_cast<float>(tira->fw * esc)), h = std::floor(static_cast<float>(tira->fh * esc));
    const eng::Rect2 dst{std::floor(centro.x - w / 2), std::floor(centro.y - h / 2), w, h};
    // Takes the first frame of the strip, so the portrait stands still.
    c.texture_region(tira->tex, dst, {0, 0, static_cast<float>(tira->fw), static_cast<float>(tira->fh)});
}

void Leyenda::mapita(eng::Canvas& c, eng::Rect2 r, const mapa_viaje::Ficha& ficha,
                     const std::optional<mapa_viaje::PuntoRuta>& punto, double t) {
    Ui::hueco(c, r, mapa_viaje::MAR.with_alpha(0.9f));
    const mapa_viaje::Encaje enc = mapa_viaje::encajar(r.grow(-5), mapa_viaje::caja_con_margen(0.02));
    mapa_viaje::dibujar_pais(c, enc);
    // The highlight swells and shrinks by 5%, about once every 2.4 s.
    const double latido = 1 + 0.05 * std::sin(2.6 * t);
    for (const std::string& e : ficha.estados) mapa_viaje::resaltar_estado(c, enc, e, Ui::SANGRE_CLARA, latido);
    // A legend without a route point still shows the country and its states.
    if (!punto) return;
    const eng::Vec2 p = mapa_viaje::lugar(enc, punto->lat, punto->lon);
    // Runs from 0 to 1 and back in about 1.6 s, moving the ring's radius between 5 and 7.
    const double a = 0.5 + 0.5 * std::sin(4 * t);
    c.circle(p, static_cast<float>(5 + 2 * a), Ui::ORO_CLARO.with_alpha(0.8f), false, 1.0f, 16);
    // The larger black diamond under the gold one leaves a dark outline, which keeps the point
    // readable on a highlighted state.
    Ui::rombo(c, p, 3, Ui::NEGRO);
    Ui::rombo(c, p, 2, Ui::ORO_CLARO);
}
