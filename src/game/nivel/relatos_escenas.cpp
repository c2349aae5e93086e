// The timed sequences of the narrations piece: the opening's scare and closing blow, the slowed
// dash lesson with its lit button, and the news notices of an old save. Each one is a coroutine
// of this piece that gives up when a room build raised the level's generation meanwhile.
#include <algorithm>
#include <iterator>

#include "actores/jugador/jugador.h"
#include "engine/core/scene_tree.h"
#include "fx/fx.h"
#include "nivel/nivel.h"
#include "nivel/relatos.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nucleo/pantallas.h"
#include "sonido/snd.h"

namespace {

constexpr eng::Color RAYO{0.85f, 0.9f, 1.0f, 0.7f};
constexpr eng::Color RAYO_LEJANO{0.85f, 0.9f, 1.0f, 0.6f};

// The three strokes of the closing blow: the Devil's figure on the hill, ever bigger and nearer.
struct Trazo {
    double escala, dx, visto, espera;  // dx: offset from the view's middle, px
};
constexpr Trazo TRAZOS[] = {{1.3, 150, 0.3, 0.5}, {1.7, 120, 0.3, 0.4}, {2.2, 90, 1.6, 0.9}};
constexpr double TRAS_TERCERO = 0.7;  // s into the third stroke's wait: a far lightning

void destello(eng::Color c, double dur) {
    if (Efectos* fx = Fx()) fx->destello(c, dur);
}

}  // namespace

// ------------------------------------------------------------------ the scare

bool Relatos::susto() {
    Nivel* n = nivel();
    if (!n) return false;
    Snd().parar_musica(0.0);
    start(_susto(n->gen()));
    return true;
}

eng::Task Relatos::_susto(int gen) {
    Nivel* n = nivel();
    co_await n->esperar(0.6);
    if (gen != n->gen()) co_return;
    if (FondoNivel* f = n->fondo()) f->relampago(false);
    destello(RAYO, 0.1);
    Snd().sfx("thunder", 1.0, 1.0);
    n->sacudir(2.0, 0.25);
    if (Efectos* fx = Fx()) fx->vibrar(30);
    Snd().sfx("boss_roar", 1.8, 0.3);
    co_await n->esperar(0.25);
    if (gen != n->gen()) co_return;
    n->musica_sala();
}

// ------------------------------------------------------------------ the closing blow

void Relatos::golpe_de_cierre() {
    if (Nivel* n = nivel()) start(_cierre(n->gen()));
}

eng::Task Relatos::_cierre(int gen) {
    Nivel* n = nivel();
    n->estado = "cine";
    al_salir();
    co_await n->esperar(0.8);
    if (gen != n->gen()) co_return;
    if (Jugador* j = n->jugador.get()) j->bloqueado = true;
    if (HudNivel* h = n->hud()) h->barras_cine(true);
    Snd().parar_musica(0.6);
    co_await n->esperar(0.6);
    if (gen != n->gen()) co_return;

    for (size_t k = 0; k < std::size(TRAZOS); ++k) {
        const Trazo& t = TRAZOS[k];
        FondoNivel* f = n->fondo();
        if (f) f->relampago(true);
        destello(RAYO, 0.1);
        if (f) f->aparicion_loma("jefe_diablo1", t.escala, t.dx, t.visto);
        const double espera = t.espera;
        if (k == 0) {
            Snd().sfx("thunder", 1.0, 1.0);
            n->sacudir(3.0, 0.3);
        }
        if (k + 1 == std::size(TRAZOS)) {
            // The far lightning comes 0.7 s into the last figure, and the wait after the stroke
            // follows it: 0.7 + 0.9 s, the figure's whole 1.6 s before the veil drops.
            if (Efectos* fx = Fx()) fx->vibrar(120);
            co_await n->esperar(TRAS_TERCERO);
            if (gen != n->gen()) co_return;
            if (FondoNivel* f2 = n->fondo()) f2->relampago(false);
            destello(RAYO_LEJANO, 0.12);
        }
        co_await n->esperar(espera);
        if (gen != n->gen()) co_return;
    }

    n->poner_telon(1.0);
    Snd().parar_musica(0.0);
    co_await n->esperar(0.4);
    if (gen != n->gen()) co_return;
    // The prologue needs the story screens as well as the root node; without them the day goes
    // on in its next room, as a death goes on without the game-over screen.
    if (G.main && componentes::existe(comp::RELATO)) {
        G.ir("prologo", {{"tras_arranque", true}});
        co_return;
    }
    n->estado = "jugando";
    if (Jugador* j = n->jugador.get()) j->bloqueado = false;
    if (HudNivel* h = n->hud()) h->barras_cine(false);
    n->pasar_sala();
}

// ------------------------------------------------------------------ the dash lesson

void Relatos::leccion(const std::string& tipo) {
    Nivel* n = nivel();
    if (!n || tipo != "quite" || n->estado != "jefe" || leccion_) return;
    _avisar("¡QUITE! Atraviésalo", 2.0, "quite");
    const int pulso = ++pulso_;
    const int gen = n->gen();
    eng::SceneTree* t = tree();
    if (!t) return;
    // Real time, also while paused: the button stays lit 4 s of the player's time.
    auto timer = t->create_timer(LECCION_LATIDO, true, true, id());
    timer->timeout.connect([this, pulso, gen] {
        const Nivel* nv = nivel();
        if (nv && gen == nv->gen() && pulso == pulso_) _resaltar("quite", false);
    });
    leccion_ = true;
    t->set_time_scale(n->_velocidad_base() * LECCION_LENTA);
    start(_leccion_lenta(gen, ++leccion_n_, G.hp, t->ticks_msec()));
}

eng::Task Relatos::_leccion_lenta(int gen, int cual, int vida, uint64_t desde_ms) {
    Nivel* n = nivel();
    eng::SceneTree* t = tree();
    while (true) {
        co_await t->process_frame_signal;
        if (gen != n->gen()) {
            leccion_ = false;  // the room build has set the time scale back already
            co_return;
        }
        if (!leccion_ || cual != leccion_n_) co_return;  // ended by someone else, or a later lesson runs
        if (static_cast<double>(t->ticks_msec() - desde_ms) >= LECCION_LENTA_MAX * 1000.0) break;
        const Jugador* j = n->jugador.get();
        if (!j) break;
        if (j->modo == Modo::quite || j->modo == Modo::jalon || j->modo == Modo::dano || j->modo == Modo::muerto) break;
        if (G.hp < vida) break;
    }
    terminar_leccion();
}

void Relatos::terminar_leccion() {
    if (!leccion_) return;
    leccion_ = false;
    const Nivel* n = nivel();
    if (eng::SceneTree* t = tree(); t && n) t->set_time_scale(n->_velocidad_base());
}

// ------------------------------------------------------------------ news of an old save

void Relatos::avisar_novedades() {
    const Nivel* n = nivel();
    if (!n || novedades_empezadas_ || !G.novedades) return;
    novedades_empezadas_ = true;
    start(_novedades(n->gen()));
}

eng::Task Relatos::_novedades(int gen) {
    Nivel* n = nivel();
    co_await n->esperar(1.0);
    if (gen != n->gen()) co_return;
    _avisar("Las Espuelas del Capataz: SALTO en el aire", 3.0);
    if (G.superadas >= 3) {
        co_await n->esperar(3.5);
        if (gen != n->gen()) co_return;
        _avisar("La Cobija del Monte: mantén SALTO en el aire", 3.0);
    }
    G.novedades = false;
    G.guardar();
}
