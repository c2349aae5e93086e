/*
 * Runs the songbook's music player: it loads the catalogue, chooses what plays on entry and turns
 * keys, touches, the mouse and the end of a track into a few shared actions. Starting a track goes
 * through _poner, which hands it to Snd() and then resets what belongs to one track, such as
 * lyrics, cover and bar drag. Whether the selected track is loaded, paused or how far along is not
 * stored here but asked of Snd(), by comparing ids. Taps are matched against the zones and
 * rectangles left by the last drawing. Once _saliendo is set, input and track ends are ignored, so
 * the screen leaves only once.
 */
#include "pantallas/cancionero.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/platform/display.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"
#include "nucleo/g.h"
#include "nucleo/pantallas.h"
#include "sonido/snd.h"
#include "ui/ui.h"

bool Cancionero::_repetir = false;
Cancionero::Recuerdo Cancionero::_recuerdo;
std::map<std::string, Cancionero::Tono> Cancionero::_tonos;

namespace {

RegistroComponente registro("pantallas/cancionero", [] { return std::make_unique<Cancionero>(); });

void sonar(double tono = 1.0) { Snd().sfx("select", tono); }

// A second from the screen data: a number, or its text from the command line; -1 otherwise.
double segundos_de(const eng::Json& v) {
    if (v.is_number()) return v.get<double>();
    if (!v.is_string()) return -1;
    const std::string s = eng::utf8::trim(v.get<std::string>());
    char* fin = nullptr;
    const double x = std::strtod(s.c_str(), &fin);
    // The whole text must be a number: "12.5" gives 12.5, "12s" gives -1. The empty text needs its
    // own test, since strtod stops at its end without an error and would pass as 0.
    return !s.empty() && fin && *fin == '\0' && std::isfinite(x) ? x : -1;
}

}  // namespace

// ------------------------------------------------------------------ the catalogue

const std::vector<Cancionero::Voz>& Cancionero::VOCES() {
    // voz() returns pointers into this table; being static, it keeps them valid for the whole run.
    static const std::vector<Voz> voces{
        {"diablo", "Canta el Diablo", Ui::SANGRE_CLARA},
        {"taita", "Canta Don Rosendo, su taita", COLOR_TAITA},
    };
    return voces;
}

const Cancionero::Voz* Cancionero::voz(std::string_view clave) {
    for (const Voz& v : VOCES())
        if (v.clave == clave) return &v;
    return nullptr;
}

std::optional<Cancionero::Pista> Cancionero::Pista::de_json(const eng::Json& j) {
    using namespace eng::jsonu;
    if (!j.is_object()) return std::nullopt;
    Pista p;
    p.id = str(j, "id");
    if (p.id.empty()) return std::nullopt;
    p.titulo = str(j, "titulo");
    p.cantada = boolean(j, "cantada", true);
    p.jornada = static_cast<int>(integer(j, "jornada", 0));
    p.lugar = str(j, "lugar");
    p.forma = str(j, "forma");
    p.espanto = str(j, "espanto");
    p.dur = num(j, "dur", 0);
    p.portada = str(j, "portada");
    p.ficha = str(j, "ficha");
    p.sincronizada = boolean(j, "sincronizada", false);
    // Anything but a list leaves the empty array, so `estrofas` is an array in every track read
    // here.
    if (const eng::Json& e = at(j, "estrofas"); e.is_array()) p.estrofas = e;
    return p;
}

// Takes either a bare list or an object holding it under "canciones". Any other shape gives an
// empty catalogue, and entries that de_json refuses are skipped.
std::vector<Cancionero::Pista> Cancionero::catalogo_de(const eng::Json& j) {
    const eng::Json* lista = &j;
    if (j.is_object()) lista = &eng::jsonu::at(j, "canciones");
    std::vector<Pista> pistas;
    if (!lista->is_array()) return pistas;
    for (const eng::Json& e : *lista)
        if (auto p = Pista::de_json(e)) pistas.push_back(std::move(*p));
    return ordenar(std::move(pistas));
}

std::vector<Cancionero::Pista> Cancionero::leer_catalogo(const std::string& ruta) {
    return catalogo_de(eng::jsonu::load_file(eng::files::res(ruta), eng::Json(), true));
}

std::vector<Cancionero::Pista> Cancionero::ordenar(std::vector<Pista> pistas) {
    // Stable, so each group keeps the catalogue's order. filas_de relies on this grouping to place
    // a single label.
    std::stable_partition(pistas.begin(), pistas.end(), [](const Pista& p) { return p.cantada; });
    return pistas;
}

// Row numbers and track indices part after the label: two sung tracks and one instrumental give
// the rows 0, 1, label, 2.
std::vector<Cancionero::Fila> Cancionero::filas_de(const std::vector<Pista>& pistas) {
    std::vector<Fila> filas;
    for (size_t i = 0; i < pistas.size(); ++i) {
        // The label stands before the first instrumental, unless it is the first track of all.
        if (!pistas[i].cantada && i > 0 && pistas[i - 1].cantada) filas.push_back({true, 0});
        filas.push_back({false, static_cast<int>(i)});
    }
    return filas;
}

std::string Cancionero::reloj(double segundos) {
    // 125.9 seconds show as 2:05; negative or non-finite times show as 0:00.
    const long s = std::isfinite(segundos) ? std::max(0L, static_cast<long>(std::floor(segundos))) : 0L;
    return eng::strf("%ld:%02ld", s / 60, s % 60);
}

int Cancionero::vuelta(int i, int n) { return static_cast<int>(eng::posmod(i, n)); }

double Cancionero::fraccion_barra(double x, double izq, double ancho) {
    // Avoids dividing by the zero width the bar has until a drawing sets it.
    if (!(ancho > 0)) return 0;
    return std::clamp((x - izq) / ancho, 0.0, 1.0);
}

// ------------------------------------------------------------------ start and end

Cancionero::Cancionero() : eng::Node2D("cancionero") {}

void Cancionero::_ready() {
    const eng::Json& d = get_meta("datos");
    _datos = d.is_object() ? d : eng::Json::object();
    _auto = G.debug.auto_;
    const std::string volver = eng::jsonu::str(_datos, "volver");
    _volver = volver.empty() ? "titulo" : volver;
    Snd().callar_voz();
    capa_ = make_child<PortadaCancionero>(*this);
    conexion_ = Snd().musica_terminada.connect([this](const std::string& n) { _al_terminar(n); }, id());
    // Set before the catalogue is installed, because _al_terminar ignores every track end while
    // this is false.
    conectado_ = true;
    // When the window loses focus the release may never arrive. A gesture left active would block
    // every later press, so it is dropped here.
    auto soltar = [this] { _soltar_gesto(); };
    eng::Display::get().focus_out.connect(soltar, id());
    eng::Display::get().app_paused.connect(soltar, id());
    fijar_catalogo(leer_catalogo());
}

void Cancionero::_exit_tree() {
    // Without a finished _ready there is nothing to disconnect and the music is left alone.
    if (!conectado_) return;
    Snd().musica_terminada.disconnect(conexion_);
    conectado_ = false;
    // A paused song stops with the screen; a playing one goes on looping on the next.
    if (Snd().musica_en_pausa()) Snd().parar_musica(0);
    else Snd().bucle_musica(true);
}

// The choice goes in this order: the `id` of the screen data, the track remembered from a legend
// visit, the catalogue track already playing, the first track.
void Cancionero::fijar_catalogo(std::vector<Pista> pistas) {
    _pistas = ordenar(std::move(pistas));
    _filas = filas_de(_pistas);
    _sel = 0;
    if (_pistas.empty()) return;  // the music that plays goes on

    std::string pedida = eng::jsonu::str(_datos, "id");
    double seg = segundos_de(eng::jsonu::at(_datos, "seg"));
    // Taken out and cleared at once, so a remembered track serves for one entry only, even when
    // the screen data asks for another.
    const Recuerdo recuerdo = std::move(_recuerdo);
    _recuerdo = {};
    bool reanuda = false;
    if (pedida.empty() && !recuerdo.id.empty()) {
        pedida = recuerdo.id;
        reanuda = true;
        if (!eng::jsonu::has(_datos, "volver") && !recuerdo.volver.empty()) _volver = recuerdo.volver;
        // The remembered second matters only if other music has taken the track's place; if it is
        // still loaded, it keeps its own position.
        if (Snd().musica_actual() != recuerdo.id) seg = recuerdo.pos;
    }
    auto indice = [this](const std::string& id) {
        for (size_t i = 0; i < _pistas.size(); ++i)
            if (!id.empty() && _pistas[i].id == id) return static_cast<int>(i);
        return -1;
    };
    const int pedida_i = indice(pedida);
    const int sonando_i = indice(Snd().musica_actual());
    // A remembered track that is still loaded is not started again: it falls to the next branch,
    // which only lifts the pause. One asked for by `id` always goes through _poner.
    if (pedida_i >= 0 && (!reanuda || sonando_i != pedida_i)) {
        _poner(pedida_i, std::max(0.0, seg), false);
    } else if (sonando_i >= 0) {
        // A catalogue track already plays (the menus' music is one): it goes on.
        _sel = sonando_i;
        if (Snd().musica_en_pausa()) Snd().pausar_musica(false);
        Snd().bucle_musica(_repetir);
        // A `seg` of 0 rewinds the track, while -1, no second given, leaves it where it is.
        if (seg >= 0) Snd().mover_musica(seg);
        _al_cambiar_pista();
    } else {
        _poner(0, std::max(0.0, seg), false);
    }
}

// ------------------------------------------------------------------ the player

const Cancionero::Pista* Cancionero::pista() const {
    if (_sel < 0 || _sel >= static_cast<int>(_pistas.size())) return nullptr;
    return &_pistas[static_cast<size_t>(_sel)];
}

// False while Snd() holds other music or none, even though a track is selected. Seeking, the clock
// and the bar depend on this, so they never act on someone else's music.
bool Cancionero::cargada() const {
    const Pista* p = pista();
    return p && !p->id.empty() && p->id == Snd().musica_actual();
}

bool Cancionero::sonando() const { return cargada() && !Snd().musica_en_pausa(); }

double Cancionero::posicion() const { return cargada() ? Snd().posicion_musica() : 0.0; }

// Prefers the length of the loaded music and falls back on the catalogue's `dur` when the track is
// not loaded or its length is unknown.
double Cancionero::largo() const {
    const double l = cargada() ? Snd().duracion_musica() : 0.0;
    if (l > 0) return l;
    const Pista* p = pista();
    return p ? p->dur : 0.0;
}

void Cancionero::_poner(int i, double seg, bool clic) {
    if (_pistas.empty()) return;
    // The index may lie outside the list: with 5 tracks, 5 becomes 0 and -1 becomes 4. This is how
    // play-all starts over after the last track.
    _sel = vuelta(i, static_cast<int>(_pistas.size()));
    if (clic) sonar(TONO_MOVER);
    Snd().musica(_pistas[static_cast<size_t>(_sel)].id, "", true, _repetir);
    if (seg > 0) Snd().mover_musica(seg);
    _al_cambiar_pista();
}

void Cancionero::_al_cambiar_pista() {
    const Pista* p = pista();
    // The lines come first because tiene_tiempos checks them.
    _lineas = p ? renglones(*p) : std::vector<Renglon>{};
    _sinc = p && tiene_tiempos(*p, _lineas);
    // The new lines carry no wrapped text or sheet places yet, so the earlier measure is dropped
    // with the old ones.
    _medido = -1;
    _foco = 0;
    _luz = 0;
    _hoja_espera = 0;
    _hoja_fresca = true;
    _cambiar_portada();
    // A track can end while the bar is held. Clearing the fraction keeps a release without further
    // movement from seeking in the new track.
    _arrastre = -1;
    _seguir = true;
}

void Cancionero::_pulso(const std::string& k) { _pulsos[k] = _t; }

void Cancionero::_alternar() {
    _pulso("tocar");
    // With the track not loaded there is nothing to pause, so the button starts it from the
    // beginning.
    if (!cargada()) {
        _poner(_sel, 0, false);
        return;
    }
    Snd().pausar_musica(!Snd().musica_en_pausa());
}

void Cancionero::_saltar(double segundos) {
    if (cargada()) Snd().mover_musica(posicion() + segundos);
}

void Cancionero::_modo(bool repetir) {
    // The click sounds only on a real change, but the loop flag is sent to Snd() either way.
    if (repetir != _repetir) sonar();
    _repetir = repetir;
    Snd().bucle_musica(repetir);
}

void Cancionero::_al_terminar(const std::string& nombre) {
    const Pista* p = pista();
    // The signal gives the name of whatever music ended. Without the comparison, the end of
    // another piece would skip the selected track.
    if (_saliendo || !conectado_ || !p || nombre != p->id) return;
    // In repeat mode a track loops, so it ends only when it could not.
    _poner(_repetir ? _sel : _sel + 1, 0, false);
}

void Cancionero::_leer_leyenda() {
    const Pista* p = pista();
    if (!p || p->ficha.empty() || _saliendo) return;
    _saliendo = true;
    // Saved before leaving, while the position can still be asked. The return screen goes along
    // because the legend comes back without it; fijar_catalogo restores both.
    _recuerdo = {p->id, posicion(), _volver};
    sonar();
    G.ir("leyenda", {{"id", p->ficha}, {"siguiente", "cancionero"}, {"biblioteca", true}});
}

void Cancionero::_salir() {
    if (_saliendo) return;
    _saliendo = true;
    sonar();
    G.ir(_volver.empty() ? "titulo" : _volver);
}

// ------------------------------------------------------------------ the frame

void Cancionero::_process(double delta) {
    _t += delta;
    _t_portada += delta;
    _t_funde = std::min(FUNDE, _t_funde + delta);
    // The clocks above go on while the screen leaves, so the cover and its crossfade keep moving;
    // only the actions stop.
    if (_saliendo) return;
    if (_auto) {
        if (_t > ESPERA_AUTO) _salir();
        return;
    }
    _seguir_letra(delta);
    const Ui::Direccion d = cursor_.leer(delta);
    const bool ok = toques_.ok_accion();
    const bool atras = eng::Input::get().is_action_just_pressed("pausa");
    if (_t < ESPERA_ENTRADA || _pistas.empty()) {
        // Leaving must work with an empty catalogue too, where this early return skips everything
        // else.
        if (atras && _t >= ESPERA_ENTRADA) _salir();
        return;
    }
    // Up and down win over the seek, and leaving wins over play or pause. A move and an exit can
    // still happen in the same frame.
    if (d.y != 0) _poner(_sel + d.y);
    else if (d.x != 0) _saltar(SALTO * d.x);
    if (atras) _salir();
    else if (ok) _alternar();
}

// ------------------------------------------------------------------ touches and the mouse

void Cancionero::_soltar_gesto() {
    gesto_ = {};
    _arrastre = -1;
}

void Cancionero::_input(eng::InputEvent& ev) {
    toques_.evento(ev);
    // Emulated events repeat a press that also arrives as a real one; handling both would act
    // twice. The toques_ helper above still gets them.
    if (ev.emulated) return;
    const bool toque = ev.type == eng::InputType::Touch || ev.type == eng::InputType::Drag;
    const bool boton = ev.type == eng::InputType::MouseButton && ev.code == SDL_BUTTON_LEFT;
    const bool rueda = ev.type == eng::InputType::MouseWheel;
    const bool raton = ev.type == eng::InputType::MouseMotion;
    // Marked as handled even when the next line ignores them, so presses during the entry wait,
    // auto mode or the exit do not reach other nodes.
    if (toque || boton || rueda) ev.handled = true;
    if (_saliendo || _auto || _t < ESPERA_ENTRADA) return;
    const eng::Vec2 p = ev.position;
    const int dedo = toque ? ev.finger : 0;

    if (rueda) {
        // One notch moves 56 px, two track rows; a positive value scrolls back towards the top.
        const double dy = -ev.value * RUEDA;
        if (_rect_lista.has_point(p)) _desplazar_lista(dy);
        else _desplazar_hoja(dy);
        return;
    }
    if ((ev.type == eng::InputType::Touch || boton) && ev.pressed) {
        if (gesto_.activo) return;  // another finger holds the gesture
        gesto_ = {true, dedo, boton, false, p, p, ""};
        // With the track not loaded there is nothing to seek, so a press here falls through to the
        // other areas.
        if (_rect_barra.has_point(p) && cargada()) {
            gesto_.panel = "barra";
            _arrastre = fraccion_barra(p.x, _barra_x, _barra_w);
        } else if (_rect_lista.has_point(p)) {
            gesto_.panel = "lista";
        } else if (_rect_letra.has_point(p)) {
            gesto_.panel = "letra";
        }
        return;
    }
    // From here on only the gesture's own pointer counts: its finger, or the mouse.
    const bool suyo = gesto_.activo && (gesto_.raton ? boton || raton : toque && dedo == gesto_.dedo);
    if (!suyo) return;
    if (ev.type == eng::InputType::Drag || raton) {
        if (gesto_.panel == "barra") {
            _arrastre = fraccion_barra(p.x, _barra_x, _barra_w);
            return;
        }
        // Once past 10 px the gesture stays a drag even if the pointer comes back, so lifting it
        // at the start point does not count as a tap.
        if (!gesto_.movido && (p - gesto_.inicio).length() > UMBRAL) gesto_.movido = true;
        if (gesto_.movido) {
            const double dy = gesto_.ultimo.y - p.y;
            if (gesto_.panel == "lista") _desplazar_lista(dy);
            else if (gesto_.panel == "letra") _desplazar_hoja(dy);
        }
        // Updated before the threshold is passed too, so scrolling begins with the latest step
        // instead of jumping the whole distance travelled.
        gesto_.ultimo = p;
        return;
    }
    // The gesture's finger or button is lifted.
    const Gesto g = gesto_;
    const double fraccion = _arrastre;
    _soltar_gesto();
    // The music seeks only on lifting; until then a bar drag just moves the fraction. At 0.25 of a
    // 200-second track it goes to second 50. A tap counts where it began, so a slide of a few
    // pixels off a button still presses it.
    if (g.panel == "barra" && fraccion >= 0 && cargada()) Snd().mover_musica(fraccion * largo());
    else if (!g.movido) _tocar(g.inicio);
}

void Cancionero::_tocar(eng::Vec2 p) {
    // The first zone that holds the point wins, so where zones overlap their order in the list
    // decides.
    for (const Zona& z : _zonas) {
        if (!z.rect.has_point(p)) continue;
        _pulso(z.k);
        if (z.k == "volver") _salir();
        else if (z.k == "fila") _poner(z.i);
        else if (z.k == "anterior") _poner(_sel - 1);
        else if (z.k == "siguiente") _poner(_sel + 1);
        else if (z.k == "tocar") _alternar();
        else if (z.k == "todas") _modo(false);
        else if (z.k == "repetir") _modo(z.i == 1 ? !_repetir : true);
        else if (z.k == "leyenda") _leer_leyenda();
        return;
    }
}

void Cancionero::_desplazar_lista(double dy) {
    // std::clamp needs its upper bound not below the lower one, so a negative maximum becomes 0
    // and the list stays at the top.
    _scroll_lista = std::clamp(_scroll_lista + dy, 0.0, std::max(0.0, _max_lista));
}
