// La Sayona: apparitions with claws and copies, the hair bands, the scream, the burial.
#include "actores/jefes/sayona.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>

#include "actores/enemigo.h"
#include "actores/objetos/config.h"
#include "engine/math/mathf.h"
#include "engine/util/rng.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "ui/anim.h"

namespace {

// Runs the boss of day 7 as coroutines: each attack is a chain of waits, and a false result
// travels up through atacar so that an interrupted step ends the rest. Every attack reads fase_ as
// it goes, so phase 2 changes counts, reaches and pauses without a separate routine. The copies
// she sends are sibling nodes with their own clock, tied to her only by a handle. The death
// gesture instead adds its cross and mound as her own children, then turns her sprite and raises
// the mound step by step.
RegistroJefe<Sayona> registro("sayona");

constexpr eng::Color COLOR_FALTA{0.85f, 0.85f, 0.9f};
constexpr eng::Color DESTELLO_APARECE{0.7f, 0.8f, 1.0f, 0.3f};
constexpr eng::Color ARCO_GARRA{0.85f, 0.7f, 1.0f};
constexpr eng::Color AVISO_GRITO{1.0f, 0.5f, 0.8f};
constexpr eng::Color TINTE_GRITO{0.8f, 0.7f, 1.0f};
constexpr eng::Color ANILLO_GRITO{0.85f, 0.7f, 1.0f, 0.7f};
constexpr eng::Color DESTELLO_FASE{0.7f, 0.4f, 1.0f, 0.45f};
constexpr eng::Color MADERA{0.42f, 0.3f, 0.2f};
constexpr eng::Color TIERRA{0.3f, 0.22f, 0.18f};
constexpr eng::Color TIERRA_BORDE{0.46f, 0.36f, 0.28f};
constexpr eng::Color TERRON{0.22f, 0.16f, 0.13f};

// Changes the colour but keeps the node's current alpha, so a tint set or cleared during a fade
// does not make her jump to full opacity.
void tintar(eng::Node2D& n, eng::Color c) { n.modulate = c.with_alpha(n.modulate.a); }

}  // namespace

void Sayona::_config() {
    id_ = "sayona";
    nombre_ = "La Sayona";
    hp_max = 290;
    dano_contacto = 2;
    contacto = false;  // her body never hurts: only claws, hair and waves do
    tam = {36, 100};
    color = COLOR_FALTA;
    ofrece_gesto = true;
}

// The lists are static because a reference to them is returned. In both, an apparition comes every
// other turn, also where the list starts again.
const std::vector<std::string>& Sayona::orden(int fase) const {
    static const std::vector<std::string> O1{"aparicion", "cabellos", "aparicion", "grito"};
    static const std::vector<std::string> O2{"aparicion", "cabellos", "aparicion", "grito", "aparicion", "cabellos"};
    return fase >= 2 ? O2 : O1;
}

// Any name other than the two tested here, "aparicion" included, runs the apparition.
Sec Sayona::atacar(const std::string& ataque) {
    bool sigue;
    if (ataque == "cabellos") sigue = co_await _cabellos();
    else if (ataque == "grito") sigue = co_await _grito();
    else sigue = co_await _aparicion();
    co_return sigue;
}

// The rest after an attack: 0.8 s in phase 1, 0.5 s from phase 2 on.
Sec Sayona::recuperar() {
    cuadro(0);
    const bool sigue = co_await esperar(fase_ >= 2 ? 0.5 : 0.8);
    co_return sigue;
}

// With the hero at 100, a span from 50 to 600, lado -1 and dist 64, the first try is 36, outside
// the span, so the other side gives 164. The last clamp matters when neither side fits.
double Sayona::_x_junto(int lado, double dist) const {
    const double hx = jugador_pos().x;
    double x = hx + lado * dist;
    if (x < x_izq() || x > x_der()) x = hx - lado * dist;
    return x_arena(x);
}

// ------------------------------------------------------------------ apparition

void Sayona::_copia_en(double x) {
    // The copy is added to her parent, not to her, so it stays where it was put when she moves,
    // fades or is tinted. Without a parent no copy is made.
    eng::Node* padre = parent();
    if (!padre) return;
    // All fields are filled in before add_child, because Copia::_enter_tree builds its sprite from
    // the strip name, colour, size and facing.
    auto c = std::make_unique<Copia>();
    c->jefe = this;
    c->nivel = nivel;
    c->nombre_tira = tira;
    c->color_falta = color;
    c->tam = tam;
    c->position = {static_cast<float>(x), static_cast<float>(suelo_y)};
    c->dir = jugador_pos().x >= x ? 1 : -1;
    padre->add_child(std::move(c));
}

// In phase 2 the copies are placed before she vanishes, and their own delay brings them in later.
// One stands mirrored across the hero, the other COPIA_LEJOS from her on his side.
Sec Sayona::_aparicion() {
    const int lado = eng::Rng::global().chance(0.5) ? -1 : 1;
    const double meta = _x_junto(lado, JUNTO);
    if (fase_ >= 2) {
        const double hx = jugador_pos().x;
        // With the hero at 500 and meta at 564, the mirror point is 436 and the second copy stands
        // at 404. Near a wall x_arena can push a point back toward meta, and one within
        // COPIA_CERCA of her is dropped so that she and a copy do not overlap.
        const double espejo = x_arena(2 * hx - meta);
        if (std::abs(espejo - meta) > COPIA_CERCA) _copia_en(espejo);
        const double otra = x_arena(meta + (meta < hx ? COPIA_LEJOS : -COPIA_LEJOS));
        if (std::abs(otra - meta) > COPIA_CERCA) _copia_en(otra);
    }
    sonar("holy_water", 0.5, 0.6);
    AGUARDAR(aparecer_en({static_cast<float>(meta), static_cast<float>(suelo_y)}, 0.3));
    if (Efectos* fx = Fx()) fx->destello(DESTELLO_APARECE, 0.06);
    sonar("whistle", 0.5, 0.4);
    const int garras = fase_ >= 2 ? 2 : 1;
    for (int n = 0; n < garras; ++n) {
        // She turns to the hero before each claw, so the second one follows him if he has crossed
        // to her other side. The facing then stays as it is through the warning.
        mirar_jugador();
        AGUARDAR(aviso(n == 0 ? 0.4 : 0.35, MORADO));
        cuadro(4);
        sonar("knife", 0.6);
        if (Efectos* fx = Fx()) fx->arco(position + eng::Vec2{46.0f * dir, -50}, dir, "h", ARCO_GARRA);
        AGUARDAR(golpe_zona(zona_delante(96, 60, 14, -6), 4, 0.14));
        AGUARDAR(esperar(0.3));
    }
    cuadro(0);
    const bool sigue = co_await esperar(0.5);
    co_return sigue;
}

void Sayona::Copia::_enter_tree() {
    // Entering the tree again keeps the sprite it already has instead of adding a second one.
    if (spr) return;
    spr = add_child(Enemigo::crear_sprite());
    spr->configurar({{"copia", FilaAnim{nombre_tira, 1, true, {}}}}, true, color_falta, tam);
    spr->reproducir("copia", true);
    spr->mirar(dir);
    spr->fijar_cuadro(0);
    // Starts fully transparent; only the alpha changes from here on, driven by _physics_process.
    spr->modulate = TINTE.with_alpha(0);
}

void Sayona::Copia::_physics_process(double dt) {
    // A copy does not outlive her: it goes when the handle is empty, when she is queued for
    // deletion or when she is no longer alive.
    const auto* boss = dynamic_cast<const JefeNivel*>(jefe.get());
    if (!boss || jefe.get()->is_queued_for_deletion() || !boss->vivo()) {
        queue_free();
        return;
    }
    const auto* n = dynamic_cast<const Nivel*>(nivel.get());
    // The clock stands still while the level is frozen, so a copy keeps its place in the fake
    // claw.
    if (n && n->congelado()) return;
    _t += dt;
    double a = 0;
    int cuadro = 0;
    // The stages are tested from the last to the first, so the first match is the current one. In
    // seconds: hidden to 0.3, fading in to 0.6, raised claw to 1.0, strike to 1.5, fading out to
    // 1.8, then freed. At 0.45 the alpha is 0.4 * 0.5 = 0.2. Nothing here deals damage.
    if (eng::time_reached(_t, T_GOLPE + GOLPE_DURA + FUNDIDO)) {
        queue_free();
        return;
    }
    if (eng::time_reached(_t, T_GOLPE + GOLPE_DURA)) {
        a = ALFA * (1 - std::clamp((_t - T_GOLPE - GOLPE_DURA) / FUNDIDO, 0.0, 1.0));
        cuadro = 4;
    } else if (eng::time_reached(_t, T_GOLPE)) {
        a = ALFA;
        cuadro = 4;
    } else if (eng::time_reached(_t, ESPERA + FUNDIDO)) {
        a = ALFA;
        cuadro = 3;
    } else if (eng::time_reached(_t, ESPERA)) {
        a = ALFA * std::clamp((_t - ESPERA) / FUNDIDO, 0.0, 1.0);
    }
    spr->fijar_cuadro(cuadro);
    spr->modulate.a = static_cast<float>(a);
}

// ------------------------------------------------------------------ hair

Sec Sayona::_cabellos() {
    mirar_jugador();
    AGUARDAR(aviso(0.45, MORADO));
    cuadro(4);
    // The bands start 10 px in front of her and run the way she faces, cut at the arena's edges.
    // In phase 2 the reach is the arena's full width, so they always get to the wall ahead of her.
    const double desde = position.x + 10.0 * dir;
    const double alcance = fase_ >= 2 ? arena.size.x : LATIGAZO;
    const double hasta = desde + alcance * dir;
    const double x0 = std::clamp(std::min(desde, hasta), double(arena.left()), double(arena.right()));
    const double x1 = std::clamp(std::max(desde, hasta), double(arena.left()), double(arena.right()));
    // Measured from the floor, the bands cover 80 to 96, 28 to 44 and 4 to 20 px, so the gaps
    // between them are 36 and 8 px high.
    std::array<double, 3> alturas{ALTO, MEDIO, BAJO};
    // A new order every time, from the run's seeded random numbers.
    for (int i = 2; i > 0; --i) std::swap(alturas[i], alturas[eng::Rng::global().randi_range(0, i)]);
    const double pausa = fase_ >= 2 ? 0.5 : 0.6;
    for (int i = 0; i < 3; ++i) {
        const eng::Rect2 banda{static_cast<float>(x0), static_cast<float>(suelo_y - alturas[i] - GROSOR),
                               static_cast<float>(x1 - x0), static_cast<float>(GROSOR)};
        // Each band warns for 0.45 s and then strikes for 0.2 s. With the 0.6 s pause of phase 1
        // the strikes begin at 0.45, 1.05 and 1.65 s, and the next warning opens just before the
        // last strike ends.
        peligro({{"rect", conf::de(banda)}, {"aviso", 0.45}, {"dura", 0.2}, {"dmg", 3}, {"dibujo", "sombra"}});
        sonar("whistle", 0.5 + 0.1 * i, 0.4);
        if (i < 2) AGUARDAR(esperar(pausa));
    }
    // Longer than the 0.65 s the last band takes, so she holds the pose until the hair is gone.
    AGUARDAR(esperar(0.85));
    cuadro(0);
    const bool sigue = co_await esperar(0.4);
    co_return sigue;
}

// ------------------------------------------------------------------ scream

Sec Sayona::_grito() {
    mirar_jugador();
    AGUARDAR(aviso(0.45, AVISO_GRITO));
    cuadro(5);
    invulnerable = true;
    tintar(*this, TINTE_GRITO);
    rugir();
    // Twelve waves sit 30 degrees apart; the random starting angle moves the gaps, so no direction
    // is a sure refuge from one scream to the next.
    anillo(12, 130, {{"dibujo", "onda"}, {"dmg", 3}, {"vida", 4.0}, {"suelo", false}},
           eng::Rng::global().randf_range(0.0, eng::TAU));
    if (Efectos* fx = Fx()) fx->anillo(centro(), 90, 0.45, ANILLO_GRITO);
    // The result is kept rather than acted on at once: the invulnerability and the tint must be
    // undone even when the wait is interrupted, or she would stay unhurtable.
    const bool ok = co_await esperar(0.7);
    invulnerable = false;
    tintar(*this, eng::WHITE);
    if (!ok) co_return false;
    cuadro(0);
    const bool sigue = co_await esperar(0.6);
    co_return sigue;
}

// ------------------------------------------------------------------ hurt, phase

// The base pales a badly hurt boss first in the same step; her own reddening comes after it,
// always in that order, so the two tints settle on the same colour every run.
void Sayona::_cada_cuadro(double dt) {
    // With hp_max at 290 this starts at 72 hp (72 * 4 = 288), while 73 is still too many.
    if (hp_ * 4 > hp_max || !spr) return;
    // Covers a share of the remaining distance to the tint each step, 0.025 at 60 steps a second;
    // the cap at 1 keeps a long step from overshooting.
    const float k = static_cast<float>(std::min(1.0, 1.5 * dt));
    eng::Color& c = spr->self_modulate;
    c = eng::Color(c.r + (TINTE_HERIDA.r - c.r) * k, c.g + (TINTE_HERIDA.g - c.g) * k, c.b + (TINTE_HERIDA.b - c.b) * k,
                   c.a);
}

void Sayona::_al_cambiar_fase(int /*n*/) {
    if (Efectos* fx = Fx()) fx->destello(DESTELLO_FASE, 0.18);
}

// ------------------------------------------------------------------ the burial

double Sayona::alzado(const eng::Image& img, bool espejo, int dir, float escala_x) {
    // Finds the outermost opaque columns as drawn, so a mirrored sprite has its columns reversed
    // first. For w = 48 and an opaque span of 12 to 35 the origin is column 24: dir 1 gives 24 -
    // 12 = 12 and dir -1 gives 36 - 24 = 12, then times the scale. Only every second row is read,
    // and a frame with no opaque pixel gives -1.
    const int w = img.width();
    int izq = w, der = -1;
    for (int y = 0; y < img.height(); y += 2)
        for (int x = 0; x < w; ++x)
            if (img.get_pixel(x, y).a > 0.1f) {
                const int col = espejo ? w - 1 - x : x;
                izq = std::min(izq, col);
                der = std::max(der, col);
            }
    if (der < 0) return -1;
    const double origen = std::floor(w / 2.0);
    const double d = dir > 0 ? origen - izq : der + 1 - origen;
    return std::max(0.0, d * escala_x);
}

// Falls back on half her body width when there is no sprite, no image for the frame or nothing
// opaque in it.
double Sayona::_alzar_acostada() const {
    const double mitad = tam.x / 2;
    if (!spr) return mitad;
    const std::optional<eng::Image> img = imagen_cuadro(std::max(_cuadro, 0));
    if (!img || img->empty()) return mitad;
    const double d = alzado(*img, spr->mirando_izquierda(), dir, spr->scale.x);
    return d < 0 ? mitad : d;
}

Sec Sayona::_gesto_final() {
    // Death can come in the middle of an attack, so colour, height and frame are put back before
    // the gesture begins.
    tintar(*this, eng::WHITE);
    position.y = static_cast<float>(suelo_y);
    cuadro(0);
    // Toward the nearer wall, so that she falls with her head toward the middle.
    mirar(position.x >= x_centro() ? 1 : -1);
    AGUARDAR(esperar(0.3));

    cuadro(3);
    sonar("bell", 0.6, 0.4);
    for (int i = 0; i < 6; ++i) {
        const float k = (i + 1) / 6.0f;
        if (spr) spr->scale = {1 - 0.06f * k, 1 + 0.03f * k};
        AGUARDAR(_tic_gesto(0.05));
    }
    AGUARDAR(esperar(0.3));

    cuadro(0);
    if (spr) spr->scale = {0.92f, 1.0f};
    const double largo = tam.y + 8;
    auto hacer = [&](bool frente) {
        auto t = std::make_unique<Tumba>();
        t->dir = dir;
        t->largo = largo;
        t->frente = frente;
        t->z_index = frente ? 1 : -1;
        if (!frente) t->modulate.a = 0;
        // Handles, not raw pointers, are kept: each use after a wait checks that the piece still
        // exists. The cross starts transparent and fades in; the mound is opaque but draws nothing
        // while alto is 0.
        return eng::Handle<Tumba>(add_child(std::move(t)));
    };
    const eng::Handle<Tumba> cruz = hacer(false);
    const eng::Handle<Tumba> monticulo = hacer(true);
    for (int i = 1; i <= 6; ++i) {
        if (Tumba* t = cruz.get()) t->modulate.a = i / 6.0f;
        AGUARDAR(_tic_gesto(0.04));
    }

    // Measured only now because it reads the current frame and the sprite's scale, both set just
    // above.
    const double alza = _alzar_acostada();
    for (int i = 0; i < 16; ++i) {
        const double k = eng::smoothstep(0, 1, (i + 1) / 16.0);
        if (spr) {
            // The turn is against her facing, so her head ends up behind her and her back
            // underneath. The sprite rises by the same k, which keeps her back from sinking below
            // the floor on the way down.
            spr->rotation = static_cast<float>(-dir * eng::PI / 2 * k);
            spr->position.y = static_cast<float>(-alza * k);
        }
        AGUARDAR(_tic_gesto(0.05));
    }
    if (Efectos* fx = Fx()) fx->polvo(position - eng::Vec2{static_cast<float>(dir * largo / 2), 0}, 5);
    sonar("land", 0.6, 0.5);

    for (int i = 0; i < 14; ++i) {
        if (Tumba* t = monticulo.get()) t->alto = (i + 1) / 14.0;
        if (i % 4 == 0)
            if (Efectos* fx = Fx())
                fx->polvo(position - eng::Vec2{static_cast<float>(dir * azar_entre(10, largo - 10)), 0}, 2);
        AGUARDAR(_tic_gesto(0.05));
    }
    const bool sigue = co_await esperar(0.3);
    co_return sigue;
}

// With dir 1 and largo 108 the cross box runs from x -126 to -98, wide enough for the leaning
// arms, and the mound box from -108 to 14. The mound's box is that of its full height, whatever
// alto is.
eng::Rect2 Sayona::Tumba::caja_gesto() const {
    const float d = static_cast<float>(-dir), L = static_cast<float>(largo);
    if (!frente) {
        const float x = d * (L + 4);
        return {x - 14, -36, 28, 37};
    }
    const float a = d * -14, b = d * L;
    return {std::min(a, b), -18, std::abs(b - a), 20};
}

void Sayona::Tumba::_draw(eng::Canvas& c) {
    const float d = static_cast<float>(-dir);  // behind her
    const float L = static_cast<float>(largo);
    if (!frente) {
        // The cross, leaning a little away from her, its foot on the floor.
        const eng::Vec2 pie{d * (L + 4), 0};
        const float ang = -d * 0.14f;
        const float cs = std::cos(ang), sn = std::sin(ang);
        // Turns a point about the foot of the cross, so the lean leaves the foot in place on the
        // floor.
        auto giro = [&](float x, float y) { return pie + eng::Vec2{x * cs - y * sn, x * sn + y * cs}; };
        auto caja = [&](float x, float y, float w, float h, eng::Color col) {
            const eng::Vec2 q[] = {giro(x, y), giro(x + w, y), giro(x + w, y + h), giro(x, y + h)};
            c.polygon(q, col);
        };
        caja(-2, -34, 4, 34, MADERA);
        caja(-9, -27, 18, 4, MADERA);
        caja(-2, -34, 1, 34, MADERA.lightened(0.25f));
        return;
    }
    if (alto <= 0) return;
    const float h = static_cast<float>(16 * alto);
    std::vector<eng::Vec2> arco;
    for (int i = 0; i <= 14; ++i) {
        // Fifteen points go from 14 px in front of her feet to largo behind them. The half sine is
        // zero at both ends and highest in the middle, 16 px once alto reaches 1.
        const float u = -14 + (L + 14) * i / 14.0f;
        arco.push_back({d * u, -h * std::sin(static_cast<float>(eng::PI) * i / 14.0f) - 1});
    }
    std::vector<eng::Vec2> relleno = arco;
    // Closes the shape 1 px below the floor line; the border follows only the arc, so no line
    // shows along the ground.
    relleno.push_back({d * L, 1});
    relleno.push_back({d * -14, 1});
    c.polygon(relleno, TIERRA);
    c.polyline(arco, TIERRA_BORDE, 1);
    for (int j = 0; j < 6; ++j) {
        const float u = L * (0.1f + 0.15f * j);
        // The clods hang from half the current height, so they rise with the mound; j % 3 staggers
        // them by up to 2 px.
        c.rect({d * u - 1, -(h / 2 + j % 3) - 1, 2, 2}, TERRON);
    }
}
