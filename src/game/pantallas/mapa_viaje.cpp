/*
 * Runs the travel map's selection and decides where its labels go. The layout rules take plain
 * points, widths and rectangles and return boxes, so they can be called without a running screen.
 * On entry the legend data becomes a route sorted by day and a table of names, and the selection
 * starts from the progress held in G. After that, _process handles direction keys and the pause
 * action while _input handles presses; both end in the same few methods, which change _sel or
 * leave. _t holds back input just after opening, and _saliendo makes leaving happen once.
 */
#include "pantallas/mapa_viaje.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <memory>

#include "engine/input/input.h"
#include "engine/math/mathf.h"
#include "nucleo/g.h"
#include "nucleo/pantallas.h"
#include "sonido/snd.h"

namespace {

// Constructed during static initialisation, before main, so the factory must not rely on globals
// set up in other source files until it is called.
RegistroComponente registro("pantallas/mapa_viaje", [] { return std::make_unique<MapaViaje>(); });

// A label's offsets from its place, in the order they are tried (w: the label box's width).
struct Desvio {
    // x_w shifts by a share of the label's own width: 0 starts the box at the place, -1 ends it
    // there and -0.5 centres it. With w 40 at (100, 100), {-1, -8, -13} gives a box from x 52 to
    // 92 with its top at 87.
    double x_w, x, y;  // offset = (x_w * w + x, y)
};
// The first entry doubles as the fallback in colocar_rotulos, so reordering the list also changes
// where a label goes when nothing fits.
constexpr Desvio DESVIOS_DIA[] = {{0, 8, -13}, {0, 8, 1},     {-1, -8, -13}, {-1, -8, 1},
                                  {-0.5, 0, -21}, {-0.5, 0, 7}, {0, 14, -6},   {-1, -14, -6}};
constexpr Desvio DESVIOS_ESTADO[] = {{-0.5, 0, 10}, {-0.5, 0, 22}, {-0.5, 0, -24},
                                     {0, 12, -6},   {-1, -12, -6}, {-0.5, 0, 34}};

// A box that exactly touches the frame's edge still counts as inside.
bool dentro(eng::Rect2 caja, eng::Rect2 marco) {
    return caja.left() >= marco.left() && caja.top() >= marco.top() && caja.right() <= marco.right() &&
           caja.bottom() <= marco.bottom();
}

eng::Rect2 caja(eng::Vec2 p, double w, const Desvio& d) {
    return eng::Rect2{static_cast<float>(p.x + d.x_w * w + d.x), static_cast<float>(p.y + d.y), static_cast<float>(w),
                      static_cast<float>(MapaViaje::ALTO_ROTULO)};
}

// The first offset whose box lies inside the frame and overlaps no occupied box, if any.
template <size_t N>
std::optional<eng::Rect2> libre(eng::Vec2 p, double w, const Desvio (&desvios)[N],
                                const std::vector<eng::Rect2>& ocupadas, eng::Rect2 marco) {
    for (const Desvio& d : desvios) {
        const eng::Rect2 r = caja(p, w, d);
        if (!dentro(r, marco)) continue;
        if (std::none_of(ocupadas.begin(), ocupadas.end(), [&](const eng::Rect2& o) { return o.intersects(r); }))
            return r;
    }
    return std::nullopt;
}

}  // namespace

// ------------------------------------------------------------------ rules

std::vector<mapa_viaje::PuntoRuta> MapaViaje::puntos_de(const eng::Json& datos) {
    std::vector<mapa_viaje::PuntoRuta> p = mapa_viaje::ruta(datos);
    // Stable, so points of the same day keep their file order; points without a day count as 0 and
    // come before day 1.
    std::stable_sort(p.begin(), p.end(), [](const mapa_viaje::PuntoRuta& a, const mapa_viaje::PuntoRuta& b) {
        return a.jornada.value_or(0) < b.jornada.value_or(0);
    });
    return p;
}

std::map<int, std::string> MapaViaje::nombres_de(const eng::Json& datos) {
    std::map<int, std::string> out;
    // A later sheet for the same day replaces the earlier name, and sheets without a day share key
    // 0.
    for (const mapa_viaje::Ficha& f : mapa_viaje::fichas(datos)) out[f.jornada.value_or(0)] = f.nombre;
    return out;
}

std::vector<eng::Vec2> MapaViaje::separar(const std::vector<eng::Vec2>& verdaderos) {
    std::vector<eng::Vec2> out;
    out.reserve(verdaderos.size());
    for (eng::Vec2 p : verdaderos) {
        // Compares with places already shifted, and shifts add up: of three places on one spot,
        // the second moves by APARTE and the third by twice that. The result therefore depends on
        // the input order.
        for (eng::Vec2 antes : out)
            if ((p - antes).length() < CERCA) p += APARTE;
        out.push_back(p);
    }
    return out;
}

std::vector<eng::Rect2> MapaViaje::cuadros_de(const std::vector<eng::Vec2>& lugares) {
    std::vector<eng::Rect2> out;
    const float m = static_cast<float>(LADO_LUGAR / 2);
    for (eng::Vec2 p : lugares)
        out.push_back({p.x - m, p.y - m, static_cast<float>(LADO_LUGAR), static_cast<float>(LADO_LUGAR)});
    return out;
}

std::vector<eng::Rect2> MapaViaje::colocar_rotulos(const std::vector<eng::Vec2>& lugares,
                                                   const std::vector<double>& anchos, eng::Rect2 marco) {
    // Starting from the squares of all places, not just those handled so far, keeps an early label
    // from covering a later place.
    std::vector<eng::Rect2> ocupadas = cuadros_de(lugares);
    std::vector<eng::Rect2> out;
    for (size_t i = 0; i < lugares.size(); ++i) {
        const double w = i < anchos.size() ? anchos[i] : 0;
        // Each place gets a box, even if it overlaps something or leaves the frame, so the result
        // lines up by index with lugares. A missing width counts as 0.
        out.push_back(libre(lugares[i], w, DESVIOS_DIA, ocupadas, marco).value_or(caja(lugares[i], w, DESVIOS_DIA[0])));
        // A fallback box is recorded as well, so later labels try to avoid it.
        ocupadas.push_back(out.back());
    }
    return out;
}

bool MapaViaje::sobre_tierra(const eng::Rect2& b, const std::vector<std::vector<eng::Vec2>>& tierra) {
    // Counts how many edges a ray from the point towards greater x crosses; an odd count means
    // inside. It works for either winding and closes the outline by pairing the first point with
    // the last.
    const auto dentro = [](const std::vector<eng::Vec2>& pol, double x, double y) {
        bool in = false;
        for (size_t i = 0, j = pol.size() - 1; i < pol.size(); j = i++) {
            const eng::Vec2 a = pol[i], c = pol[j];
            // The strict test on one end and not the other counts a shared corner once and skips
            // level edges, so the division never has a zero divisor.
            if ((a.y > y) != (c.y > y) && x < a.x + (y - a.y) * (c.x - a.x) / (c.y - a.y)) in = !in;
        }
        return in;
    };
    for (const std::vector<eng::Vec2>& pol : tierra) {
        if (pol.size() < 3) continue;
        // The outline's bounding box is a cheap first filter; the point tests below run only for
        // land that could reach the label.
        eng::Rect2 caja{pol[0], {0, 0}};
        for (const eng::Vec2& p : pol) caja = caja.expand_to(p);
        if (!caja.intersects(b)) continue;
        // Samples three rows, two pixels in from top and bottom and one through the middle, with a
        // column every 3 pixels. The last column is held a pixel inside the right edge, and the
        // first hit ends the search.
        for (double y : {b.top() + 2.0, b.top() + b.size.y / 2.0, b.bottom() - 2.0})
            for (double x = b.left() + 1; x < b.right(); x += 3)
                if (dentro(pol, std::min(x, b.right() - 1.0), y)) return true;
    }
    return false;
}

std::vector<eng::Rect2> MapaViaje::colocar_vecinos(const std::vector<eng::Vec2>& centros,
                                                   const std::vector<double>& anchos, double alto, eng::Rect2 marco,
                                                   const std::vector<std::vector<eng::Vec2>>& tierra) {
    constexpr double DENTRO = 2, ENTRE_NOMBRES = 8;
    const double hasta = 3 * alto;  // how far a name on the land looks up and down for the sea
    const double x0 = marco.left() + DENTRO, y0 = marco.top() + DENTRO;
    // The lower limits keep std::clamp valid when the frame is smaller than a name, since a
    // minimum above the maximum is undefined behaviour.
    const double x1 = std::max(x0, marco.right() - DENTRO), y1 = std::max(y0, marco.bottom() - DENTRO - alto);
    std::vector<eng::Rect2> out;
    const auto choca = [&](const eng::Rect2& b) {
        return std::any_of(out.begin(), out.end(), [&](const eng::Rect2& o) { return o.intersects(b); });
    };
    for (size_t i = 0; i < centros.size(); ++i) {
        const double w = i < anchos.size() ? anchos[i] : 0;
        // Every candidate goes through here, so it is held in the frame and then rounded. A
        // candidate may thus come back elsewhere than asked, which the callers below detect by
        // comparing positions. A name wider than the frame is pinned to the left margin.
        const auto caja = [&](double x, double y) {
            return eng::Rect2{static_cast<float>(std::round(std::clamp(x, x0, std::max(x0, x1 - w)))),
                              static_cast<float>(std::round(std::clamp(y, y0, y1))), static_cast<float>(w),
                              static_cast<float>(alto)};
        };
        // The first try is centred sideways on the place, with its bottom edge at the place's
        // height.
        eng::Rect2 b = caja(centros[i].x - w / 2, centros[i].y - alto);
        // Allows at most one move per name already placed, so the loop ends even on a crowded map,
        // with whatever overlap is left then.
        for (size_t intento = 0; intento < out.size() && choca(b); ++intento) {
            double derecha = -1, bajo = -1;
            // Takes the furthest right and lowest edges among all names hit, so that one move
            // clears the whole group.
            for (const eng::Rect2& o : out)
                if (o.intersects(b)) {
                    derecha = std::max(derecha, static_cast<double>(o.right()));
                    bajo = std::max(bajo, static_cast<double>(o.bottom()));
                }
            const eng::Rect2 al_lado = caja(derecha + ENTRE_NOMBRES, b.top());
            // If those names end at x 100, the box must start at 108 or beyond; a smaller left
            // edge means the frame pushed it back. In that case, or if the new spot is taken, it
            // drops to one pixel below the lowest of them instead.
            b = al_lado.left() >= derecha + ENTRE_NOMBRES && !choca(al_lado) ? al_lado : caja(b.left(), bajo + 1);
        }
        // Held inside the map, a name may have come onto the land, which is drawn over it: the
        // nearest clear spot over the sea straight above or below, upward first, when there is one.
        // The box is grown by a pixel so that the coast's edge line does not touch the letters.
        const auto en_tierra = [&](const eng::Rect2& x) { return sobre_tierra(x.grow(1), tierra); };
        if (en_tierra(b))
            for (double d = 1; d <= hasta; ++d) {
                const eng::Rect2 arriba = caja(b.left(), b.top() - d), abajo = caja(b.left(), b.top() + d);
                // A top that differs from the one asked for means the frame stopped the box, so it
                // is no real step. The exact comparison works because b.top() and d are whole
                // numbers.
                if (arriba.top() == b.top() - d && !choca(arriba) && !en_tierra(arriba)) {
                    b = arriba;
                    break;
                }
                if (abajo.top() == b.top() + d && !choca(abajo) && !en_tierra(abajo)) {
                    b = abajo;
                    break;
                }
            }
        out.push_back(b);
    }
    return out;
}

std::optional<eng::Rect2> MapaViaje::colocar_estado(eng::Vec2 centro, double ancho,
                                                    const std::vector<eng::Rect2>& ocupadas, eng::Rect2 marco) {
    // Unlike the day labels there is no fallback: an empty result means that no offset fits, and
    // the caller has to cope without a box.
    return libre(centro, ancho, DESVIOS_ESTADO, ocupadas, marco);
}

int MapaViaje::lugar_en(const std::vector<eng::Vec2>& lugares, eng::Vec2 p) {
    int mejor = -1;
    double d_mejor = 0;
    for (size_t i = 0; i < lugares.size(); ++i) {
        const double d = (lugares[i] - p).length();
        if (d > RADIO_TOQUE) continue;
        // On equal distance the later place wins, and a press exactly RADIO_TOQUE away still
        // counts. -1 means that none was near enough.
        if (mejor < 0 || d <= d_mejor) {
            mejor = static_cast<int>(i);
            d_mejor = d;
        }
    }
    return mejor;
}

// ------------------------------------------------------------------ the screen

MapaViaje::MapaViaje() : eng::Node2D("mapa") {}

void MapaViaje::_ready() {
    Snd().musica(Sonido::TEMA, Sonido::TEMA_RESPALDO);
    const eng::Json& d = get_meta("datos");
    const std::string volver = d.is_object() ? eng::jsonu::str(d, "volver") : "";
    // The scene to return to comes from the node's "datos" metadata; without an object or with a
    // blank name it is the title.
    _volver = volver.empty() ? "titulo" : volver;
    fijar(mapa_viaje::leyendas());
}

void MapaViaje::fijar(const eng::Json& datos) {
    _puntos = puntos_de(datos);
    _nombres = nombres_de(datos);
    // The next place to reach, or the last one once every day is won; nothing without a route.
    const int n = static_cast<int>(_puntos.size());
    // The count of days won serves directly as an index into the sorted route: 3 won selects the
    // fourth place, and 10 won with ten places is held at index 9. Clamping needs n above 0.
    _sel = n > 0 ? std::clamp(G.superadas, 0, n - 1) : 0;
}

bool MapaViaje::recorrido(int jornada) const { return G.debug.todo || G.superadas >= jornada; }

// Held between 1 and 10 whatever the route's length: 0 won gives 1, and 10 won still gives 10.
int MapaViaje::proxima() const { return std::clamp(G.superadas + 1, 1, 10); }

void MapaViaje::_elegir(int i) {
    // Accepts the -1 that lugar_en returns for a miss, and pressing the current place again makes
    // no sound.
    if (i < 0 || i >= static_cast<int>(_puntos.size()) || i == _sel) return;
    _sel = i;
    Snd().sfx("select", TONO_MOVER);
}

void MapaViaje::_mover(int pasos) {
    const int n = static_cast<int>(_puntos.size());
    if (n == 0 || pasos == 0) return;
    // posmod keeps the result in range for backward steps: from 0 with ten places, -1 gives 9,
    // where the % operator would give a negative index.
    _sel = static_cast<int>(eng::posmod(_sel + pasos, n));
    Snd().sfx("select", TONO_MOVER);
}

void MapaViaje::_salir() {
    if (_saliendo) return;
    // Set before anything else so that a second press or a later frame cannot ask for the change
    // of scene again.
    _saliendo = true;
    Snd().sfx("select");
    G.ir(_volver);
}

void MapaViaje::_process(double delta) {
    _t += delta;
    if (_saliendo) return;
    // The automatic mode reads no input at all; it just shows the screen for a while and then
    // leaves.
    if (G.debug.auto_) {
        if (_t > ESPERA_AUTO) _salir();
        return;
    }
    // Both readers are called before the waiting check, so they also run during the wait and what
    // they return then is discarded.
    const Ui::Direccion d = cursor_.leer(delta);
    toques_.ok_accion();  // "ok" does nothing here
    if (_t < ESPERA_ENTRADA) return;
    // One step per frame at most; on a diagonal the horizontal direction wins.
    if (d.x != 0) _mover(d.x);
    else if (d.y != 0) _mover(d.y);
    if (eng::Input::get().is_action_just_pressed("pausa")) _salir();
}

void MapaViaje::_input(eng::InputEvent& ev) {
    // Passed on before any filter, so toques_ also sees emulated events, releases and presses made
    // during the wait.
    toques_.evento(ev);
    if (ev.emulated) return;
    const bool toque = ev.type == eng::InputType::Touch && ev.pressed;
    const bool boton = ev.type == eng::InputType::MouseButton && ev.code == SDL_BUTTON_LEFT && ev.pressed;
    if (!toque && !boton) return;
    // Marked as handled even when the press is then ignored, so a press during the wait or while
    // leaving is still claimed by this screen.
    ev.handled = true;
    if (_saliendo || G.debug.auto_ || _t < ESPERA_ENTRADA) return;
    // Tested before the places, so a press in the return zone never selects a place lying under
    // it.
    if (_zona_volver.has_point(ev.position)) {
        _salir();
        return;
    }
    _elegir(lugar_en(_lugares, ev.position));
}
