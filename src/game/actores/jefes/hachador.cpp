// El Hachador Perdido: axe blow, crushing jump, flying axes and felled logs; the stuck axe, the
// shadows under the logs, and the sign of the cross of his gesture.
#include "actores/jefes/hachador.h"

#include <algorithm>
#include <cmath>

#include "actores/objetos/config.h"
#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "sonido/snd.h"

namespace {

// Drives a boss who walks up to strike, leaps, throws axes in arcs and brings logs down on marked
// columns. The attack coroutines read the hero's place, get their numbers from pure helpers
// (distancias_hachas, vel_hacha, columnas_troncos) and hand shots and danger zones to the base
// class. contacto is switched off around the axe blow and must be restored on each way out. The
// props, Sombra, Cruz and HachaClavada, are sibling nodes added to his parent. The death gesture
// uses two of them, along with a copy of his own frame from which the axe has been erased.
RegistroJefe<Hachador> registro("hachador");

constexpr double ESPERA_INICIAL = 0.5;
constexpr double CERCA_GOLPE = 66;     // px: close enough to swing
constexpr double LEJOS_GOLPE = 110;    // px: farther than this after walking, no swing
constexpr double PASEO_MAX = 1.8;      // s of walking toward the blow
constexpr double PASO_MINIMO = 0.01;   // px: a step shorter than this means he is at a wall
constexpr double MARGEN_COLUMNA = 30;  // px the log columns keep from the walls
constexpr double SEPARA_COLUMNA = 96;
constexpr double SEPARA_CORTA = 48;
constexpr double ALTURA_DESTINO = 24;  // px above his feet the axes come down to (the hero's centre)
constexpr double SALIDA_ALTO = 70;     // px above his feet the axes leave from
constexpr eng::Color COLOR_ARCO{1.0f, 0.9f, 0.7f};
constexpr eng::Color COLOR_ONDA{0.85f, 0.7f, 0.5f};
constexpr eng::Color AVISO_TRONCOS{0.9f, 0.7f, 0.4f};
constexpr eng::Color DESTELLO_FASE{0.9f, 0.75f, 0.5f, 0.45f};
constexpr eng::Color ANILLO_CRUZ{1.0f, 0.95f, 0.8f, 0.7f};
constexpr eng::Color PALIDO{0.85f, 0.85f, 0.95f, 0.8f};

eng::Color rgb8(int r, int g, int b) { return {r / 255.0f, g / 255.0f, b / 255.0f}; }

// The stuck axe's colours.
const eng::Color MANGO = rgb8(110, 60, 35), MANGO_OSCURO = rgb8(64, 34, 22), CONTORNO = rgb8(40, 18, 26),
                 HOJA = rgb8(150, 150, 162), FILO = rgb8(206, 206, 214), SANGRE_HACHA = rgb8(160, 22, 38),
                 TIERRA = rgb8(70, 52, 36), MANO = rgb8(150, 162, 150);
constexpr eng::Color TRAZO_CRUZ{1.0f, 0.92f, 0.7f, 0.85f};

// Projects p on the segment and clamps to its ends, so points beyond an end measure to that end. A
// segment of zero length measures to a.
double distancia_a_segmento(eng::Vec2 p, eng::Vec2 a, eng::Vec2 b) {
    const eng::Vec2 ab = b - a;
    const float l2 = ab.length_squared();
    const float t = l2 > 0 ? std::clamp(((p - a).x * ab.x + (p - a).y * ab.y) / l2, 0.0f, 1.0f) : 0.0f;
    return (p - (a + ab * t)).length();
}

}  // namespace

// ------------------------------------------------------------------ props

double Sombra::medio_ancho() const { return 8 + 14 * std::min(1.0, dur > 0 ? edad / dur : 1.0); }

void Sombra::_process(double dt) {
    edad += dt;
    // Stays 0.1 s past dur at full size before it goes.
    if (eng::time_reached(edad, dur + 0.1)) queue_free();
}

void Sombra::_draw(eng::Canvas& c) {
    const double k = std::min(1.0, dur > 0 ? edad / dur : 1.0);
    const eng::Color negro{0, 0, 0, float(0.25 + 0.35 * k)};
    const double m = medio_ancho();
    const double partes[3] = {1.0, 0.7, 0.4};
    // Three rows one pixel high, each narrower than the one above, stand in for a flattened
    // ellipse.
    for (int i = 0; i < 3; ++i) {
        const float w = float(m * partes[i]);
        c.rect({-w, float(i - 2), 2 * w, 1}, negro);
    }
}

eng::Vec2 Cruz::mano() const {
    // k covers both strokes: the first half moves a from 0 to 1 down the body, the second moves b
    // across the shoulders. At k = 0.25 the hand is midway from brow to chest; at 0.75 it is at
    // the centre of the crossbar.
    const double a = std::clamp(2 * k, 0.0, 1.0), b = std::clamp(2 * k - 1, 0.0, 1.0);
    if (b > 0) return {float(-hombro + 2 * hombro * b), (frente.y + pecho.y) / 2};
    return frente + (pecho - frente) * float(a);
}

void Cruz::_draw(eng::Canvas& c) {
    const double a = std::clamp(2 * k, 0.0, 1.0), b = std::clamp(2 * k - 1, 0.0, 1.0);
    c.line(frente, frente + (pecho - frente) * float(a), TRAZO_CRUZ, 1);
    if (b > 0) {
        const float y = (frente.y + pecho.y) / 2;
        c.line({float(-hombro), y}, {float(-hombro + 2 * hombro * b), y}, TRAZO_CRUZ, 1);
    }
    const eng::Vec2 m = mano();
    c.rect({m.x - 1.5f, m.y - 1.5f, 3, 3}, MANO);
}

void HachaClavada::_draw(eng::Canvas& c) {
    // The handle, slanting up and back one pixel row at a time.
    for (int i = 0; i < 38; ++i) {
        // The floor keeps x on whole pixels, so the slant comes out in steps. The last row, i =
        // 37, is at x = -16, y = -46.
        const float y = float(-9 - i), x = std::floor(-1.0f - 0.4f * i);
        c.rect({x - 1, y, 4, 1}, CONTORNO);
        c.rect({x, y, 2, 1}, i % 6 == 0 ? MANGO_OSCURO : MANGO);
    }
    c.rect({-17, -47, 4, 2}, CONTORNO);
    // The blade, narrowing toward the floor.
    for (int fila = -11; fila <= -1; ++fila) {
        // From 14 px wide at the top row to 11 at the floor. The outline row is drawn first and is
        // 2 px wider, so one pixel shows on either side.
        const float ancho = float(14 - int(0.35 * (fila + 11)));
        c.rect({-3, float(fila), ancho + 2, 1}, CONTORNO);
        c.rect({-2, float(fila), ancho, 1}, HOJA);
    }
    c.rect({-3, -12, 16, 1}, CONTORNO);
    c.rect({-2, -11, 3, 2}, MANGO_OSCURO);
    c.rect({1, -11, 9, 1}, FILO);
    c.rect({4, -4, 6, 3}, SANGRE_HACHA);
    c.rect({2, -2, 4, 2}, SANGRE_HACHA);
    c.rect({-8, -1, 22, 1}, TIERRA);
}

// ------------------------------------------------------------------ rules

std::array<double, 3> Hachador::distancias_hachas(double dx) {
    dx = std::abs(dx);
    // One axe falls short, one on the hero and one beyond, with minimums that keep them apart when
    // he is close. At 200 px they are 110, 200 and 290; at 100 px they are 55, 110 and 180.
    return {std::max(0.55 * dx, 40.0), std::max(dx, 110.0), std::max(1.45 * dx, 180.0)};
}

// The axe leaves 26 px ahead of him, so it flies d - 26 px to come down d px from his x.
eng::Vec2 Hachador::vel_hacha(double d, int i, int dir) {
    const double t = vuelo_hacha(i);
    const double sube = SALIDA_ALTO - ALTURA_DESTINO;
    // Solves sube = vy * t + GRAV_HACHA * t * t / 2 for vy, so the axe is 46 px below its start
    // after t seconds. A negative result is upwards. d must exceed SALIDA_HACHA for a forward
    // throw; the smallest d from distancias_hachas is 40.
    return {float(dir * (d - SALIDA_HACHA) / t), float((sube - 0.5 * GRAV_HACHA * t * t) / t)};
}

std::array<double, 3> Hachador::columnas_troncos(double x_heroe, double izq, double der) {
    const double lo = izq + MARGEN_COLUMNA, hi = der - MARGEN_COLUMNA;
    const double primera = acotar(x_heroe, lo, hi);
    auto lado = [&](double s) {
        const double x = primera + s * SEPARA_COLUMNA;
        // A side column that would leave the span moves to the other side of the first at half the
        // distance. With walls at 0 and 400 and the hero at 50, the left one goes from -46 to 98
        // and the right one stays at 146.
        return x < lo || x > hi ? acotar(primera - s * SEPARA_CORTA, lo, hi) : x;
    };
    return {primera, lado(-1), lado(1)};
}

std::optional<eng::Image> Hachador::sin_hacha(const eng::Image& tira, eng::IRect region) {
    // A region that is empty or reaches outside the strip gives no image, and so does a blank
    // frame below. The caller must have a fallback pose.
    if (region.empty() || region.x < 0 || region.y < 0 || region.x + region.w > tira.width() ||
        region.y + region.h > tira.height())
        return std::nullopt;
    eng::Image img = tira.sub_image(region);
    if (img.used_rect(0.04f).empty()) return std::nullopt;
    const float w = float(region.w), h = float(region.h);
    // The handle's ends are fractions of the frame, as are fx and fy in the loop, so the same
    // limits serve any frame size. MANGO_RADIO is not scaled: it stays in pixels.
    const eng::Vec2 a{MANGO_A.x * w, MANGO_A.y * h}, b{MANGO_B.x * w, MANGO_B.y * h};
    for (int y = 0; y < region.h; ++y)
        for (int x = 0; x < region.w; ++x) {
            const eng::Color p = img.get_pixel(x, y);
            if (p.a < 0.04f) continue;
            float hue, sat, val;
            p.to_hsv(hue, sat, val);
            const double fx = x / w, fy = y / h;
            // Straw-coloured pixels are spared inside the axe head's rectangle, where they overlap
            // it.
            const bool paja = hue >= 0.05f && hue <= 0.16f && sat >= 0.25f && val >= 0.45f;
            // Red sits at both ends of the hue circle, so both ends are tested.
            const bool roja = (hue > 0.93f || hue < 0.03f) && sat > 0.6f;
            const bool madera = val < 0.42f && (hue < 0.1f || hue > 0.78f);
            const bool cabeza = fx <= HACHA_HASTA_X && fy <= HACHA_HASTA_Y && !paja;
            const bool sangre = fx <= SANGRE_HASTA_X && fy <= HACHA_HASTA_Y && roja;
            // Dark wood tones are erased only close to the handle's line, which leaves similar
            // colours elsewhere in the frame alone. The 0.5 measures from the pixel's centre.
            const bool mango = madera && distancia_a_segmento({x + 0.5f, y + 0.5f}, a, b) <= MANGO_RADIO;
            if (cabeza || sangre || mango) img.set_pixel(x, y, eng::TRANSPARENT);
        }
    return img;
}

// ------------------------------------------------------------------ set-up and routine

void Hachador::_config() {
    id_ = "hachador";
    nombre_ = "El Hachador Perdido";
    hp_max = 180;
    dano_contacto = 2;
    tam = {56, 92};
    color = {0.35f, 0.3f, 0.24f};
    traza_ataques = true;
}

const std::vector<std::string>& Hachador::orden(int fase) const {
    static const std::vector<std::string> O1{"hachazo", "salto", "hachas", "hachazo", "salto"};
    static const std::vector<std::string> O2{"troncos", "salto", "hachazo", "hachas", "troncos", "hachazo", "salto"};
    return fase >= 2 ? O2 : O1;
}

Sec Hachador::_rutina() { return rutina_por_turnos(ESPERA_INICIAL); }

// The chosen attack's coroutine is handed back for the caller to await. A name it does not know
// becomes a wait of zero seconds.
Sec Hachador::atacar(const std::string& ataque) {
    if (ataque == "hachazo") return _hachazo();
    if (ataque == "salto") return _salto();
    if (ataque == "hachas") return _hachas();
    if (ataque == "troncos") return _troncos();
    return esperar(0);
}

// The pause after an attack shrinks from 0.75 s to 0.5 s in phase 2.
Sec Hachador::recuperar() {
    cuadro(0);
    mirar_jugador();
    const bool sigue = co_await esperar(fase_ >= 2 ? 0.5 : 0.75);
    co_return sigue;
}

// ------------------------------------------------------------------ attacks

Sec Hachador::_hachazo() {
    mirar_jugador();
    andar(7);
    const double vel = fase_ >= 2 ? VEL_PASO_2 : VEL_PASO;
    double t = 0;
    while (std::abs(jugador_pos().x - position.x) > CERCA_GOLPE && !eng::time_reached(t, PASEO_MAX)) {
        // Yields before moving, so the loop advances with game time and the hero may have moved on
        // return. That is why the facing and the distance are worked out again before the step.
        AGUARDAR(esperar(0));
        t += _dt;
        mirar_jugador();
        if (std::abs(jugador_pos().x - position.x) <= CERCA_GOLPE) break;
        const double x = x_arena(position.x + dir * vel * _dt);
        // x_arena holds him inside the arena, so a step of almost nothing means the wall stopped
        // him and walking on would just use up the time.
        if (std::abs(x - position.x) < PASO_MINIMO) break;
        position.x = float(x);
    }
    // Between 66 and 110 px he still swings; beyond that the turn ends without a blow, and true
    // lets the routine go on.
    if (std::abs(jugador_pos().x - position.x) > LEJOS_GOLPE) {
        cuadro(0);  // the walk ends too
        co_return true;
    }
    mirar_jugador();
    // His body does not hurt from the warning until 0.4 s after the swing.
    contacto = false;
    // The result is kept by hand so that contacto can be restored before leaving. An early return
    // here that skipped it would leave his body harmless.
    const bool avisado = co_await aviso(0.45);
    if (!avisado) {
        contacto = true;
        co_return false;
    }
    _fijar(4);
    sonar("machete", 0.55);
    const eng::Vec2 pie = position;
    if (Efectos* fx = Fx()) {
        fx->arco(pie + eng::Vec2{44.0f * dir, -50}, dir, "vert", COLOR_ARCO);
        fx->polvo({pie.x + 44.0f * dir, float(suelo_y)}, 8);
    }
    if (Nivel* n = nivel_()) n->sacudir(4.0, 0.2);
    sonar("thunder", 1.6, 0.4);
    bool sigue = co_await golpe_zona(zona_delante(70, 80, 0, 8), 4, 0.15);
    // A failed strike skips the pause but still reaches the line that turns contact back on.
    if (sigue) {
        const bool espero = co_await esperar(0.4);
        sigue = espero;
    }
    contacto = true;
    co_return sigue;
}

Sec Hachador::_salto() {
    mirar_jugador();
    AGUARDAR(aviso(0.45));
    // The landing place is taken after the warning and before take-off, so the hero can get away
    // during the 0.8 s in the air.
    const double x = x_arena(jugador_pos().x);
    _fijar(5);
    sonar("jump", 0.6, 0.8);
    AGUARDAR(saltar_a(x, 130, 0.8));
    _fijar(4);
    sonar("land", 0.5);
    if (Nivel* n = nivel_()) n->sacudir(4.0, 0.25);
    if (Efectos* fx = Fx()) fx->polvo(position, 8);
    const float vel = fase_ >= 2 ? 250.0f : 210.0f;
    // One wave each way, starting 34 px from his centre, just outside his box. In 2.4 s it can
    // cover 504 px, or 600 in phase 2.
    for (int s : {-1, 1}) {
        disparar({{"pos", conf::de(eng::Vec2{position.x + s * (tam.x / 2 + 6), float(suelo_y - 9)})},
                  {"vel", conf::de(eng::Vec2{vel * s, 0})}, {"dmg", 2}, {"dibujo", "onda"}, {"radio", 9},
                  {"vida", 2.4}, {"color", conf::de(COLOR_ONDA)}});
    }
    // The stamp reaches 46 px to either side, 18 beyond his box, and 30 px up. It is awaited after
    // the waves are fired, so both start together.
    const eng::Rect2 pisada{position.x - 46, float(suelo_y - 30), 92, 30};
    AGUARDAR(golpe_zona(pisada, 3, 0.1));
    const bool sigue = co_await esperar(0.45);
    co_return sigue;
}

Sec Hachador::_hachas() {
    mirar_jugador();
    AGUARDAR(aviso(0.4));
    // Measured once, after the warning: the later axes of the same volley do not follow a hero who
    // moves.
    const std::array<double, 3> d = distancias_hachas(jugador_pos().x - position.x);
    // Phase 1 throws the short axe and the one at the hero; phase 2 adds the long one.
    const int n = fase_ >= 2 ? 3 : 2;
    for (int i = 0; i < n; ++i) {
        _fijar(4);
        sonar("knife", 0.6);
        disparar({{"pos", conf::de(position + eng::Vec2{float(SALIDA_HACHA * dir), -float(SALIDA_ALTO)})},
                  {"vel", conf::de(vel_hacha(d[i], i, dir))}, {"grav", GRAV_HACHA}, {"dmg", 3}, {"dibujo", "hacha"},
                  {"escala", 1.4}, {"rompible", true}, {"vida", 3.0}});
        AGUARDAR(esperar(0.3));
        _fijar(3);
        AGUARDAR(esperar(0.08));
    }
    _fijar(0);
    const bool sigue = co_await esperar(0.3);
    co_return sigue;
}

Sec Hachador::_troncos() {
    mirar_jugador();
    AGUARDAR(aviso(0.4, AVISO_TRONCOS));
    _fijar(4);
    sonar("machete", 0.4);
    if (Nivel* n = nivel_()) n->sacudir(3.0, 0.3);
    const std::array<double, 3> cols = columnas_troncos(jugador_pos().x, arena.left(), arena.right());
    const double alto = std::min<double>(arena.size.y, ALTO_TRONCO);
    for (int i = 0; i < 3; ++i) {
        // Warnings of 0.8, 0.95 and 1.1 s. The logs below are released at 0.62, 0.77 and 0.92 s,
        // so each has 0.18 s to fall before its column turns harmful. Change the two sets of times
        // together.
        const double aviso_t = 0.8 + 0.15 * i;
        const eng::Rect2 r{float(cols[i] - 18), float(suelo_y - alto), 36, float(alto)};
        peligro({{"rect", conf::de(r)}, {"aviso", aviso_t}, {"dura", 0.3}, {"dmg", 3}, {"dibujo", "raices"},
                 {"color", conf::de(COLOR_MADERA)}});
        if (eng::Node* padre = parent()) {
            // The shadow gets the same time as the warning, so it reaches full width just as the
            // danger starts.
            auto* s = padre->add_child(std::make_unique<Sombra>(aviso_t));
            s->position = {float(cols[i]), float(suelo_y)};
        }
    }
    _fijar(0);
    for (int i = 0; i < 3; ++i) {
        AGUARDAR(esperar(i == 0 ? 0.62 : 0.15));
        _tronco(cols[i], alto);
    }
    AGUARDAR(esperar(0.25));
    if (Efectos* fx = Fx()) fx->polvo({float(cols[0]), float(suelo_y)}, 6);
    const bool sigue = co_await esperar(0.35);
    co_return sigue;
}

// A harmless log falls on the column; its landing is a one-shot timer of game time owned by the
// level, which looks again for the level and for himself before it shakes anything.
void Hachador::_tronco(double x, double alto) {
    // The log is only for show, with dmg 0; the harm comes from the danger zone that _troncos has
    // already placed on this column.
    disparar({{"pos", conf::de(eng::Vec2{float(x), float(suelo_y - alto)})},
              {"vel", conf::de(eng::Vec2{0, float(CAIDA_TRONCO)})}, {"dmg", 0}, {"dibujo", "hueso"}, {"escala", 3.0},
              {"rot", 0}, {"color", conf::de(COLOR_MADERA)}, {"vida", 0.4}});
    Nivel* n = nivel_();
    if (!n || !tree()) return;
    // The landing may come after the level or the boss is gone, so the callback captures handles
    // and plain values by copy instead of this.
    const eng::Handle<Nivel> h_nivel = n;
    const eng::Handle<Hachador> h_yo = this;
    const eng::Vec2 pie{float(x), float(suelo_y)};
    auto timer = tree()->create_timer(alto / CAIDA_TRONCO, false, false, n->id());
    timer->timeout.connect([h_nivel, h_yo, pie] {
        Nivel* nv = h_nivel.get();
        if (!nv || !h_yo.get()) return;
        nv->sacudir(3.0, 0.15);
        if (Efectos* fx = Fx()) fx->polvo(pie, 5);
        Snd().sfx("land", 0.55, 0.6);
    });
}

// ------------------------------------------------------------------ hooks

void Hachador::_al_cambiar_fase(int) {
    if (Efectos* fx = Fx()) fx->destello(DESTELLO_FASE, 0.15);
}

// Without a sprite the body's box stands in for the frame, so the gesture's proportions still have
// something to work from.
eng::Vec2 Hachador::_tam_cuadro() const { return spr ? spr->tam_cuadro() : tam; }

// He drives the axe into the ground, lets go of it, crosses himself and turns pale.
Sec Hachador::_gesto_final() {
    const eng::Vec2 t = _tam_cuadro();
    position.y = float(suelo_y);
    if (spr) spr->position = {};
    _fijar(3);
    // The results of the waits are ignored throughout the gesture, so it runs on to its end and
    // returns true.
    co_await esperar(0.3);

    _fijar(4);
    // The blade meets the floor 31% of a frame width ahead of him; the dust and the stuck axe
    // share this x.
    const float hoja_x = position.x + 0.31f * t.x * dir;
    sonar("thunder", 1.6, 0.4);
    sonar("land", 0.5, 0.8);
    if (Nivel* n = nivel_()) n->sacudir(3.0, 0.2);
    if (Efectos* fx = Fx()) fx->polvo({hoja_x, float(suelo_y)}, 8);
    co_await esperar(0.45);

    eng::Node* padre = parent();
    if (padre) {
        auto* hacha = padre->add_child(std::make_unique<HachaClavada>());
        hacha->position = {hoja_x, float(suelo_y)};
        hacha->scale = {dir < 0 ? -1.0f : 1.0f, 1.0f};
        hacha->z_index = z_index;
    }
    // Stays empty when there is no strip, no readable image or nothing left to cut. He then takes
    // frame 0 instead of the axeless copy.
    std::optional<eng::Image> sin;
    if (!tira.empty()) {
        const Tira& art = G.tira(tira);
        if (const eng::Image* img = art.tex ? art.tex->image() : nullptr)
            sin = sin_hacha(*img, {0, 0, art.fw, art.fh});
    }
    if (sin && spr) {
        pieza(*sin);
        // The piece made from the cut frame replaces the sprite; with both visible, the axe would
        // still show in his hands.
        spr->visible = false;
    } else {
        _fijar(0);
    }
    sonar("knife", 0.5, 0.5);
    co_await esperar(0.5);

    Cruz* cruz = nullptr;
    if (padre) {
        cruz = padre->add_child(std::make_unique<Cruz>());
        cruz->position = position + eng::Vec2{0.05f * t.x * dir, 0};
        // Brow and chest are fractions of the frame height, negative because they lie above his
        // feet.
        cruz->frente = {0, -0.7f * t.y};
        cruz->pecho = {0, -0.48f * t.y};
        cruz->hombro = 0.09 * t.x;
        cruz->z_index = z_index + 1;
    }
    // The cross belongs to the parent and could be freed during the waits, so each step looks it
    // up again.
    const eng::Handle<Cruz> h_cruz = cruz;
    constexpr int TRAZOS = 34;
    for (int i = 0; i < TRAZOS; ++i) {
        // k runs from 1/34 to exactly 1 in about 1.2 s. The soft chime at i = 16 falls on k = 0.5,
        // where the hand leaves the chest for the shoulders.
        if (Cruz* c = h_cruz.get()) c->k = double(i + 1) / TRAZOS;
        if (i == 16) sonar("cross", 0.8, 0.3);
        co_await _tic_gesto(0.035);
    }

    sonar("bell", 0.7, 0.5);
    if (Efectos* fx = Fx()) {
        const eng::Vec2 base = position + eng::Vec2{0.05f * t.x * dir, 0};
        fx->anillo(base - eng::Vec2{0, 0.59f * t.y}, 36, 0.6, ANILLO_CRUZ);
    }
    for (int i = 0; i < 10; ++i) {
        const float k = (i + 1) / 10.0f;
        // Blends from plain white to PALIDO in ten steps: halfway, red is 0.925 and alpha 0.9. The
        // cross fades out over the same steps.
        modulate = eng::Color(1 + (PALIDO.r - 1) * k, 1 + (PALIDO.g - 1) * k, 1 + (PALIDO.b - 1) * k,
                              1 + (PALIDO.a - 1) * k);
        if (Cruz* c = h_cruz.get()) c->modulate.a = 1 - k;
        co_await _tic_gesto(0.05);
    }
    co_await esperar(0.2);
    co_return true;
}
