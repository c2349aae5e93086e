/*
 * Runs the title screen as a state machine held in estado_: menu, day chooser, settings,
 * confirmation and controls. Each update advances _t, places the logo, turns the cursor and the
 * actions into moves, then lays the rows out again into _zonas. A touch is matched against those
 * zones and, settings bars aside, ends in the same _activar() as the accept action. _ir_a()
 * changes the state and picks its first selected row. The paths that leave the screen set
 * _saliendo first, and from then on input does nothing.
 */
#include "pantallas/titulo.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/util/rng.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "sonido/snd.h"

std::string Titulo::_volver_a;

namespace {

RegistroComponente registro("pantallas/titulo", [] { return std::make_unique<Titulo>(); });

constexpr double TONO_MOVER = 1.2;

// The settings levels and flags the rows edit, by their key in the save file.
double* nivel_de(Ajustes& a, const std::string& id) {
    // Points into `a` itself, so a write through it changes the settings; null for an id that is
    // not a level.
    if (id == "musica") return &a.musica;
    if (id == "sfx") return &a.sfx;
    if (id == "opacidad_tactil") return &a.opacidad_tactil;
    return nullptr;
}

bool* flag_de(Ajustes& a, const std::string& id) {
    if (id == "vibrar") return &a.vibrar;
    if (id == "completa") return &a.completa;
    return nullptr;
}

void sonar(double tono = 1.0) { Snd().sfx("select", tono); }

}  // namespace

Titulo::Titulo() : eng::Node2D("titulo") {}

// ------------------------------------------------------------------ start

void Titulo::_ready() {
    _auto = G.debug.auto_;
    ilustracion_ = G.tex("ui/titulo.png");
    Snd().callar_voz();
    Snd().musica(Sonido::TEMA, Sonido::TEMA_RESPALDO);

    // The same sky on every visit.
    eng::Rng rng(SEMILLA_CIELO);
    // Stars and fireflies draw from one generator in this order, so changing ESTRELLAS also moves
    // every firefly.
    for (int i = 0; i < ESTRELLAS; ++i) {
        Estrella e;
        e.x = rng.randf();
        e.y = rng.randf();
        e.fase = rng.randf() * eng::TAU;
        estrellas_.push_back(e);
    }
    for (int i = 0; i < LUCIERNAGAS; ++i) {
        Luciernaga l;
        l.x = rng.randf();
        l.y = 0.52 + 0.42 * rng.randf();
        l.fase = rng.randf() * eng::TAU;
        l.vel = 0.3 + 0.6 * rng.randf();
        luciernagas_.push_back(l);
    }

    for (int i = 0; i < 3; ++i) bandas_[i] = make_child<BandaLogo>(i);
    _armar_menu();
    // Row 1 is "continuar" in the order _armar_menu() builds; moving that row means changing this
    // index.
    _sel = hay_partida() ? 1 : 0;

    // Taken and cleared at once, so a collection is selected again on one visit only. An empty or
    // unknown id matches no row and leaves the choice above.
    const std::string volver = _volver_a;
    _volver_a.clear();
    for (size_t i = 0; i < _opciones.size(); ++i) {
        if (_opciones[i].id == volver && _opciones[i].activa) {
            _sel = static_cast<int>(i);
            _origen = volver;
        }
    }
    _colocar_logo();
}

bool Titulo::hay_partida() const {
    if (const Main* m = G.main.get()) return m->hay_partida();
    return G.superadas > 0;
}

std::string Titulo::_etiqueta_completa() const {
    return std::string("Pantalla completa: ") + (G.ajustes.completa ? "sí" : "no");
}

void Titulo::_armar_menu() {
    const bool movil = G.es_movil();
    _opciones = {
        {"nueva", "Nueva partida", true},
        {"continuar", "Continuar", hay_partida()},
        {"cancionero", "Cancionero", true},
        {"leyendas", "Leyendas", true},
        {"codice", "Códice", true},
        {"mapa", "Mapa del viaje", true},
        {"controles", "Controles", true},
        {"ajustes", movil ? "Ajustes" : "Sonido", true},
    };
    if (!movil) {
        _opciones.push_back({"completa", _etiqueta_completa(), true});
        _opciones.push_back({"salir", "Salir", true});
    }
    _ajustes = {{"musica", "Música", "barra"}, {"sfx", "Efectos", "barra"}};
    if (movil) {
        _ajustes.push_back({"vibrar", "Vibración", "si_no"});
        _ajustes.push_back({"opacidad_tactil", "Botones", "barra"});
    }
}

// The next day counts too: with 3 days won there are 4 to choose from, with none won there is 1,
// and JORNADA_MAX caps the list.
int Titulo::_jornadas() const { return std::clamp(G.superadas + 1, 1, JORNADA_MAX); }

// ------------------------------------------------------------------ frame

void Titulo::_process(double delta) {
    _t += delta;
    _colocar_logo();
    _atender(delta);
    _zonas = _trazado();
}

void Titulo::_atender(double delta) {
    if (_saliendo) return;
    if (_auto) {
        if (_t > ESPERA_AUTO) _nueva();
        return;
    }
    // Read before the start wait too: a direction already held when the screen opens acts
    // only on its repeats.
    const Ui::Direccion d = cursor_.leer(delta);
    const bool ok = toques_.ok_accion();
    const bool atras = eng::Input::get().is_action_just_pressed("pausa");
    if (_t < ESPERA_ENTRADA) return;

    if (estado_ == "controles") {
        if (ok || atras) _ir_a("menu");
        return;
    }
    // Each tap of the frame is a row of its own (a row may be skipped, so they go one by one).
    for (int k = 0; k < std::abs(d.y); ++k) _mover(d.y > 0 ? 1 : -1);
    // Comes after the vertical moves, so the step applies to the row just reached.
    if (estado_ == "ajustes" && d.x != 0) _ajustar(d.x);
    // Going back wins over accepting when both arrive in the same frame.
    if (atras) {
        if (estado_ != "menu") _ir_a("menu");
    } else if (ok) {
        _activar();
    }
}

void Titulo::_input(eng::InputEvent& ev) {
    if (!toques_.evento(ev)) return;
    ev.handled = true;  // a counted press is taken even when it then does nothing
    toques_.tomar();
    if (_saliendo || _auto || _t < ESPERA_ENTRADA) return;
    if (estado_ == "controles") {
        _ir_a("menu");
        return;
    }
    // These are the rows laid out by the last update.
    for (const Zona& z : _zonas) {
        if (z.rect.has_point(toques_.pos)) {
            _tocar(z, toques_.pos);
            return;
        }
    }
}

// ------------------------------------------------------------------ rows and states

int Titulo::_filas() const {
    if (estado_ == "menu") return static_cast<int>(_opciones.size());
    // The extra row, here and in the settings, is "Volver", whose index is the number of real
    // rows.
    if (estado_ == "continuar") return _jornadas() + 1;
    if (estado_ == "ajustes") return static_cast<int>(_ajustes.size()) + 1;
    if (estado_ == "confirmar") return 2;
    return 1;
}

bool Titulo::_fila_activa(int i) const {
    if (estado_ != "menu") return true;
    return i >= 0 && i < static_cast<int>(_opciones.size()) && _opciones[i].activa;
}

void Titulo::_mover(int d) {
    const int n = _filas();
    if (n <= 0) return;
    for (int k = 0; k < n; ++k) {
        // The added n keeps the index positive when moving up: from row 0 of 10, (-1 % 10 + 10) %
        // 10 gives 9. Inactive rows are stepped over, so with no saved game down from row 0 lands
        // on row 2. After n steps the search is back where it began, so it ends even when no other
        // row is active.
        _sel = ((_sel + d) % n + n) % n;
        if (_fila_activa(_sel)) break;
    }
    sonar(TONO_MOVER);
}

void Titulo::_ir_a(const std::string& estado) {
    // The one save of the settings: changes made on the rows stay in memory until this state is
    // left.
    if (estado_ == "ajustes" && estado != "ajustes") G.guardar();
    estado_ = estado;
    sonar();
    if (estado == "menu") {
        // Built anew so that "Continuar" and the full screen label match the present data; the row
        // is then found by id, or row 0 when _origen matches none.
        _armar_menu();
        _sel = 0;
        for (size_t i = 0; i < _opciones.size(); ++i)
            if (_opciones[i].id == _origen) _sel = static_cast<int>(i);
    } else if (estado == "continuar") {
        // Opens on the furthest day: with 3 won, index 3 is day 4.
        _sel = _jornadas() - 1;
    } else if (estado == "confirmar") {
        // Opens on "No, volver", so a repeated accept does not erase the progress.
        _sel = 1;
    } else {
        _sel = 0;
    }
}

void Titulo::_activar() {
    if (estado_ == "menu") {
        _elegir_menu(_sel);
    } else if (estado_ == "continuar") {
        if (_sel >= _jornadas()) _ir_a("menu");
        else _continuar(_sel + 1);
    } else if (estado_ == "ajustes") {
        if (_sel >= static_cast<int>(_ajustes.size())) {
            _ir_a("menu");
            return;
        }
        const FilaAjuste& f = _ajustes[_sel];
        // Accept does nothing on a level row; those change sideways or by a tap on the bar.
        if (f.tipo != "si_no") return;
        if (bool* v = flag_de(G.ajustes, f.id)) *v = !*v;
        sonar();
    } else if (estado_ == "confirmar") {
        if (_sel == 0) _nueva();
        else _ir_a("menu");
    }
}

void Titulo::_elegir_menu(int i) {
    if (i < 0 || i >= static_cast<int>(_opciones.size()) || !_opciones[i].activa) return;
    const std::string id = _opciones[i].id;
    _origen = id;
    if (id == "nueva") {
        if (G.superadas > 0) _ir_a("confirmar");
        else _nueva();
    } else if (id == "continuar") {
        // With no day won there is nothing to choose, so day 1 starts directly.
        if (G.superadas > 0) _ir_a("continuar");
        else _continuar(1);
    } else if (id == "controles" || id == "ajustes") {
        _ir_a(id);
    } else if (id == "cancionero" || id == "leyendas" || id == "codice" || id == "mapa") {
        _saliendo = true;
        _volver_a = id;
        sonar();
        G.ir(id);
    } else if (id == "completa") {
        const bool nueva = !G.ajustes.completa;
        if (Main* m = G.main.get()) m->pantalla_completa(nueva);
        else G.ajustes.completa = nueva;
        // The label is read back from the setting after the change, not from `nueva`.
        _opciones[i].txt = _etiqueta_completa();
        sonar();
    } else if (id == "salir") {
        _saliendo = true;
        if (eng::SceneTree* t = tree()) t->quit(0);
    }
}

void Titulo::_tocar(const Zona& z, eng::Vec2 p) {
    if (!_fila_activa(z.i)) return;
    _sel = z.i;
    if (estado_ == "ajustes" && z.barra && z.i < static_cast<int>(_ajustes.size())) {
        // Left of the bar lowers the level a step and right of it raises it. On the bar the tap
        // fills up to the touched cell: 30 pixels in, ceil(30 / 12) = 3 gives 0.3, and the very
        // left edge gives 0.
        const eng::Rect2& b = *z.barra;
        if (p.x < b.left()) _ajustar(-1);
        else if (p.x > b.right()) _ajustar(1);
        else _fijar_ajuste(_ajustes[z.i].id, std::ceil((p.x - b.left()) / PASO_CELDA) / 10.0);
        return;
    }
    _activar();
}

// ------------------------------------------------------------------ leaving

void Titulo::_nueva() {
    if (_saliendo) return;
    _saliendo = true;
    sonar();
    // The game is reset before the root node is told and before the level opens, so the level
    // starts from the new state.
    G.nueva_partida();
    if (Main* m = G.main.get()) m->avance_nuevo();
    G.ir("nivel", {{"arranque", true}});
}

void Titulo::_continuar(int n) {
    if (_saliendo) return;
    _saliendo = true;
    sonar();
    if (Main* m = G.main.get()) m->continuar_jornada(n);
    else G.empezar_jornada(n);
}

// ------------------------------------------------------------------ settings

void Titulo::_ajustar(int d) {
    if (_sel < 0 || _sel >= static_cast<int>(_ajustes.size())) return;
    const FilaAjuste& f = _ajustes[_sel];
    if (f.tipo != "barra") return;
    const double* v = nivel_de(G.ajustes, f.id);
    if (!v) return;
    // `d` may be more than one step when several taps fall in a frame: 2 moves the level by 0.2.
    _fijar_ajuste(f.id, *v + 0.1 * d);
}

void Titulo::_fijar_ajuste(const std::string& id, double v) {
    double* destino = nivel_de(G.ajustes, id);
    if (!destino) return;
    // Touch buttons never fade below 0.2, so they stay visible. Rounding to tenths keeps repeated
    // steps from piling up floating-point error.
    const double minimo = id == "opacidad_tactil" ? 0.2 : 0.0;
    *destino = std::clamp(std::round(v * 10.0) / 10.0, minimo, 1.0);
    // Heard at once; written only when the player leaves the settings.
    Snd().aplicar_ajustes();
    sonar();
}
