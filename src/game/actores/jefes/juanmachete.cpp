// Juan Machete: the duel, the jump cut, the bull call, the clash of blades, the retreat leap and
// the gesture in which he offers his machete.
#include "actores/jefes/juanmachete.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "actores/jefes/toro.h"
#include "actores/jugador/jugador.h"
#include "actores/objetos/config.h"
#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "sonido/snd.h"
#include "ui/anim.h"

namespace {

// The registry object is built during static initialisation, and its key is the same string that
// _config puts in id_; change one and the other has to follow.
RegistroJefe<JuanMachete> registro("juanmachete");

constexpr eng::Color COLOR_FALTA{0.5f, 0.32f, 0.18f};
constexpr eng::Color ARCO_TAJO{1.0f, 0.85f, 0.6f};
constexpr eng::Color SILBIDO{0.9f, 0.9f, 1.0f};
constexpr eng::Color DESTELLO_FASE{1.0f, 0.55f, 0.25f, 0.45f};
constexpr eng::Color CHISPA_GESTO{1.0f, 0.95f, 0.8f};
constexpr eng::Color ANILLO_GESTO{1.0f, 0.95f, 0.8f, 0.7f};
constexpr double MARGEN_TORO = 45;  // px the lying bull keeps from the arena's edges
constexpr double PASO_GESTO = 0.05;

// Gates the CHOQUE_ log lines and the measuring task, so ordinary play neither prints them nor
// starts that extra coroutine.
bool bajo_prueba() { return G.debug.auto_ || G.debug.piloto; }

}  // namespace

// ------------------------------------------------------------------ set-up and tables

void JuanMachete::_config() {
    id_ = "juanmachete";
    nombre_ = "Juan Machete";
    hp_max = 200;
    dano_contacto = 2;
    tam = TAM_CUERPO;
    color = COLOR_FALTA;
    ofrece_gesto = true;
}

// The tables are function statics, so the reference stays valid while _rutina indexes it. Any
// phase below 2 uses O1, and both tables must stay non-empty because _rutina takes a remainder by
// their size.
const std::vector<std::string>& JuanMachete::orden(int fase) const {
    static const std::vector<std::string> O1{"duelo", "salto", "duelo", "toro"};
    static const std::vector<std::string> O2{"duelo", "salto", "toro", "duelo", "duelo", "toro"};
    return fase >= 2 ? O2 : O1;
}

// A bull already queued for deletion counts as gone, although its handle still resolves.
// _toro_en_campo rests on this, so a new bull can be called as soon as the old one is on its way
// out.
Toro* JuanMachete::toro() const {
    Toro* t = _toro.get();
    return t && !t->is_queued_for_deletion() ? t : nullptr;
}

// ------------------------------------------------------------------ the attack loop

// A retreat that became pending runs before the next attack; the turn is never reset.
Sec JuanMachete::_rutina() {
    AGUARDAR(esperar(0.5));
    int turno = 0;
    while (vivo_) {
        if (_retirarse) AGUARDAR(_salto_atras());
        // Fetched afresh each turn because the phase can change during an attack or a pause. The
        // running turn is then folded into the new length: turn 5 is "salto" in phase 1 (5 % 4 =
        // 1) but "toro" in phase 2 (5 % 6 = 5).
        const std::vector<std::string>& tabla = orden(fase_);
        AGUARDAR(atacar(tabla[static_cast<size_t>(turno) % tabla.size()]));
        ++turno;
        cuadro(0);
        AGUARDAR(_pausa_entre(fase_ >= 2 ? 0.45 : 0.7));
    }
    co_return true;
}

// Only "salto" and "toro" are matched by name; any other string ends in a duel, so a misspelt
// table entry would go unnoticed.
Sec JuanMachete::atacar(const std::string& ataque) {
    bool sigue;
    if (ataque == "salto") sigue = co_await _salto();
    else if (ataque == "toro") sigue = co_await _toro_llamado();
    else sigue = co_await _duelo();
    co_return sigue;
}

// Waited in slices of 0.1 s, so that a pending retreat cuts the pause at the next slice.
Sec JuanMachete::_pausa_entre(double seg) {
    double resta = seg;
    // Repeated subtraction can leave a tiny remainder, and the tolerance keeps it from costing one
    // more wait. A pause of 0.45 s runs as four slices of 0.1 and one of 0.05.
    while (resta > eng::TIME_EPS) {
        const double s = std::min(0.1, resta);
        AGUARDAR(esperar(s));
        resta -= s;
        if (_retirarse) break;
    }
    co_return true;
}

// The duration follows from the distance: 130 px take 0.5 s. Beyond 286 px the 1.1 s cap takes
// over, and he covers the ground faster than VEL_CARRERA.
Sec JuanMachete::_correr_a(double x, double fps) {
    const double d = std::abs(x - position.x);
    andar(fps);
    const bool ok = co_await ir_a({static_cast<float>(x), position.y}, std::min(d / VEL_CARRERA, CARRERA_TOPE), false);
    // The walk cycle is stopped before the result is handed back, so a run that was cut short does
    // not leave it playing.
    parar_ciclo();
    co_return ok;
}

// ------------------------------------------------------------------ the duel and the cut

Sec JuanMachete::_duelo() {
    const int cortes = fase_ >= 2 ? 2 : 1;
    for (int c = 0; c < cortes; ++c) {
        // The hero can move during a run, so he is aimed at a second time if he is still more than
        // CERCA away. After two tries the cut follows regardless of distance, which keeps a
        // fleeing hero from stalling the attack.
        for (int intento = 0; intento < 2; ++intento) {
            mirar_jugador();
            // The goal lies on his own side of the hero: with the hero at 300 and the boss facing
            // right, 300 - 56 = 244 goes into x_arena. Facing must be refreshed first, since dir
            // decides the side.
            const double meta = x_arena(jugador_pos().x - CORTO * dir);
            if (std::abs(meta - position.x) > 6) AGUARDAR(_correr_a(meta, 12));
            if (std::abs(jugador_pos().x - position.x) <= CERCA) break;
        }
        mirar_jugador();
        // The warning is longer while a bull is on the field, as the hero then has two threats to
        // read.
        AGUARDAR(aviso(_toro_en_campo() ? 0.5 : 0.35));
        // From the 56 px stop, the 30 px lunge leaves about 26 px to a hero who stood still, well
        // inside the 80 passed to zona_delante.
        const double estocada = x_arena(position.x + ESTOCADA * dir);
        AGUARDAR(ir_a({static_cast<float>(estocada), position.y}, 0.08, false));
        AGUARDAR(_tajo(zona_delante(80, 50)));
        cuadro(0);
        AGUARDAR(esperar(c + 1 < cortes ? 0.3 : 0.45));
        // A pending retreat drops the second cut, but only after the current one and its pause are
        // complete; _rutina then makes the leap.
        if (_retirarse) break;
    }
    co_return true;
}

// Opens the damage window for TAJO_DUR and tests it step by step. The zone is fixed when the cut
// starts and does not follow him afterwards. Both the duel and the landing of the jump end here.
Sec JuanMachete::_tajo(eng::Rect2 zona) {
    cuadro(4);
    sonar("machete", 0.85);
    if (Efectos* fx = Fx()) fx->arco(position + eng::Vec2{36.0f * dir, -30}, dir, "h", ARCO_TAJO);
    _tajo_candela = {};
    // In phase 2 the cut also leaves fire on the lowest 22 px of the arena, as wide as the cut
    // itself. The handle is kept so that _choque can take the fire away again.
    if (fase_ >= 2) {
        const eng::Rect2 franja{zona.left(), static_cast<float>(suelo_y) - 22, zona.size.x, 22};
        _tajo_candela = peligro(
            {{"rect", conf::de(franja)}, {"aviso", 0.35}, {"dura", 1.1}, {"dmg", 2}, {"dibujo", "pilar_fuego"}});
    }
    // _cruzan reads this zone, and recibir consults it while _tajo_activo is set, so the two must
    // be set together.
    _tajo_zona = zona;
    _tajo_activo = true;
    _tajo_pego = false;
    double t = 0;
    while (!eng::time_reached(t, TAJO_DUR)) {
        const bool sigue = co_await esperar(0);
        // The result is checked by hand because the flag has to drop before leaving. Left set, it
        // would let recibir go on turning machete hits into clashes against a cut that is over.
        if (!sigue) {
            _tajo_activo = false;
            co_return false;
        }
        t += _dt;
        // The clash is tested before the damage: _choque clears _tajo_activo, so a step in which
        // the blades meet cannot also wound the hero.
        if (_tajo_activo && _cruzan()) _choque();
        // Only a hit reported as true sets the latch. A hero who steps into the zone late is
        // therefore still caught, while one who was hit is not hit again by the same cut. The
        // clash test stays live after a hit.
        if (_tajo_activo && !_tajo_pego)
            if (Nivel* n = nivel_()) _tajo_pego = n->herir_jugador(zona, TAJO_DANO, position.x);
    }
    _tajo_activo = false;
    co_return true;
}

// With the feet at (100, 200), the zone spans x 104 to 164 facing right and 36 to 96 facing left;
// y runs from 130 to 202, 2 px below the feet.
eng::Rect2 JuanMachete::zona_del_heroe(eng::Vec2 pies, int dir_heroe) {
    return {dir_heroe > 0 ? pies.x + 4 : pies.x - 64, pies.y - 70, 60, 72};
}

// Does not look at _tajo_activo, so callers must test it first; otherwise the zone of an earlier
// cut would be compared. Equal facings are refused, which means a swing from behind never clashes.
bool JuanMachete::_cruzan() const {
    const Jugador* j = heroe();
    if (!j || !j->atacando()) return false;
    const int dj = j->dir >= 0 ? 1 : -1;
    if (dj == dir) return false;
    return zona_del_heroe(j->position, dj).intersects(_tajo_zona);
}

// Either the cut's own step test or an incoming machete hit gets here first: the window closes
// and the refusal starts, so one cut clashes at most once.
void JuanMachete::_choque() {
    // The refusal outlasts the clash itself, because the swing that caused it may still be
    // reporting hits. Without it, recibir would pass the next report on as an ordinary wound.
    _choque_t = CHOQUE_REHUSA;
    _tajo_activo = false;
    ++choques;
    if (bajo_prueba()) eng::out(eng::strf("CHOQUE_MACHETES x_jefe=%.0f fase=%d", double(position.x), fase_));
    if (eng::Node2D* c = _tajo_candela.get()) c->queue_free();
    _tajo_candela = {};
    Nivel* n = nivel_();
    Jugador* j = n ? n->jugador.get() : nullptr;
    const eng::Vec2 suyo = position - eng::Vec2{0, 32};
    // Without a hero both points coincide, and the sparks appear on the boss's own body.
    const eng::Vec2 del_heroe = j ? j->position - eng::Vec2{0, 30} : suyo;
    const eng::Vec2 punto = (suyo + del_heroe) * 0.5f;
    if (Efectos* fx = Fx()) {
        fx->chispas(punto, eng::WHITE, 12, 160);
        fx->golpe(punto, dir, true);
        fx->vibrar(40);
    }
    sonar("machete", 1.6);
    if (n) n->parar_golpe(0.08);
    position.x = static_cast<float>(x_arena(position.x - CHOQUE_EMPUJE * dir));
    // Started before the hero is pushed, with his old x as argument, so that the logged distance
    // includes the push.
    if (j && bajo_prueba()) start(eng::as_task(_medir_choque(j->position.x)));
    if (j) {
        j->mover_y_chocar({static_cast<float>(CHOQUE_EMPUJE * dir), 0});
        // His own run speed is cleared, or it would carry on against the shove in the following
        // steps.
        j->velocity.x = 0;
    }
}

Sec JuanMachete::_medir_choque(float x_heroe) {
    // The hero is looked up again after these steps instead of being kept as a pointer across the
    // waits, since he may be gone by then.
    for (int i = 0; i < CHOQUE_MEDIDA; ++i) co_await paso;
    const Nivel* n = nivel_();
    const Jugador* j = n ? n->jugador.get() : nullptr;
    if (j)
        eng::out(eng::strf("CHOQUE_RETROCESO jugador %+.0f px, jefe en %.0f", double(j->position.x - x_heroe),
                           double(position.x)));
    co_return true;
}

// ------------------------------------------------------------------ hits

bool JuanMachete::recibir(int dmg, int dir_golpe, const std::string& origen) {
    // Machete hits are sorted before the base class sees them: refused after a clash, turned into
    // a clash if they cross an open cut, otherwise passed on. Other origins go straight to
    // Jefe::recibir, even in the middle of a cut.
    if (origen == "machete" && vivo_ && _empezado) {
        if (_choque_t > 0) return false;
        if (_tajo_activo && _cruzan()) {
            _choque();
            return false;
        }
    }
    return Jefe::recibir(dmg, dir_golpe, origen);
}

void JuanMachete::_al_recibir(int /*dmg*/, const std::string& /*origen*/) {
    // The gap is measured from the previous hit, not from the first: hits at 0, 0.9 and 1.8 s
    // count as three in a row. _ultimo_golpe starts at -10, so the first hit counts as 1.
    _golpes_seguidos = _reloj - _ultimo_golpe < SEGUIDOS ? _golpes_seguidos + 1 : 1;
    _ultimo_golpe = _reloj;
    if (_golpes_seguidos >= SEGUIDOS_RETIRADA) {
        // Starting again from zero means three further hits are needed for the next leap. Only a
        // flag is raised here; the leap waits until _rutina reaches it.
        _golpes_seguidos = 0;
        _retirarse = true;
    }
}

void JuanMachete::_cada_cuadro(double dt) { _choque_t = std::max(0.0, _choque_t - dt); }

void JuanMachete::_al_cambiar_fase(int /*n*/) {
    if (Efectos* fx = Fx()) fx->destello(DESTELLO_FASE, 0.15);
}

// ------------------------------------------------------------------ leaps

Sec JuanMachete::_salto_atras() {
    // Cleared before the leap, not after, so that a series of hits completed on the way still
    // earns another one.
    _retirarse = false;
    mirar_jugador();
    const double hx = jugador_pos().x;
    // Aims 150 px from the hero on the side where the boss stands. The check below measures how
    // far he would travel: under 50 px, he crosses to 110 px on the other side in a higher arc
    // instead.
    double meta = x_arena(hx - 150 * dir);
    double alto = 70;
    // His back is to a wall: over the hero instead.
    if (std::abs(meta - position.x) < 50) {
        meta = x_arena(hx + 110 * dir);
        alto = 115;
    }
    cuadro(2);
    sonar("jump", 0.8);
    // Contact damage is off in flight because the path may lead through the hero. It is switched
    // back on before the result is tested, so an interrupted leap does not leave him harmless to
    // touch.
    contacto = false;
    const bool ok = co_await saltar_a(meta, alto, 0.45);
    contacto = true;
    if (!ok) co_return false;
    if (Efectos* fx = Fx()) fx->polvo(position, 3);
    mirar_jugador();
    cuadro(0);
    const bool sigue = co_await esperar(0.25);
    co_return sigue;
}

Sec JuanMachete::_salto() {
    const Jugador* j = heroe();
    // True only for a hero standing on something more than 60 px above the floor; one who is
    // merely jumping does not count. The boss then runs beneath him and leaps straight up, 165
    // high instead of 130.
    const bool arriba = j && j->en_suelo() && j->position.y < suelo_y - SOBRE_CORNISA;
    if (arriba) {
        mirar_jugador();
        const double bajo = x_arena(jugador_pos().x);
        if (std::abs(bajo - position.x) > 6) AGUARDAR(_correr_a(bajo, 12));
    }
    mirar_jugador();
    AGUARDAR(aviso(arriba ? 0.45 : 0.4));
    // Chosen after the warning, so a hero on the ground is followed up to take-off but not during
    // the flight. Against a hero above, the boss keeps his own x even if the hero has moved.
    const double meta = arriba ? position.x : x_arena(jugador_pos().x - 20 * dir);
    cuadro(2);
    sonar("jump", 0.9);
    AGUARDAR(saltar_a(meta, arriba ? 165 : 130, arriba ? 0.7 : 0.6));
    if (Nivel* n = nivel_()) n->sacudir(2, 0.12);
    if (Efectos* fx = Fx()) fx->polvo(position, 4);
    // Centred on him, unlike the duel's zone: landing at x = 200 covers 150 to 250, so both sides
    // are hit.
    const eng::Rect2 zona{position.x - 50, static_cast<float>(suelo_y) - 50, 100, 50};
    AGUARDAR(_tajo(zona));
    cuadro(0);
    const bool sigue = co_await esperar(0.5);
    co_return sigue;
}

// ------------------------------------------------------------------ the bull

Toro* JuanMachete::_nuevo_toro(bool echado) {
    // Returns null without a parent. Otherwise the fields are filled in before add_child takes
    // ownership, and the caller gets a plain pointer to store in a handle. A lying bull receives
    // neither boss nor arena, so its caller has to place it.
    eng::Node* padre = parent();
    if (!padre) return nullptr;
    auto t = std::make_unique<Toro>();
    t->nivel = nivel;
    t->echado = echado;
    if (echado) {
        t->dir = dir;
    } else {
        t->jefe = this;
        t->arena = arena;
        t->suelo_y = suelo_y;
        // It enters at the edge away from the hero and charges towards him.
        t->desde_izquierda = jugador_pos().x > x_centro();
    }
    return padre->add_child(std::move(t));
}

Sec JuanMachete::_toro_llamado() {
    // One called bull at a time: while the last is still on the field, this turn becomes a duel.
    if (_toro_en_campo()) {
        const bool sigue = co_await _duelo();
        co_return sigue;
    }
    mirar_jugador();
    cuadro(5);
    sonar("whistle");
    _aviso_color = SILBIDO;
    _aviso_t = 0.45;
    const bool ok = co_await esperar(0.45);
    // The warning is switched off before the result is tested, so that an interrupted whistle does
    // not leave it showing.
    _aviso_t = 0;
    if (!ok) co_return false;
    _toro = _nuevo_toro(false);
    cuadro(0);
    // From phase 2 on he does not wait for the bull to leave, so his next attack can overlap the
    // charge.
    if (fase_ >= 2) {
        const bool sigue = co_await esperar(0.4);
        co_return sigue;
    }
    // Phase 1: he stands aside while the bull runs.
    double t = 0;
    while (_toro_en_campo() && !eng::time_reached(t, TORO_ESPERA_TOPE)) {
        AGUARDAR(esperar(0.1));
        t += 0.1;
        // Returns true because the fight goes on: _rutina finds the flag and makes the leap while
        // the bull may still be running.
        if (_retirarse) co_return true;
    }
    const bool sigue = co_await esperar(0.3);
    co_return sigue;
}

// ------------------------------------------------------------------ the gesture

Sec JuanMachete::_gesto_final() {
    cuadro(0);
    // Puts him on the floor first, since the gesture may begin while he is in the air.
    position.y = static_cast<float>(suelo_y);
    AGUARDAR(esperar(0.3));

    mirar_jugador();
    const double meta = x_gesto(jugador_pos().x - 54 * dir);
    const double d = std::abs(meta - position.x);
    // Walks at 160 px/s, slower than in the fight; from 128 px on, the 0.8 s cap fixes the time
    // instead.
    if (d > 6) {
        andar(7);
        AGUARDAR(ir_a({static_cast<float>(meta), position.y}, std::min(d / 160, 0.8), false));
    }
    cuadro(0);
    mirar_jugador();

    // The bow.
    for (int i = 1; i <= 6; ++i) {
        const float k = i / 6.0f;
        if (spr) spr->scale = {1 + 0.08f * k, 1 - 0.2f * k};
        AGUARDAR(_tic_gesto(PASO_GESTO));
    }
    // Must follow the bow, because the clean copy takes over the sprite's scale as it is at this
    // moment, 1.08 by 0.8.
    _sin_machete_en_mano();

    auto prop = std::make_unique<Machete>();
    prop->dir = dir;
    prop->position = {8.0f * dir, -24};
    prop->modulate.a = 0;
    // The tree owns the prop from here on. Each step asks the handle again, so the gesture carries
    // on even if the prop disappears.
    eng::Handle<Machete> machete = add_child(std::move(prop));
    sonar("machete", 0.6, 0.6);
    for (int i = 1; i <= 8; ++i) {
        const float k = i / 8.0f;
        if (Machete* m = machete.get()) {
            // Slides from 8 to 26 px ahead of him: halfway, at k = 0.5, it stands at 17. The ring
            // below is centred on the end point.
            m->position.x = (8 + 18 * k) * dir;
            m->modulate.a = k;
        }
        AGUARDAR(_tic_gesto(PASO_GESTO));
    }
    if (Efectos* fx = Fx()) {
        fx->chispas(position + eng::Vec2{12.0f * dir, -25}, CHISPA_GESTO, 6, 30);
        fx->anillo(position + eng::Vec2{26.0f * dir, -24}, 22, 0.35, ANILLO_GESTO);
    }
    AGUARDAR(esperar(0.5));

    // The bull lies down behind him.
    eng::Handle<Toro> echado = _nuevo_toro(true);
    if (Toro* t = echado.get()) {
        // 70 px behind him, but held 45 px inside the arena: with the left edge at 0 and him at x
        // = 100 facing right, 30 becomes 45.
        t->position = {static_cast<float>(acotar(position.x - 70 * dir, arena.left() + MARGEN_TORO,
                                                 arena.right() - MARGEN_TORO)),
                       static_cast<float>(suelo_y)};
        t->modulate.a = 0;
    }
    for (int i = 1; i <= 8; ++i) {
        if (Toro* t = echado.get()) t->modulate.a = i / 8.0f;
        AGUARDAR(_tic_gesto(PASO_GESTO));
    }
    if (Toro* t = echado.get())
        if (Efectos* fx = Fx()) fx->polvo(t->position, 4);
    sonar("bell", 0.7, 0.5);
    for (int i = 1; i <= 10; ++i) {
        const float k = i / 10.0f;
        if (Toro* t = echado.get()) t->scale = {1 + 0.05f * k, 1 - 0.3f * k};
        AGUARDAR(_tic_gesto(PASO_GESTO));
    }
    const bool sigue = co_await esperar(0.4);
    co_return sigue;
}

// The blade band of the idle frame: a strip along the blade from the hand down to the tip.
eng::Image JuanMachete::sin_hoja(const eng::Image& cuadro) {
    eng::Image limpia = cuadro;
    const int w = cuadro.width(), h = cuadro.height();
    if (w <= 0 || h <= 0) return limpia;
    // Scales the band's half-width with the frame: 3.6 px at a height of 73, twice that at 146.
    const double k = h / 73.0;
    const int x0 = static_cast<int>(0.389 * w), x1 = static_cast<int>(0.711 * w);
    auto es_hoja = [&](int x, int y) {
        const eng::Color c = cuadro.get_pixel(x, y);
        if (c.a < 0.04f) return false;
        float hh, s, v;
        c.to_hsv(hh, s, v);
        // A pixel counts as blade if it is bright, if it is a grey that is not too dark, or if it
        // is a strong, nearly pure red. Outside the band these tests would also match other parts
        // of the figure.
        return v > 0.5f || (s < 0.3f && v > 0.26f) || (s > 0.8f && c.r > 0.3f && c.g < 0.1f);
    };
    // The mask is completed before anything is painted, and colours are read from the untouched
    // frame. Filled pixels are therefore never taken as a source, and the order of painting does
    // not matter.
    std::vector<char> hoja(static_cast<size_t>(w) * h, 0);
    for (int x = std::max(0, x0); x <= std::min(x1, w - 1); ++x) {
        // The band's centre line drops 0.28 px per column: in a frame 73 high it starts near y =
        // 48 and lies 2.8 px lower ten columns on.
        const double centro = 0.658 * h + 0.28 * (x - x0);
        for (int y = 0; y < h; ++y)
            if (std::abs(y - centro) <= 3.6 * k && es_hoja(x, y)) hoja[static_cast<size_t>(y) * w + x] = 1;
    }
    auto es = [&](int x, int y) { return hoja[static_cast<size_t>(y) * w + x] != 0; };
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            if (!es(x, y)) continue;
            eng::Color relleno = eng::TRANSPARENT;
            // Searches up to 6 px away, below before above at each distance, skipping blade pixels
            // and nearly transparent ones. If nothing is found the pixel becomes transparent.
            for (int dist = 1; dist <= 6; ++dist) {
                bool hallado = false;
                for (int yy : {y + dist, y - dist}) {
                    if (yy < 0 || yy >= h || es(x, yy) || cuadro.get_pixel(x, yy).a <= 0.04f) continue;
                    relleno = cuadro.get_pixel(x, yy);
                    hallado = true;
                    break;
                }
                if (hallado) break;
            }
            limpia.set_pixel(x, y, relleno);
        }
    return limpia;
}

void JuanMachete::_sin_machete_en_mano() {
    if (!spr) return;
    // _cuadro may be negative, in which case frame 0 is used.
    const std::optional<eng::Image> img = imagen_cuadro(std::max(_cuadro, 0));
    if (!img || img->empty()) return;
    PiezaJefe* p = pieza(sin_hoja(*img));
    if (!p) return;
    p->scale = spr->scale;
    // The sprite is hidden only once the clean copy exists; if a step above fails, he stays
    // visible with the blade in his hand.
    spr->self_modulate.a = 0;
}

// ------------------------------------------------------------------ the offered machete

void JuanMachete::Machete::_draw(eng::Canvas& c) {
    const float d = static_cast<float>(dir);
    const eng::Vec2 hoja[] = {{-2 * d, -2}, {-26 * d, -3}, {-31 * d, -6}, {-29 * d, 1}, {-2 * d, 2}};
    c.polygon(hoja, eng::Color(0.82f, 0.84f, 0.86f));
    c.line({-3 * d, 2}, {-28 * d, 1}, eng::WHITE);
    c.line({-7 * d, -1}, {-21 * d, -1}, eng::Color(0.55f, 0.1f, 0.1f, 0.85f));
    c.rect({-2, -3, 3, 6}, eng::Color(0.5f, 0.5f, 0.52f));
    const eng::Color mango{0.42f, 0.24f, 0.12f};
    // A rectangle needs its left edge, so mirroring by a sign is not enough: the handle spans 1 to
    // 10 facing right and -10 to -1 facing left. The bands follow suit, the first one covering 4
    // to 5 or -5 to -4.
    const float x = d > 0 ? 1 : -10;
    c.rect({x, -2, 9, 4}, mango);
    const eng::Color banda = mango.lightened(0.3f);
    for (float desde : {3.0f, 6.0f}) c.rect({d > 0 ? x + desde : x + 9 - desde - 1, -2, 1, 4}, banda);
}
