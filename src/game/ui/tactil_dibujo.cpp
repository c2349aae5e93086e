// How the touch controls look: a translucent stick and round buttons with pixel icons at the
// player's opacity; pressed buttons fill with gold and shrink for a moment; a tutorial button
// beats inside a gold halo; the whip button glows while a ring is within reach; the song
// button bursts into view; the slingshot button fills and circles as it charges.
#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/math/mathf.h"
#include "engine/render/canvas.h"
#include "engine/render/image.h"
#include "nucleo/g.h"
#include "ui/tactil.h"

namespace {

// The array has nine slots for every icon, and alto says how many are filled. "pausa" lists five
// rows, so the other four are empty views, and icono must stop at alto before it indexes into
// them.
struct Icono {
    std::string_view nombre;
    std::array<std::string_view, 9> filas;
    int alto;
};

// '#' a filled cell. Every row of one icon has the same width.
constexpr std::array<Icono, 7> ICONOS{{
    {"salto", {"....#....", "...###...", "..#####..", ".#######.", "...###...", "...###...", "...###...", ".........",
               ".#######."}, 9},
    {"machete", {"......###", ".....###.", "....###..", "...###...", "..###....", ".###.....", "#.#......",
                 ".#.#.....", "#...#...."}, 9},
    {"quite", {".........", "##..##...", ".##..##..", "..##..##.", "...##..##", "..##..##.", ".##..##..", "##..##...",
               "........."}, 9},
    {"arma", {".........", ".........", "......#..", "##....##.", "#########", "##....##.", "......#..", ".........",
              "........."}, 9},
    {"latigo", {"..###....", ".#...#...", ".#...#...", "..###....", "...#.....", "....#....", ".....#...",
                "......#..", ".......##"}, 9},
    {"copla", {"...######", "...######", "...#....#", "...#....#", "...#....#", ".###..###", "####.####",
               "####.####", ".##...##."}, 9},
    {"pausa", {".##.##.", ".##.##.", ".##.##.", ".##.##.", ".##.##."}, 5},
}};

constexpr double TAU = 2.0 * 3.14159265358979323846;

eng::Color con_alfa(eng::Color c, double a) { return {c.r, c.g, c.b, static_cast<float>(std::clamp(a, 0.0, 1.0))}; }

// Any alpha in a or b is dropped and the result is opaque; the caller sets the final alpha with
// con_alfa.
eng::Color mezcla(eng::Color a, eng::Color b, double k) {
    const float t = static_cast<float>(k);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1.0f};
}

eng::Vec2 redondo(eng::Vec2 v) { return {std::round(v.x), std::round(v.y)}; }

void aro(eng::Canvas& c, eng::Vec2 centro, float r, eng::Color color, int segmentos) {
    c.circle(centro, r, color, false, 2.0f, segmentos);
}

}  // namespace

// Multiplies two effects timed on reloj_. The highlight beat starts at 1 and swings up to 1.15.
// The press pulse holds 0.88 for 0.06 s, then climbs in a straight line to 1 at 0.14 s: at 0.10 s
// it is halfway, 0.94.
float Tactil::escala_boton(std::string_view id) const {
    float s = 1.0f;
    if (auto it = resaltados_.find(std::string(id)); it != resaltados_.end()) {
        const double t = reloj_ - it->second;
        s *= static_cast<float>(1.0 + 0.075 * (1.0 - std::cos(TAU * LATIDO_HZ * t)));
    }
    if (auto it = pulsos_.find(std::string(id)); it != pulsos_.end()) {
        const double u = reloj_ - it->second;
        if (u < PULSO_DUR) s *= PULSO_ESCALA;
        else if (u < 0.14) s *= static_cast<float>(PULSO_ESCALA + (1.0 - PULSO_ESCALA) * (u - PULSO_DUR) / (0.14 - PULSO_DUR));
    }
    return s;
}

void Tactil::dibujar(eng::Canvas& c) {
    // The lower bound keeps the controls visible even when the setting is 0.
    const float a = static_cast<float>(std::clamp(G.ajustes.opacidad_tactil, 0.2, 1.0));
    dibujar_palanca(c, a);
    for (std::string_view id : visibles()) dibujar_boton(c, id, a);
}

void Tactil::circulo(eng::Canvas& c, eng::Vec2 centro, float r, eng::Color relleno, float a_relleno, eng::Color color_aro,
                     float a_aro) {
    c.circle(centro, r, con_alfa(relleno, a_relleno), true);
    aro(c, centro, r - 1, con_alfa(color_aro, a_aro), std::max(16, static_cast<int>(r)));
}

void Tactil::dibujar_palanca(eng::Canvas& c, float a) {
    if (palanca_dedo_ >= 0) {
        const eng::Vec2 centro = redondo(palanca_base_);
        eng::Vec2 d = palanca_pos_ - palanca_base_;
        // Only the drawn knob is limited: a finger 60 pixels to the right shows it 34 pixels out.
        // The length test also keeps a zero vector from being normalized.
        if (d.length() > RADIO_PALANCA) d = d.normalized() * RADIO_PALANCA;
        circulo(c, centro, RADIO_PALANCA, C_FONDO, 0.45f * a, C_ARO, 0.8f * a);
        circulo(c, redondo(palanca_base_ + d), RADIO_POMO, C_FONDO_PULSADO, 0.7f * a, C_ICONO, a);
        return;
    }
    const eng::Vec2 reposo = reposo_palanca();
    circulo(c, reposo, RADIO_PALANCA, C_FONDO, 0.22f * a, C_ARO, 0.35f * a);
    circulo(c, reposo, RADIO_POMO, C_FONDO, 0.25f * a, C_ARO, 0.4f * a);
}

void Tactil::dibujar_boton(eng::Canvas& c, std::string_view id, float a) {
    const eng::Vec2 centro = centro_boton(id);
    bool pulsado = false;
    for (const auto& [dedo, at] : dedos_) pulsado = pulsado || (at.tipo != Tipo::libre && at.tipo != Tipo::palanca && at.id == id);
    const float base = id == "pausa" ? RADIO_PAUSA : radio_propio(id);
    const float r = std::round(base * escala_boton(id));
    auto pulso = pulsos_.find(std::string(id));
    // The extra opacity lasts 0.14 s, the same span as the pulse in escala_boton, so a tap shorter
    // than that still shows after the finger has left.
    const float hundido = pulso != pulsos_.end() && reloj_ - pulso->second < 0.14 ? 0.25f : 0.0f;

    if (auto it = resaltados_.find(std::string(id)); it != resaltados_.end()) {
        // Same phase and rate as the beat in escala_boton, so the halo is strongest when the
        // button is largest. Its alpha runs from 0.18 to 0.40 times the opacity, which counts as
        // at least 0.6 here so that a faint setting cannot hide the hint.
        const double latido = 0.5 - 0.5 * std::cos(TAU * LATIDO_HZ * (reloj_ - it->second));
        c.circle(centro, r + 5, con_alfa(C_DORADO, (0.18 + 0.22 * latido) * std::max(a, 0.6f)), true);
        aro(c, centro, r + 3, con_alfa(C_DORADO, 0.95), 40);
    }
    // A negative copla_desde_ means there is no burst. Otherwise the ring grows from r + 2 to r +
    // 18 while it fades: halfway, at 0.175 s, it stands at r + 10 with alpha 0.5.
    if (id == "copla" && copla_desde_ >= 0 && reloj_ - copla_desde_ < 0.35) {
        const double k = (reloj_ - copla_desde_) / 0.35;
        aro(c, centro, static_cast<float>(r + 2 + 16 * k), con_alfa(C_DORADO, 1 - k), 40);
    }
    // Drawn before the button's own disc, so the glow shows mainly as a rim around it. The radius
    // swings between r + 4 and r + 6.
    if (id == "latigo" && engancha_) {
        const double latido = 0.5 + 0.5 * std::sin(7 * reloj_);
        c.circle(centro, static_cast<float>(r + 4 + 2 * latido), con_alfa(C_BRILLO, (0.22 + 0.2 * latido) * a), true);
        aro(c, centro, r + 2, con_alfa(C_BRILLO, std::min(1.0f, 0.9f * a + 0.2f)), 32);
    }
    circulo(c, centro, r, pulsado ? C_FONDO_PULSADO : C_FONDO, std::min(1.0f, (pulsado ? 0.75f : 0.28f) * a + hundido),
            C_ARO, std::min(1.0f, (pulsado ? 1.0f : 0.8f) * a + hundido));
    // carga_ only decides whether the charge is shown; the amount comes from carga_china. At k =
    // 0.5 the disc has half its radius, the arc is a half circle and the tone is a quarter of the
    // way to blue. The mix never passes halfway, so the jump to full blue with a fast flicker
    // marks a complete charge.
    if (id == "sub" && carga_ > 0.06) {
        const double k = carga_china();
        const bool lleno = k >= 1.0;
        const eng::Color tono = lleno ? C_AZUL : mezcla(C_DORADO, C_AZUL, k / 2);
        const double alfa = lleno ? 0.45 + 0.2 * std::sin(20 * reloj_) : 0.38;
        c.circle(centro, std::max(2.0f, static_cast<float>((r - 2) * k)), con_alfa(tono, alfa), true);
        // From the top, clockwise on screen (y grows downward).
        const float desde = static_cast<float>(-TAU / 4);
        c.arc(centro, r + 3, desde, desde + static_cast<float>(TAU * k), 32, con_alfa(tono, std::min(1.0f, a + 0.3f)), 3.0f);
    }
    const float tinta = std::min(1.0f, (pulsado ? 1.0f : 0.85f) * a + 0.15f);
    // "pausa" has no row in BOTONES, so fila stays null for it; the tests below must check that
    // before they read fila. Any other id passed in has to be in the table.
    const BotonTactil* fila = nullptr;
    for (const BotonTactil& b : BOTONES)
        if (b.id == id) fila = &b;
    const bool con_arma = fila && fila->cuadro_arma >= 0 && (id != "sub" || G.sub == "china");
    // The strip frame wins when it is usable; otherwise the pixel icon is drawn. Both are sized
    // from base, not r, so the picture keeps its size while the button beats or shrinks. Cells of
    // 3 pixels make a nine-row icon 27 pixels high, cells of 2 make it 18.
    if (!con_arma || !icono_armas(c, fila->cuadro_arma, centro, base, tinta))
        icono(c, id == "pausa" ? std::string_view("pausa") : fila->icono, centro, base >= 30 ? 3 : 2, con_alfa(C_ICONO, tinta));
    // The finger's drag since china_origen_ is replayed from the button's centre, at most 20
    // pixels out. The knob turns denser once a sector is chosen.
    if (id == "sub" && china_dedo_ >= 0) {
        eng::Vec2 d = china_pos_ - china_origen_;
        if (d.length() > POMO_CHINA_MAX) d = d.normalized() * POMO_CHINA_MAX;
        const float k = std::max(a, 0.6f);
        circulo(c, redondo(centro + d), POMO_CHINA, C_FONDO_PULSADO, (china_sector_ >= 0 ? 0.85f : 0.55f) * k, C_ICONO,
                std::max(a, 0.7f));
    }
}

void Tactil::icono(eng::Canvas& c, std::string_view nombre, eng::Vec2 centro, int celda, eng::Color color) {
    const Icono* ic = nullptr;
    for (const Icono& i : ICONOS)
        if (i.nombre == nombre) ic = &i;
    if (!ic) return;
    const int ancho = static_cast<int>(ic->filas[0].size());
    const eng::Vec2 esquina = redondo(centro - eng::Vec2{ancho * celda / 2.0f, ic->alto * celda / 2.0f});
    const eng::Color sombra = con_alfa(C_SOMBRA, 0.8 * color.a);
    for (int pasada = 0; pasada < 2; ++pasada) {
        const eng::Vec2 o = esquina + (pasada == 0 ? eng::Vec2{1, 1} : eng::Vec2{});
        for (int y = 0; y < ic->alto; ++y)
            for (int x = 0; x < ancho; ++x)
                if (ic->filas[static_cast<size_t>(y)][static_cast<size_t>(x)] == '#')
                    c.rect({o.x + x * celda, o.y + y * celda, static_cast<float>(celda), static_cast<float>(celda)},
                           pasada == 0 ? sombra : color);
    }
}

// Frame k of "armas", cropped once to its opaque pixels, scaled by whole factors when it grows.
bool Tactil::icono_armas(eng::Canvas& c, int cuadro, eng::Vec2 centro, float radio_base, float alfa) {
    // The pixel scan runs only when the frame has no record yet. A failed lookup is stored too, as
    // a record without texture, so it is not repeated on every draw.
    auto it = recortes_.find(cuadro);
    if (it == recortes_.end()) {
        RecorteArma r;
        const Tira& t = G.tira("armas");
        if (t.tex && cuadro >= 0 && cuadro < t.n) {
            eng::Rect2 celda{static_cast<float>(cuadro * t.fw), 0, static_cast<float>(t.fw), static_cast<float>(t.fh)};
            if (const eng::Image* img = t.tex->image()) {
                // The box starts inverted, so a frame with no opaque pixel fails the test after
                // the loops and keeps the whole cell. Opaque columns 5 to 12 give a width of 8,
                // both ends included.
                int x0 = t.fw, y0 = t.fh, x1 = -1, y1 = -1;
                for (int y = 0; y < t.fh && y < img->height(); ++y)
                    for (int x = 0; x < t.fw && cuadro * t.fw + x < img->width(); ++x)
                        if (img->get_pixel(cuadro * t.fw + x, y).a > 0.0f) {
                            x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
                        }
                if (x1 >= x0 && y1 >= y0)
                    celda = {celda.pos.x + x0, static_cast<float>(y0), static_cast<float>(x1 - x0 + 1), static_cast<float>(y1 - y0 + 1)};
            }
            r = {t.tex, celda};
        }
        it = recortes_.emplace(cuadro, r).first;
    }
    const RecorteArma& r = it->second;
    if (!r.tex) return false;
    const float lado = radio_base * 1.25f;
    // The crop must fit a square of 1.25 times the radius. For radius 26 that is 32.5: a 12x20
    // crop gets 1.625, floored to 1 so its pixels stay even, while a 40x10 crop shrinks by 0.8125
    // to 33x8.
    float escala = std::min(lado / r.fuente.size.x, lado / r.fuente.size.y);
    if (escala >= 1.0f) escala = std::floor(escala);
    const eng::Vec2 tam{std::round(r.fuente.size.x * escala), std::round(r.fuente.size.y * escala)};
    const eng::Vec2 esquina = redondo(centro - tam / 2.0f);
    c.texture_region(r.tex, {esquina.x + 1, esquina.y + 1, tam.x, tam.y}, r.fuente, con_alfa(C_SOMBRA, 0.7 * alfa));
    c.texture_region(r.tex, {esquina.x, esquina.y, tam.x, tam.y}, r.fuente, con_alfa(eng::WHITE, alfa));
    return true;
}
