/*
 * Keeps the state of the legends list: the selected row, the scroll, the focused button and the
 * way out. Opening it sorts the sheets, settles the first selection and makes the layer that draws
 * the pictures. On each frame keys are handled first and the layout is rebuilt after them, so the
 * touch zones match the selection just made; pointer events are then tested against those zones.
 * Every exit goes through _volver, _leer or _oir, and the first to run sets _saliendo, which
 * blocks the others.
 */
#include "pantallas/leyendas.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"
#include "nucleo/ordenes.h"
#include "nucleo/pantallas.h"
#include "pantallas/leyenda.h"
#include "sonido/snd.h"
#include "ui/ui.h"

std::string Leyendas::_recordada;

namespace {

RegistroComponente registro("pantallas/leyendas", [] { return std::make_unique<Leyendas>(); });

constexpr double TONO_MOVER = 1.2;

}  // namespace

CapaLaminas::CapaLaminas(Leyendas* lista) : eng::Node2D("laminas"), lista_(lista) { show_behind_parent = true; }

void CapaLaminas::_draw(eng::Canvas& c) { lista_->_dibujar_laminas(c); }

Leyendas::Leyendas() : eng::Node2D("leyendas") {}

// ------------------------------------------------------------------ rules

std::string Leyendas::adelanto(const mapa_viaje::Ficha& f) {
    if (f.leyenda.empty()) return "";
    const std::string t = eng::utf8::trim(f.leyenda.front());
    // npos is the largest size_t, so the minimum keeps the earliest mark found and a mark that is
    // absent changes nothing.
    size_t corte = std::string::npos;
    for (const char* fin : {". ", "? ", "! "}) corte = std::min(corte, t.find(fin));
    // The +1 keeps the mark and drops the space: in "Vino. Se fue." the find gives 4 and the
    // result is "Vino.". A single sentence has no mark followed by a space and comes back whole.
    return corte == std::string::npos ? t : t.substr(0, corte + 1);
}

std::string Leyendas::_recortar(const std::string& t, double ancho, int tam) {
    if (Ui::ancho(t, tam) <= ancho) return t;
    // Cutting by code points never splits a letter of several bytes such as "ñ". At least one
    // letter stays, even when it is too wide.
    std::u32string s = eng::utf8::decode(t);
    while (s.size() > 1 && Ui::ancho(eng::utf8::encode(s) + "...", tam) > ancho) s.pop_back();
    return eng::utf8::trim(eng::utf8::encode(s)) + "...";
}

std::vector<mapa_viaje::Ficha> Leyendas::ordenadas(const eng::Json& datos) {
    std::vector<mapa_viaje::Ficha> out;
    for (mapa_viaje::Ficha& f : mapa_viaje::fichas(datos))
        if (!f.id.empty()) out.push_back(std::move(f));
    std::stable_sort(out.begin(), out.end(), [](const mapa_viaje::Ficha& a, const mapa_viaje::Ficha& b) {
        return a.jornada.value_or(0) < b.jornada.value_or(0);
    });
    return out;
}

int Leyendas::seleccion(const eng::Json& datos, const std::vector<mapa_viaje::Ficha>& fichas,
                        const std::string& recordada) {
    const int n = static_cast<int>(fichas.size());
    auto por_id = [&](const std::string& id) {
        for (int i = 0; i < n; ++i)
            if (fichas[static_cast<size_t>(i)].id == id) return i;
        return 0;
    };
    const std::string id = eng::jsonu::as_str(eng::jsonu::at(datos, "id"));
    // A given "id" settles the matter: when no row has it the result is row 0, and neither "sel"
    // nor the remembered legend is tried.
    if (!id.empty()) return por_id(id);
    const eng::Json& sel = eng::jsonu::at(datos, "sel");
    int i = 0;
    // Limited while still a double, because converting one that is out of int's range is
    // undefined. The rows limit it afterwards: with 12 rows, 50 gives 11 and -3 gives 0.
    if (sel.is_number()) i = static_cast<int>(std::clamp(sel.get<double>(), -1e9, 1e9));
    else if (sel.is_string()) i = static_cast<int>(std::clamp(numero_de(sel.get<std::string>()), -1e9, 1e9));
    else return por_id(recordada);
    // No rows: 0, and nothing is ever read at it.
    return n > 0 ? std::clamp(i, 0, n - 1) : 0;
}

std::string Leyendas::cancion_de(int jornada) { return eng::strf("cancion_j%02d", jornada); }

int Leyendas::_jornada_de(int i) const {
    if (i < 0 || i >= static_cast<int>(_fichas.size())) return 0;
    return _fichas[static_cast<size_t>(i)].jornada.value_or(0);
}

bool Leyendas::hay_cancion() const {
    if (_fichas.empty()) return false;
    return Snd().existe_musica(cancion_de(_jornada_de(_sel)));
}

const Leyendas::Lamina& Leyendas::lamina(int jornada) {
    auto it = laminas_.find(jornada);
    // A day without a picture is kept too, with a null tex, so it is looked up only once.
    // References handed out stay valid, since a std::map does not move its elements when others
    // are added.
    if (it != laminas_.end()) return it->second;
    Lamina l;
    l.tex = Leyenda::vineta_de(jornada);
    if (l.tex) {
        l.realce = Leyenda::realce(l.tex);
        l.realzada = Leyenda::realzada(l.tex);
    }
    l.foco = Leyenda::foco(jornada);
    return laminas_.emplace(jornada, l).first->second;
}

// ------------------------------------------------------------------ opening

void Leyendas::_ready() {
    Snd().musica(Sonido::TEMA, Sonido::TEMA_RESPALDO);
    const eng::Json& leyendas = mapa_viaje::leyendas();
    _fichas = ordenadas(leyendas);
    for (const mapa_viaje::PuntoRuta& p : mapa_viaje::ruta(leyendas))
        if (p.jornada) _puntos[*p.jornada] = p;
    const eng::Json& d = get_meta("datos");
    _sel = seleccion(d.is_object() ? d : eng::Json::object(), _fichas, _recordada);
    if (!_fichas.empty()) _recordada = _fichas[static_cast<size_t>(_sel)].id;
    make_child<CapaLaminas>(this);
    _maquetar();
}

// ------------------------------------------------------------------ frame

void Leyendas::_process(double delta) {
    _atender(delta);
    _maquetar();
}

void Leyendas::_atender(double delta) {
    _t += delta;
    _cambio += delta;
    if (_saliendo) return;
    if (G.debug.auto_) {
        if (_t >= ESPERA_AUTO) _volver();
        return;
    }
    // Read during the opening wait as well, but a direction that arrives then is dropped.
    const Ui::Direccion d = cursor_.leer(delta);
    if (_t < ESPERA_ENTRADA) return;
    const int n = static_cast<int>(_fichas.size());
    // The selection wraps round: with 12 rows, -1 from row 0 gives row 11.
    if (d.y != 0 && n > 0) _seleccionar(static_cast<int>(eng::posmod(_sel + d.y, n)));
    // Left and right name a button instead of toggling, so pressing right twice stays on "hear"
    // and sounds once.
    if (d.x != 0 && hay_cancion()) {
        const int foco = d.x > 0 ? 1 : 0;
        if (foco != _foco) {
            _foco = foco;
            Snd().sfx("select", TONO_MOVER);
        }
    }
    if (eng::Input::get().is_action_just_pressed("pausa")) {
        _volver();
    } else if (toques_.ok_accion()) {
        if (_foco == 1 && hay_cancion()) _oir();
        else _leer();
    }
}

void Leyendas::_input(eng::InputEvent& ev) {
    if (ev.emulated) return;
    const bool pulso = toques_.evento(ev);
    if (pulso) toques_.tomar();
    if (_saliendo || G.debug.auto_ || _t < ESPERA_ENTRADA) return;
    using eng::InputType;
    if (ev.type == InputType::MouseWheel) {
        _desplazar(ev.value > 0 ? -2 * _paso : 2 * _paso);
        return;
    }
    const bool boton = ev.type == InputType::Touch || (ev.type == InputType::MouseButton && ev.code == 1);
    if (boton && ev.pressed) {
        ev.handled = true;
        pulsado_ = true;
        arrastre_ = false;
        inicio_ = ultimo_ = ev.position;
        // Decided at the press: a drag that starts in the list goes on scrolling outside it, and
        // one that starts elsewhere never scrolls.
        en_lista_ = _m.lista.has_point(ev.position);
    } else if ((ev.type == InputType::Drag || ev.type == InputType::MouseMotion) && pulsado_) {
        // Once past UMBRAL the press stays a drag until the next one, even if the pointer comes
        // back, so its release is no tap.
        if (!arrastre_ && ev.position.distance_to(inicio_) > UMBRAL) arrastre_ = true;
        if (arrastre_ && en_lista_) _desplazar(ultimo_.y - ev.position.y);
        ultimo_ = ev.position;
    } else if (boton && !ev.pressed && pulsado_) {
        pulsado_ = false;
        if (!arrastre_) _tocar(inicio_);
    }
}

void Leyendas::_desplazar(double dy) { _scroll = std::clamp(_scroll + dy, 0.0, _scroll_max); }

void Leyendas::_tocar(eng::Vec2 p) {
    // The first zone holding the point wins, so the order in which _maquetar adds them counts. A
    // tap on another row selects it; a tap on the row already selected opens it.
    for (const Zona& z : _zonas) {
        if (!z.rect.has_point(p)) continue;
        if (z.tipo == "volver") _volver();
        else if (z.tipo == "fila" && z.i != _sel) _seleccionar(z.i);
        else if (z.tipo == "fila" || z.tipo == "leer") _leer();
        else if (z.tipo == "oir") _oir();
        return;
    }
}

void Leyendas::_seleccionar(int i) {
    if (i == _sel || i < 0 || i >= static_cast<int>(_fichas.size())) return;
    _ant = _sel;
    _sel = i;
    _cambio = 0;
    // Back to "read", since the new legend may have no song.
    _foco = 0;
    _a_la_vista = true;
    _recordada = _fichas[static_cast<size_t>(i)].id;
    Snd().sfx("select", TONO_MOVER);
}

// ------------------------------------------------------------------ leaving

void Leyendas::_volver() {
    if (_saliendo) return;
    _saliendo = true;
    Snd().sfx("select");
    G.ir("titulo");
}

void Leyendas::_leer() {
    if (_saliendo || _fichas.empty()) return;
    _saliendo = true;
    Snd().sfx("select");
    G.ir("leyenda", {{"id", _fichas[static_cast<size_t>(_sel)].id}, {"siguiente", "leyendas"}, {"biblioteca", true}});
}

void Leyendas::_oir() {
    if (_saliendo || !hay_cancion()) return;
    _saliendo = true;
    Snd().sfx("select");
    G.ir("cancionero", {{"id", cancion_de(_jornada_de(_sel))}, {"volver", "leyendas"}});
}
