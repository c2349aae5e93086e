/*
 * Loads the codex's entries into one list per tab, decides which of them the player may see, and
 * turns keys, touches and the mouse into changes of tab, row and scroll. On opening, _ready keeps
 * the screen data and passes the freshly read tabs to fijar, which chooses the starting tab and
 * row. From then on _process handles directions and buttons, while _input follows presses, drags
 * and the wheel. Both act through the same small action methods. Those rely on the touch zones,
 * panel rectangles and scroll limits that the latest drawing left in the shared state, so nothing
 * can be tapped or scrolled before a first drawing.
 */
#include "pantallas/codice.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "engine/util/files.h"
#include "engine/util/utf8.h"
#include "nucleo/g.h"
#include "nucleo/ordenes.h"
#include "nucleo/pantallas.h"
#include "pantallas/mapa_pais.h"
#include "sonido/snd.h"

namespace {

// Built during static initialisation, this registers the factory that makes the screen under its
// path.
RegistroComponente registro("pantallas/codice", [] { return std::make_unique<Codice>(); });

// Paragraphs from a list of texts (other elements are skipped) or from one text.
std::vector<std::string> parrafos(const eng::Json& v) {
    // One text gives one paragraph, unsplit; a missing value, or one of another kind, gives an
    // empty list.
    std::vector<std::string> out;
    if (v.is_string()) out.push_back(v.get<std::string>());
    else if (v.is_array())
        for (const eng::Json& p : v)
            if (p.is_string()) out.push_back(p.get<std::string>());
    return out;
}

const eng::Json& lista(const eng::Json& d, const char* clave) {
    // Static because the function returns a reference: the empty list has to outlive the call, so
    // callers can loop over the result without checking it.
    static const eng::Json vacia = eng::Json::array();
    const eng::Json& v = eng::jsonu::at(d, clave);
    return v.is_array() ? v : vacia;
}

std::string mayuscula_inicial(const std::string& s) {
    // Works on code points rather than bytes, so a first letter that takes two bytes in UTF-8 is
    // replaced whole.
    std::u32string u = eng::utf8::decode(s);
    if (!u.empty()) u[0] = eng::utf8::upper(u[0]);
    return eng::utf8::encode(u);
}

int dia_de(const eng::Json& v) {
    // Clamped while still 64 bits wide, so an enormous day in the file cannot wrap when it is
    // narrowed to int.
    return static_cast<int>(std::clamp<int64_t>(eng::jsonu::integer(v, "jornada", 0), -1000000, 1000000));
}

}  // namespace

// ------------------------------------------------------------------ rules

std::string_view Codice::OCULTO(std::string_view tipo) {
    if (tipo == "jefe") return "Un espanto que todavía no has enfrentado. Sigue el camino.";
    if (tipo == "enemigo") return "Algo que aún no te ha salido al paso. Sigue el camino.";
    if (tipo == "reliquia") return "Una reliquia que aún está por recuperar. Sigue el camino.";
    return {};
}

std::optional<int> Codice::indice_tab(std::string_view clave) {
    for (size_t i = 0; i < TABS.size(); ++i)
        if (TABS[i].clave == clave) return static_cast<int>(i);
    return std::nullopt;
}

std::optional<Codice::Entrada> Codice::entrada_de(const eng::Json& v) {
    using eng::jsonu::str;
    if (!v.is_object()) return std::nullopt;
    Entrada e;
    e.tipo = str(v, "tipo");
    // Dropping unknown kinds here is what lets cargar dereference indice_tab without a check.
    if (!indice_tab(e.tipo)) return std::nullopt;
    e.id = str(v, "id");
    e.nombre = str(v, "nombre");
    e.sobrenombre = str(v, "sobrenombre");
    e.jornada = dia_de(v);
    e.texto = parrafos(eng::jsonu::at(v, "texto"));
    e.cita = str(v, "cita");
    return e;
}

Codice::Tabs Codice::cargar(const eng::Json& leyendas, const eng::Json& codice) {
    Tabs tabs;
    // Requires a kind that is in TABS: the two loops over the legends pass literal keys, and
    // entrada_de has already rejected the rest.
    auto poner = [&](Entrada e) { tabs[static_cast<size_t>(*indice_tab(e.tipo))].push_back(std::move(e)); };
    using eng::jsonu::str;
    for (const eng::Json& w : lista(leyendas, "palabras")) {
        if (!w.is_object()) continue;
        const std::string palabra = str(w, "palabra");
        if (palabra.empty()) continue;
        // A word has no id of its own, so the word itself serves; candidatas has no case for this
        // kind, hence no picture. Its meaning becomes the single paragraph and its example the
        // quotation.
        poner({"palabra", palabra, mayuscula_inicial(palabra), "", 0, {str(w, "significa")}, str(w, "ejemplo")});
    }
    for (const eng::Json& n : lista(leyendas, "cultura")) {
        if (!n.is_object()) continue;
        const std::string titulo = str(n, "titulo");
        if (titulo.empty()) continue;
        poner({"cultura", str(n, "id"), titulo, "", 0, parrafos(eng::jsonu::at(n, "texto")), ""});
    }
    for (const eng::Json& v : lista(codice, "entradas"))
        if (auto e = entrada_de(v)) poner(std::move(*e));
    // Legend words and notes all carry day 0, so the stable sort leaves them in file order. A
    // codex entry of day 0 in the same tab follows them, and one with a negative day would come
    // before.
    for (auto& t : tabs)
        std::stable_sort(t.begin(), t.end(), [](const Entrada& a, const Entrada& b) { return a.jornada < b.jornada; });
    return tabs;
}

Codice::Tabs Codice::leer() {
    return cargar(mapa_viaje::leer_objeto(eng::files::res(mapa_viaje::ARCHIVO_LEYENDAS)),
                  mapa_viaje::leer_objeto(eng::files::res(ARCHIVO)));
}

// With 2 days beaten, enemies up to day 3 are open, but the boss and the relic of day 3 wait until
// 3 days are beaten. Entries of day 0 are open from the start.
bool Codice::abierta(const Entrada& e, int superadas, bool todo) {
    if (todo) return true;
    if (e.tipo == "personaje" || e.tipo == "palabra" || e.tipo == "cultura") return true;
    // The enemies of the day being played are shown already.
    if (e.tipo == "enemigo") return e.jornada <= superadas + 1;
    return superadas >= e.jornada;
}

std::vector<Codice::Imagen> Codice::candidatas(const Entrada& e) {
    // Ids come from data: only a plain name ever becomes part of an asset name.
    if (!eng::files::is_plain_name(e.id)) return {};
    // Tries the strip under the plain id first, then the one ending in "1"; imagen takes the first
    // that has a texture.
    if (e.tipo == "jefe") return {{"jefe_" + e.id, 0}, {"jefe_" + e.id + "1", 0}};
    if (e.tipo == "enemigo") return {{"en_" + e.id, 0}};
    if (e.tipo == "personaje") {
        if (e.id == "evaristeo") return {{"jug_idle", 0}};
        return {{e.id, 0}, {"pj_" + e.id, 0}, {"npc_" + e.id, 0}};
    }
    if (e.tipo == "reliquia") {
        // A relic's frame number is its position in HABILIDADES, so reordering that list changes
        // which picture each relic shows. An id not in it gets no picture.
        for (size_t k = 0; k < HABILIDADES.size(); ++k)
            if (HABILIDADES[k] == e.id) return {{"reliquias", static_cast<int>(k)}};
    }
    return {};
}

int Codice::tab_de(const eng::Json& datos) {
    const eng::Json& v = eng::jsonu::at(datos, "tab");
    std::string t;
    if (v.is_string()) t = eng::utf8::trim(v.get<std::string>());
    else if (v.is_number_integer()) t = std::to_string(v.get<int64_t>());
    if (t.empty()) return 0;
    // A key is tried before an index. The index is compared as text, so "3" opens the relics,
    // while "03" or "9" falls through to the first tab.
    if (auto i = indice_tab(t)) return *i;
    for (size_t i = 0; i < TABS.size(); ++i)
        if (t == std::to_string(i)) return static_cast<int>(i);
    return 0;
}

int Codice::sel_de(const eng::Json& datos, int filas) {
    if (filas <= 0) return 0;  // an empty tab: nothing is ever read at it
    const eng::Json& v = eng::jsonu::at(datos, "sel");
    double x = 0;
    if (v.is_number()) x = v.get<double>();
    else if (v.is_string()) x = numero_de(v.get<std::string>());
    // Infinity and NaN become 0, and the clamp is done in double, because converting an
    // out-of-range double to int is undefined. With 5 rows, 2.9 gives 2, -1 gives 0 and 99 gives
    // 4.
    if (!std::isfinite(x)) x = 0;
    return static_cast<int>(std::clamp(std::trunc(x), 0.0, static_cast<double>(filas - 1)));
}

double Codice::margen_tabs(double desde, double limite, const std::vector<double>& rotulos) {
    if (rotulos.empty()) return MARGEN_TAB;
    // Adds up the whole row at full margins. Six labels totalling 300 px need 300 + 120 + 20 =
    // 440; with 400 available the overflow is 40, and each margin drops to 20 - 40/6, about 13.3.
    double ancho = ENTRE_TABS * static_cast<double>(rotulos.size() - 1);
    for (double w : rotulos) ancho += w + MARGEN_TAB;
    const double sobra = desde + ancho - limite;
    if (sobra <= 0) return MARGEN_TAB;
    return std::max(MARGEN_TAB_MIN, MARGEN_TAB - sobra / static_cast<double>(rotulos.size()));
}

double Codice::escala_imagen(double fw, double fh) {
    if (!(fw > 0) || !(fh > 0)) return 1;
    const double s = std::min(64 / fw, 64 / fh);
    // Enlarging uses whole factors to keep pixels even: a 16x24 frame could grow 2.67 times and
    // gets 2. Shrinking uses the exact ratio, so 128x96 gets 0.5.
    return s >= 1 ? std::min(4.0, std::floor(s)) : s;
}

// ------------------------------------------------------------------ the screen

Codice::Codice() : eng::Node2D("codice") {}

void Codice::_ready() {
    Snd().musica(Sonido::TEMA, Sonido::TEMA_RESPALDO);
    const eng::Json& d = get_meta("datos");
    _datos = d.is_object() ? d : eng::Json::object();
    fijar(leer());
}

void Codice::fijar(Tabs tabs) {
    _tabs = std::move(tabs);
    // The tab must be set before the row, since filas() reads _tab to give the number of rows that
    // sel_de clamps to.
    _tab = tab_de(_datos);
    _sel = sel_de(_datos, static_cast<int>(filas().size()));
    _scroll_lista = _scroll_pagina = 0;
    _seguir = true;
}

const Codice::Entrada* Codice::entrada() const {
    const auto& f = filas();
    // Catches the empty tab, where _sel is 0 and there is no row 0. The pointer returned leads
    // into _tabs and is good until fijar replaces them.
    if (_sel < 0 || _sel >= static_cast<int>(f.size())) return nullptr;
    return &f[static_cast<size_t>(_sel)];
}

bool Codice::_abierta(const Entrada& e) const { return abierta(e, G.superadas, G.debug.todo); }

std::optional<Codice::Imagen> Codice::imagen(const Entrada& e) const {
    for (const Imagen& im : candidatas(e)) {
        const Tira& t = G.tira(im.tira);
        if (!t.tex) continue;
        // A relic's frame must lie inside its strip.
        if (im.cuadro > 0 && (im.cuadro + 1) * t.fw > t.tex->width()) return std::nullopt;
        return im;
    }
    return std::nullopt;
}

// ------------------------------------------------------------------ actions

void Codice::_cambiar_tab(int i) {
    // Wraps at both ends: -1 becomes 5 and 6 becomes 0, so callers may pass _tab plus or minus
    // one.
    i = static_cast<int>(eng::posmod(i, static_cast<int>(TABS.size())));
    if (i == _tab) return;
    _tab = i;
    _sel = 0;
    _scroll_lista = _scroll_pagina = 0;
    _seguir = true;
    Snd().sfx("select");
}

void Codice::_elegir(int fila) {
    // Does not set _seguir: a tapped row comes from a zone, and zones exist just for rows drawn
    // whole, so the list has no need to move.
    if (fila == _sel || fila < 0 || fila >= static_cast<int>(filas().size())) return;
    _sel = fila;
    _scroll_pagina = 0;
    Snd().sfx("select", TONO_MOVER);
}

void Codice::_mover(int pasos) {
    const int n = static_cast<int>(filas().size());
    if (n == 0 || pasos == 0) return;
    // Wraps from the last row to the first and back, which can put the selection far outside the
    // view; _seguir makes the next drawing bring it in.
    _sel = static_cast<int>(eng::posmod(_sel + pasos, n));
    _scroll_pagina = 0;
    _seguir = true;
    Snd().sfx("select", TONO_MOVER);
}

void Codice::_pasar_pagina() {
    if (!(_max_pagina > 0)) return;
    // Within a pixel of the end the page returns to the top. Otherwise it advances by the visible
    // height less 14 px, so some text stays in view. With 150 px visible and a limit of 200, it
    // goes 0, 136, 200, 0.
    if (_scroll_pagina >= _max_pagina - 1) _scroll_pagina = 0;
    else _scroll_pagina = std::min(_max_pagina, _scroll_pagina + std::max(1.0, _alto_texto - 14));
}

void Codice::_desplazar_lista(double dy) {
    _scroll_lista = std::clamp(_scroll_lista + dy, 0.0, std::max(0.0, _max_lista));
}

void Codice::_desplazar_pagina(double dy) {
    _scroll_pagina = std::clamp(_scroll_pagina + dy, 0.0, std::max(0.0, _max_pagina));
}

void Codice::_salir() {
    // Keys, taps and automatic mode can each ask to leave; the flag lets the first one through, so
    // the sound and the screen change happen once.
    if (_saliendo) return;
    _saliendo = true;
    Snd().sfx("select");
    G.ir("titulo");
}

void Codice::_tocar(eng::Vec2 p) {
    for (const Zona& z : _zonas) {
        // The first zone containing the point wins, in the order drawn: "Volver", the tabs, then
        // the rows.
        if (!z.rect.has_point(p)) continue;
        if (z.k == "volver") _salir();
        else if (z.k == "tab") _cambiar_tab(z.i);
        else if (z.k == "fila") _elegir(z.i);
        return;
    }
}

// ------------------------------------------------------------------ the frame

void Codice::_process(double delta) {
    _t += delta;
    if (_saliendo) return;
    if (G.debug.auto_) {
        if (_t > ESPERA_AUTO) _salir();
        return;
    }
    // Both readers run during the opening wait too, and what they report in that time is dropped
    // by the check below.
    const Ui::Direccion d = cursor_.leer(delta);
    const bool ok = toques_.ok_accion();
    if (_t < ESPERA_ENTRADA) return;
    if (d.y != 0) _mover(d.y);
    // Runs after the vertical move, so a diagonal press ends on row 0 of the new tab.
    if (d.x != 0) _cambiar_tab(_tab + d.x);
    if (eng::Input::get().is_action_just_pressed("pausa")) _salir();
    else if (ok) _pasar_pagina();
}

void Codice::_input(eng::InputEvent& ev) {
    toques_.evento(ev);
    if (ev.emulated) return;
    const bool toque = ev.type == eng::InputType::Touch || ev.type == eng::InputType::Drag;
    const bool boton = ev.type == eng::InputType::MouseButton && ev.code == SDL_BUTTON_LEFT;
    const bool raton = ev.type == eng::InputType::MouseMotion;
    const bool rueda = ev.type == eng::InputType::MouseWheel;
    // A press made during the wait starts no gesture, so lifting it later does nothing.
    if (_saliendo || G.debug.auto_ || _t < ESPERA_ENTRADA) return;
    const eng::Vec2 p = ev.position;

    if (rueda) {
        ev.handled = true;
        // A value of 1 scrolls 52 px towards the top, and -1 as much towards the end.
        const double dy = -ev.value * RUEDA;
        if (_rect_lista.has_point(p)) _desplazar_lista(dy);
        else _desplazar_pagina(dy);
        return;
    }
    if ((ev.type == eng::InputType::Touch || boton) && ev.pressed) {
        ev.handled = true;
        // The panel is fixed at the press, so a drag that strays outside it keeps scrolling the
        // same one. A press on neither panel can still end as a tap on the header.
        Panel panel = Panel::NINGUNO;
        if (_rect_lista.has_point(p)) panel = Panel::LISTA;
        else if (_rect_pagina.has_point(p)) panel = Panel::PAGINA;
        gesto_ = {true, false, p, p, panel};
        return;
    }
    if (!gesto_.activo || !(toque || boton || raton)) return;
    if (ev.type == eng::InputType::Drag || raton) {
        if (!gesto_.movido && (p - gesto_.inicio).length() > UMBRAL) gesto_.movido = true;
        if (gesto_.movido) {
            const double dy = gesto_.ultimo.y - p.y;
            if (gesto_.panel == Panel::LISTA) _desplazar_lista(dy);
            else if (gesto_.panel == Panel::PAGINA) _desplazar_pagina(dy);
        }
        // Updated even below the threshold, so the content does not jump when the drag begins: a
        // finger seen at 6 px and then at 12 scrolls by 6.
        gesto_.ultimo = p;
        return;
    }
    // Lifted: a press that never became a drag is a tap where it began.
    const Gesto g = gesto_;
    // Cleared before the tap is acted on, hence the copy; pointer motion after this is ignored
    // until the next press.
    gesto_ = {};
    if (!g.movido) _tocar(g.inicio);
}
