/*
 * Drives a wide cart boss that fights along the floor, with each attack written as a coroutine
 * chosen by name from a list for the current phase. A charge is shared between two methods:
 * _pasada sets the drop points, the clocks and the _pasando flag and then waits on the move, while
 * _cada_cuadro reads them every frame to deal the damage, make the noise and leave souls behind.
 * The souls are held as handles in one list, which serves both the limit on living souls and their
 * release at the defeat. The defeat tries to split the sprite into box and wheels, and plays a
 * plain sinking when the picture cannot be split.
 */
#include "actores/jefes/carreton.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "actores/enemigo.h"
#include "actores/jefes/carreton_partes.h"
#include "engine/math/mathf.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"

namespace {

RegistroJefe<Carreton> registro("carreton");

constexpr eng::Color DESTELLO_FASE{0.6f, 1.0f, 0.5f, 0.4f};
constexpr eng::Color DESTELLO_PASADA{0.6f, 1.0f, 0.5f, 0.3f};
constexpr eng::Color ESTELA{0.6f, 1.0f, 0.6f, 0.35f};
constexpr eng::Color MADERA{0.45f, 0.3f, 0.18f};
constexpr eng::Color ALMA{0.75f, 0.95f, 1.0f};
constexpr eng::Color CHISPA_FINAL{0.8f, 0.95f, 1.0f};
constexpr eng::Color ANILLO_FINAL{0.8f, 0.95f, 1.0f, 0.6f};
constexpr eng::Color RUEDA_SIN_ARTE{0.6f, 0.45f, 0.3f};

// Where a soul drops, as fractions of the charge's run.
constexpr double CAIDA_1 = 0.35, CAIDA_2 = 0.7;
// The wreck's timeline, seconds from the split.
constexpr double CAE_CAJA = 0.2, RUEDAN_HASTA = 1.2, TUMBAN_HASTA = 1.55, FIN_ROTURA = 1.9;
constexpr double RUEDA_ATRAS = 70, RUEDA_DELANTE = 80;  // px/s at the split

// Shots are described by JSON records, so vectors and colours go in as plain number arrays.
eng::Json xy(eng::Vec2 v) { return eng::Json::array({v.x, v.y}); }
eng::Json rgba(eng::Color c) { return eng::Json::array({c.r, c.g, c.b, c.a}); }
int signo(double v) { return v > 0 ? 1 : (v < 0 ? -1 : 0); }

}  // namespace

void Carreton::_config() {
    id_ = "carreton";
    traza_ataques = true;
    nombre_ = "El Carretón de la Trinidad";
    hp_max = 200;
    dano_contacto = 2;
    tam = {130, 80};
    color = {0.32f, 0.24f, 0.18f};
    // Up is negative y, so the light hangs 86 px above the feet; it is attached to the cart and
    // follows it.
    if (Efectos* fx = Fx()) fx->luz(this, 70, COLOR_FAROL, 0.6, {0, -static_cast<float>(FAROL_ALTO)});
}

const std::vector<std::string>& Carreton::orden(int fase) const {
    // Static because the method returns a reference, which must outlive the call. Phase 2 has five
    // turns instead of six and raises the lantern once instead of twice.
    static const std::vector<std::string> O1{"pasada", "farol", "rueda", "pasada", "rueda", "farol"};
    static const std::vector<std::string> O2{"pasada", "rueda", "farol", "pasada", "rueda"};
    return fase >= 2 ? O2 : O1;
}

Sec Carreton::atacar(const std::string& ataque) {
    if (ataque == "pasada") return _pasadas();
    if (ataque == "rueda") return _ruedas();
    // The lantern is also the fallback for a name that matches neither of the others.
    return _farol();
}

Sec Carreton::recuperar() {
    _fijar(0);
    return esperar(fase_ >= 2 ? 0.6 : 0.9);
}

void Carreton::_al_cambiar_fase(int /*n*/) {
    if (Efectos* fx = Fx()) fx->destello(DESTELLO_FASE, 0.15);
}

// Counts the souls still alive, and prunes the list as it does so: a handle goes when its node is
// gone, queued for deletion, not something that can be hit, or dead. Because of the pruning the
// method cannot be const.
int Carreton::almas_propias() {
    std::erase_if(_almas, [](const eng::Handle<eng::Node2D>& h) {
        const eng::Node2D* n = h.get();
        if (!n || n->is_queued_for_deletion()) return true;
        const auto* e = dynamic_cast<const Golpeable*>(n);
        return !e || !e->vivo();
    });
    return static_cast<int>(_almas.size());
}

// ------------------------------------------------------------------ charges

Sec Carreton::_pasadas() {
    // The phase is read once, so a phase change during a single charge does not add a second one
    // to this turn.
    const int n = fase_ >= 2 ? 2 : 1;
    for (int i = 0; i < n; ++i)
        AGUARDAR(_pasada(i));
    co_return true;
}

Sec Carreton::_pasada(int i) {
    // From the wall on its own side of the hero, across to the other.
    const bool desde_izq = position.x <= jugador_pos().x;
    const double inicio = desde_izq ? x_izq() : x_der();
    const double fin = desde_izq ? x_der() : x_izq();
    // Within 4 px of the wall the cart counts as being there already. Otherwise it drives back at
    // a fixed speed: 300 px at 150 px/s takes 2 s.
    if (std::abs(position.x - inicio) > 4) {
        mirar(signo(inicio - position.x));
        andar(6);
        const double dur = std::abs(inicio - position.x) / VEL_RETROCESO;
        AGUARDAR(ir_a({static_cast<float>(inicio), position.y}, dur, false));
    }
    mirar(signo(fin - inicio));
    sonar("bell", 0.6, 0.6);
    if (Efectos* fx = Fx()) fx->destello(DESTELLO_PASADA, 0.2);
    if (Nivel* nv = nivel_()) nv->sacudir(1.5, 0.3);
    // The second charge of a pair gives a shorter warning, 0.7 s against 0.9 s.
    AGUARDAR(aviso(i == 0 ? 0.9 : 0.7, COLOR_FAROL));

    // Measured from the starting wall, so the points are in the order the cart meets them,
    // whichever way it runs; _cada_cuadro looks only at the first and relies on this. From 100 to
    // 500 they are 240 and 380; from 500 to 100 they are 360 and 220. The second is certain in
    // phase 2 and a coin toss before it.
    _caidas = {inicio + (fin - inicio) * CAIDA_1};
    if (fase_ >= 2 || eng::Rng::global().chance(0.5)) _caidas.push_back(inicio + (fin - inicio) * CAIDA_2);
    _pasando = true;
    // Starting both clocks at zero makes the first rattle and the first after-image come on the
    // first frame of the charge.
    _t_cadenas = 0;
    _t_estela = 0;
    // The ordinary touch damage is off during the run, as _cada_cuadro hurts with its own box, 64
    // px wide instead of the full 130.
    contacto = false;
    andar(12);
    sonar("boss_roar", 0.7, 0.6);
    const bool llego = co_await ir_a({static_cast<float>(fin), position.y}, std::abs(fin - inicio) / VEL_PASADA, false);
    // The charge's state is undone before the result is looked at, so a run that was cut short
    // also stops hurting, gets its touch damage back and leaves no drop points behind.
    _pasando = false;
    contacto = true;
    _caidas.clear();
    if (!llego) co_return false;

    if (Nivel* nv = nivel_()) nv->sacudir(2.5, 0.2);
    if (Efectos* fx = Fx()) fx->polvo({position.x + dir * tam.x / 2, static_cast<float>(suelo_y)}, 5);
    _fijar(0);
    const bool sigue = co_await esperar(0.3);
    co_return sigue;
}

// The moving half of a charge: it does nothing unless _pasada has raised _pasando.
void Carreton::_cada_cuadro(double dt) {
    if (!_pasando) return;
    Nivel* nv = nivel_();
    if (nv) {
        // Centred on the cart and standing on the floor: 32 px to each side and the full 80 px of
        // height.
        const eng::Rect2 cuerpo{position.x - ANCHO_EMBESTIDA / 2, static_cast<float>(suelo_y) - tam.y, ANCHO_EMBESTIDA,
                                tam.y};
        herir_por_contacto(cuerpo, dano_contacto);
        nv->sacudir(1.2, 0.1);
    }
    _t_cadenas -= dt;
    if (_t_cadenas <= eng::TIME_EPS) {
        sonar("bell", 1.8, 0.2);
        // Adding the period, rather than setting the clock to it, carries the overshoot of a long
        // frame into the next wait and keeps the average pace.
        _t_cadenas += CADENAS_CADA;
    }
    _t_estela -= dt;
    if (_t_estela <= eng::TIME_EPS) {
        _t_estela += ESTELA_CADA;
        if (Efectos* fx = Fx()) {
            if (spr) fx->estela(spr, ESTELA, 0.25);
            fx->polvo({position.x - dir * tam.x * 0.4f, static_cast<float>(suelo_y)}, 1);
        }
    }
    if (_caidas.empty()) return;
    const double p = _caidas.front();
    // Not there yet: the point is ahead while x is below it going right, or above it going left.
    if (dir > 0 ? position.x < p : position.x > p) return;
    // The point is used up before the limit is checked, so with three souls alive the drop is lost
    // rather than put off until one dies.
    _caidas.erase(_caidas.begin());
    if (almas_propias() >= MAX_ALMAS) return;
    // Behind the cart: 0.55 of 130 px is 71.5 px from the centre, just past the tail at 65 px.
    const eng::Vec2 donde{position.x - dir * tam.x * 0.55f, static_cast<float>(suelo_y - ALTO_ALMA)};
    if (eng::Node2D* a = invocar("anima", donde)) {
        if (auto* e = dynamic_cast<Enemigo*>(a)) e->activo = true;
        _almas.push_back(a->handle<eng::Node2D>());
    }
}

// ------------------------------------------------------------------ burning wheels

Sec Carreton::_ruedas() {
    mirar_jugador();
    AGUARDAR(aviso(0.45));
    const int n = fase_ >= 2 ? 2 : 1;
    for (int i = 0; i < n; ++i) {
        // Only the second wheel has this pause, on frame 3, before the throw on frame 4.
        if (i > 0) {
            _fijar(3);
            AGUARDAR(esperar(0.4));
        }
        mirar_jugador();
        _fijar(4);
        sonar("fire", 0.8, 1.0);
        // The wheel starts 73 px ahead of the centre, 8 px clear of the body. The first leaves at
        // 165 px/s and the second at 190.
        disparar({{"pos", xy(position + eng::Vec2{dir * (tam.x / 2 + 8), -24})},
                  {"vel", xy({static_cast<float>(dir * (165 + 25 * i)), 40})},
                  {"grav", 700},
                  {"rebota", 1},
                  {"bote", 0.2},
                  {"dmg", 3},
                  {"dibujo", "rueda"},
                  {"vida", 5.0},
                  {"luz", true}});
        AGUARDAR(esperar(0.35));
    }
    _fijar(0);
    const bool sigue = co_await esperar(0.35);
    co_return sigue;
}

// ------------------------------------------------------------------ the lantern

Sec Carreton::_farol() {
    mirar_jugador();
    AGUARDAR(aviso(0.5, COLOR_FAROL));
    _fijar(5);
    sonar("candle", 0.6, 1.0);
    // PUNTO_FAROL is given for a cart facing right, so only its x is mirrored.
    const eng::Vec2 farol = position + eng::Vec2{dir * PUNTO_FAROL.x, PUNTO_FAROL.y};
    if (Efectos* fx = Fx()) fx->anillo(farol, 40, 0.4, eng::Color(COLOR_FAROL.r, COLOR_FAROL.g, COLOR_FAROL.b, 0.8f));
    const double vel = fase_ >= 2 ? 85 : 70;
    for (int k = 0; k < 3; ++k) {
        if (k > 0) {
            AGUARDAR(esperar(0.25));
        }
        // Fixed angles: up and back, straight up, up and ahead for a cart facing right.
        const double a = -std::numbers::pi / 2 + (k - 1) * 0.7;
        // The flames leave 0.7 rad apart. At 70 px/s their velocities are about (-45, -54), (0,
        // -70) and (45, -54), negative y being up. The facing does not enter into it, so a cart
        // facing left sends the first one ahead and the last one back.
        disparar({{"pos", xy(farol)},
                  {"vel", xy({static_cast<float>(std::cos(a) * vel), static_cast<float>(std::sin(a) * vel)})},
                  {"dmg", 2},
                  {"dibujo", "fuego"},
                  {"color", rgba(COLOR_FAROL)},
                  {"escala", 1.5},
                  {"sigue", 0.9},
                  {"vida", 4.0},
                  {"rompible", true},
                  {"suelo", false},
                  {"luz", true}});
    }
    AGUARDAR(esperar(0.5));
    _fijar(0);
    co_return true;
}

// ------------------------------------------------------------------ the wreck

Sec Carreton::_gesto_final() {
    position.y = static_cast<float>(suelo_y);
    _fijar(0);
    // The defeat can come in the middle of a charge; with the flag still up _cada_cuadro would go
    // on hurting and dropping souls during the gesture.
    _pasando = false;
    if (spr) spr->position = {};
    sonar("land", 0.5, 0.9);
    sonar("bell", 1.8, 0.3);
    if (Nivel* nv = nivel_()) nv->sacudir(3.0, 0.25);
    if (Efectos* fx = Fx()) fx->polvo({position.x + dir * tam.x * 0.45f, static_cast<float>(suelo_y)}, 6);
    for (int i = 1; i <= 8; ++i) {
        // Half a sine wave: the cart tips forward to 0.07 rad at step 4 and is level again at step
        // 8, 0.32 s in all.
        if (spr) spr->rotation = static_cast<float>(0.07 * dir * std::sin(std::numbers::pi * i / 8));
        co_await _tic_gesto(0.04);
    }
    if (spr) spr->rotation = 0;
    co_await esperar(0.2);

    // _romperse answers false before it has changed anything, so the plain version can start from
    // the same state.
    const bool roto = co_await _romperse();
    if (!roto) co_await _gesto_sin_arte();
    _soltar_almas();

    sonar("bell", 0.9, 0.5);
    const eng::Rect2 c = caja();
    for (int i = 0; i < 6; ++i) {
        if (i > 0) co_await _tic_gesto(0.08);
        const eng::Vec2 p{static_cast<float>(azar_entre(c.left(), c.right())),
                          static_cast<float>(azar_entre(c.top(), c.top() + c.size.y * 0.6))};
        if (Efectos* fx = Fx()) {
            fx->chispas(p, CHISPA_FINAL, 4, 45);
            fx->anillo(p, 14, 0.6, ANILLO_FINAL);
        }
    }
    co_await esperar(0.3);
    co_return true;
}

// Splits frame 0 into its box and wheels and plays the wreck; false (nothing done) when the
// picture cannot be split.
Sec Carreton::_romperse() {
    const eng::Image* lamina = spr && spr->textura() ? spr->textura()->image() : nullptr;
    if (!lamina) co_return false;
    // The cut expects the wheels at the fixed places of frame 0, which _gesto_final has already
    // set; the region must be read after that.
    const eng::Rect2 r = spr->region();
    const auto partes = partir_carreton(*lamina, {static_cast<int>(r.pos.x), static_cast<int>(r.pos.y),
                                                  static_cast<int>(r.size.x), static_cast<int>(r.size.y)});
    if (!partes) co_return false;

    // Where the sprite drew its frame, relative to the boss; the wheels are placed from it so that
    // they appear exactly over the picture being hidden.
    const eng::Vec2 desfase = spr->position + spr->desplazamiento();
    const bool espejo = spr->mirando_izquierda();
    spr->visible = false;
    PiezaJefe* caja_p = pieza(partes->caja);
    const float radio = static_cast<float>(partes->radio);
    std::array<PiezaJefe*, 2> ruedas{};
    for (int i = 0; i < 2; ++i) {
        PiezaJefe* p = make_child<PiezaJefe>();
        p->imagen = partes->ruedas[i];
        p->tex = eng::Texture::from_image(partes->ruedas[i]);
        const float lado = static_cast<float>(partes->ruedas[i].width());
        // Centres the square on the piece's origin, so that the wheel turns about its hub.
        p->desplazamiento = {-lado / 2, -lado / 2};
        p->espejo = espejo;
        const eng::Vec2 c = partes->centro(i);
        // From frame pixels to the boss's space, mirrored with the facing: a hub at x 55 with an
        // offset of -80 lands at -25 facing right and at 25 facing left.
        p->position = {(c.x + desfase.x) * dir, c.y + desfase.y};
        ruedas[i] = p;
    }
    sonar("knife", 0.45, 0.5);

    const std::array<int, 2> sentido{-dir, dir};  // the back wheel rolls backward
    const std::array<double, 2> vel0{RUEDA_ATRAS, RUEDA_DELANTE};
    const std::array<double, 2> tono{0.8, 0.9};
    const float y_caja = caja_p->desplazamiento.y;
    const float pies = 0;  // the wheels stand on the feet line of the boss
    bool caida = false, tumbadas = false;
    double t = 0;
    // The pieces are held by handle because the loop spans many frames; each is looked up again
    // every frame and skipped if it has gone.
    eng::Handle<PiezaJefe> hc = caja_p->handle<PiezaJefe>();
    std::array<eng::Handle<PiezaJefe>, 2> hr{ruedas[0]->handle<PiezaJefe>(), ruedas[1]->handle<PiezaJefe>()};
    while (t < FIN_ROTURA - eng::TIME_EPS) {
        co_await esperar(0);
        t += _dt;
        if (PiezaJefe* cp = hc.get(); cp && !caida) {
            const double k = std::min(1.0, t / CAE_CAJA);
            // The squared time makes the fall speed up: at 0.1 s the box is a quarter of the way
            // down. The whole drop is the height of the strip cut off below the box, so its cut
            // edge ends at the bottom of the frame.
            cp->desplazamiento.y = y_caja + static_cast<float>(partes->caida * k * k);
            if (k >= 1.0) {
                caida = true;
                sonar("land", 0.45, 1.0);
                if (Nivel* nv = nivel_()) nv->sacudir(3.5, 0.25);
                const eng::Rect2 c = caja();
                if (Efectos* fx = Fx()) {
                    for (double f : {0.15, 0.38, 0.61, 0.84})
                        fx->polvo({c.left() + static_cast<float>(f) * c.size.x, static_cast<float>(suelo_y)}, 4);
                    fx->astillas(position - eng::Vec2{0, 8}, 0, 6, MADERA);
                }
            }
        }
        for (int i = 0; i < 2; ++i) {
            PiezaJefe* p = hr[i].get();
            if (!p) continue;
            if (t < RUEDAN_HASTA) {
                // The speed fades evenly to zero over 1.2 s, so each wheel covers half of what its
                // first speed would give: about 42 px for the back one and 48 px for the front.
                const double v = vel0[i] * (1 - t / RUEDAN_HASTA);
                const float paso_x = static_cast<float>(sentido[i] * v * _dt);
                p->position.x += paso_x;
                // Turning by distance over radius makes the wheel roll without slipping.
                p->rotation += paso_x / radio;
            } else if (t < TUMBAN_HASTA) {
                p->rotation += static_cast<float>(sentido[i] * std::sin(30 * t) * 0.02);
                const double k = (t - RUEDAN_HASTA) / (TUMBAN_HASTA - RUEDAN_HASTA);
                p->scale.y = static_cast<float>(1 + (ACOSTADA - 1) * k * k);
                // The centre comes down as the wheel flattens, which keeps its lower edge on the
                // floor: with a radius of 20 it goes from -20 upright to -10 at half scale.
                p->position.y = pies - radio * p->scale.y;
            }
        }
        // Sets the exact resting pose once, since the last frame of the tumble stops short of it;
        // the loop then holds the wreck still until 1.9 s.
        if (t >= TUMBAN_HASTA && !tumbadas) {
            tumbadas = true;
            for (int i = 0; i < 2; ++i) {
                PiezaJefe* p = hr[i].get();
                if (!p) continue;
                p->scale.y = ACOSTADA;
                p->rotation = 0;
                p->position.y = pies - radio * ACOSTADA;
                sonar("land", tono[i], 0.5);
                if (Efectos* fx = Fx()) fx->polvo({position.x + p->position.x, static_cast<float>(suelo_y)}, 5);
            }
        }
    }
    co_return true;
}

Sec Carreton::_gesto_sin_arte() {
    if (Nivel* nv = nivel_()) {
        // Two harmless wheel shots, with no damage, thrown apart from 45.5 px on each side of the
        // centre.
        for (int lado : {-1, 1}) {
            nv->disparar({{"pos", xy(position + eng::Vec2{lado * 0.35f * tam.x, -12})},
                          {"jugador", false},
                          {"vel", xy({70.0f * lado, -40})},
                          {"grav", 600},
                          {"rebota", 1},
                          {"bote", 0.2},
                          {"dmg", 0},
                          {"dibujo", "rueda"},
                          {"color", rgba(RUEDA_SIN_ARTE)},
                          {"vida", 1.6}});
        }
    }
    // Sinks the cart 8 px, one pixel every 0.03 s.
    for (int i = 0; i < 8; ++i) {
        co_await _tic_gesto(0.03);
        position.y += 1;
    }
    if (Efectos* fx = Fx()) fx->polvo(position, 8);
    co_await esperar(0.6);
    co_return true;
}

// Every soul still in the list is removed with an effect left at its place, so none outlives the
// boss's gesture.
void Carreton::_soltar_almas() {
    for (const eng::Handle<eng::Node2D>& h : _almas) {
        eng::Node2D* a = h.get();
        if (!a || a->is_queued_for_deletion()) continue;
        if (Efectos* fx = Fx()) fx->anima(a->position, ALMA, 1.2);
        a->queue_free();
    }
    _almas.clear();
}
