/*
 * Turns two JSON data files into typed records and draws the country from them. The geometry path
 * runs from leer_objeto through geo_de, which projects points and cuts triangles once, to the
 * cached record behind geo(); encajar then gives the scale and offset that the drawing and lookup
 * functions apply. Legend data stays cached as raw JSON, and fichas and ruta build fresh records
 * from whatever object they are passed. Malformed input is dropped or replaced by defaults entry
 * by entry. The two caches are plain globals without locking, so calls that may fill or clear them
 * must not overlap across threads.
 */
#include "pantallas/mapa_pais.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <set>

#include "engine/math/mathf.h"
#include "engine/math/polygon.h"
#include "engine/util/files.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"

namespace mapa_viaje {

namespace {

// Far above any data file of the game; a bigger one is not read into memory.
constexpr size_t TOPE_ARCHIVO = 16u << 20;

// About 0.9925, so ten degrees of longitude span some 9.93 map units. Computed at start-up: a
// static initialiser in another source file must not call proyectar, since it could run first and
// read zero.
const double COS_LAT0 = std::cos(LAT0 * eng::PI / 180.0);

constexpr eng::Color SOMBRA{0.0f, 0.0f, 0.0f, 0.55f};
constexpr eng::Vec2 DESPLAZA_SOMBRA{2.0f, 2.0f};
constexpr float RADIO_MIN_HALO = 5.0f;

eng::Json cache_leyendas = eng::Json::object();
std::optional<Geo> cache_geo;

// Each damaged file is reported once per run, however often it is looked for.
void avisar(const std::string& ruta, const std::string& por_que) {
    // Keyed by path alone: a second, different complaint about the same file stays silent, and
    // _olvidar does not reset this.
    static std::set<std::string> avisados;
    if (avisados.insert(ruta).second) eng::warnf("%s: %s; se toma como vacío", ruta.c_str(), por_que.c_str());
}

// [lat, lon] as a projected point, or nothing for any other shape.
std::optional<eng::Vec2> punto(const eng::Json& v) {
    if (!v.is_array() || v.size() != 2 || !v[0].is_number() || !v[1].is_number()) return std::nullopt;
    return proyectar(v[0].get<double>(), v[1].get<double>());
}

// Bad entries leave no gap: the points around them become neighbours, and positions may no longer
// match those in the JSON.
std::vector<eng::Vec2> puntos(const eng::Json& lista) {
    std::vector<eng::Vec2> out;
    if (!lista.is_array()) return out;
    out.reserve(lista.size());
    for (const eng::Json& v : lista)
        if (auto p = punto(v)) out.push_back(*p);
    return out;
}

std::optional<int> entero(const eng::Json& v) {
    if (!v.is_number()) return std::nullopt;
    double d = v.get<double>();
    // The range is checked before the cast because converting an out-of-range double to int is
    // undefined. 3.0 gives 3, while 3.5 and 2147483648 give nothing.
    if (!std::isfinite(d) || d != std::floor(d) || std::fabs(d) > std::numeric_limits<int>::max()) return std::nullopt;
    return static_cast<int>(d);
}

const eng::Json& lista(const eng::Json& d, const char* clave) {
    // Static so that the returned reference outlives the call; callers can loop over the result
    // without checking whether the key existed.
    static const eng::Json vacia = eng::Json::array();
    const eng::Json& v = eng::jsonu::at(d, clave);
    return v.is_array() ? v : vacia;
}

// Gives one output point per input point in the same order, which keeps the triangle indices cut
// from the unrounded outline valid.
std::vector<eng::Vec2> a_pixeles(const Encaje& enc, const std::vector<eng::Vec2>& contorno) {
    std::vector<eng::Vec2> out;
    out.reserve(contorno.size());
    for (eng::Vec2 p : contorno) out.push_back(redondear(a_pantalla(enc, p)));
    return out;
}

// Takes the points by value, so the caller's own list stays in place for the fill and the edge.
std::vector<eng::Vec2> desplazado(std::vector<eng::Vec2> pts, eng::Vec2 d) {
    for (eng::Vec2& p : pts) p += d;
    return pts;
}

}  // namespace

// ------------------------------------------------------------------ the two files

eng::Json leer_objeto(const std::string& ruta) {
    eng::files::ReadResult r = eng::files::read_regular(ruta, TOPE_ARCHIVO);
    switch (r.status) {
        case eng::files::ReadStatus::Ok: break;
        // The one failure without a warning: a missing file is an accepted state, not a damaged
        // one.
        case eng::files::ReadStatus::Missing: return eng::Json::object();
        case eng::files::ReadStatus::Unreadable: avisar(ruta, "no se puede leer"); return eng::Json::object();
        case eng::files::ReadStatus::NotRegular: avisar(ruta, "no es un archivo"); return eng::Json::object();
        case eng::files::ReadStatus::TooBig: avisar(ruta, "es demasiado grande"); return eng::Json::object();
    }
    std::string err;
    // The null fallback is not enough to tell a failure apart, so err is tested first; text that
    // parses but holds, say, a list at the top gets the second message instead.
    eng::Json d = eng::jsonu::parse(r.text, eng::Json(), &err);
    if (!err.empty()) {
        avisar(ruta, err);
        return eng::Json::object();
    }
    if (!d.is_object()) {
        avisar(ruta, "no es un objeto JSON");
        return eng::Json::object();
    }
    return d;
}

const eng::Json& leyendas() {
    // Emptiness is the "not loaded" mark, so a file holding just {} is also read again at each
    // call.
    if (cache_leyendas.empty()) {
        eng::Json d = leer_objeto(eng::files::res(ARCHIVO_LEYENDAS));
        if (!d.empty()) cache_leyendas = std::move(d);
    }
    return cache_leyendas;
}

Geo geo_de(const eng::Json& d) {
    Geo g;
    g.contorno = puntos(eng::jsonu::at(d, "contorno"));
    for (const eng::Json& isla : lista(d, "islas"))
        if (isla.is_object()) g.islas.push_back(puntos(eng::jsonu::at(isla, "puntos")));
    const eng::Json& estados = eng::jsonu::at(d, "estados");
    if (estados.is_object())
        for (auto it = estados.begin(); it != estados.end(); ++it) {
            // A state without a usable centre is left out entirely, whereas a missing radius falls
            // back to the default.
            if (!it->is_object()) continue;
            auto c = punto(eng::jsonu::at(*it, "centro"));
            if (!c) continue;
            g.estados[it.key()] = Estado{*c, static_cast<float>(eng::jsonu::num(*it, "radio", RADIO_ESTADO))};
        }
    for (const eng::Json& v : lista(d, "vecinos")) {
        if (!v.is_object()) continue;
        auto c = punto(eng::jsonu::at(v, "centro"));
        if (c) g.vecinos.push_back(Vecino{eng::jsonu::str(v, "nombre"), *c});
    }
    auto triangulos = [](const std::vector<eng::Vec2>& pts) {
        return triangulable(pts) ? eng::triangulate_polygon(pts) : std::vector<int>{};
    };
    g.tri_contorno = triangulos(g.contorno);
    // One entry per island, even an empty one for an outline that cannot be filled: dibujar_pais
    // pairs islas and tri_islas by index.
    for (const auto& isla : g.islas) g.tri_islas.push_back(triangulos(isla));
    if (!g.contorno.empty()) {
        // Starts as a zero-size box on the first point; growing a default box instead would pull
        // the plane's origin into it.
        g.caja = eng::Rect2(g.contorno.front(), {});
        for (eng::Vec2 p : g.contorno) g.caja = g.caja.expand_to(p);
    }
    return g;
}

const Geo& geo() {
    // The optional itself marks the load, not its content, so an empty geometry is not read again
    // until _olvidar runs.
    if (!cache_geo) cache_geo = geo_de(leer_objeto(eng::files::res(ARCHIVO_CONTORNO)));
    return *cache_geo;
}

// A reference obtained earlier from geo() dangles after this, and so does one to an element inside
// leyendas(); fetch them anew.
void _olvidar() {
    cache_leyendas = eng::Json::object();
    cache_geo.reset();
}

// ------------------------------------------------------------------ projection and fitting

eng::Vec2 proyectar(double lat, double lon) {
    // Latitude is negated because screen y grows downward. Latitude 10, longitude -66 becomes
    // about (-65.51, -10).
    return {static_cast<float>(lon * COS_LAT0), static_cast<float>(-lat)};
}

Encaje encajar(eng::Rect2 r, eng::Rect2 caja) {
    // Only a box with both sides zero stands for the country; one with a single zero side goes on
    // to the check below.
    if (caja.size.x == 0 && caja.size.y == 0) caja = geo().caja;
    Encaje e;
    e.caja = caja;
    // Written as negated comparisons so that a NaN size is caught too, before it can reach the
    // divisions.
    if (!(caja.size.x > 0) || !(caja.size.y > 0)) {
        e.o = r.pos;
        return e;
    }
    e.esc = std::min(r.size.x / caja.size.x, r.size.y / caja.size.y);
    // The spare room is halved on each axis, then the box's own corner is cancelled. For a 200 by
    // 100 rectangle at (0, 0) and a 10 by 10 box at (-70, -12), esc is 10 and o is (750, 120), so
    // the box's corner lands on (50, 0).
    e.o = r.pos + (r.size - caja.size * e.esc) * 0.5f - caja.pos * e.esc;
    return e;
}

eng::Vec2 a_pantalla(const Encaje& enc, eng::Vec2 p) { return enc.o + p * enc.esc; }

eng::Vec2 redondear(eng::Vec2 p) {
    return {static_cast<float>(eng::round_half_away(p.x)), static_cast<float>(eng::round_half_away(p.y))};
}

eng::Vec2 lugar(const Encaje& enc, double lat, double lon) { return redondear(a_pantalla(enc, proyectar(lat, lon))); }

std::optional<eng::Vec2> centro_estado(const Encaje& enc, const std::string& nombre) {
    const Geo& g = geo();
    auto it = g.estados.find(nombre);
    if (it == g.estados.end()) return std::nullopt;
    return redondear(a_pantalla(enc, it->second.c));
}

eng::Rect2 caja_con_margen(double m) {
    eng::Rect2 c = geo().caja;
    // The larger side sets the margin on both axes: a 12 by 10 box with m 0.1 grows by 1.2 on each
    // side, to 14.4 by 12.4.
    return c.grow(static_cast<float>(m * std::max(c.size.x, c.size.y)));
}

// ------------------------------------------------------------------ drawing

bool triangulable(std::span<const eng::Vec2> pts) {
    // The simplicity test comes first, so the triangulation is never tried on an outline that
    // crosses itself.
    return eng::is_simple_polygon(pts) && !eng::triangulate_polygon(pts).empty();
}

void dibujar_pais(eng::Canvas& c, const Encaje& enc, eng::Color relleno, eng::Color filo) {
    const Geo& g = geo();
    std::vector<eng::Vertex> relleno_tri;
    // Draws one outline from the bottom up: shadow, fill, edge. The fill has to follow the shadow
    // to cover the part that falls inside the shape, and the edge comes last so that the fill does
    // not eat into it.
    auto uno = [&](const std::vector<eng::Vec2>& contorno, const std::vector<int>& tri) {
        if (contorno.size() < 3) return;
        std::vector<eng::Vec2> pts = a_pixeles(enc, contorno);
        c.polyline(desplazado(pts, DESPLAZA_SOMBRA), SOMBRA, 2.0f, true);
        if (!tri.empty()) {
            relleno_tri.clear();
            // The indices refer to the outline as read; they pick from the rounded points because
            // a_pixeles keeps count and order.
            for (int i : tri) relleno_tri.push_back(eng::Vertex{pts[static_cast<size_t>(i)], relleno, {}});
            c.triangles(relleno_tri);
        }
        c.polyline(pts, filo, 1.0f, true);
    };
    uno(g.contorno, g.tri_contorno);
    for (size_t i = 0; i < g.islas.size(); ++i) uno(g.islas[i], g.tri_islas[i]);
}

void resaltar_estado(eng::Canvas& c, const Encaje& enc, const std::string& nombre, eng::Color color, double latido) {
    const Geo& g = geo();
    auto it = g.estados.find(nombre);
    if (it == g.estados.end()) return;
    eng::Vec2 centro = redondear(a_pantalla(enc, it->second.c));
    // The radius is in map units: 0.5 at 20 pixels per unit gives 10 pixels, while at 8 it gives 4
    // and is raised to 5. The pulse multiplies afterwards, so a latido below 1 can still go under
    // that minimum.
    double radio = std::max(static_cast<double>(RADIO_MIN_HALO), static_cast<double>(it->second.r) * enc.esc);
    // Radii shrink from 100% to 28% while opacity rises from 0.09 to 0.21, so the overlapping
    // discs are strongest at the centre. The alpha of the given colour is ignored.
    for (int k = 0; k < 5; ++k)
        c.circle(centro, static_cast<float>(radio * (1.0 - 0.18 * k) * latido),
                 eng::Color{color.r, color.g, color.b, static_cast<float>(0.09 + 0.03 * k)});
}

// ------------------------------------------------------------------ the legend data

Ficha ficha_de(const eng::Json& v) {
    using eng::jsonu::at;
    using eng::jsonu::str;
    Ficha f;
    if (!v.is_object()) return f;
    f.id = str(v, "id");
    f.nombre = str(v, "nombre");
    f.donde = str(v, "donde");
    f.ensena = str(v, "ensena");
    f.en_el_juego = str(v, "en_el_juego");
    f.jornada = entero(at(v, "jornada"));
    for (const eng::Json& e : lista(v, "estados"))
        if (e.is_string()) f.estados.push_back(e.get<std::string>());
    for (const eng::Json& p : lista(v, "leyenda")) f.leyenda.push_back(eng::jsonu::as_str(p));
    const eng::Json& sq = at(v, "sabias_que");
    auto hecho = [&](const eng::Json& h) {
        std::string t = eng::utf8::trim(eng::jsonu::as_str(h));
        if (!t.empty()) f.sabias_que.push_back(std::move(t));
    };
    // The value may be one text or a list. Only one of these two lines acts, because lista yields
    // an empty list for a text.
    if (sq.is_string()) hecho(sq);
    for (const eng::Json& h : lista(v, "sabias_que")) hecho(h);
    return f;
}

PuntoRuta punto_de(const eng::Json& v) {
    PuntoRuta p;
    if (!v.is_object()) return p;
    p.jornada = entero(eng::jsonu::at(v, "jornada"));
    // A missing coordinate becomes 0 and the point is still kept, so it lands at latitude or
    // longitude zero.
    p.lat = eng::jsonu::num(v, "lat", 0.0);
    p.lon = eng::jsonu::num(v, "lon", 0.0);
    p.lugar = eng::jsonu::str(v, "lugar");
    p.estado = eng::jsonu::str(v, "estado");
    return p;
}

std::vector<Ficha> fichas(const eng::Json& datos) {
    std::vector<Ficha> out;
    for (const eng::Json& v : lista(datos, "fichas"))
        if (v.is_object()) out.push_back(ficha_de(v));
    return out;
}

std::vector<PuntoRuta> ruta(const eng::Json& datos) {
    std::vector<PuntoRuta> out;
    for (const eng::Json& v : lista(datos, "mapa"))
        if (v.is_object()) out.push_back(punto_de(v));
    return out;
}

std::optional<PuntoRuta> punto_de_jornada(const eng::Json& datos, int jornada) {
    std::optional<PuntoRuta> hallado;
    // A point without a day never equals the number asked for. Moving out of p is fine because
    // ruta returns a temporary list that lives just for this loop.
    for (PuntoRuta& p : ruta(datos))
        if (p.jornada == jornada) hallado = std::move(p);
    return hallado;
}

}  // namespace mapa_viaje
