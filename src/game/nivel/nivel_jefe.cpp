// The level's side of the boss fight: the entry, dialogues with close-ups on the speaker, the
// watch over the boss, the final blow, slow motion, the victory, the end of the day, mercy for
// a player who keeps dying, and the glimpses of the boss in earlier rooms.
#include <algorithm>
#include <cctype>
#include <cmath>

#include "engine/core/scene_tree.h"
#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "fx/fx.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nivel/nivel.h"
#include "nucleo/pantallas.h"
#include "sonido/snd.h"

namespace {

// Tint the boss wears during the long entry, until the thunder sets it back to white.
constexpr eng::Color SILUETA{0.05f, 0.03f, 0.08f};
constexpr eng::Color CHISPA_MERCED{1.0f, 0.9f, 0.55f};
constexpr float PASEO = 72;  // px the hero walks in by himself
// Time limit for that walk, so a hero who never reaches his mark can't hold up the entry.
constexpr double PASEO_MAX = 2.5;

// The close-up on the boss's defeat keeps the boss and what its gesture draws in view.
constexpr double ZOOM_CIERRE = 2;
constexpr double PASO_ZOOM = 0.25;   // a frame too big for the view takes the zoom down by quarters
constexpr double RITMO_ZOOM = 2.5;   // zoom a second while following
constexpr double RITMO_PUNTO = 8;    // the point closes on the frame's (1 / s, exponential)
constexpr float BAJA_CIERRE = 18;    // the view's middle this far below the frame's
constexpr float MARGEN_CIERRE = 6;   // world px kept free round the frame
constexpr float BARRA_CINE = 30;     // screen px of each letterbox bar

// Matches the start of the name in any letter case, so a speaker label with something after the
// name still counts as the hero. The cast matters: tolower is undefined for negative values, which
// bytes of accented letters can be.
bool es_heroe(const std::string& quien) {
    std::string s;
    for (char ch : quien) s += static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
    return s.rfind("evaristeo", 0) == 0;
}

}  // namespace

// The music drops to 0.8 at a quarter of life or less. Multiplying avoids integer division: 2 of 8
// qualifies (8 <= 8), 3 of 8 doesn't. A dead or absent hero gets full volume.
double Nivel::_atenuacion_normal() const {
    const Jugador* j = jugador.get();
    return (j && !j->muerto && G.hp * 4 <= G.hp_max()) ? 0.8 : 1.0;
}

// Returns the level's own song only if it is known as a song and its music exists; an empty result
// sends _musica_jefe to the common boss tracks.
std::string Nivel::_cancion_jefe() const {
    const std::string m(cfg.musica);
    return (!m.empty() && Snd().es_cancion(m) && Snd().existe_musica(m)) ? m : std::string();
}

void Nivel::_musica_jefe(bool desde_cero) {
    const std::string cancion = _cancion_jefe();
    if (!cancion.empty()) Snd().musica(cancion, "", desde_cero);
    else Snd().musica(G.jornada >= 10 ? "final_boss" : "boss", "", desde_cero);
}

// ------------------------------------------------------------------ entry

eng::Task Nivel::_entrada_jefe() {
    // The generation is copied at the start and compared after each wait. If it has changed, this
    // entry belongs to a scene that is over and must stop before touching the camera, hero or
    // state.
    const int g = _gen;
    auto vigente = [this, g] { return g == _gen; };
    estado = "cine";
    if (Jugador* j = jugador.get()) j->bloqueado = true;
    if (HudNivel* h = hud()) h->barras_cine(true);
    Snd().parar_musica(0.8);
    // The mark holds a day number, so the long entry is skipped only when it was already seen
    // today, as on a retry after dying.
    const eng::Json& visto = G.get_meta("nivel_dialogo_jefe");
    const bool dialogo_visto = visto.is_number() && visto.get<int>() == G.jornada;
    // A handle, because the boss may disappear during the waits below; it is tested again before
    // its node is used.
    eng::Handle<eng::Node2D> jh = jefe_nodo;

    if (Jugador* j = jugador.get()) {
        // The hero walks towards the boss, or to the right if there is none.
        const bool izquierda = jh && jh->position.x < j->position.x;
        j->caminar_solo(j->position.x + (izquierda ? -PASEO : PASEO));
        double t = 0;
        while (t < PASEO_MAX) {
            co_await tic;
            if (!vigente()) co_return;
            t += _dt;
            const Jugador* jj = jugador.get();
            if (!jj || !jj->caminando_solo()) break;
        }
    }

    // First meeting of the day: the boss appears as a dark shape, thunder reveals it, it roars,
    // its name card shows and the dialogue follows. Otherwise a thunderclap and a roar are enough.
    if (!dialogo_visto && jefe()) {
        const eng::Color amb = _ambiente->color;
        _fundir_ambiente(eng::Color(amb.r * 0.75f, amb.g * 0.75f, amb.b * 0.75f, amb.a), 0.6, false);
        jh->modulate = SILUETA;
        co_await esperar(0.5);
        if (!vigente()) co_return;
        if (JefeNivel* b = jefe()) cine(true, b->centro() - eng::Vec2{0, 24});
        co_await esperar(0.8);
        if (!vigente() || !jh) co_return;
        Snd().sfx("thunder", 1.0, 1.0);
        if (Efectos* fx = Fx()) fx->destello(eng::Color(1, 1, 1, 0.6f), 0.1);
        sacudir(3.0, 0.25);
        jh->modulate = eng::WHITE;
        _amb.activo = false;
        _ambiente->color = amb;
        co_await esperar(0.3);
        if (!vigente() || !jh) co_return;
        if (JefeNivel* b = jefe()) {
            b->rugir();
            b->cuadro(5);
        }
        co_await esperar(0.5);
        if (!vigente() || !jh) co_return;
        if (JefeNivel* b = jefe()) b->cuadro(0);
        if (HudNivel* h = hud()) {
            std::string nombre = jefe() ? jefe()->nombre() : std::string();
            const eng::Json txt = G.jornada_txt();
            if (nombre.empty()) nombre = eng::jsonu::str(txt, "jefe");
            h->tarjeta_jefe(nombre, eng::jsonu::str(txt, "epigrafe"));
            // The HUD is fetched anew each frame, so the wait ends when the card closes and also
            // if the HUD goes away.
            while (true) {
                HudNivel* hh = hud();
                if (!hh || !hh->tarjeta_abierta()) break;
                co_await tic;
                if (!vigente() || !jh) co_return;
            }
        }
        const std::string cancion = _cancion_jefe();
        _musica_jefe(false);
        // Tension is raised only over the common tracks; a level with its own song gets none.
        Snd().tension(true, cancion.empty() ? 0.4 : 0.0);
        // Lets enfocar_hablante move the camera; outside dialogues staged like this one it does
        // nothing.
        _dlg_plano = true;
        co_await _dialogo(eng::jsonu::at(G.jornada_txt(), "dialogo_jefe"));
        if (!vigente()) co_return;
        _dlg_plano = false;
        _zoom = 1;
        // Written only after the dialogue has ended, so an entry cut short plays in full next
        // time.
        G.set_meta("nivel_dialogo_jefe", G.jornada);
        cine(false);
        co_await esperar(0.6);
        if (!vigente()) co_return;
    } else {
        if (JefeNivel* b = jefe()) {
            Snd().sfx("thunder", 1.0, 0.8);
            if (Efectos* fx = Fx()) fx->destello(eng::Color(1, 1, 1, 0.5f), 0.1);
            b->rugir();
        }
        co_await esperar(0.6);
        if (!vigente()) co_return;
    }

    if (HudNivel* h = hud()) h->barras_cine(false);
    if (Jugador* j = jugador.get()) j->bloqueado = false;
    estado = "jefe";
    _t_jefe = 0;

    if (!jefe()) {
        eng::out("arena sin jefe (" + std::string(cfg.jefe) + "): se da por vencido");
        // Setting the state first makes _golpe_final return at once: with no boss to strike down,
        // the flash and slow motion are skipped while the victory sequence still runs.
        estado = "victoria";
        jefe_vencido();
        co_return;  // the day is won; no fight music under the victory
    }
    // The fight restarts the track from the beginning, while the entry had asked for it without a
    // restart.
    _musica_jefe(true);
    Snd().atenuar(_atenuacion_normal(), 0.0);
    Snd().tension(false);
    _merced_inicio();
    Snd().sfx("boss_roar", 1.1, 0.6);
    // The boss starts last, once the state is "jefe" and _merced_inicio has told it about earlier
    // deaths.
    if (JefeNivel* b = jefe()) b->empezar();
}

// ------------------------------------------------------------------ dialogues

eng::Task Nivel::_dialogo(eng::Json lineas) {
    // With no lines or no way to show them it finishes at once, so callers go straight on. The
    // lines are taken by value because a coroutine keeps its own copy across waits, while a
    // reference could dangle.
    HudNivel* h = hud();
    if (!lineas.is_array() || lineas.empty() || !h || !h->tiene_dialogos()) co_return;
    const int g = _gen;
    _dialogo_abierto = true;
    Snd().atenuar(0.5);
    eng::Handle<Nivel> yo(this);
    // The callback holds a handle rather than this, so closing the box after the level is gone
    // does nothing.
    h->dialogo(lineas, [yo] {
        if (Nivel* n = yo.get()) n->_cerrar_dialogo();
    });
    double t = 0;
    while (_dialogo_abierto) {
        co_await tic;
        if (g != _gen) co_return;
        t += _dt;
        // Only automatic runs give up on a dialogue; a player may leave it open as long as he
        // likes.
        if (G.debug.auto_ && eng::time_reached(t, DIALOGO_TOPE) && _dialogo_abierto) {
            eng::out("AUTO_AVISO: un dialogo no termino en 90 s");
            break;
        }
    }
    _dialogo_abierto = false;
    Snd().atenuar(_atenuacion_normal());
}

void Nivel::_cerrar_dialogo() {
    _dialogo_abierto = false;
    // In victory the zoom is left alone, since it frames the fallen boss and a reset would break
    // the close-up.
    if (estado != "victoria") _zoom = 1;
}

void Nivel::enfocar_hablante(const std::string& quien) {
    // Called with the speaker's name. An empty name leaves the camera where it was.
    if (!_dlg_plano || quien.empty()) return;
    eng::Vec2 punto;
    if (es_heroe(quien)) {
        const Jugador* j = jugador.get();
        if (!j) return;
        // Stops the close-up on the fallen boss, so the camera can go to the hero when he answers.
        _cierre = false;
        punto = j->position - eng::Vec2{0, 28};
    } else {
        JefeNivel* b = jefe();
        if (!b) return;
        if (estado == "victoria") {
            // The fallen boss speaks over what its gesture left: the whole of it stays in view.
            _cierre = true;
            _seguir_cierre(0, true);
            return;
        }
        punto = b->centro();
        // A living boss holds a gesture while it speaks; _gesto_hablante takes it back shortly
        // after.
        if (b->vivo()) {
            b->cuadro(5);
            start(_gesto_hablante());
        }
    }
    cine(true, punto + eng::Vec2{0, 18});
    _zoom = 2;
}

eng::Task Nivel::_gesto_hablante() {
    const int g = _gen;
    co_await esperar(0.35);
    // If the fight has begun meanwhile, the boss's frames belong to its own moves and must not be
    // reset from here.
    if (g != _gen || estado == "jefe") co_return;
    if (JefeNivel* b = jefe()) b->cuadro(0);
}

// ------------------------------------------------------------------ the fight's end

void Nivel::_vigilar_jefe() {
    // Catches the boss's death from the level's side, whether or not jefe_vencido has been called
    // yet.
    const JefeNivel* b = jefe();
    if (b && !b->vivo()) _golpe_final();
}

void Nivel::_golpe_final() {
    // Both _vigilar_jefe and jefe_vencido lead here; the state check lets the final blow play
    // once, for whichever comes first.
    if (estado == "victoria") return;
    estado = "victoria";
    parar_golpe(0.12);
    Snd().parar_musica(0.0);
    if (Efectos* fx = Fx()) {
        fx->destello(eng::WHITE, 0.25);
        fx->vibrar(80);
    }
    sacudir(6.0, 0.6);
    start(camara_lenta(0.2, 1.1));
    start(_golpe_final_cerca(_gen));
}

eng::Task Nivel::_golpe_final_cerca(int g) {
    // The close-up waits a moment so the flash and the shake are seen first, then jumps straight
    // to its framing.
    co_await esperar_ms(300);
    if (g != _gen) co_return;
    if (Efectos* fx = Fx()) fx->vibrar(220);
    if (jefe()) {
        _cierre = true;
        _seguir_cierre(0, true);
    }
}

double Nivel::zoom_para(eng::Rect2 r) {
    const double vw = G.vw(), vh = G.vh();
    double z = ZOOM_CIERRE;
    for (; z > 1; z -= PASO_ZOOM) {
        const bool ancho = r.size.x + 2 * MARGEN_CIERRE <= vw / z;
        // Only the upper half is measured: the view's middle sits below the frame's, so the top
        // edge is the tight one. The letterbox bar is in screen pixels, so it is taken off before
        // dividing by the zoom.
        const bool alto = r.size.y / 2 + BAJA_CIERRE + MARGEN_CIERRE <= (vh / 2 - BARRA_CINE) / z;
        if (ancho && alto) break;
    }
    return std::max(1.0, z);
}

void Nivel::_seguir_cierre(double dt, bool de_golpe) {
    const JefeNivel* b = jefe();
    if (!b) return;
    const eng::Rect2 r = b->encuadre();
    const eng::Vec2 meta = r.center() + eng::Vec2{0, BAJA_CIERRE};
    const double z = zoom_para(r);
    // Jumps when told to, or when no cinematic view was active, as there is nothing to glide from.
    if (de_golpe || !_cine_on) {
        _cine_punto = meta;
        _zoom = z;
    } else {
        // The exponential step gives the same glide at any frame rate: 0.1 s closes about 55% of
        // the gap, in one frame or in several. The zoom moves at a steady pace instead, taking 0.4
        // s from 2 to 1.
        _cine_punto += (meta - _cine_punto) * static_cast<float>(1.0 - std::exp(-RITMO_PUNTO * dt));
        _zoom = eng::move_toward(_zoom, z, RITMO_ZOOM * dt);
    }
    _cine_on = true;
}

// Runs once, and not for a hero who is already dying. It calls _golpe_final itself in case the
// boss reports its defeat before _vigilar_jefe notices.
void Nivel::jefe_vencido() {
    if (_victoria_en_curso || estado == "muerte") return;
    _victoria_en_curso = true;
    // The day's deaths against the boss are forgotten once it falls.
    G.remove_meta("nivel_merced");
    if (PiezaRelatos* r = relatos()) r->terminar_leccion();
    _golpe_final();
    start(_victoria());
}

// Locks the hero, restores normal speed, lets the boss speak its last lines and fades out before
// closing the day. The generation is checked after each wait, so leaving early never ends the day
// twice.
eng::Task Nivel::_victoria() {
    const int g = _gen;
    if (Jugador* j = jugador.get()) j->bloqueado = true;
    if (HudNivel* h = hud()) h->jefe_ocultar();
    co_await esperar(0.5);
    if (g != _gen) co_return;
    tree()->set_time_scale(_velocidad_base());
    if (Jugador* j = jugador.get()) j->celebrar();
    if (HudNivel* h = hud()) h->barras_cine(true);
    _dlg_plano = true;
    co_await _dialogo(eng::jsonu::at(G.jornada_txt(), "derrota_jefe"));
    if (g != _gen) co_return;
    _dlg_plano = false;
    co_await esperar(0.6);
    if (g != _gen) co_return;
    co_await fundir(1.0, 0.5);
    if (g != _gen) co_return;
    terminar_jornada();
}

void Nivel::terminar_jornada() {
    estado = "transicion";
    _zoom = 1;
    _cierre = false;
    tree()->set_time_scale(_velocidad_base());
    // These marks belong to the day just finished; left in place, they would carry its checkpoint
    // and progress into the next.
    for (const char* k : {"nivel_punto_control", "nivel_dialogo_jefe", "emboscadas_hechas", "relatos_oidos"})
        G.remove_meta(k);
    if (G.debug.auto_) {
        const eng::Json& n = G.get_meta("nivel_auto_jornadas");
        G.set_meta("nivel_auto_jornadas", (n.is_number() ? n.get<int>() : 0) + 1);
    }
    eng::out(eng::strf("jornada %d superada", G.jornada));
    // With the story screens available, G takes over from here and the rest of the method is
    // skipped.
    if (G.main && componentes::existe(comp::RELATO)) {
        G.jornada_superada();
        return;
    }
    // Without the story screens the won day is saved here, as the verse's road would.
    G.superadas = std::max(G.superadas, G.jornada);
    G.hp = G.hp_max();
    // Saved before the day number advances, so this save records the day as won with full life but
    // still holds the old number.
    G.guardar();
    if (G.jornada >= JORNADA_MAX) {
        if (G.debug.auto_) {
            eng::out("RECORRIDO_OK");
            tree()->quit(0);
        } else {
            G.ir("titulo");
        }
        return;
    }
    G.jornada += 1;
    G.sala = 0;
    // Without a main node, only the day and room numbers change.
    if (G.main) G.ir("nivel");
}

// ------------------------------------------------------------------ mercy

int Nivel::muertes_contra_jefe() const {
    // The count is stored with its day, so one left from another day reads as zero; so does a
    // missing or malformed mark.
    const eng::Json& m = G.get_meta("nivel_merced");
    if (!m.is_object() || eng::jsonu::integer(m, "jornada", -1) != G.jornada) return 0;
    return static_cast<int>(eng::jsonu::integer(m, "muertes", 0));
}

void Nivel::_arepa_merced(eng::Vec2 pos) {
    crear_objeto("recogible", pos, {{"que", "arepa"}, {"dura", 0.0}, {"merced", true}});
    if (Efectos* fx = Fx()) fx->chispas(pos - eng::Vec2{0, 8}, CHISPA_MERCED, 6, 70);
    Snd().sfx("pickup", 0.8, 0.4);
}

void Nivel::_merced_inicio() {
    JefeNivel* b = jefe();
    const Jugador* j = jugador.get();
    const Mapa* m = _mapa.get();
    if (!b || !j || !m) return;
    const int muertes = muertes_contra_jefe();
    // Enough deaths place an arepa by the hero before the fight starts.
    if (muertes >= MERCED_MUERTES) {
        eng::Rect2 arena = b->arena;
        // A boss without an arena of its own gets the whole width of the map, down to the floor.
        if (!arena.has_area()) arena = {0, 0, float(m->ancho_px()), _suelo_arena};
        const float bx = jefe_nodo->position.x;
        const int lado = bx >= j->position.x ? -1 : 1;  // away from the boss; left when right above
        float x = j->position.x + 64.0f * lado;
        // If that side is too close to a wall, the other is tried. With an arena from 0 to 400,
        // the hero at 60 and the boss to his right, x is -4, so it becomes 124.
        if (x < arena.left() + 24 || x > arena.right() - 24) x = j->position.x - 64.0f * lado;
        // The inner max keeps the upper limit from falling below the lower one in an arena under
        // 48 px wide, which std::clamp doesn't allow.
        x = std::clamp(x, arena.left() + 24, std::max(arena.left() + 24, arena.right() - 24));
        _arepa_merced({x, _suelo_arena});
    }
    // The boss hears the count even when it is too low for an arepa.
    b->merced(muertes);
}

void Nivel::_merced_fase2() {
    JefeNivel* b = jefe();
    const Mapa* m = _mapa.get();
    // The flag is set only once the arepa drops, so repeated calls keep waiting for the second
    // phase and then act a single time.
    if (_merced2_hecha || !b || !m || b->fase() < 2 || muertes_contra_jefe() < MERCED_FASE2) return;
    _merced2_hecha = true;
    const eng::Rect2 arena = b->arena.has_area() ? b->arena : eng::Rect2{0, 0, float(m->ancho_px()), _suelo_arena};
    _arepa_merced({arena.center().x, _suelo_arena});
}

// ------------------------------------------------------------------ the dash lesson

void Nivel::leccion(const std::string& tipo) {
    if (PiezaRelatos* r = relatos()) r->leccion(tipo);
}

// ------------------------------------------------------------------ glimpses

void Nivel::_revisar_aparicion() {
    // Meant to be called repeatedly: the waits below return without setting the flag, so the
    // glimpse is tried again until the room has lasted long enough.
    if (_aparicion_hecha || cfg.jefe.empty()) return;
    FondoNivel* f = fondo();
    if (!f || !f->tiene_aparicion()) return;
    const int d = G.jornada;
    if (d == 1 && _sala.nombre == "esteros") {
        if (_t_sala < 6.0) return;
        _aparicion_hecha = true;
        f->aparicion("jefe_jinete", 0, 2.0, 1);
        start(_cascos(_gen));
    } else if (d == 9 && _sala.nombre == "zanjones") {
        if (_t_sala < 3.0) return;
        _aparicion_hecha = true;
        f->aparicion("jefe_silbon", 0, 2.0, 0);
        // On other days the glimpse comes in the room just before the boss's. Day 6 has none, and
        // days 1 and 9 use their own rooms above.
        Snd().sfx("whistle", 1.0, 1.0);
    } else if (d != 1 && d != 6 && d != 9 && G.sala == indice_jefe() - 1) {
        if (_t_sala < 3.0) return;
        _aparicion_hecha = true;
        const std::string j(cfg.jefe);
        // "diablo" is the exception to the naming rule, as its picture carries a 1 at the end.
        f->aparicion(j == "diablo" ? "jefe_diablo1" : "jefe_" + j, 0, 1.5, 0);
        Snd().sfx("boss_roar", 0.6, 0.2);
    }
}

// The first of six steps sounds at once and the last 1.5 s later; leaving the scene silences the
// rest.
eng::Task Nivel::_cascos(int g) {
    for (int i = 0; i < 6; ++i) {
        if (i > 0) co_await esperar(0.3);
        if (g != _gen) co_return;
        Snd().sfx("land", 0.6, 0.25);
    }
}
