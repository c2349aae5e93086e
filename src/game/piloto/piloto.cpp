/*
 * Drives a game run through simulated input until a target milestone is reached. Start-up parses
 * the arguments and subscribes to screen changes; that handler logs milestones and ends the run
 * when one matches `hasta`. In a room, the physics pass gathers wished actions in a Deseo, adjusts
 * them in a fixed order, and _aplicar turns the difference from the last step into presses and
 * releases. Elsewhere the frame pass advances the reading clocks and lets the screen rules tap.
 * Both passes share `terminado`, which stops their decisions, while releases still pending are
 * carried out first.
 */
#include "piloto/piloto.h"

#include <algorithm>
#include <cstdlib>

#include "engine/app/app.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"
#include "nivel/nivel.h"
#include "nucleo/g.h"
#include "nucleo/main.h"
#include "nucleo/pantallas.h"
#include "piloto/lectura.h"
#include "sonido/snd.h"

namespace {

RegistroComponente registro(COMPONENTE_PILOTO, [] { return std::make_unique<Piloto>(); });

constexpr std::string_view HASTA = "--piloto_hasta=";

}  // namespace

namespace piloto {

// ------------------------------------------------------------------ wanted actions

void Deseo::poner(std::string_view a) {
    // Adding an action twice keeps its first place, so the list holds no duplicates and its order
    // stays that of the first wish.
    if (!tiene(a)) lista_.emplace_back(a);
}

void Deseo::quitar(std::string_view a) { std::erase(lista_, a); }

bool Deseo::tiene(std::string_view a) const { return std::find(lista_.begin(), lista_.end(), a) != lista_.end(); }

// ------------------------------------------------------------------ switches and targets

std::string leer_hasta(const std::vector<std::string>& argumentos) {
    std::string hasta;
    for (const std::string& a : argumentos) {
        if (!eng::utf8::starts_with(a, HASTA)) continue;
        std::string_view resto = std::string_view(a).substr(HASTA.size());
        // With "--piloto_hasta=sala:3=x" the rest is "sala:3=x" and the cut leaves "sala:3".
        // Without a second "=" find gives npos, and substr then keeps the whole rest.
        hasta = eng::utf8::trim(resto.substr(0, resto.find('=')));
    }
    return hasta;
}

bool tiene_bandera(const std::vector<std::string>& argumentos, std::string_view bandera) {
    return std::find(argumentos.begin(), argumentos.end(), bandera) != argumentos.end();
}

// "sala:3" matches index 3 and also a room whose name is "3"; "sala:03" does not match index 3,
// because the comparison is between texts, not numbers.
bool meta_sala(std::string_view hasta, std::string_view nombre, int indice) {
    if (!eng::utf8::starts_with(hasta, "sala:")) return false;
    const std::string_view sala = hasta.substr(5);
    return sala == nombre || sala == std::to_string(indice);
}

bool meta_jornada(std::string_view hasta, int jornada) {
    return eng::utf8::starts_with(hasta, "jornada:") && hasta.substr(8) == std::to_string(jornada);
}

}  // namespace piloto

using piloto::Deseo;

Piloto::Piloto() : eng::Node("piloto"), salida([](const std::string& l) { eng::out(l); }) {}

Piloto::~Piloto() = default;

// ------------------------------------------------------------------ start-up

void Piloto::_enter_tree() {
    set_process_mode(eng::ProcessMode::Always);
    set_process_priority(PRIORIDAD);
    set_physics_priority(PRIORIDAD);
}

void Piloto::_ready() {
    _leer_argumentos(_argumentos());
    // The flag keeps a second _ready from connecting again, which would handle each screen change
    // twice.
    if (Main* m = G.main.get(); m && !_conectado) {
        m->pantalla_lista.connect([this](const std::string& n) { _al_cambiar_pantalla(n); }, id());
        _conectado = true;
    }
    // An empty target is printed as "creditos" but stays empty, and the two end differently:
    // "creditos" ends on reaching that screen, an empty one on the return to the title after it.
    salida("PILOTO arranca hasta=" + (hasta.empty() ? std::string("creditos") : hasta));
}

std::vector<std::string> Piloto::_argumentos() const {
    if (const Main* m = G.main.get()) return m->argumentos();
    if (const eng::App* app = eng::App::get()) return app->args().program;
    return {};
}

void Piloto::_leer_argumentos(const std::vector<std::string>& args) {
    hasta = piloto::leer_hasta(args);
    _traza = piloto::tiene_bandera(args, "--piloto_traza");
    _sin_jalon_jefe = piloto::tiene_bandera(args, "--piloto_sin_jalon_jefe");
    _morir = piloto::tiene_bandera(args, "--piloto_morir");
    // Under the engine's fixed frame rate a voice line delays no reading.
    const eng::App* app = eng::App::get();
    _reloj_forzado = app && app->args().fixed_fps > 0;
    // Only the variable's presence counts; its value is not looked at.
    _traza_sala = std::getenv("EVARISTEO_TRAZA_PILOTO") != nullptr;
}

// ------------------------------------------------------------------ lines

void Piloto::_hito(const std::string& texto) { salida("PILOTO " + texto + eng::strf(" t=%.1f", t)); }

std::string Piloto::linea_armas() const {
    // Looks up with find because operator[] would insert a key and cannot be used in a const
    // method; a weapon without an entry prints 0.
    auto u = [this](const char* k) {
        auto it = usos.find(k);
        return it == usos.end() ? 0 : it->second;
    };
    auto a = [this](const char* k) {
        auto it = aciertos.find(k);
        return it == aciertos.end() ? 0 : it->second;
    };
    // Pairs read hits/uses: machete=3/10 is 3 credited hits in 10 uses.
    return eng::strf(
        "PILOTO armas machete=%d/%d latigo=%d/%d china=%d/%d bendita=%d quite=%d salto=%d copla=%d combos=%d "
        "jalon=%d doble=%d brinco=%d",
        a("machete"), u("machete"), a("latigo"), u("latigo"), a("china"), u("china"), u("bendita"), u("quite"),
        u("salto"), u("copla"), combos, u("jalon"), u("doble"), u("brinco"));
}

std::string Piloto::linea_resumen() const {
    return eng::strf("PILOTO resumen muertes=%d heridas=%d curas=%d", muertes, heridas, curas);
}

// ------------------------------------------------------------------ targets and the end

bool Piloto::_terminar_si(bool meta) {
    // Passes the condition back so that a caller can return at once and log nothing after the
    // closing lines.
    if (meta) _terminar();
    return meta;
}

void Piloto::_al_cambiar_pantalla(const std::string& nombre) {
    const std::string previa = _pant_previa;
    _pant_previa = nombre;
    if (terminado) return;
    // Leaving a legend is noticed by the next screen's arrival, so this stands before the "nivel"
    // return; a legend followed by a room would otherwise go unlogged.
    if (previa == "leyenda" && nombre != "leyenda") {
        _hito("ficha_cerrada");
        if (_terminar_si(hasta == "ficha_cerrada")) return;
    }
    if (nombre == "nivel") return;  // the rooms report their own milestones
    _hito(eng::strf("relato=%s j=%d", nombre.c_str(), G.jornada));
    if (nombre == "verso") _reliquia_vista = false;
    if (nombre == "leyenda") _ficha_hoja = -2;
    if (nombre == "tarjeta" && _terminar_si(piloto::meta_jornada(hasta, G.jornada))) return;
    if (nombre == "verso") {
        _hito("fin_jornada");
        if (_terminar_si(hasta == "fin_jornada")) return;
    }
    // Compares the screen's name with the target after the special milestones. "nivel" has already
    // returned above, so it does not match here.
    if (_terminar_si(nombre == hasta)) return;
    // The title also appears at the start of a run, so it ends the run only once the credits have
    // been seen.
    if (nombre == "creditos") _vio_creditos = true;
    else if (nombre == "titulo" && _vio_creditos && hasta.empty()) _terminar();
}

void Piloto::_terminar() {
    if (terminado) return;
    terminado = true;
    eng::Input& in = eng::Input::get();
    // Held keys are let go before quitting, since _aplicar is not reached again once `terminado`
    // is set.
    for (auto& [a, sostenida] : _pulsadas)
        if (sostenida) in.action_release(a);
    _pulsadas.clear();
    for (const std::string& a : _ui_pulsadas) in.action_release(a);
    _ui_pulsadas.clear();
    salida(linea_armas());
    salida(linea_resumen());
    salida(eng::strf("PILOTO_OK t=%.1f", t));
    if (eng::SceneTree* arbol = tree()) arbol->quit(0);
}

// ------------------------------------------------------------------ pressing

void Piloto::_aplicar(const Deseo& desea) {
    eng::Input& in = eng::Input::get();
    for (std::string_view a : ACCIONES) {
        const std::string nombre(a);
        if (!in.has_action(nombre)) continue;
        const bool quiere = desea.tiene(a);
        bool& sostenida = _pulsadas[nombre];
        // Only changes are sent: an action wanted in ten steps running gives one press and stays
        // held. To press it anew, it must be missing from the wishes for at least one step.
        if (quiere && !sostenida) {
            in.action_press(nombre);
            sostenida = true;
        } else if (!quiere && sostenida) {
            in.action_release(nombre);
            sostenida = false;
        }
    }
}

// True when the action is not held, meaning that wishing it now would produce a fresh press.
bool Piloto::_puede_tocar(std::string_view a) const {
    auto it = _pulsadas.find(std::string(a));
    return it == _pulsadas.end() || !it->second;
}

void Piloto::_ui(const std::string& a) {
    eng::Input& in = eng::Input::get();
    if (!in.has_action(a)) return;
    // A second tap of the same action in one frame is dropped and does not restart the wait.
    if (std::find(_ui_pulsadas.begin(), _ui_pulsadas.end(), a) != _ui_pulsadas.end()) return;
    in.action_press(a);
    _ui_pulsadas.push_back(a);
    _ui_espera = ESPERA_TOQUE;
}

void Piloto::_tocar_linea() {
    _ui("ok");
    // Replaces the shorter wait set by _ui, so it must come after that call.
    _ui_espera = ESPERA_LINEA;
}

bool Piloto::_leido(const std::string& clave, double caracteres, double minimo) {
    if (clave != _linea) {
        _linea = clave;
        _linea_t = 0.0;
    }
    // 90 characters at 15 per second need 6 s, unless `minimo` is larger. LEER_MAX waives only the
    // silence condition: 600 characters still need 40 s.
    const double hace_falta = std::max(minimo, caracteres / LEER_CPS);
    // The small tolerance keeps a sum of frame times that falls just short through rounding from
    // costing another frame.
    return _linea_t >= hace_falta - eng::TIME_EPS && (_silencio >= SILENCIO_LEIDO || _linea_t > LEER_MAX);
}

// ------------------------------------------------------------------ the two passes

void Piloto::_physics_process(double delta) { paso_fisico(delta); }

void Piloto::_process(double delta) { paso_cuadro(delta); }

void Piloto::paso_fisico(double dt) {
    // Counts before the early returns, so log times and the time limits below also run through
    // pauses and menus.
    t += dt;
    eng::Input& in = eng::Input::get();
    // Releases an "ok" pressed during an earlier physics step, even when the run has ended.
    if (_ok_fisica) {
        in.action_release("ok");
        _ok_fisica = false;
    }
    if (terminado) return;
    Deseo desea;
    const Main* m = G.main.get();
    const eng::SceneTree* arbol = tree();
    if (m && arbol && !arbol->paused() && m->nombre_actual == "nivel") {
        if (auto* niv = dynamic_cast<Nivel*>(m->actual.get())) _nivel(niv, dt, desea);
    }
    if (terminado) return;  // the run ended in this tick: nothing of it is applied
    // A dash goes where the tick chose, whatever else was wanted.
    if (desea.tiene("quite") && _dir_quite != 0) {
        desea.quitar(_dir_quite > 0 ? "izq" : "der");
        desea.poner(_dir_quite > 0 ? "der" : "izq");
    }
    // Cleared each step, so a direction chosen now cannot steer a later dash.
    _dir_quite = 0;
    // A whip press keeps the direction keys it was pressed with, so the hero takes that ring.
    if (desea.tiene("latigo") && _fijas) {
        const char* teclas[] = {"izq", "der", "arriba", "abajo"};
        // The key order must match that of `_fijas`. Keys not held at the press are removed too,
        // which overrides the movement wished in this step.
        for (int i = 0; i < 4; ++i) {
            if ((*_fijas)[i]) desea.poner(teclas[i]);
            else desea.quitar(teclas[i]);
        }
    }
    _fijas.reset();
    // Comes after the fixed keys, so it can put back an "abajo" they removed. A wished jump blocks
    // it even if the next line then drops that jump.
    if (t < _abajo_hasta && !desea.tiene("salto")) desea.poner("abajo");
    // After a pull press at t=5.00, jumps are dropped until about t=5.12.
    if (t - _jalon_pt < SIN_SALTO_TRAS_JALON) desea.quitar("salto");
    if (_traza && (desea.tiene("latigo") || desea.tiene("salto"))) _traza_teclas(desea);
    // Stored after all the adjustments, so it shows what was really asked of _aplicar.
    deseadas = desea.lista();
    _aplicar(desea);
}

void Piloto::_traza_teclas(const Deseo& desea) {
    std::string teclas;
    for (const std::string& a : desea.lista()) teclas += (teclas.empty() ? "" : ",") + a;
    salida(eng::strf("PILOTO traza_teclas t=%.2f %s", t, teclas.c_str()));
}

void Piloto::paso_cuadro(double dt) {
    eng::Input& in = eng::Input::get();
    for (const std::string& a : _ui_pulsadas) in.action_release(a);
    _ui_pulsadas.clear();
    if (terminado) return;
    // Runs down during transitions too, whereas the screen and line clocks below stand still then.
    _ui_espera = std::max(0.0, _ui_espera - dt);
    // Speech resets the silence; with a forced frame rate it simply grows, so _leido does not wait
    // for the voice.
    if (!_reloj_forzado && Snd().hablando()) _silencio = 0.0;
    else _silencio += dt;
    Main* m = G.main.get();
    if (!m || m->en_transicion()) return;
    eng::Node* p = m->actual.get();
    if (!p) return;
    const std::string nombre = m->nombre_actual;
    // A new screen forgets the current line, so an equal key there starts its reading time from
    // zero.
    if (nombre != _pant) {
        _pant = nombre;
        _pant_t = 0.0;
        _linea.clear();
        _linea_t = 0.0;
    }
    _pant_t += dt;
    _linea_t += dt;
    // Checked after the clocks have advanced, so the wait after a tap counts as reading time for
    // the line shown.
    if (_ui_espera > 0.0) return;
    _pantalla(nombre, p);
}
