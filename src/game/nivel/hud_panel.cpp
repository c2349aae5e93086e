// The hero's status panel at the top left: portrait, health cells, faith, song meter and the
// chosen sub-weapon. Pictures are read back only at creation and on an icon's first use, so
// each frame only issues rects, texts and texture regions.
#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "nivel/hud.h"
#include "nucleo/g.h"
#include "ui/ui.h"

namespace {

using eng::Canvas;
using eng::Color;
using eng::Rect2;

constexpr double GOLPE_T = 0.4;         // hit flash over the portrait
constexpr double CURA_T = 0.4;          // pale flash of healed cells
constexpr double ESTELA_ESPERA = 0.35;  // the lost health waits before draining
constexpr double ESTELA_RITMO = 10;     // points a second
constexpr double NOMBRE_T = 1.8;        // the new sub-weapon's name under the panel
constexpr double NOMBRE_FUNDIDO = 0.4;
// The name time counts down from 1.8, so the outline lasts the first 0.3 s after a change.
constexpr double NOMBRE_RESALTE = 1.5;  // the well is outlined while the name time is above
// Opacity a second: the panel comes or goes in 0.2 s.
constexpr double FUNDIDO_RITMO = 5;
constexpr double SUBIDA = 8;            // px the panel rises as it fades

constexpr Color RETRATO_ARRIBA{0.12f, 0.09f, 0.2f};
constexpr Color RETRATO_ABAJO{0.33f, 0.16f, 0.21f};
constexpr Color RETRATO_MUERTO{0.45f, 0.42f, 0.52f};
constexpr Color ROJO_GOLPE{0.9f, 0.12f, 0.1f};
constexpr Color CARA{0.84f, 0.62f, 0.45f};
constexpr Color CURA{1.0f, 0.95f, 0.85f};
constexpr Color LLAMA{0.98f, 0.62f, 0.2f};
constexpr Color LLAMA_CENTRO{1.0f, 0.9f, 0.55f};
// Inner width in px of the song meter, reached when G.copla is 100.
constexpr int COPLA_ANCHO = 53;

float redondo(double v) { return static_cast<float>(eng::round_half_away(v)); }

// A negative d grows the rect instead; the song meter uses -1 to get its black border.
Rect2 encogido(Rect2 r, float d) { return {r.pos.x + d, r.pos.y + d, r.size.x - 2 * d, r.size.y - 2 * d}; }

// Horizontal runs of a small centred figure: {row, width} from its top row.
void figura(Canvas& c, float x, float y, int ancho_total, std::initializer_list<std::pair<int, int>> filas, Color k) {
    // The centring is in whole pixels: a row 3 wide in a figure of 5 starts 1 px in. Widths need
    // the same parity as the total to be exactly centred.
    for (auto [fila, w] : filas) c.rect({x + (ancho_total - w) / 2, y + fila, static_cast<float>(w), 1}, k);
}

}  // namespace

// Starts the displayed values at the real ones, so the first _act_panel sees no change and shows
// no hit flash, health trail or weapon name.
void Hud::_iniciar_panel() {
    panel_.vida_vista = G.hp;
    panel_.estela = G.hp;
    panel_.sub_visto = G.sub;
    _hacer_retrato();
}

// ------------------------------------------------------------------ portrait and icons

eng::Image Hud::cortar_retrato(const eng::Image& img, int fw, int fh) {
    // Returns an empty image when there is nothing to cut, which _hacer_retrato takes as "keep the
    // drawn figure".
    if (img.empty() || fw <= 0 || fh <= 0) return {};
    fw = std::min(fw, img.width());
    fh = std::min(fh, img.height());
    const eng::Image cuadro = img.sub_image({0, 0, fw, fh});
    const eng::IRect usado = cuadro.used_rect();
    if (usado.empty()) return {};
    // The head is taken to be the top 36% of the drawn part: 18 rows of a figure 50 high, and
    // never fewer than 4.
    const int alto_cabeza = std::max(4, static_cast<int>(usado.h * 0.36));
    // Measuring the strip again centres the portrait on the head and not on the whole body, which
    // a wide pose would push to one side. The result is relative to the strip, hence usado.x is
    // added to it below.
    const eng::IRect cabeza = cuadro.sub_image({usado.x, usado.y, usado.w, alto_cabeza}).used_rect();
    const int cx = usado.x + cabeza.x + cabeza.w / 2;
    // The window is kept inside the frame. The inner max keeps the upper limit from going below 0
    // when the frame is narrower than the portrait, since clamp needs ordered limits.
    const int x0 = std::clamp(cx - LADO_RETRATO / 2, 0, std::max(0, fw - LADO_RETRATO));
    // Starts one row above the figure, where there is room, so the head does not touch the edge.
    const int y0 = std::clamp(usado.y - 1, 0, std::max(0, fh - LADO_RETRATO));
    const int w = std::min(LADO_RETRATO, fw - x0), h = std::min(LADO_RETRATO, fh - y0);
    eng::Image r(LADO_RETRATO, LADO_RETRATO);
    // A frame smaller than the portrait is copied whole, centred across and set against the top.
    r.blit(cuadro, {x0, y0, w, h}, (LADO_RETRATO - w) / 2, 0);
    return r;
}

void Hud::_hacer_retrato() {
    const Tira& t = G.tira("jug_idle");
    // Leaves retrato_ unset when the strip has no picture, and _pozo_retrato then draws its own
    // figure.
    if (!t.tex || !t.tex->image()) return;
    const eng::Image r = cortar_retrato(*t.tex->image(), t.fw, t.fh);
    if (!r.empty()) retrato_ = eng::Texture::from_image(r);
}

// Cached by index, failures included: an index without a picture stores an icon with no texture
// and is not looked up again.
const Hud::Icono& Hud::icono(int indice) {
    auto it = iconos_.find(indice);
    if (it != iconos_.end()) return it->second;
    Icono ic;
    const Tira& t = G.tira("items");
    if (t.tex && indice >= 0 && indice < t.n) {
        // Marked as read before the image is asked for, so a sheet without one is tried only once.
        if (!items_leida_) {
            items_leida_ = true;
            if (const eng::Image* img = t.tex->image()) img_items_ = *img;
        }
        ic.tex = t.tex;
        eng::IRect celda{indice * t.fw, 0, t.fw, t.fh};
        // Cut to the real size of the sheet; a cell that lies beyond it ends up empty and is not
        // measured.
        celda.w = std::min(celda.w, img_items_.width() - celda.x);
        celda.h = std::min(celda.h, img_items_.height());
        // The whole cell is the fallback, replaced below by its drawn part when there is one.
        // Without the trim, the empty border of the cell would count when the icon is fitted to
        // its well.
        ic.src = {static_cast<float>(indice * t.fw), 0, static_cast<float>(t.fw), static_cast<float>(t.fh)};
        if (!celda.empty()) {
            const eng::IRect u = img_items_.sub_image(celda).used_rect();
            if (!u.empty())
                ic.src = {static_cast<float>(celda.x + u.x), static_cast<float>(u.y), static_cast<float>(u.w),
                          static_cast<float>(u.h)};
        }
    }
    return iconos_.emplace(indice, ic).first->second;
}

// ------------------------------------------------------------------ update

void Hud::_act_panel(double dt) {
    Panel& p = panel_;
    // Changes are found by comparing with the health seen at the last update, so damage and
    // healing that cancel out between two updates show nothing.
    if (G.hp < p.vida_vista) {
        p.golpe_t = GOLPE_T;
        // Each new hit starts the wait again, so the trail drains only after the hits stop.
        p.estela_espera = ESTELA_ESPERA;
    } else if (G.hp > p.vida_vista) {
        p.cura_t = CURA_T;
    }
    p.vida_vista = G.hp;
    p.golpe_t = acercar(p.golpe_t, 0, dt);
    p.cura_t = acercar(p.cura_t, 0, dt);

    // Healing that reaches the trail pulls it up at once, so it never lies below the real health.
    if (p.estela <= G.hp) {
        p.estela = G.hp;
    } else {
        p.estela_espera -= dt;
        // From 10 points to 6, the trail holds at 10 for 0.35 s and then drains the 4 points in
        // 0.4 s.
        if (p.estela_espera <= eng::TIME_EPS) p.estela = acercar(p.estela, G.hp, ESTELA_RITMO * dt);
    }

    if (G.sub != p.sub_visto) {
        p.sub_visto = G.sub;
        p.nombre_t = NOMBRE_T;
    }
    // The time stands still while the dialogue box covers the name, so the name is still shown
    // once the box has gone.
    if (!_nombre_sub_tapado()) p.nombre_t = acercar(p.nombre_t, 0, dt);

    const double hacia = (cine_.activo || tarjeta_.activa) ? 0.0 : 1.0;
    p.opacidad = acercar(p.opacidad, hacia, FUNDIDO_RITMO * dt);
    eng::Node2D* l = lienzo("fijo");
    l->visible = p.opacidad > 0;
    l->modulate.a = static_cast<float>(p.opacidad);
    // Negative y is up: the panel slides in from 8 px above its place as it becomes opaque.
    l->position.y = redondo(-SUBIDA * (1 - p.opacidad));
}

// ------------------------------------------------------------------ drawing

void Hud::_dibujar_panel(Canvas& c) {
    const Margenes m = G.seguro();
    const float ox = redondo(m.izq), oy = redondo(m.arriba);
    // At least two points, so there is always one cell to draw.
    const int M = std::max(2, G.hp_max());
    const int h = std::clamp(G.hp, 0, M);
    // Rounded up, since an odd maximum needs a last cell: 7 points take 4 cells.
    const int n = (M + 1) / 2;
    const bool copla = G.tiene("copla");
    const Sub* fila = sub_de(G.sub);

    // The last cell needs no gap after it, hence the -1; the minimum keeps room for the faith and
    // song rows when there are few cells.
    const int ancho_barras = std::max(SEG_PASO * n - 1, ANCHO_MIN_BARRAS);
    Ui::marco(c, {ox, oy, static_cast<float>(X_BARRAS + ancho_barras + 5), ALTO_PANEL});

    const Rect2 pozo_retrato{ox + 2, oy + 2, 34, 34};
    _pozo_retrato(c, pozo_retrato);
    if (vineta_.baja && std::fmod(reloj_, 0.6) < 0.3) Ui::borde(c, pozo_retrato, ROJO_DANO);
    _pozo_arma(c, {ox + 37, oy + 2, 42, 34});

    // Health: each cell holds two points.
    const float x0 = ox + X_BARRAS;
    // With the song meter there are three rows instead of two, so health moves up and loses 1 px
    // of height.
    const float arriba = copla ? oy + 5 : oy + 8;
    const float alto = copla ? 8 : 9;
    // A quarter or less, compared without division so nothing is rounded: with 12 points it holds
    // from 3 down to 1. At 0 there is no blood left to pulse.
    const bool baja = h > 0 && 4 * h <= M;
    const float pulso = static_cast<float>(0.5 + 0.5 * std::sin(reloj_ * 9));
    c.rect({x0 - 1, arriba - 1, static_cast<float>(SEG_PASO * n + 1), alto + 2}, Ui::NEGRO);
    for (int i = 0; i < n; ++i) {
        const float x = x0 + SEG_PASO * i;
        c.rect({x, arriba, 6, alto}, VIDA_VACIA);
        // The points of this cell alone: with 5 points the first three cells get 2, 2 and 1, and
        // the rest 0.
        const int lleno = std::clamp(h - 2 * i, 0, 2);
        const double estela = std::clamp(panel_.estela - 2 * i, 0.0, 2.0);
        // Drawn under the red, so only the lost part shows. The trail can be fractional: 1.5
        // points give 4.5 px, rounded to 5.
        if (estela > lleno) c.rect({x, arriba, redondo(6 * estela / 2), alto}, VIDA_ESTELA);
        if (lleno > 0) {
            Color base = Ui::SANGRE;
            if (baja) base = Ui::SANGRE.lerp(Ui::SANGRE_CLARA, pulso);
            // The pale tint starts full and goes back to red as the time runs out; it covers all
            // filled cells, not only the healed ones.
            if (panel_.cura_t > 0) base = base.lerp(CURA, static_cast<float>(panel_.cura_t / CURA_T));
            const float w = lleno == 2 ? 6 : 3;
            c.rect({x, arriba, w, alto}, base);
            c.rect({x, arriba, w, 2}, base.lerp(Ui::SANGRE_CLARA, 0.7f));
            c.rect({x, arriba + alto - 2, w, 2}, base.lerp(Ui::SANGRE_OSCURA, 0.7f));
        }
    }

    // Faith: a small flame, the count and the maximum.
    const float yf = copla ? oy + 15 : oy + 22;
    figura(c, x0, yf + 1, 5, {{0, 1}, {1, 1}, {2, 3}, {3, 3}, {4, 5}, {5, 5}, {6, 5}, {7, 3}}, LLAMA);
    figura(c, x0, yf + 1, 5, {{3, 1}, {4, 1}, {5, 3}, {6, 3}}, LLAMA_CENTRO);
    const std::string fe = std::to_string(G.fe);
    // The count changes colour when it cannot pay for the chosen sub-weapon; without one, a cost
    // of 1 makes it change only at zero.
    const int costo = fila ? fila->costo : 1;
    Ui::texto(c, {x0 + 9, yf}, fe, G.fe >= costo ? Ui::TINTA : SIN_FE, Ui::TAM);
    Ui::texto(c, {static_cast<float>(x0 + 9 + Ui::ancho(fe, Ui::TAM) + Ui::SEPARACION), yf},
              "/" + std::to_string(G.fe_max()), Ui::TINTA_TENUE, Ui::TAM);

    // Song meter.
    if (copla) {
        const float ny = oy + 28;
        c.rect({x0 + 3, ny, 1, 6}, Ui::ORO_CLARO);
        c.rect({x0 + 4, ny, 2, 1}, Ui::ORO_CLARO);
        c.rect({x0 + 5, ny + 1, 1, 2}, Ui::ORO_CLARO);
        c.rect({x0 + 1, ny + 5, 3, 2}, Ui::ORO_CLARO);
        c.rect({x0, ny + 5, 1, 1}, Ui::ORO_CLARO);
        const Rect2 pozo{x0 + 9, oy + 29, COPLA_ANCHO, 5};
        c.rect(encogido(pozo, -1), Ui::NEGRO);
        c.rect(pozo, COPLA_VACIA);
        const double k = std::clamp(G.copla / 100.0, 0.0, 1.0);
        const Color color = k >= 1.0 ? COPLA_COLOR.lerp(Ui::ORO_CLARO, pulso) : COPLA_COLOR;
        // Rounded to whole pixels, so 40 of 100 fills 21 of the 53 px, and a value too small for
        // one pixel draws nothing.
        const float w = redondo(COPLA_ANCHO * k);
        if (w > 0) {
            c.rect({pozo.pos.x, pozo.pos.y, w, pozo.size.y}, color);
            c.rect({pozo.pos.x, pozo.pos.y, w, 1}, color.lerp(eng::WHITE, 0.45f));
        }
        // Quarter marks, drawn last so they stay visible over the filling; they fall at 13, 27 and
        // 40 px.
        for (double f : {0.25, 0.5, 0.75})
            c.rect({pozo.pos.x + redondo(COPLA_ANCHO * f), pozo.pos.y, 1, 2}, Color{0, 0, 0, 0.6f});
    }

    if (panel_.nombre_t > 0 && fila && !_nombre_sub_tapado()) {
        // Opaque until the last 0.4 s, then fades in step with the time left: 0.2 s gives half.
        const float a = static_cast<float>(std::clamp(panel_.nombre_t / NOMBRE_FUNDIDO, 0.0, 1.0));
        Ui::texto(c, caja_nombre_sub().pos, fila->nombre, Ui::ORO_CLARO.with_alpha(a), Ui::TAM);
    }
}

// Gives both the place where the name is drawn and the area tested against the dialogue box, so
// the two cannot drift apart. Without a sub-weapon the width is 0.
Rect2 Hud::caja_nombre_sub() {
    const Margenes m = G.seguro();
    const Sub* fila = sub_de(G.sub);
    const int ancho = fila ? Ui::ancho(fila->nombre, Ui::TAM) : 0;
    return {redondo(m.izq) + 3, redondo(m.arriba) + 41, static_cast<float>(ancho),
            static_cast<float>(Ui::paso(Ui::TAM))};
}

bool Hud::nombre_sub_a_la_vista() { return panel_.nombre_t > 0 && sub_de(G.sub) && !_nombre_sub_tapado(); }

bool Hud::_nombre_sub_tapado() {
    if (panel_.nombre_t <= 0) return false;
    const Rect2 d = caja_dialogo_en_pantalla();
    // A closed dialogue gives an empty rect, which the width test rules out before the overlap is
    // asked.
    return d.size.x > 0 && d.intersects(caja_nombre_sub());
}

void Hud::_pozo_retrato(Canvas& c, Rect2 r) {
    Ui::hueco(c, r);
    const Rect2 in = encogido(r, 2);
    Ui::degradado(c, in, {RETRATO_ARRIBA, RETRATO_ABAJO}, 6);
    if (retrato_) {
        c.texture_rect(retrato_, in, G.hp > 0 ? eng::WHITE : RETRATO_MUERTO);
    } else {
        // A hatted singer of the plains, for a run without the hero's pictures.
        auto centrado = [&](float w, float dy, float alto, Color k) {
            c.rect({in.pos.x + (in.size.x - w) / 2, in.pos.y + dy, w, alto}, k);
        };
        centrado(22, 20, 10, Ui::TINTA);
        centrado(10, 11, 8, CARA);
        centrado(12, 3, 6, Ui::ORO);
        centrado(22, 8, 3, Ui::ORO);
    }
    // The red starts at 60% and fades with the time left, so the face stays visible beneath it.
    if (panel_.golpe_t > 0) c.rect(in, ROJO_GOLPE.with_alpha(static_cast<float>(0.6 * panel_.golpe_t / GOLPE_T)));
}

void Hud::_pozo_arma(Canvas& c, Rect2 r) {
    Ui::hueco(c, r);
    const Rect2 in = encogido(r, 2);
    const Sub* fila = sub_de(G.sub);
    // Copied, not referenced, because the icon may be replaced below and the cached one must not
    // change.
    Icono ic = icono(fila ? fila->icono : 0);
    // An armas index of 0 or more takes the picture from the weapon strip, whole frame included.
    // If that strip or frame is missing, the item icon stays.
    if (fila && fila->armas >= 0) {
        const Tira& a = G.tira("armas");
        if (a.tex && fila->armas < a.n)
            ic = {a.tex, {static_cast<float>(fila->armas * a.fw), 0, static_cast<float>(a.fw), static_cast<float>(a.fh)}};
    }
    const eng::Vec2 centro = in.center();
    // Simple shapes stand in when neither strip gave a texture.
    if (!ic.tex) {
        c.rect({centro.x - 10, centro.y - 1, 14, 3}, Ui::TINTA);
        c.rect({centro.x + 4, centro.y - 2, 6, 5}, Ui::ORO);
    } else if (ic.src.size.x > 0 && ic.src.size.y > 0) {
        // Never enlarged: pixel art shrinks to fit, or keeps its size.
        const double k = std::min({1.0, in.size.x / static_cast<double>(ic.src.size.x),
                                   in.size.y / static_cast<double>(ic.src.size.y)});
        // The inside of the well is 38 by 30 px: a picture 20 by 40 gets k = 0.75 and is drawn 15
        // by 30. Rounding down keeps it from passing the edge.
        const float w = static_cast<float>(std::floor(ic.src.size.x * k));
        const float h = static_cast<float>(std::floor(ic.src.size.y * k));
        c.texture_region(ic.tex, {redondo(in.pos.x + (in.size.x - w) / 2), redondo(in.pos.y + (in.size.y - h) / 2), w, h},
                         ic.src);
    }
    if (panel_.nombre_t > NOMBRE_RESALTE) Ui::borde(c, encogido(r, 1), Ui::ORO_CLARO);
}
