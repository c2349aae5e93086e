/*
 * Runs every story screen as one node whose `modo` picks the branch taken in set-up, in each
 * frame, in drawing and on leaving. Set-up adds a Cine child that shows the pictures behind this
 * node's text; without it the screen ends itself. Touches arrive in `_input` and are kept for the
 * next `_process`, which first reads the skip, then takes due screenshots and then advances the
 * mode's own steps. Every ending sets `_fin`, after which frames and touches do nothing more, so
 * that the screen is left once.
 */
#include "pantallas/relato/relato.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "engine/util/rng.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nucleo/pantallas.h"
#include "pantallas/cine/cine.h"
#include "pantallas/relato/reglas.h"
#include "sonido/snd.h"
#include "ui/ui.h"

namespace {

RegistroComponente registro("pantallas/relato", [] { return std::make_unique<Relato>(); });

// The accepted modes. A new one also needs its branch in `_ready`, `_process`, `_draw` and
// `_terminar`; in the last of these a mode without a branch goes to the title.
constexpr const char* MODOS[] = {"apertura", "prologo", "tarjeta", "verso", "final", "creditos", "gameover"};

bool es_modo(const std::string& m) {
    return std::any_of(std::begin(MODOS), std::end(MODOS), [&](const char* x) { return m == x; });
}

// "Over" a time: summed frame times fall a hair short of exact values.
bool pasado(double t, double x) { return t > x + eng::TIME_EPS; }

}  // namespace

Relato::Relato() : eng::Node2D("relato") {}

Relato::~Relato() = default;

// Null before `_ready` has added the player and when it could not be created, so callers have to
// test it.
Cine* Relato::cine() const { return dynamic_cast<Cine*>(cine_.get()); }

double Relato::_ancho_texto() const {
    const Margenes m = G.seguro();
    // The wider side margin is counted on both sides, which keeps centred text clear of it without
    // shifting the column. A view 640 wide with margins of 20 and 0 leaves 640 - 40 - 36 = 564,
    // then capped at ANCHO_MAX.
    return std::min(G.vw() - 2.0 * std::max(m.izq, m.der) - 36.0, ANCHO_MAX);
}

// ------------------------------------------------------------------ set-up

void Relato::_ready() {
    const eng::Json& m = get_meta("modo");
    // The mode is settled in order: the "modo" meta, then a "modo" inside the data, which
    // overrides it, and the prologue for any unknown name. This must come before the set-up call
    // at the end, which depends on it.
    if (m.is_string()) modo = m.get<std::string>();
    const eng::Json& d = get_meta("datos");
    if (d.is_object()) datos = d;
    if (const eng::Json& dm = eng::jsonu::at(datos, "modo"); dm.is_string()) modo = dm.get<std::string>();
    if (!es_modo(modo)) modo = "prologo";

    _auto = G.debug.auto_;
    // The fixed seed gives the same sparks at every opening. Each spark takes four draws in this
    // order, so adding or moving one changes the whole pattern.
    eng::Rng rng(SEMILLA_CHISPAS);
    for (int i = 0; i < CHISPAS; ++i) {
        Chispa ch;
        ch.x = rng.randf();
        ch.y = rng.randf();
        ch.vel = 8.0 + 14.0 * rng.randf();
        ch.fase = eng::TAU * rng.randf();
        _chispas.push_back(ch);
    }

    std::unique_ptr<eng::Node> c = componentes::crear(COMPONENTE_CINE);
    // Returning here leaves `cine_` empty: `_draw` then paints nothing, and `_process` finds no
    // player and finishes the screen by its usual road.
    if (!c || !dynamic_cast<Cine*>(c.get())) {
        eng::errorf("relato: scripts/pantallas/cine no se puede instanciar; se salta el relato '%s'", modo.c_str());
        return;
    }
    c->set_name(Cine::NOMBRE);
    // The plain pointer is taken while `c` still owns the node, since `c` is empty after the move
    // into add_child. The player's settings are made before it joins the tree, and the `_armar_`
    // functions run after it has.
    auto* reproductor = dynamic_cast<Cine*>(c.get());
    reproductor->show_behind_parent = true;
    ambiente = G.jornada_cfg().ambiente;
    reproductor->ambiente = ambiente;
    cine_ = add_child(std::move(c));

    if (modo == "apertura") _armar_apertura();
    else if (modo == "prologo") _armar_prologo();
    else if (modo == "tarjeta") _armar_tarjeta();
    else if (modo == "verso") _armar_verso();
    else if (modo == "final") _armar_final();
    else if (modo == "creditos") _armar_creditos();
    else if (modo == "gameover") _armar_gameover();
}

// ------------------------------------------------------------------ frame

void Relato::_process(double delta) {
    _t += delta;
    _paso_t += delta;
    if (_fin) return;
    Cine* c = cine();
    if (!c) {
        _terminar();
        return;
    }
    // True means that the skip has already called `_terminar`, so the rest of the frame must not
    // advance the steps.
    if (_leer_saltar(delta)) return;

    bool pulsado = false;
    // The stored tap is taken out on every frame, used or not, so that one made at a moment that
    // ignores it cannot act later. Presses count only after GUARDA, which keeps the press that
    // opened this screen from also advancing it.
    const bool habia_toque = std::exchange(toque_pendiente_, false);
    if (!_auto && pasado(_t, GUARDA)) pulsado = habia_toque || toques_.ok_accion();
    _capturas_del_momento();

    if (modo == "apertura") {
        _paso_apertura(delta, pulsado);
    } else if (modo == "prologo") {
        // The prologue has two stretches: narration while `_cierre` is negative, then its closing.
        // The narration ends when `_narrar` says so or when `_tl` reaches `_t_cierre`, a time that
        // counts only once `_ini` has entries.
        if (_cierre >= 0.0) {
            _paso_cierre(delta, pulsado);
        } else if (_narrar(delta, pulsado) || (!_ini.empty() && eng::time_reached(_tl, _t_cierre))) {
            _terminar();
        }
    } else if (modo == "tarjeta") {
        if (_narrar(delta, pulsado)) _terminar();
    } else if (modo == "verso") {
        // The verse adds up its player's time frame by frame and stops it at 60 s, while the
        // credits and the game over screen hand it their whole time `_t`.
        c->fijar_t(std::min(c->t + delta, 60.0));
        _paso_verso(delta, pulsado);
    } else if (modo == "final") {
        _paso_final(delta, pulsado);
    } else if (modo == "creditos") {
        c->fijar_t(_t);
        _paso_creditos(pulsado);
    } else if (modo == "gameover") {
        c->fijar_t(_t);
        _paso_gameover(delta, pulsado);
    }
}

void Relato::_input(eng::InputEvent& ev) {
    if (!toques_.evento(ev)) return;
    // A touch is marked as handled and taken even during the guard time, in automatic mode or
    // after the end, so it neither reaches another node nor waits here.
    ev.handled = true;
    toques_.tomar();
    if (_fin || _auto || !pasado(_t, GUARDA)) return;
    // Here only the two choice zones answer. A tap elsewhere is dropped instead of being kept as a
    // general press.
    if (modo == "gameover") {
        for (int i = 0; i < 2; ++i) {
            if (zonas_eleccion[i].has_point(toques_.pos)) {
                _sel = i;
                _elegir_gameover(i);
                return;
            }
        }
        return;
    }
    // `zona_saltar` is the zone of the last drawing, empty when no button was shown. The copy is
    // extended downwards for the test alone, leaving the stored zone as it is.
    if (modo != "apertura" && zona_saltar) {
        eng::Rect2 z = *zona_saltar;
        z.size.y += SALTAR_BAJO;
        if (z.has_point(toques_.pos)) {
            _pedir_salto();
            return;
        }
    }
    toque_pendiente_ = true;
}

// ------------------------------------------------------------------ skipping

bool Relato::_leer_saltar(double dt) {
    // Reads "pausa" in two ways at once. A press arms the skip, or confirms it if still armed;
    // holding the same press for MANTENER ends the screen without a second one. Letting go sets
    // the held time back to 0, so short presses do not add up.
    if (_auto || modo == "gameover" || !pasado(_t, GUARDA)) return false;
    const eng::Input& in = eng::Input::get();
    _armado = std::max(0.0, _armado - dt);
    bool termino = false;
    if (in.is_action_just_pressed("pausa")) termino = _pedir_salto();
    if (in.is_action_pressed("pausa")) {
        _mantenido += dt;
        if (eng::time_reached(_mantenido, MANTENER)) {
            _terminar();
            termino = true;
        }
    } else {
        _mantenido = 0.0;
    }
    return termino;
}

// Shared by the button and "pausa": the first request opens a window of ARMADO seconds and only
// sounds, and a second within it ends the screen. Once the window has run down, the next request
// counts as a first one again.
bool Relato::_pedir_salto() {
    if (_armado > 0.0) {
        _terminar();
        return true;
    }
    _armado = ARMADO;
    Snd().sfx("select");
    return false;
}

std::string Relato::_etiqueta_saltar() const { return _armado > 0.0 ? "¿Saltar?" : "Saltar"; }

// ------------------------------------------------------------------ finishing and roads

void Relato::_terminar() {
    // The one way out for a finished or skipped screen; each mode has its own destination. `_fin`
    // is not set here for all of them, because `_salir` does nothing once it is set and the
    // prologue may still have to go on.
    if (_fin) return;
    Snd().callar_voz();
    if (modo == "apertura") {
        G.set_meta("apertura_vista", true);
        _captura("apertura");  // a short opening (an automatic run, a tap) ends before its moment
        _salir("titulo");
    } else if (modo == "prologo") {
        // The prologue needs two calls. The first, made during the narration, opens the closing
        // and leaves `_fin` false so that frames go on; the second really leaves.
        if (_cierre < 0.0) {
            _abrir_cierre();
            return;
        }
        _captura("prologo_cierre");
        _fin = true;
        if (Main* m = G.main.get()) m->marcar_avance("prologo_visto");
        // With "tras_arranque" the first day's state is set by hand and only its card is shown
        // next; otherwise empezar_jornada starts day 1.
        if (relato::es_si(eng::jsonu::at(datos, "tras_arranque"))) {
            G.jornada = 1;
            G.sala = 1;
            G.hp = G.hp_max();
            _flujo("tarjeta");
            G.ir("tarjeta");
        } else {
            _flujo("tarjeta (empezar_jornada 1)");
            G.empezar_jornada(1);
        }
    } else if (modo == "tarjeta") {
        if (Cine* c = cine()) c->volumen_musica(1.0, 0.5);
        _salir("nivel");
    } else if (modo == "verso") {
        _tras_verso();
    } else if (modo == "final") {
        _salir("creditos");
    } else if (modo == "creditos") {
        _fin = true;
        if (Main* m = G.main.get()) m->fin_recorrido();
        else G.ir("titulo");
    } else {
        _salir("titulo");
    }
}

void Relato::_tras_verso() {
    if (_fin) return;
    Snd().callar_voz();
    // The order of the tests is the rule: no day under way goes to the title; then the legend
    // screen, if it is registered, takes every day, the last included; only without it does the
    // last day lead to the ending and any other to the next day.
    if (G.jornada <= 0) {
        _salir("titulo");
    } else if (componentes::existe(COMPONENTE_LEYENDA)) {
        eng::Json d = datos;
        // The data travels on without this screen's own keys. A "modo" left in it would matter,
        // since `_ready` lets the data's mode override the one asked for.
        d.erase("modo");
        d.erase("paso");
        d["jornada"] = G.jornada;
        _salir("leyenda", d);
    } else if (G.jornada >= JORNADA_MAX) {
        _salir("final");
    } else {
        _fin = true;
        G.empezar_jornada(G.jornada + 1);
    }
}

void Relato::_salir(const std::string& pantalla, const eng::Json& d) {
    if (_fin) return;
    // Set before the change of screen, so that a second call made during it returns at once.
    _fin = true;
    _flujo(pantalla, d);
    G.ir(pantalla, d);
}

void Relato::_flujo(const std::string& destino, const eng::Json& d) const {
    if (!_auto) return;
    eng::out(relato::linea_flujo(modo, G.jornada, destino, G.sala, d));
}

// ------------------------------------------------------------------ screenshots

void Relato::_captura(const std::string& nombre) {
    // The moments below stay true on every later frame; the set lets each name through once. The
    // name is recorded even when there is no Main to take the picture.
    if (!capturas.insert(nombre).second) return;
    if (Main* m = G.main.get()) m->capturar(nombre);
}

void Relato::_capturas_del_momento() {
    if (modo == "apertura") {
        if (pasado(_t, 2.0)) _captura("apertura");
    } else if (modo == "prologo") {
        if (pasado(_t, 0.25)) _captura("prologo");
        if (_cierre >= 0.0 && pasado(_cierre, 0.8)) _captura("prologo_cierre");
    } else if (modo == "tarjeta") {
        if (pasado(_t, _auto ? 0.25 : 1.6)) _captura(eng::strf("tarjeta_j%02d", G.jornada));
    } else if (modo == "verso") {
        // Measured from the start of the step, not of the screen, and with the step in the name,
        // so each step gets a picture of its own: day 3, step 1 gives "verso_j03_paso1". Automatic
        // runs use an earlier moment because their lines are much shorter.
        if (pasado(_paso_t, _auto ? 0.3 : 2.6)) _captura(eng::strf("verso_j%02d_paso%d", G.jornada, _paso));
    } else if (modo == "final") {
        if (_paso == 0 && pasado(_t, 0.25)) _captura("final");
        if (_paso == 1 && pasado(_paso_t, 0.6)) _captura("final_copla");
    } else if (modo == "creditos") {
        if (pasado(_paso_t, 0.5)) _captura("creditos");
    } else if (modo == "gameover") {
        if (pasado(_t, 0.4)) _captura("gameover");
    }
}

// ------------------------------------------------------------------ drawing

void Relato::_draw(eng::Canvas& c) {
    if (!cine()) return;
    if (modo == "apertura") _dib_apertura(c);
    else if (modo == "prologo") _dib_prologo(c);
    else if (modo == "tarjeta") _dib_tarjeta(c);
    else if (modo == "verso") _dib_verso(c);
    else if (modo == "final") _dib_final(c);
    else if (modo == "creditos") _dib_creditos(c);
    else if (modo == "gameover") _dib_gameover(c);
    // Drawn last so that the button stays above whatever the mode painted.
    _dib_saltar(c);
}

void Relato::_dib_saltar(eng::Canvas& c) {
    if (modo == "gameover" || modo == "apertura" || _auto || _fin) {
        // Clearing the zone matters as much as not drawing the button: `_input` would otherwise go
        // on accepting taps on a button no longer there.
        zona_saltar.reset();
        return;
    }
    const std::string etiqueta = _etiqueta_saltar();
    const Margenes m = G.seguro();
    // The button fits its label, which grows when armed, and the touch zone is at least 20 px
    // wider. Both share the right and top edges, so the extra width lies to the left.
    const double w = std::max(SALTAR_MIN, Ui::ancho(etiqueta, Ui::TAM) + 20.0);
    const double zw = std::max(SALTAR_ZONA_MIN, w + 20.0);
    const double derecha = std::round(G.vw() - m.der - SALTAR_DENTRO);
    const double arriba = std::round(m.arriba + SALTAR_DENTRO);
    zona_saltar = eng::Rect2(derecha - zw, arriba, zw, SALTAR_ZONA_ALTO);
    const bool armado = _armado > 0.0;
    const eng::Rect2 boton(derecha - w, arriba, w, SALTAR_ALTO);
    Ui::marco(c, boton, armado ? eng::Color(0.16f, 0.1f, 0.06f, 0.95f) : eng::Color(0.065f, 0.04f, 0.08f, 0.7f));
    Ui::texto(c, {static_cast<float>(boton.center().x), static_cast<float>(arriba + 2)}, etiqueta,
              armado ? Ui::ORO_CLARO : Ui::TINTA_TENUE, Ui::TAM, Ui::CENTRO);
    if (_mantenido > 0.05) {
        const double largo = (w - 4.0) * std::min(_mantenido, MANTENER);
        c.rect({static_cast<float>(boton.left() + 2), static_cast<float>(boton.bottom() - 2),
                static_cast<float>(largo), 1.0f},
               Ui::ORO_CLARO);
    }
    mostrado_ = etiqueta;
}

void Relato::_dib_indicador(eng::Canvas& c) {
    const Margenes m = G.seguro();
    // In each 0.8 s the mark sits one pixel lower for the first 0.4 s, which gives a two-step bob.
    const double baja = std::fmod(_t, 0.8) < 0.4 ? 1.0 : 0.0;
    Ui::indicador(c, {static_cast<float>(std::round(G.vw() / 2.0)),
                      static_cast<float>(std::round(G.vh() - m.abajo - 11.0 + baja))});
}
