// The headless rider: configuration, the three attacks, the gallop's extras (dust, hooves,
// after-images, the horse's contact, the dash lesson, the fire trail) and his gesture.
#include "actores/jefes/jinete.h"

#include <algorithm>
#include <cmath>

#include "actores/jugador/jugador.h"
#include "engine/math/mathf.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"

namespace {

// Built during static initialisation with the same string that _config stores in id_.
RegistroJefe<Jinete> registro("jinete");

// With the hero at x 300 and dir 1 the trot ends at 218; the 24 px lunge then takes him to 242, 58
// px short of the hero.
constexpr double TAJO_CORTO = 82;      // px short of the hero where the trot stops
constexpr double TAJO_CERCA = 6;       // px: closer than this he does not trot
constexpr double TROTE_MIN = 0.15, TROTE_MAX = 2.0;
constexpr double ESTOCADA = 24;        // px forward, in 0.08 s
constexpr double SIN_CONTACTO_GALOPE = 1.25;
constexpr double ENTRE_GALOPES = 0.25;
constexpr double RESOPLIDO = 0.45;     // s between two pants
constexpr float CABALLO_ANCHO = 48, CABALLO_ALTO = 84;
constexpr double AL_PASO = 76;         // px from the hero: the strike frame while passing
constexpr double PASO_RASTRO = 88;     // px galloped between two fire pillars
constexpr double RASTRO_DETRAS = 34;
constexpr double GOTEO_CUELLO = 0.3;
constexpr eng::Color COLOR_ARCO{1.0f, 0.85f, 0.6f};
constexpr eng::Color AVISO_CALAVERA{1.0f, 0.6f, 0.2f};
constexpr eng::Color COLOR_ESTELA{1.0f, 0.55f, 0.3f, 0.45f};
constexpr eng::Color DESTELLO_FASE{1.0f, 0.6f, 0.3f, 0.5f};
constexpr eng::Color PALIDO{0.85f, 0.9f, 1.0f, 0.85f};
constexpr eng::Color PALIDO_SIN_ARTE{0.72f, 0.84f, 1.0f, 0.5f};

// The colours of the drawn legs (8-bit).
constexpr eng::Color PIERNA_BORDE{28 / 255.0f, 18 / 255.0f, 14 / 255.0f};
constexpr eng::Color PIERNA_DENTRO{52 / 255.0f, 34 / 255.0f, 24 / 255.0f};
constexpr eng::Color PIERNA_BOTA{36 / 255.0f, 24 / 255.0f, 18 / 255.0f};
// Alpha below this counts as empty, which in 8-bit terms is 10 of 255 or less.
constexpr float ALFA_PIEZA = 0.04f;
constexpr int PARCHE = 24;  // px searched on each side to patch the horse

// Straight interpolation of all four channels, alpha included. k is not clamped, so callers keep
// it within 0..1.
eng::Color mezcla(eng::Color a, eng::Color b, float k) {
    return {a.r + (b.r - a.r) * k, a.g + (b.g - a.g) * k, a.b + (b.b - a.b) * k, a.a + (b.a - a.a) * k};
}

eng::Json punto(eng::Vec2 v) { return eng::Json::array({v.x, v.y}); }

// Red sits at both ends of the hue circle, hence the two hue tests; together they run from red to
// yellow. The saturation and value limits leave out greys and near-blacks.
bool calido(eng::Color p) {
    float h = 0, s = 0, v = 0;
    p.to_hsv(h, s, v);
    return (h < 0.17f || h > 0.95f) && s > 0.22f && v > 0.22f;
}

// Rounds down to a pixel index. On a 100 px wide frame the window's 0.333 and 0.704 give 33 and
// 70, and since the end is exclusive it covers columns 33 to 69.
int fraccion(double f, int n) { return static_cast<int>(std::floor(f * n)); }

}  // namespace

void Jinete::_config() {
    id_ = "jinete";
    nombre_ = "El Jinete sin Cabeza";
    hp_max = 100;
    dano_contacto = 2;
    tam = {90, 96};
    color = {0.4f, 0.22f, 0.2f};
    // Off by default: _tajo turns it on for the trot alone, and the gallop hurts through its own
    // rectangle in _cada_cuadro.
    contacto = false;
}

// The lists are static because a reference to them is returned. Each name must match a test in
// atacar, where an unknown one ends up as the skull throw.
const std::vector<std::string>& Jinete::orden(int fase) const {
    static const std::vector<std::string> ORDEN_1{"tajo", "embestida", "cabeza", "embestida"};
    static const std::vector<std::string> ORDEN_2{"embestida", "cabeza", "tajo"};
    return fase >= 2 ? ORDEN_2 : ORDEN_1;
}

Sec Jinete::atacar(const std::string& ataque) {
    if (ataque == "tajo") return _tajo();
    if (ataque == "embestida") return _embestida();
    return _cabeza();
}

Sec Jinete::recuperar() {
    cuadro(0);
    return esperar(fase_ >= 2 ? RECUPERA_2 : RECUPERA_1);
}

// ------------------------------------------------------------------ slash

Sec Jinete::_tajo() {
    mirar_jugador();
    // The stop is on his side of the hero. If he is already nearer than 82 px it lies behind him:
    // at 260 with the hero at 300 he moves back 42 px to 218.
    const double parada = x_arena(jugador_pos().x - TAJO_CORTO * dir);
    const double distancia = std::abs(parada - position.x);
    if (distancia > TAJO_CERCA) {
        andar(9);
        // Tested once, as the trot starts: a grace period that runs out midway does not turn
        // contact on for the rest of it.
        if (_sin_contacto <= 0) contacto = true;
        // The time follows VEL_TROTE within limits: 22 px would need 0.1 s but takes 0.15, and
        // beyond 440 px he goes faster so as to arrive in 2 s. The result is kept in a variable so
        // that contact is switched off before leaving, whether he arrived or not.
        const bool llego = co_await ir_a({static_cast<float>(parada), position.y},
                                         std::clamp(distancia / VEL_TROTE, TROTE_MIN, TROTE_MAX), false);
        contacto = false;
        if (!llego) co_return false;
    }
    // The hero may have changed sides during the trot, and the lunge, the arc and the blow all
    // depend on dir.
    mirar_jugador();
    contacto = false;
    AGUARDAR(aviso(0.4));
    _fijar(4);
    sonar("machete", 0.7);
    if (Efectos* fx = Fx()) fx->arco(position + eng::Vec2{58.0f * dir, -46}, dir, "h", COLOR_ARCO);
    const double adelante = x_arena(position.x + ESTOCADA * dir);
    AGUARDAR(ir_a({static_cast<float>(adelante), position.y}, 0.08, false));
    // The zone is worked out after the lunge has ended, so it starts from where the lunge left
    // him.
    AGUARDAR(golpe_zona(zona_delante(70, 60, 10, 14), DANO, 0.14));
    const bool sigue = co_await esperar(0.35);
    co_return sigue;
}

// ------------------------------------------------------------------ charge

Sec Jinete::_embestida() {
    const int galopes = fase_ >= 2 ? 2 : 1;
    for (int k = 0; k < galopes; ++k) {
        // He starts from the wall on his own side of the hero, so the run to the other wall passes
        // the hero's place. The side is chosen again for each gallop: after a full first run he is
        // normally at the wall he needs and skips the trot.
        const bool desde_izq = position.x <= jugador_pos().x;
        const double inicio = x_arena(desde_izq ? x_izq() : x_der());
        const double fin = x_arena(desde_izq ? x_der() : x_izq());
        if (std::abs(position.x - inicio) > 4) {
            mirar(inicio > position.x ? 1 : -1);
            andar(9);
            AGUARDAR(ir_a({static_cast<float>(inicio), position.y}, std::abs(inicio - position.x) / VEL_TROTE, false));
        }
        mirar(desde_izq ? 1 : -1);
        sonar("boss_roar", 1.3, 0.7);
        AGUARDAR(aviso(fase_ >= 2 ? AVISO_EMBESTIDA_2 : AVISO_EMBESTIDA));
        // Measuring from here puts the first fire pillar 88 px into the gallop, not at the wall.
        _x_rastro = position.x;
        _al_paso = false;
        // This flag turns on the gallop half of _cada_cuadro: shaking, dust, hooves, contact,
        // after-images and fire.
        _embistiendo = true;
        contacto = false;
        _sin_contacto = 0;
        // _embestidas counts gallops over the whole fight, so just the very first runs at 300 x
        // 0.7 = 210 px/s: 600 px take about 2.9 s instead of 2.
        const bool primera = _embestidas == 0;
        andar(primera ? 10 : 14);
        const double vel = VEL_GALOPE * (primera ? VEL_PRIMERA : 1.0);
        const bool llego = co_await ir_a({static_cast<float>(fin), position.y}, std::abs(fin - position.x) / vel, false);
        ++_embestidas;
        // Cleared before the early return below; otherwise a gallop cut short would leave the
        // dust, the contact and the fire running.
        _embistiendo = false;
        _sin_contacto = SIN_CONTACTO_GALOPE;
        if (!llego) co_return false;
        if (Nivel* n = nivel_()) n->sacudir(2.0, 0.15);
        if (Efectos* fx = Fx()) fx->polvo(position, 4);
        cuadro(0);
        if (k + 1 < galopes) AGUARDAR(esperar(ENTRE_GALOPES));
    }
    AGUARDAR(_resoplar());
    _sin_contacto = SIN_CONTACTO_LLEGADA;
    co_return true;
}

Sec Jinete::_resoplar() {
    contacto = false;
    _sin_contacto = 0;
    _cansado = CANSADO;
    cuadro(0);
    double hasta_resoplido = 0;
    // Each turn waits one step and takes _dt off both clocks. The dust comes at about 0, 0.45, 0.9
    // and 1.35 s, four puffs in the 1.5 s of panting.
    while (_cansado > eng::TIME_EPS) {
        if (hasta_resoplido <= eng::TIME_EPS) {
            _tiembla = 0.12;
            if (Efectos* fx = Fx()) fx->polvo(position + eng::Vec2{0.4f * tam.x * dir, 0}, 2);
            hasta_resoplido = RESOPLIDO;
        }
        const bool sigue = co_await esperar(0);
        if (!sigue) {
            _cansado = 0;
            co_return false;
        }
        _cansado -= _dt;
        hasta_resoplido -= _dt;
    }
    _cansado = 0;
    co_return true;
}

// ------------------------------------------------------------------ skull

Sec Jinete::_cabeza() {
    mirar_jugador();
    AGUARDAR(aviso(0.45, AVISO_CALAVERA));
    const int calaveras = fase_ >= 2 ? 2 : 1;
    for (int n = 0; n < calaveras; ++n) {
        // He turns again before each skull, so the second, half a second later, follows a hero who
        // has changed sides. It also leaves more steeply, at -130 px/s upward instead of -50.
        mirar_jugador();
        _fijar(5);
        sonar("fire", 0.9);
        disparar({{"pos", punto(position + eng::Vec2{44.0f * dir, -86})},
                  {"vel", punto({150.0f * dir, -50.0f - 80.0f * n})},
                  {"dmg", DANO},
                  {"dibujo", "calavera"},
                  {"sigue", CALAVERA_GIRA},
                  {"vida", 3.0},
                  {"rompible", true},
                  {"suelo", false},
                  {"luz", true}});
        AGUARDAR(esperar(0.5));
    }
    _fijar(0);
    const bool sigue = co_await esperar(0.5);
    co_return sigue;
}

// ------------------------------------------------------------------ every step

void Jinete::_cada_cuadro(double dt) {
    _sin_contacto = std::max(0.0, _sin_contacto - dt);
    // The neck drips from half health down, 50 of 100, whatever fase_ says, and whether or not he
    // is galloping.
    if (hp_ * 2 <= hp_max) {
        _reloj_cuello -= dt;
        if (_reloj_cuello <= eng::TIME_EPS) {
            const eng::Vec2 f = _tam_cuadro();
            if (Efectos* fx = Fx()) fx->sangre(position + eng::Vec2{-0.02f * f.x * dir, -0.8f * f.y}, 0, 1, color_sangre_);
            _reloj_cuello = GOTEO_CUELLO;
        }
    }
    if (!_embistiendo) return;
    Nivel* n = nivel_();
    if (n) n->sacudir(1.5, 0.1);
    _reloj_polvo -= dt;
    if (_reloj_polvo <= eng::TIME_EPS) {
        if (Efectos* fx = Fx()) fx->polvo(position, 2);
        _reloj_polvo = 0.1;
    }
    _reloj_cascos -= dt;
    if (_reloj_cascos <= eng::TIME_EPS) {
        sonar("land", 0.7, 0.6);
        _reloj_cascos = 0.25;
    }
    // Narrower than the 90 px body and set on suelo_y, so it reaches 84 px up from the floor
    // whatever his own height is.
    const eng::Rect2 caballo{position.x - CABALLO_ANCHO / 2, static_cast<float>(suelo_y) - CABALLO_ALTO, CABALLO_ANCHO,
                             CABALLO_ALTO};
    herir_por_contacto(caballo, dano_contacto);
    // Tested again after the contact: nothing below may run once he is dead or the gallop is over.
    if (!vivo_ || !_embistiendo) return;
    _mirar_leccion();
    const bool cerca = std::abs(jugador_pos().x - position.x) < AL_PASO;
    // _al_paso remembers which frame is showing, so the strike pose and the gallop animation are
    // each set once, on entering and on leaving the 76 px range, and not at every step.
    if (cerca && !_al_paso) {
        _al_paso = true;
        cuadro(4);
    } else if (!cerca && _al_paso) {
        _al_paso = false;
        andar(14);
    }
    _reloj_estela -= dt;
    // At 300 px/s, 0.07 s leaves about 21 px between after-images.
    if (_reloj_estela <= eng::TIME_EPS) {
        if (Efectos* fx = Fx(); fx && spr) fx->estela(spr, COLOR_ESTELA, 0.25);
        _reloj_estela = 0.07;
    }
    if (fase_ >= 2) _rastro_de_fuego();
}

void Jinete::_rastro_de_fuego() {
    if (std::abs(position.x - _x_rastro) < PASO_RASTRO) return;
    // The mark moves before the checks below, so a pillar that is withheld is lost, not delayed:
    // the next chance comes 88 px further on.
    _x_rastro = position.x;
    const double x = position.x - RASTRO_DETRAS * dir;
    // The spot is measured along the floor: a hero above it is as close as one beside it.
    if (heroe() && std::abs(jugador_pos().x - x) < RASTRO_RESPETA) return;
    if (_quite_visto > 0) return;
    // Centred on x with its foot on the floor: galloping right at 400, x is 366 and the pillar
    // spans 351 to 381.
    peligro({{"rect", eng::Json::array({x - 15, suelo_y - 26, 30, 26})},
             {"aviso", 0.5},
             {"dura", 0.45},
             {"dmg", DANO},
             {"dibujo", "pilar_fuego"}});
}

void Jinete::_mirar_leccion() {
    if (_leccion_dada || G.superadas != 0) return;
    Nivel* n = nivel_();
    const Jugador* j = heroe();
    // Leaving here, or at the distance test below, does not use up the lesson; it is tried again
    // at the next step of the gallop.
    if (!n || !j) return;
    const double dx = j->centro().x - position.x;
    // The hero must be ahead of the horse, within reach and on the ground. At the first gallop's
    // 210 px/s, 170 px give a still hero about 0.8 s.
    if (std::abs(dx) > DIST_LECCION || dx * dir <= 0 || !j->en_suelo()) return;
    _leccion_dada = true;
    n->leccion("quite");
}

void Jinete::_al_cambiar_fase(int /*n*/) {
    if (Efectos* fx = Fx()) fx->destello(DESTELLO_FASE, 0.15);
}

eng::Vec2 Jinete::_tam_cuadro() const { return spr ? spr->tam_cuadro() : tam; }

// ------------------------------------------------------------------ the gesture

std::optional<Jinete::Piezas> Jinete::partir(const eng::Image& cuadro, const CorteJinete& c) {
    const int w = cuadro.width(), h = cuadro.height();
    if (cuadro.empty()) return std::nullopt;
    // The horse starts as a copy of the whole frame and loses pixels; the rider and the head start
    // blank and gain them. All keep the frame's size, so laid at the same position they line up
    // again.
    Piezas p{cuadro, eng::Image(w, h), eng::Image(w, h)};
    std::vector<char> tomado(static_cast<size_t>(w) * h, 0);
    const int x0 = fraccion(c.x0, w), x1 = fraccion(c.x1, w), y0 = fraccion(c.y0, h), y1 = fraccion(c.y1, h);
    const int y_torso = fraccion(c.y_torso, h), x_torso = fraccion(c.x_torso, w), y_alto = fraccion(c.y_alto, h);
    const int x_cabeza = fraccion(c.x_cabeza, w), y_jinete = fraccion(c.y_jinete, h);
    for (int y = std::max(0, y0); y < std::min(h, y1); ++y)
        for (int x = std::max(0, x0); x < std::min(w, x1); ++x) {
            const eng::Color px = cuadro.get_pixel(x, y);
            if (px.a < ALFA_PIEZA) continue;
            // Inside the window a pixel is taken if it lies in the torso box, above y_alto, or has
            // a warm colour. On a 100 x 100 frame (65, 40) is right of the torso and below y_alto,
            // so only its colour can get it taken.
            if (!((y < y_torso && x < x_torso) || y < y_alto || calido(px))) continue;
            tomado[static_cast<size_t>(y) * w + x] = 1;
            if (x >= x_cabeza && y < y_alto) p.cabeza.set_pixel(x, y, px);
            else if (y <= y_jinete) p.jinete.set_pixel(x, y, px);
            // Every taken pixel leaves the horse, even those below y_jinete that go to neither of
            // the other pieces.
            p.caballo.set_pixel(x, y, eng::TRANSPARENT);
        }
    // Holes in the horse's body take the colour on their left when the body goes on past them.
    auto solido = [&](int x, int y) {
        // Reads the untouched frame and the mask, so a pixel already patched never serves as the
        // source for another.
        return x >= 0 && x < w && !tomado[static_cast<size_t>(y) * w + x] && cuadro.get_pixel(x, y).a > ALFA_PIEZA;
    };
    for (int y = std::max(0, y_torso); y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!tomado[static_cast<size_t>(y) * w + x]) continue;
            int izq = -1;
            for (int d = 1; d <= PARCHE && izq < 0; ++d)
                if (solido(x - d, y)) izq = x - d;
            bool der = false;
            for (int d = 1; d <= PARCHE && !der; ++d) der = solido(x + d, y);
            // Body is required on both sides, within 24 px, so that holes are filled but the
            // outline does not grow. With columns 40 to 50 taken and body at 39 and 51, the whole
            // run gets the colour of 39.
            if (izq >= 0 && der) p.caballo.set_pixel(x, y, cuadro.get_pixel(izq, y));
        }
    // Legs for the rider on foot, where he has nothing of his own.
    const int ancho = std::max(3, static_cast<int>(eng::round_half_away(c.ancho_pierna * w)));
    // Both rows are inclusive. On a 100 px high frame the legs run from 57 to 74: 74 is border and
    // the boot fills 69 to 73.
    const int arriba = fraccion(c.y_pierna, h), abajo = std::min(h, y1) - 1;
    for (const double fx : {c.x_pierna1, c.x_pierna2}) {
        const int xa = fraccion(fx, w), xb = xa + ancho - 1;
        for (int y = arriba; y <= abajo; ++y)
            for (int x = xa; x <= xb; ++x) {
                if (p.jinete.get_pixel(x, y).a > ALFA_PIEZA) continue;
                const bool borde = x == xa || x == xb || y == abajo;
                p.jinete.set_pixel(x, y, borde ? PIERNA_BORDE : (y >= abajo - 5 ? PIERNA_BOTA : PIERNA_DENTRO));
            }
    }
    return p;
}

Sec Jinete::_arco_pieza(eng::Node2D* a, eng::Node2D* con, eng::Vec2 hasta, double altura, double dur) {
    const eng::Vec2 desde = a->position;
    const eng::Vec2 con_desde = con ? con->position : eng::Vec2{};
    double t = 0;
    while (true) {
        // The result is ignored, so the flight goes on to its end even if a wait reports false.
        co_await esperar(0);
        t += _dt;
        // A zero or negative duration finishes on the first step without dividing by it, and an
        // elapsed one gives exactly 1, which ends the loop on hasta.
        const double k = dur <= 0 || eng::time_reached(t, dur) ? 1.0 : t / dur;
        eng::Vec2 p = desde + (hasta - desde) * static_cast<float>(k);
        // 4k(1-k) is 0 at both ends and 1 halfway, so altura is the peak above the straight line:
        // with 14, a quarter of the way lifts it 10.5 px. Up is negative y.
        p.y -= static_cast<float>(altura * 4.0 * k * (1.0 - k));
        a->position = p;
        // The companion gets the same displacement, not the same position, so it keeps its
        // distance from the first piece.
        if (con) con->position = con_desde + (p - desde);
        if (k >= 1.0) co_return true;
    }
}

Sec Jinete::_gesto_final() {
    position.y = static_cast<float>(suelo_y);
    _embistiendo = false;
    cuadro(0);
    if (spr) {
        // Undoes any scale or offset left on the sprite, so the pieces take over from a plain
        // standing frame.
        spr->scale = {1, 1};
        spr->position = {};
    }
    std::optional<Piezas> piezas;
    if (std::optional<eng::Image> img = imagen_cuadro(0)) piezas = partir(*img);
    // Without a sprite or a usable frame 0 there is nothing to cut, and the plain fade takes its
    // place.
    if (!piezas || !spr) {
        const bool sigue = co_await _gesto_sin_arte();
        co_return sigue;
    }

    spr->visible = false;
    PiezaJefe* caballo = pieza(piezas->caballo);
    PiezaJefe* jinete = pieza(piezas->jinete);
    PiezaJefe* cabeza = pieza(piezas->cabeza);
    Efectos* fx = Fx();
    sonar("land", 0.6, 0.5);
    if (fx) fx->polvo(position, 4);
    // Unlike the attacks, the gesture drops the results of its waits and plays through; only the
    // last one is returned.
    co_await esperar(0.35);

    const eng::Vec2 f = _tam_cuadro();
    // An offset from the boss, as piece positions are; effects need his position added. Facing
    // right with a 200 px wide frame, the rider lands about 109 px ahead.
    const eng::Vec2 bajada{0.543f * f.x * dir, 0.248f * f.y};
    sonar("jump", 0.7, 0.5);
    co_await _arco_pieza(jinete, cabeza, bajada, 14, 0.55);
    sonar("land", 0.9, 0.6);
    if (Efectos* e = Fx()) e->polvo(position + eng::Vec2{bajada.x, 0}, 5);
    caballo->position.x -= static_cast<float>(dir);
    co_await esperar(0.4);

    // At bajada the head would sit beside the rider just as in the uncut frame; the extra shift,
    // back and up, brings it onto his neck.
    const eng::Vec2 cuello = bajada + eng::Vec2{-0.16f * f.x * dir, -0.12f * f.y};
    co_await _arco_pieza(cabeza, nullptr, cuello, 10, 0.6);
    jinete->material = {1.0f, eng::WHITE};
    cabeza->material = {1.0f, eng::WHITE};
    sonar("bell", 0.8, 0.5);
    if (Efectos* e = Fx()) {
        e->destello(eng::Color(1, 1, 1, 0.3f), 0.1);
        e->anillo(position + bajada + eng::Vec2{-0.02f * f.x * dir, -0.75f * f.y}, 40, 0.5,
                  eng::Color(1.0f, 0.95f, 0.85f, 0.8f));
    }
    co_await esperar(0.1);
    // The white lasts 0.1 s; the default material must return before the fade, or the pieces would
    // stay white.
    jinete->material = {};
    cabeza->material = {};
    co_await esperar(0.6);
    for (int k = 1; k <= 10; ++k) {
        // Ten even steps toward PALIDO: at k = 5 the alpha is 0.925, and it ends at 0.85.
        modulate = mezcla(eng::WHITE, PALIDO, k / 10.0f);
        co_await _tic_gesto(0.05);
    }
    const bool sigue = co_await esperar(0.2);
    co_return sigue;
}

Sec Jinete::_gesto_sin_arte() {
    sonar("bell", 0.8, 0.5);
    if (Efectos* fx = Fx()) fx->anillo(centro(), 96, 0.9, eng::Color(0.8f, 0.9f, 1.0f, 0.7f));
    for (int k = 1; k <= 20; ++k) {
        // Twice as many steps as with the pieces, and a fainter end, at alpha 0.5.
        modulate = mezcla(eng::WHITE, PALIDO_SIN_ARTE, k / 20.0f);
        co_await _tic_gesto(0.05);
    }
    const bool sigue = co_await esperar(0.5);
    co_return sigue;
}
