/*
 * Takes screen changes through one path: ir() stores a request, the veil darkens frame by frame,
 * and _cambiar() swaps the screens once all is black and lets the veil fall again. With no current
 * screen the swap comes at once. _process drives the timed work: the screenshot count, the window
 * watch, the release of the back press and the fade. G is the state shared with other code, and
 * start-up has to fill it from the arguments before the first screen is made. Pictures and the
 * freeing of old screens are put off with call_deferred.
 */
#include "nucleo/main.h"

#include <cerrno>

#include "engine/app/app.h"
#include "engine/core/canvas_layer.h"
#include "engine/core/node2d.h"
#include "engine/core/scene_tree.h"
#include "engine/input/input.h"
#include "engine/input/input_event.h"
#include "engine/math/mathf.h"
#include "engine/platform/display.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "nucleo/g.h"
#include "nucleo/pantallas.h"
#include "sonido/snd.h"

namespace {

// Real seconds, both counted from the latest return.
constexpr double AVISOS_RESINC[] = {0.3, 1.2};  // resyncs after a return to the foreground
constexpr int CUADROS_ATRAS = 3;                  // frames the back request holds "pausa"
// Numbers printed after "aviso_" on the VISTA lines of system notifications.
constexpr int AVISO_FOCO_FUERA = 1, AVISO_FOCO_DENTRO = 2, AVISO_PAUSA = 3, AVISO_VUELTA = 4;

// %g keeps six significant digits and drops trailing zeros, so 1280.0 prints as 1280. _vista
// compares these texts, so a smaller difference does not count as a change.
std::string txt(eng::Vec2 v) { return eng::strf("(%g, %g)", v.x, v.y); }
std::string txt(eng::Rect2 r) { return "[P: " + txt(r.pos) + ", S: " + txt(r.size) + "]"; }
std::string txt(const Margenes& m) { return eng::strf("[%g, %g, %g, %g]", m.izq, m.arriba, m.der, m.abajo); }

bool hay_ventana() { return eng::Display::get().window() != nullptr; }

std::string ruta_avance() { return eng::files::join(eng::files::user_dir(), Main::AVANCE); }

}  // namespace

// The full-screen black veil of the fade.
class Velo : public eng::Node2D {
public:
    Velo() : eng::Node2D("velo") {}
    // Starts opaque, like `opacidad_` in Main, so no bare frame shows before the first fade in.
    double opacidad = 1.0;
    void _draw(eng::Canvas& c) override {
        c.rect({0, 0, static_cast<float>(G.vw()), static_cast<float>(G.vh())},
               eng::Color(0, 0, 0, static_cast<float>(opacidad)));
    }
};

Main::Main(std::vector<std::string> argumentos) : eng::Node("main"), argumentos_(std::move(argumentos)) {}

Main::~Main() = default;

// ------------------------------------------------------------------ start-up

void Main::_ready() {
    // ir() pauses the tree while the veil darkens, and only this node's _process can finish that
    // fade and lift the pause.
    set_process_mode(eng::ProcessMode::Always);
    G.main = eng::Handle<Main>(this);
    // Has to come before aplicar_ordenes, which can raise G.superadas: "--jornada=5" makes it at
    // least 4, and the loader would take that as real progress and set both flags.
    _cargar_avance();

    auto capa = std::make_unique<eng::CanvasLayer>("fundido");
    capa->layer = CAPA_FUNDIDO;
    velo_ = capa->make_child<Velo>();
    add_child(std::move(capa));

    const Ordenes o = leer_ordenes(argumentos_);
    // From here on G.debug holds the switches, which the speed, the touch controls and the
    // automatic player below depend on.
    aplicar_ordenes(o, G);
    foto_ = o.foto;
    foto_cuadros_ = o.foto_cuadros;
    const std::string primera = primera_pantalla(o, G.has_meta("apertura_vista"));

    tree()->set_time_scale(G.debug.velocidad);

    eng::Display& d = eng::Display::get();
    d.window_resized.connect([this] { _ajustar_ventana(); }, id());
    d.focus_out.connect([this] { _aviso(AVISO_FOCO_FUERA, true); }, id());
    d.app_paused.connect([this] { _aviso(AVISO_PAUSA, true); }, id());
    d.focus_in.connect([this] { _aviso(AVISO_FOCO_DENTRO, false); }, id());
    d.app_resumed.connect([this] { _aviso(AVISO_VUELTA, false); }, id());
    d.back_request.connect([this] { _atras(); }, id());
    // Called once by hand so that the logical size is settled before the first screen is made
    // below.
    _ajustar_ventana();

    if (G.es_movil()) {
        if (auto t = componentes::crear(COMPONENTE_TACTIL)) {
            t->set_name("tactil");
            eng::Node* n = add_child(std::move(t));
            move_child(n, 0);
            tactil = n;
        }
    }
    if (G.debug.piloto) {
        if (auto p = componentes::crear(COMPONENTE_PILOTO)) {
            p->set_name("piloto");
            add_child(std::move(p));
        }
    }
    // The setting is only being put back as it was, so the second argument keeps it from being
    // saved again.
    if (G.persistir && !G.es_movil() && G.ajustes.completa) pantalla_completa(true, false);

    // Comes last because there is no current screen yet: the first one is made inside this call
    // and needs the state, the veil and the touch controls in place.
    ir(primera, o.datos);
}

// ------------------------------------------------------------------ frame

void Main::_process(double delta) {
    _cuenta_foto();
    _vigilar_ventana(delta);
    // Zero means idle. After a back request the count goes 3, 2, 1, 0, and "pausa" is released on
    // reaching zero.
    if (cuenta_atras_ > 0 && --cuenta_atras_ == 0) _pulsar_pausa(false);
    _paso_fundido(delta);
}

void Main::_input(eng::InputEvent& ev) {
    if (ev.is_action_pressed("completa") && !G.es_movil()) pantalla_completa(!G.ajustes.completa);
}

// ------------------------------------------------------------------ screens

void Main::ir(const std::string& pantalla, const eng::Json& datos) {
    // The latest request wins: a second one during the fade out replaces the name and data, and
    // the fade goes on without starting over.
    pendiente_ = pantalla;
    datos_pendientes_ = datos.is_object() ? datos : eng::Json::object();
    hay_pendiente_ = true;
    pantalla_pedida.emit(pantalla);
    if (!actual) {
        _cambiar();
        return;
    }
    if (fase_ != Fase::SALIENDO) {
        // From the veil's present opacity: a request while it falls turns it back.
        fase_ = Fase::SALIENDO;
        // Freezes the old screen while it darkens; _cambiar() lifts the pause.
        tree()->set_paused(true);
    }
}

// False during the fade in, unless a new request is waiting: by then the new screen is already in
// place.
bool Main::en_transicion() const { return fase_ == Fase::SALIENDO || hay_pendiente_; }

void Main::_paso_fundido(double delta) {
    // Each half lasts 0.175 s. At 60 Hz and normal speed a step is about 0.095, so a half takes 11
    // frames.
    const double paso = paso_fundido(delta, tree()->time_scale(), FUNDIDO / 2);
    if (fase_ == Fase::SALIENDO) {
        opacidad_ = std::min(1.0, opacidad_ + paso);
        if (opacidad_ >= 1.0) _cambiar();
    } else if (fase_ == Fase::ENTRANDO) {
        opacidad_ = std::max(0.0, opacidad_ - paso);
        if (opacidad_ <= 0.0) fase_ = Fase::QUIETO;
    }
    if (velo_) {
        velo_->opacidad = opacidad_;
        velo_->visible = opacidad_ > 0.0;
    }
}

void Main::_cambiar() {
    const std::string nombre = hay_pendiente_ ? pendiente_ : "titulo";
    const eng::Json datos = hay_pendiente_ ? datos_pendientes_ : eng::Json::object();
    // Cleared before the new screen is attached, so that a request made while it starts stands as
    // a new one and is not wiped here.
    hay_pendiente_ = false;
    pendiente_.clear();
    datos_pendientes_ = eng::Json::object();

    // A screen already queued for deletion still has to be detached here, hence the special
    // getter. The parent check skips one that no longer belongs to this node.
    if (eng::Node* viejo = actual.get_even_if_queued(); viejo && viejo->parent() == this) {
        salientes_.push_back(remove_child(viejo));
        // The old screen is kept until the deferred call because its own code may still be
        // running. One call empties the whole list, so only the first entry schedules it.
        if (salientes_.size() == 1) call_deferred([this] { salientes_.clear(); });
    }
    actual.reset();
    nombre_actual.clear();

    tree()->set_paused(false);
    // Undoes whatever speed the old screen left behind.
    tree()->set_time_scale(G.debug.velocidad);
    opacidad_ = 1.0;
    fase_ = Fase::ENTRANDO;
    if (velo_) {
        velo_->opacidad = 1.0;
        velo_->visible = true;
    }

    const char* comp = componente_de_pantalla(nombre);
    std::unique_ptr<eng::Node> p = comp ? componentes::crear(comp) : nullptr;
    if (!p) {
        eng::out("pantalla no disponible: " + nombre);
        _sin_pantalla(nombre);
        return;
    }
    p->set_name(nombre);
    // The name and data are set before add_child so that the screen can read them as it starts.
    p->set_meta("modo", nombre);
    p->set_meta("datos", datos);
    p->set_process_mode(eng::ProcessMode::Pausable);
    // Set before add_child: if the new screen calls ir() while starting, a current screen is found
    // and the request goes through the fade, not into a nested swap.
    actual = p.get();
    nombre_actual = nombre;
    add_child(std::move(p));
    if (auto* t = dynamic_cast<ConMostrar*>(tactil.get())) t->mostrar(nombre == "nivel");
    pantalla_lista.emit(nombre);
}

void Main::_sin_pantalla(const std::string& nombre) {
    // An automatic run would only start over from the title, for ever.
    if (G.debug.auto_ || G.debug.piloto) {
        tree()->quit(1);
        return;
    }
    // `actual` is empty here, so the title is made at once. If the title itself cannot be made,
    // stopping here prevents endless recursion.
    if (nombre != "titulo") ir("titulo");
}

void Main::fin_recorrido() {
    if (!G.debug.auto_) {
        ir("titulo");
        return;
    }
    eng::out("RECORRIDO_OK");
    recorrido_terminado.emit();
    tree()->quit(0);
}

bool Main::hay_partida() const { return G.superadas > 0 || avance.empezada; }

void Main::avance_nuevo() {
    marcar_avance("prologo_visto", false);
    marcar_avance("empezada", true);
}

// Without the prologue seen, day 1 is set up by hand at room 0 with full health. Otherwise
// empezar_jornada does the work and day 1 resumes at room 1.
void Main::continuar_jornada(int n) {
    if (n <= 1 && !avance.prologo_visto) {
        // Day 1 again from its opening, which leads to the prologue.
        G.jornada = 1;
        G.sala = 0;
        G.hp = G.hp_max();
        G.ir("nivel", {{"arranque", true}});
        return;
    }
    G.empezar_jornada(n);
    if (n == 1) G.sala = 1;  // after the opening room
}

// ------------------------------------------------------------------ progress file

void Main::_cargar_avance() {
    if (!G.persistir) return;
    const std::string ruta = ruta_avance();
    // Asked before the read, which may move a damaged file aside. Such a file still counts as
    // existing, so the flags can be recovered from G.superadas below.
    const bool existe = eng::files::exists(ruta);
    // A damaged file is kept aside for the player rather than overwritten by the next write;
    // temporary files of a killed write go even when there is no file.
    eng::Json d = leer_json_de_usuario(ruta, "archivo de avance");
    if (!existe) return;
    if (d.is_object()) {
        if (d.contains("empezada")) avance.empezada = eng::jsonu::as_flag(d["empezada"]);
        if (d.contains("prologo_visto")) avance.prologo_visto = eng::jsonu::as_flag(d["prologo_visto"]);
    }
    if (G.superadas > 0) avance.empezada = avance.prologo_visto = true;
}

void Main::_escribir_avance() {
    if (!G.persistir) return;
    escribir_json_de_usuario(ruta_avance(), {{"empezada", avance.empezada}, {"prologo_visto", avance.prologo_visto}},
                             "el avance");
}

void Main::marcar_avance(const std::string& clave, bool valor) {
    bool* flag = clave == "empezada" ? &avance.empezada : clave == "prologo_visto" ? &avance.prologo_visto : nullptr;
    if (!flag) {
        eng::warnf("marcar_avance: clave desconocida '%s'", clave.c_str());
        return;
    }
    // An unchanged flag costs no write, so callers may repeat a mark freely.
    if (*flag == valor) return;
    *flag = valor;
    _escribir_avance();
}

// ------------------------------------------------------------------ window and focus

void Main::pantalla_completa(bool activa, bool guardar) {
    G.ajustes.completa = activa;
    if (hay_ventana() && !G.es_movil()) eng::Display::get().set_fullscreen(activa);
    if (guardar) G.guardar();
}

// With an empty reason the line is printed only when some value has changed, which lets
// _vigilar_ventana call this each frame. A named reason is always printed.
void Main::_vista(const std::string& razon) {
    eng::Display& d = eng::Display::get();
    std::string huella = "ventana=" + txt(d.window_size()) + " visible=" + txt(eng::Vec2(G.vw(), G.vh())) +
                         " escala=" + txt(d.logical_size()) + " pantalla=" + txt(d.screen_size()) +
                         " area=" + txt(d.safe_area()) + " seguro=" + txt(G.seguro());
    if (razon.empty() && huella == ultima_huella_) return;
    ultima_huella_ = huella;
    eng::out("VISTA " + (razon.empty() ? std::string("cambio") : razon) + " " + huella);
}

void Main::_ajustar_ventana() {
    if (!hay_ventana()) return;
    _vista("size_changed");
    eng::Display& d = eng::Display::get();
    const eng::Vec2 v = d.window_size();
    if (v.x <= 0 || v.y <= 0) return;
    // Each new size restarts the wait, so dragging a window edge leads to one resync, 0.25 s after
    // the last change.
    if (v != ultima_ventana_) {
        ultima_ventana_ = v;
        espera_resinc_ = RESINC_ESPERA;
    }
    const eng::Vec2 l = tamano_logico(v);
    if (l != d.logical_size()) d.set_logical_size(l);
}

void Main::_vigilar_ventana(double delta) {
    if (!hay_ventana()) return;
    eng::Display& d = eng::Display::get();
    _vista("");
    // Second half of resincronizar_vista: the widened size has stood since the last update, and
    // now the true one returns.
    if (fase_resinc_ == 1) {
        fase_resinc_ = 0;
        d.set_logical_size(tamano_logico(d.window_size()));
        _vista("resincronizada");
        return;
    }
    // Catches a size change that arrived without a signal.
    if (d.window_size() != ultima_ventana_) _ajustar_ventana();
    // Turns game time back into real time: at double speed a 60 Hz frame has a delta of 0.033, and
    // 0.033 / 2 gives 0.017 s. The floor of 0.01 avoids a division by zero.
    const double t = delta / std::max(tree()->time_scale(), 0.01);
    // Summed frame times fall a hair short of exact multiples of 1/60 s: a wait that is within
    // TIME_EPS of zero has run out, so 0.25 s is 15 frames at 60 Hz, not 16.
    const auto vencida = [](double espera) { return espera <= eng::TIME_EPS; };
    for (double& a : avisos_) {
        a -= t;
        // Zero is already due, so the block below resyncs in this same frame; -1 means no wait is
        // running.
        if (vencida(a)) espera_resinc_ = 0;
    }
    std::erase_if(avisos_, vencida);
    if (espera_resinc_ >= 0) {
        espera_resinc_ -= t;
        if (vencida(espera_resinc_)) {
            espera_resinc_ = -1;
            resincronizar_vista();
        }
    }
}

void Main::resincronizar_vista() {
    if (!hay_ventana()) return;
    eng::Display& d = eng::Display::get();
    const eng::Vec2 v = d.window_size();
    if (v.x <= 0 || v.y <= 0) return;
    // One frame two pixels wider, then the true size: the whole picture is laid out anew.
    const eng::Vec2 l = tamano_logico(v);
    d.set_logical_size({l.x + 2, l.y});
    fase_resinc_ = 1;
}

void Main::_aviso(int numero, bool fuera) {
    _vista("aviso_" + std::to_string(numero));
    // Replaces the list, so returns in quick succession do not pile up resyncs.
    if (!fuera) avisos_.assign(std::begin(AVISOS_RESINC), std::end(AVISOS_RESINC));
    fuera_de_foco(fuera);
}

void Main::fuera_de_foco(bool fuera) {
    if (!G.persistir || !hay_ventana()) return;
    // Losing focus and being paused can both be reported for one departure; the sound is switched
    // only on the first.
    if (fuera == en_segundo_plano) return;
    en_segundo_plano = fuera;
    Snd().silenciar(fuera);
}

// In the title's menu the request is left alone. Elsewhere it becomes a short press of "pausa",
// and a second request during the press restarts the count.
void Main::_atras() {
    if (nombre_actual == "titulo") {
        auto* t = dynamic_cast<ConEstado*>(actual.get());
        if (t && t->_estado() == "menu") return;
    }
    _pulsar_pausa(true);
    cuenta_atras_ = CUADROS_ATRAS;
}

// Changes the polled state and also sends an event, so code that polls and code that handles input
// both notice the press.
void Main::_pulsar_pausa(bool pulsada) {
    eng::Input& in = eng::Input::get();
    if (pulsada) in.action_press("pausa");
    else in.action_release("pausa");
    eng::InputEvent ev;
    ev.type = eng::InputType::Action;
    ev.action = "pausa";
    ev.pressed = pulsada;
    tree()->dispatch_input(ev);
}

// ------------------------------------------------------------------ screenshots

void Main::_cuenta_foto() {
    // Testing for equality makes this fire once. The count only runs when a picture was asked for.
    if (foto_.empty() || ++cuadros_ != foto_cuadros_) return;
    if (eng::App* app = eng::App::get()) app->request_draw();
    call_deferred([this] { _guardar_foto(); });  // after the drawing
}

void Main::_guardar_foto() {
    // The path is the person's own choice, taken as given; only the outcome is ours to report.
    int error = 0;
    eng::App* app = eng::App::get();
    eng::Image img = app ? app->capture() : eng::Image();
    if (app && app->drawn_frame() != tree()->frame_count()) eng::warnf("--foto: este cuadro no se dibujó");
    const std::string dir = eng::files::dirname(foto_);
    // Cleared so that an older failure is not reported as this one; EIO stands in when a call
    // fails without setting errno.
    errno = 0;
    if (img.empty()) error = ENODATA;
    else if (!dir.empty() && !eng::files::mkdirs(dir)) error = errno ? errno : EIO;
    else if (std::string err; !img.save_png(foto_, &err, eng::Image::Png::Fast)) {
        error = errno ? errno : EIO;
        eng::warnf("--foto: %s", err.c_str());
    }
    eng::out("FOTO " + foto_ + (error ? eng::strf(" error %d", error) : std::string(" ok")));
    tree()->quit(error ? 1 : 0);
}

void Main::capturar(const std::string& momento) {
    const std::string& carpeta = G.debug.capturas;
    if (carpeta.empty()) return;
    // The folder is the person's own; the moment's name becomes part of the file name.
    if (!eng::files::is_plain_name(momento)) {
        eng::warnf("captura rechazada: '%s'", momento.c_str());
        return;
    }
    std::string base = carpeta;
    while (base.size() > 1 && base.back() == '/') base.pop_back();
    // The number is taken at the request, so the names keep the order of the calls: pantalla_01_,
    // pantalla_02_ and so on.
    const std::string archivo = eng::strf("%s/pantalla_%02d_%s.png", base.c_str(), ++capturas_, momento.c_str());
    if (eng::App* app = eng::App::get()) app->request_draw();
    // Captures copies, because `momento` may be gone by the time this runs.
    call_deferred([base, archivo] {
        eng::App* app = eng::App::get();
        if (!app || !eng::files::mkdirs(base)) return;
        if (app->drawn_frame() != app->tree().frame_count()) eng::warnf("captura %s: el cuadro no se dibujó", archivo.c_str());
        eng::Image img = app->capture();
        if (!img.empty()) img.save_png(archivo, nullptr, eng::Image::Png::Fast);
    });
}
