// The overlay's passing displays: the boss's health bar, the boss's title card, notices, the
// ambush banner, the letterbox bars, the full-screen flash and the damage vignette with its
// heartbeat. Each is idle until its operation is called and goes back to idle by itself.
#include <algorithm>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "nivel/hud.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "sonido/snd.h"
#include "ui/ui.h"

namespace {

using eng::Canvas;
using eng::Color;
using eng::Rect2;

// Boss bar.
constexpr double BARRA_LLENADO = 0.9;   // s for a full bar to fill in
constexpr double BARRA_ESPERA = 0.3;    // the trail waits after a hit
constexpr double BARRA_CAIDA = 0.4;     // of the maximum a second
constexpr double BARRA_FIN = 1.6;       // s a beaten boss keeps its bar
// Opacity change per second, so a whole fade takes 0.25 s.
constexpr double BARRA_FUNDIDO = 4;
constexpr double GOTA_CADA = 0.8;
constexpr double GOTA_VIDA = 0.9;
constexpr float BARRA_ANCHO = 280, BARRA_ALTO = 8;

// Notice.
constexpr double AVISO_MIN = 0.3, AVISO_ENTRA = 0.15, AVISO_SALE = 0.3;

// Letterbox, flash.
constexpr double CINE_DUR = 0.4;
// A floor above zero, because the drawing divides the time left by the duration.
constexpr double DESTELLO_MIN = 0.02;

// Title card.
constexpr double TARJETA_MIN = 0.7, TARJETA_AUTO = 0.35;
constexpr double TARJETA_ENTRA = 0.35, TARJETA_SALE = 0.3;
constexpr double TEXTO_DESDE = 0.45;     // of the band's opening
constexpr double GOLPE_NOMBRE = 0.12;    // s the name stands larger when it lands
constexpr int TAM_GRANDE = 33, TAM_GOLPE = 38;
constexpr Color BANDA_TARJETA{0.02f, 0.012f, 0.03f, 0.84f};

// Vignette and heartbeat.
constexpr double VINETA_DUR = 0.45;
constexpr double LATIDO_CADA = 0.9, SEGUNDO_LATIDO = 0.16;
constexpr int VINETA_CAPAS = 18;
constexpr double VINETA_GROSOR = 34;

// Ambush banner.
constexpr double BANNER_CIERRA = 1.2, BANNER_ABRE = 1.6;
constexpr float BANNER_ALTO = 42;
constexpr Color BANDA_CIERRA{0.35f, 0.03f, 0.05f, 0.82f};
constexpr Color BANDA_ABRE{0.05f, 0.03f, 0.02f, 0.75f};
constexpr Color PEPA_PENDIENTE{0.2f, 0.05f, 0.06f};

float redondo(double v) { return static_cast<float>(eng::round_half_away(v)); }
double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

// The one source of the bar's geometry: the drawing and the birth point of the drops both use it,
// so they stay aligned. It keeps 200 px of the screen's width free: a view 400 wide gives a bar
// 200 wide at x 100.
Rect2 rect_barra() {
    const double vw = G.vw(), vh = G.vh();
    const float w = static_cast<float>(std::min<double>(BARRA_ANCHO, vw - 200));
    return {redondo((vw - w) / 2), redondo(vh - G.seguro().abajo - 14), w, BARRA_ALTO};
}

// Hides the canvas outright at opacity zero, and otherwise fades all its drawing through the
// modulate alpha, so the drawing functions need not know about the fade.
void mostrar(eng::Node2D* l, double opacidad) {
    l->visible = opacidad > 0;
    l->modulate.a = static_cast<float>(opacidad);
}

}  // namespace

// ------------------------------------------------------------------ boss bar

void Hud::jefe_barra(const std::string& nombre, int hp, int hp_max) {
    Barra& b = barra_;
    b.nombre = nombre;
    // At least 1, since the fractions of the bar divide by it.
    b.maximo = std::max(1, hp_max);
    const int nuevo = std::clamp(hp, 0, b.maximo);
    // A call on a hidden bar starts a new display that fills from zero; a call on a visible one
    // only updates it, and a loss of health arms the trail's wait. The test compares with the old
    // `hp`, so it must come before the assignment below.
    if (!b.visible) {
        b.visible = true;
        b.llenando = true;
        b.mostrado = b.estela = 0;
    } else if (nuevo < b.hp) {
        b.estela_espera = BARRA_ESPERA;
    }
    b.hp = nuevo;
    // Any call restarts the time that a bar at zero health stays on screen.
    b.fin_t = 0;
}

// The name and values stay in place, because the bar is still drawn while `_act_barra` fades it
// out.
void Hud::jefe_ocultar() { barra_.visible = false; }

void Hud::_act_barra(double dt) {
    Barra& b = barra_;
    if (b.visible) {
        if (b.llenando) {
            // The speed is set by the maximum, not by the health: 50 of 100 fills in 0.45 s. The
            // `min` also pulls the fill down at once if a hit lands during the filling.
            b.mostrado = std::min<double>(b.hp, b.mostrado + b.maximo * dt / BARRA_LLENADO);
            b.estela = b.mostrado;
            if (b.mostrado >= b.hp - eng::TIME_EPS) b.llenando = false;
        } else {
            // After the filling, the fill jumps to the real health and the trail alone shows the
            // loss. From 100 to 80 of 100, the trail waits 0.3 s, then falls 40 a second and
            // catches up 0.5 s later. When healing lifts the fill past the trail, the trail
            // follows at once.
            b.mostrado = b.hp;
            if (b.estela <= b.mostrado) {
                b.estela = b.mostrado;
            } else {
                b.estela_espera -= dt;
                if (b.estela_espera <= eng::TIME_EPS)
                    b.estela = acercar(b.estela, b.mostrado, b.maximo * BARRA_CAIDA * dt);
            }
        }
        if (b.hp == 0) {
            b.fin_t += dt;
            if (eng::time_reached(b.fin_t, BARRA_FIN)) b.visible = false;
        }
    }

    b.gota_t -= dt;
    for (auto& g : b.gotas) {
        g.edad += dt;
        // The fall speeds up with age, from 20 px a second at birth to 92 at 0.9 s.
        g.y += 40 * dt * (0.5 + 2 * g.edad);
    }
    std::erase_if(b.gotas, [](const Barra::Gota& g) { return g.edad >= GOTA_VIDA - eng::TIME_EPS; });
    // Blood drips from the end of the fill of a boss near its end.
    const double k = clamp01(b.mostrado / b.maximo);
    if (b.visible && k > 0 && k < 0.25 && b.gota_t <= eng::TIME_EPS) {
        b.gota_t = GOTA_CADA;
        // The same inset as in the drawing. With an inner width of 276 and k = 0.2 the fill is 55
        // px wide, and the drop starts under its last pixel, at offset 54.
        const Rect2 in = rect_barra().grow(-2);
        b.gotas.push_back({in.pos.x + redondo(in.size.x * k) - 1, in.bottom() + 1, 0});
    }

    // A dialogue fades the bar out without clearing `visible`, so it comes back with its state
    // when the dialogue closes.
    b.opacidad = acercar(b.opacidad, b.visible && dlg_estado_ == Dlg::CERRADO ? 1.0 : 0.0, BARRA_FUNDIDO * dt);
    mostrar(lienzo("jefe"), b.opacidad);
}

void Hud::_dibujar_barra(Canvas& c) {
    const Barra& b = barra_;
    const Rect2 r = rect_barra();
    Ui::texto(c, {static_cast<float>(G.vw() / 2), r.pos.y - 13}, b.nombre, Ui::TINTA, Ui::TAM, Ui::CENTRO);
    Ui::hueco(c, r, VIDA_VACIA);
    const Rect2 in = r.grow(-2);
    const double k = clamp01(b.mostrado / b.maximo), ke = clamp01(b.estela / b.maximo);
    // Painted from the left edge and before the fill, which covers it up to `k`; what remains in
    // sight is the health just lost.
    if (ke > k) c.rect({in.pos.x, in.pos.y, redondo(in.size.x * ke), in.size.y}, VIDA_ESTELA);
    const float w = redondo(in.size.x * k);
    const bool herido = k > 0 && k < 0.25;
    // Below a quarter the fill pulses twice a second, its alpha swinging between 0.70 and 1.
    const float a = herido ? static_cast<float>(0.85 + 0.15 * std::sin(reloj_ * eng::TAU * 2)) : 1.0f;
    if (w > 0) {
        c.rect({in.pos.x, in.pos.y, w, in.size.y}, Ui::SANGRE.with_alpha(a));
        c.rect({in.pos.x, in.pos.y, w, 1}, Ui::SANGRE_CLARA.with_alpha(a));
        c.rect({in.pos.x, in.bottom() - 1, w, 1}, Ui::SANGRE_OSCURA.with_alpha(a));
    }
    for (double f : {0.25, 0.5, 0.75})
        c.rect({in.pos.x + redondo(in.size.x * f), in.pos.y, 1, in.size.y}, Color{0, 0, 0, 0.45f});
    for (const auto& g : b.gotas)
        c.rect({static_cast<float>(std::floor(g.x)), static_cast<float>(std::floor(g.y)), 1, 2},
               Ui::SANGRE.with_alpha(static_cast<float>(1 - g.edad / GOTA_VIDA)));
    for (float x : {r.pos.x - 1, r.right()}) {
        const eng::Vec2 p{x, r.pos.y + 4};
        Ui::rombo(c, p, 5, Ui::NEGRO);
        Ui::rombo(c, p, 4, Ui::ORO);
        Ui::rombo(c, p, 1, Ui::ORO_CLARO);
    }
}

// ------------------------------------------------------------------ notice

void Hud::aviso(const std::string& texto, double dur) {
    // There is no queue: a new notice replaces the current one and starts its fade again. The
    // minimum keeps `dur` above zero, which is the mark of an idle notice.
    aviso_ = {texto, 0, std::max(AVISO_MIN, dur)};
}

void Hud::_act_aviso(double dt) {
    eng::Node2D* l = lienzo("aviso");
    if (aviso_.dur <= 0) {
        l->visible = false;
        return;
    }
    aviso_.t += dt;
    if (eng::time_reached(aviso_.t, aviso_.dur)) {
        aviso_ = {};
        l->visible = false;
        return;
    }
    const double entra = clamp01(aviso_.t / AVISO_ENTRA);
    // The lower of the two ramps wins. A notice of 0.3 s has no time to become opaque: it peaks at
    // about 0.67, 0.1 s in.
    mostrar(l, std::min(entra, clamp01((aviso_.dur - aviso_.t) / AVISO_SALE)));
    l->position.y = redondo(-4 * (1 - entra));
}

void Hud::_dibujar_aviso(Canvas& c) {
    const double vw = G.vw();
    const std::vector<std::string> lineas = Ui::partir(aviso_.texto, vw - 96, Ui::CUERPO);
    double w = 0;
    for (const auto& s : lineas) w = std::max(w, Ui::ancho(s, Ui::CUERPO));
    float arriba = redondo(G.seguro().arriba) + 46;
    // While the narrator box is on screen the notice moves below it, using the box's size for its
    // current number of lines.
    if (eng::Node2D* n = lienzo("narrar"); n->visible) {
        const Rect2 caja = caja_narrador(static_cast<int>(narr_maq_.lineas.size()), narr_tam_);
        arriba = caja.bottom() + 6;
    }
    // The frame adds 18 px on each side of the widest line. Wrapping at `vw - 96` therefore leaves
    // at least about 30 px free at each screen edge.
    const Rect2 caja{redondo((vw - w) / 2) - 18, arriba, static_cast<float>(w + 36),
                     static_cast<float>(10 + Ui::paso(Ui::CUERPO) * lineas.size())};
    Ui::marco(c, caja);
    for (size_t i = 0; i < lineas.size(); ++i)
        Ui::texto(c, {static_cast<float>(vw / 2), caja.pos.y + 6 + Ui::paso(Ui::CUERPO) * i}, lineas[i], Ui::TINTA,
                  Ui::CUERPO, Ui::CENTRO);
    const float medio = caja.pos.y + redondo(caja.size.y / 2);
    for (float x : {caja.pos.x, caja.right() - 1}) {
        Ui::rombo(c, {x, medio}, 4, Ui::NEGRO);
        Ui::rombo(c, {x, medio}, 3, Ui::ORO);
    }
}

// ------------------------------------------------------------------ letterbox and flash

void Hud::barras_cine(bool activas) { cine_.activo = activas; }

void Hud::_act_cine(double dt) {
    // Progress runs from its present value in either direction, so reversing the bars halfway
    // causes no jump.
    cine_.p = acercar(cine_.p, cine_.activo ? 1.0 : 0.0, dt / CINE_DUR);
    lienzo("cine")->visible = cine_.p > 0;
}

void Hud::_dibujar_cine(Canvas& c) {
    const double p = cine_.p;
    // Smoothstep easing: p = 0.25 gives 5 px of the 30, p = 0.5 gives 15.
    const float alto = redondo(CINE_ALTO * p * p * (3 - 2 * p));
    if (alto <= 0) return;
    const float vw = static_cast<float>(G.vw()), vh = static_cast<float>(G.vh());
    c.rect({0, 0, vw, alto}, Ui::NEGRO);
    c.rect({0, vh - alto, vw, alto}, Ui::NEGRO);
    const Color filo = Ui::ORO_OSCURO.with_alpha(0.7f);
    c.rect({0, alto - 1, vw, 1}, filo);
    c.rect({0, vh - alto, vw, 1}, filo);
}

void Hud::destello(Color color, double dur) {
    destello_.color = color;
    destello_.dur = std::max(DESTELLO_MIN, dur);
    // `t` counts down, and its share of `dur` scales the colour's own alpha, so the flash is
    // strongest on its first frame.
    destello_.t = destello_.dur;
}

void Hud::_act_destello(double dt) {
    destello_.t = std::max(0.0, destello_.t - dt);
    lienzo("destello")->visible = destello_.t > eng::TIME_EPS;
}

void Hud::_dibujar_destello(Canvas& c) {
    const Color k = destello_.color;
    c.rect({0, 0, static_cast<float>(G.vw()), static_cast<float>(G.vh())},
           k.with_alpha(static_cast<float>(k.a * destello_.t / destello_.dur)));
}

// ------------------------------------------------------------------ title card

void Hud::tarjeta_jefe(const std::string& nombre, const std::string& epigrafe, double dur) {
    Tarjeta& t = tarjeta_;
    // A card that replaces an open one takes a new number, and the replaced card emits nothing of
    // its own. `tarjeta_cerrada` carries the latest number, so a waiter should accept its own
    // number or a higher one.
    ++t.contador;
    t.nombre = nombre;
    t.epigrafe = epigrafe;
    // The floor applies before the automatic mode's factor. The shortest automatic card lasts
    // 0.245 s, still beyond the 0.1575 s at which the name lands.
    t.dur = std::max(TARJETA_MIN, dur) * (auto_ ? TARJETA_AUTO : 1.0);
    t.t = 0;
    t.activa = true;
    t.sacudida = false;
    Snd().sfx("bell", 0.7);
}

void Hud::_act_tarjeta(double dt) {
    Tarjeta& t = tarjeta_;
    eng::Node2D* l = lienzo("tarjeta");
    if (!t.activa) {
        l->visible = false;
        return;
    }
    t.t += dt;
    if (eng::time_reached(t.t, t.dur)) {
        // The card is closed before the signal goes out: a listener may open the next card at
        // once, and clearing the flag afterwards would cancel it.
        t.activa = false;
        l->visible = false;
        tarjeta_cerrada.emit(t.contador);
        return;
    }
    mostrar(l, clamp01((t.dur - t.t) / TARJETA_SALE));
    // The name lands with a small shake of the camera, once per card.
    if (!t.sacudida && clamp01(t.t / TARJETA_ENTRA) > TEXTO_DESDE) {
        t.sacudida = true;
        // `nivel_real` may return a parent that is not a `Nivel`; the cast then gives null and the
        // shake is skipped.
        if (auto* n = dynamic_cast<Nivel*>(nivel_real())) n->sacudir(2.0, 0.1);
    }
}

void Hud::_dibujar_tarjeta(Canvas& c) {
    const Tarjeta& t = tarjeta_;
    const double vw = G.vw(), vh = G.vh();
    const double entra = clamp01(t.t / TARJETA_ENTRA);
    // Ease-out: halfway through the entry the band already has 75% of its height.
    const double suave = 1 - (1 - entra) * (1 - entra);
    const int tam_nombre = Ui::ancho(t.nombre, TAM_GRANDE) <= vw - 40 ? TAM_GRANDE : Ui::CUERPO;
    const int tam_epi = Ui::ancho(t.epigrafe, Ui::CUERPO) <= vw - 40 ? Ui::CUERPO : Ui::TAM;
    const bool con_epi = !t.epigrafe.empty();
    const double alto = 10 + tam_nombre + 8 + (con_epi ? tam_epi + 6 : 0);
    const float y0 = redondo(std::max<double>(G.seguro().arriba + 44, vh * 0.16));
    // The centre is fixed from the final height, so the band opens evenly up and down from it.
    const float medio = y0 + redondo(alto / 2);
    const float banda = redondo(alto * suave);
    const float arriba = medio - std::floor(banda / 2);
    c.rect({0, arriba, static_cast<float>(vw), banda}, BANDA_TARJETA);
    // The gold lines wait until the band is tall enough to keep them apart: at 8 px they sit on
    // rows 2 and 5.
    if (banda >= 8) {
        c.rect({0, arriba + 2, static_cast<float>(vw), 1}, Ui::ORO);
        c.rect({0, arriba + banda - 3, static_cast<float>(vw), 1}, Ui::ORO_OSCURO);
    }

    // The text uses the rest of the entry, from 45% to 100%. The name comes from the left and the
    // epigraph from the right, each 36 px off at first; at 72.5% of the entry both are half opaque
    // and 18 px from the centre.
    const double a = clamp01((entra - TEXTO_DESDE) / (1 - TEXTO_DESDE));
    if (a <= 0) return;
    const float dx = redondo((1 - a) * 36);
    const double desde = TARJETA_ENTRA * TEXTO_DESDE;
    // Only a name that fits at the large size gets the punch, which lasts until about 0.28 s. The
    // epigraph's position depends on `tam`, so it sits 5 px lower meanwhile.
    const int tam = (tam_nombre == TAM_GRANDE && t.t - desde < GOLPE_NOMBRE) ? TAM_GOLPE : tam_nombre;
    const float fa = static_cast<float>(a);
    Ui::texto(c, {static_cast<float>(vw / 2) - dx, y0 + 8}, t.nombre, Ui::ORO_CLARO.with_alpha(fa), tam, Ui::CENTRO);
    if (con_epi)
        Ui::texto(c, {static_cast<float>(vw / 2) + dx, y0 + 12 + tam}, t.epigrafe, Ui::TINTA.with_alpha(fa), tam_epi,
                  Ui::CENTRO);
}

// ------------------------------------------------------------------ vignette and heartbeat

void Hud::vineta_dano(double fuerza) {
    Vineta& v = vineta_;
    // A weak hit does not dim a strong one: 0.8 faded halfway counts as 0.4, so a new hit of 0.3
    // keeps 0.4. This must read `v.t` before it is reset.
    v.fuerza = std::max(v.fuerza * clamp01(v.t / VINETA_DUR), std::clamp(fuerza, 0.0, 1.0));
    v.t = VINETA_DUR;
}

void Hud::_act_vineta(double dt) {
    Vineta& v = vineta_;
    v.t = std::max(0.0, v.t - dt);
    // A quarter counts as low: 5 of 20 is, 6 is not. Multiplying avoids the rounding of an integer
    // division. Zero health and a paused tree both end the heartbeat.
    const bool baja = G.hp > 0 && 4 * G.hp <= std::max(1, G.hp_max()) && !tree()->paused();
    // The sound call runs only when the state changes. Resetting the timers makes the first beat
    // sound in this same frame and drops a second beat still pending.
    if (baja != v.baja) {
        v.baja = baja;
        Snd().atenuar(baja ? 0.8 : 1.0);
        v.latido_t = 0;
        v.segundo_t = -1;
    }
    if (v.baja) {
        v.latido_t -= dt;
        if (v.latido_t <= eng::TIME_EPS) {
            v.latido_t = LATIDO_CADA;
            v.segundo_t = SEGUNDO_LATIDO;
            Snd().sfx("latido");
        }
    }
    // Negative means no second beat is pending.
    if (v.segundo_t > 0) {
        v.segundo_t -= dt;
        if (v.segundo_t <= eng::TIME_EPS) {
            v.segundo_t = -1;
            Snd().sfx("latido", 0.9, 0.8);
        }
    }
    lienzo("vineta")->visible = v.t > 0 || v.baja;
}

void Hud::_dibujar_vineta(Canvas& c) {
    const Vineta& v = vineta_;
    double a = v.t > 0 ? 0.55 * v.fuerza * v.t / VINETA_DUR : 0.0;
    // The low-health glow swings between 0.10 and 0.22. Taking the maximum lets a hit show over it
    // without adding the two.
    if (v.baja) a = std::max(a, 0.16 + 0.06 * std::sin(reloj_ * eng::TAU * 1.3));
    if (a <= 0) return;
    const Color k = ROJO_DANO.with_alpha(static_cast<float>(a / VINETA_CAPAS * 2.2));
    const float w = static_cast<float>(G.vw()), h = static_cast<float>(G.vh());
    for (int i = 0; i < VINETA_CAPAS; ++i) {
        // The frames shrink from 34 px to 2 and all touch the screen edge, so their faint alphas
        // pile up there and thin out inwards.
        const float g = redondo(VINETA_GROSOR / VINETA_CAPAS * (VINETA_CAPAS - i));
        c.rect({0, 0, w, g}, k);
        c.rect({0, h - g, w, g}, k);
        // The side strips leave out the top and bottom ones; otherwise each layer would tint the
        // corners twice.
        c.rect({0, g, g, h - 2 * g}, k);
        c.rect({w - g, g, g, h - 2 * g}, k);
    }
}

// ------------------------------------------------------------------ ambush banner

void Hud::emboscada(const std::string& estado, int oleada, int total) {
    // An empty `estado` leaves the banner idle. "cierra" selects the ambush look, and any other
    // text the open passage.
    banner_ = {estado, 0, oleada, std::max(1, total)};
}

void Hud::_act_banner(double dt) {
    Banner& b = banner_;
    eng::Node2D* l = lienzo("emboscada");
    if (b.estado.empty()) {
        l->visible = false;
        return;
    }
    b.t += dt;
    const double largo = b.estado == "cierra" ? BANNER_CIERRA : BANNER_ABRE;
    if (eng::time_reached(b.t, largo)) {
        b.estado.clear();
        l->visible = false;
        return;
    }
    mostrar(l, std::min(clamp01(b.t / 0.12), clamp01((largo - b.t) / 0.3)));
}

Rect2 Hud::caja_banner() {
    return {0, redondo(G.seguro().arriba) + 44, static_cast<float>(G.vw()), BANNER_ALTO};
}

void Hud::_dibujar_banner(Canvas& c) {
    const Banner& b = banner_;
    const bool cierra = b.estado == "cierra";
    const float vw = static_cast<float>(G.vw());
    const float y = caja_banner().pos.y;
    c.rect({0, y, vw, BANNER_ALTO}, cierra ? BANDA_CIERRA : BANDA_ABRE);
    c.rect({0, y, vw, 1}, cierra ? Ui::SANGRE_CLARA : Ui::ORO);
    c.rect({0, y + BANNER_ALTO - 1, vw, 1}, cierra ? Ui::SANGRE_OSCURA : Ui::ORO_OSCURO);
    // The word lands with a punch.
    const double golpe = 1 + 0.15 * std::max(0.0, 1 - b.t / 0.12);
    // The size goes from 25 down to 23 in the first 0.08 s, then settles on the body size.
    const int tam = golpe > 1.05 ? static_cast<int>(eng::round_half_away(22 * golpe)) : Ui::CUERPO;
    Ui::texto(c, {vw / 2, y + 4}, cierra ? "¡EMBOSCADA!" : "Paso libre", cierra ? Ui::TINTA : Ui::ORO_CLARO, tam,
              Ui::CENTRO);
    if (!cierra) return;
    const float medio = vw / 2;
    for (int i = 0; i < b.total; ++i) {
        // Centres the row at 14 px a wave: three waves stand at -14, 0 and 14 from the middle.
        // With `oleada` 1 only the first is lit.
        const eng::Vec2 p{medio - 7 * (b.total - 1) + 14 * i, y + BANNER_ALTO - 5};
        Ui::rombo(c, p, 4, Ui::NEGRO);
        Ui::rombo(c, p, 3, i < b.oleada ? Ui::SANGRE_CLARA : PEPA_PENDIENTE);
    }
}
