/*
 * Turns a layer's JSON keys into plain values once, then turns those values into screen positions,
 * areas and strengths for the frame being drawn. Anchors and zones hold either screen fractions or
 * image units; the latter go through the view, so they follow the camera and its shake. The
 * factory offers the keys to one maker after another until one answers. Glow pictures, fraction
 * lists and warning keys sit in static containers that last for the whole run.
 */
#include "pantallas/cine/capa.h"

#include <algorithm>
#include <cmath>
#include <map>
#include <set>

#include "engine/math/mathf.h"
#include "engine/util/log.h"
#include "pantallas/cine/capas.h"
#include "pantallas/cine/plano.h"

using eng::Json;
using eng::Rect2;
using eng::Vec2;

namespace cine {

namespace {

constexpr double RAMPA_MIN = 0.01;  // a rise or fall never lasts less
constexpr double PULSO_HZ_MIN = 0.05;
constexpr double LATIDO_ANCHO = 0.07;
constexpr double LATIDO_SEGUNDO = 0.18;
constexpr double LATIDO_REPOSO = 0.45;

}  // namespace

// ---- the view ----

Vec2 Vista::pantalla(Vec2 p) const {
    // The camera's centre lands on the screen's centre, and the shake is added after scaling, so
    // it stays in screen pixels. With the default camera and an esc of 2, x = 420 gives 320 + 100
    // * 2 = 520.
    const Vec2 cc = cam.pos + cam.size * 0.5f;
    return centro + (p - cc) * f(esc) + sacude;
}

double Vista::pixeles_por_unidad() const { return imagen ? imagen->width() / ANCHO_IMAGEN : 0.0; }

Ancla Ancla::leer(const Json& d, bool solo_imagen, Vec2 def) {
    Ancla a;
    if (!solo_imagen && es_punto(eng::jsonu::at(d, "pf"))) {
        a.fraccion = true;
        a.p = punto(d, "pf", {});
    } else {
        a.p = punto(d, "p", def);
    }
    return a;
}

Vec2 Ancla::en(const Vista& v) const {
    return fraccion ? Vec2{f(v.vw * p.x), f(v.vh * p.y)} : v.pantalla(p);
}

Zona Zona::leer(const Json& d) {
    Zona z;
    if (es_rect(eng::jsonu::at(d, "zonaf"))) {
        z.tipo = Tipo::Fraccion;
        z.r = rect(d, "zonaf", {});
    } else if (es_rect(eng::jsonu::at(d, "zona"))) {
        z.tipo = Tipo::Imagen;
        z.r = rect(d, "zona", {});
    }
    return z;
}

Rect2 Zona::en(const Vista& v) const {
    switch (tipo) {
    case Tipo::Fraccion:
        return {f(r.pos.x * v.vw), f(r.pos.y * v.vh), f(r.size.x * v.vw), f(r.size.y * v.vh)};
    case Tipo::Imagen:
        return {v.pantalla(r.pos), r.size * f(v.esc)};
    case Tipo::Pantalla:
        break;
    }
    return {0, 0, f(v.vw), f(v.vh)};
}

Rampa Rampa::leer(const Json& d) {
    Rampa r;
    if (eng::jsonu::at(d, "t0").is_number()) r.t0 = num(d, "t0", 0.0);
    r.sube = num(d, "sube", r.sube);
    const Json& b = eng::jsonu::at(d, "baja");
    if (b.is_object()) {
        r.con_baja = true;
        r.baja_t = num(b, "t", 0.0);
        r.baja_dur = num(b, "dur", 0.3);
        r.baja_a = num(b, "a", 0.0);
    }
    return r;
}

double Rampa::fuerza(double base, double t) const {
    const double sube_k = t0 ? std::clamp((t - *t0) / std::max(RAMPA_MIN, sube), 0.0, 1.0) : 1.0;
    double s = base * sube_k;
    if (con_baja) {
        const double k = std::clamp((t - baja_t) / std::max(RAMPA_MIN, baja_dur), 0.0, 1.0);
        // With a `baja_a` of 0.4, a base of 1 that has risen only to 0.5 falls toward 0.4 * 0.5 =
        // 0.2; any other base falls toward 0.4 itself.
        const double meta = base == 1.0 ? baja_a * s : baja_a;
        s += (meta - s) * k;
    }
    return s;
}

// ---- the factory ----

std::unique_ptr<Capa> crear_capa(const Json& d, int indice) {
    if (!d.is_object()) return nullptr;
    const std::string tipo = texto(d, "tipo");
    using Creador = std::unique_ptr<Capa> (*)(const std::string&, const Json&, int);
    static constexpr Creador CREADORES[] = {crear_capa_fondo, crear_capa_contorno, crear_capa_silueta,
                                            crear_capa_luz,   crear_capa_marco,    crear_capa_notas,
                                            crear_capa_particulas, crear_capa_deshacer};
    for (Creador c : CREADORES)
        if (auto capa = c(tipo, d, indice)) return capa;
    return nullptr;
}

// ---- shared functions ----

double pulso(double x, double hz) {
    // fposmod keeps the phase in [0, period) for a negative x too, and the floor on hz avoids a
    // division by zero.
    const double c = eng::fposmod(x, 1.0 / std::max(PULSO_HZ_MIN, hz));
    const double a = (c / LATIDO_ANCHO), b = ((c - LATIDO_SEGUNDO) / LATIDO_ANCHO);
    // The stronger beat wins: p is 1 at phase 0 and at 0.18, and about 0.19 halfway between, where
    // the result is about 0.55.
    const double p = std::max(std::exp(-a * a), std::exp(-b * b));
    return LATIDO_REPOSO + (1.0 - LATIDO_REPOSO) * p;
}

double hash(int i, int k) {
    const double v = std::sin(12.9898 * i + 78.233 * k) * 43758.5453;
    return v - std::floor(v);
}

namespace {

constexpr double DISCO_PEQUENO = 12.0;  // glows below this radius are drawn as discs
constexpr int LADO_MIN_GLOW = 16;

// The stack's picture for a texture radius T (a power of two): white, each pixel's alpha the
// share of the discs whose circle holds the pixel's centre.
eng::TexturePtr pila(const std::vector<double>& fracciones, int T) {
    static std::map<std::pair<std::vector<double>, int>, eng::TexturePtr> hechas;
    // A reference into the map, so the assignment at the end fills the cache; an entry whose sdl()
    // is null is built again.
    eng::TexturePtr& t = hechas[{fracciones, T}];
    if (t && t->sdl()) return t;
    const int lado = 2 * T;
    eng::Image img(lado, lado);
    const double n = static_cast<double>(fracciones.size());
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x) {
            const double d = std::hypot(x + 0.5 - T, y + 0.5 - T);
            int dentro = 0;
            // Each true comparison adds 1: with fractions 1 and 0.5 and T = 16, a pixel 10 from
            // the centre is inside one disc of two and gets alpha 0.5.
            for (double fr : fracciones) dentro += d <= fr * T;
            img.set_pixel(x, y, {1, 1, 1, static_cast<float>(dentro / n)});
        }
    t = eng::Texture::from_image(img, false);
    return t;
}

}  // namespace

void discos(eng::Canvas& c, Vec2 centro, double radio, const std::vector<double>& fracciones, eng::Color color,
            double alfa) {
    // An empty list must stop here, since pila() divides by its size.
    if (radio <= 0 || alfa <= 0 || fracciones.empty()) return;
    if (radio < DISCO_PEQUENO) {
        for (double fr : fracciones) c.circle(centro, f(std::max(1.0, radio * fr)), color.with_alpha(f(alfa)));
        return;
    }
    // Finds the smallest power of two, from 16 up, that is not below the radius: 20 takes 32. The
    // picture is thus never enlarged, and nearby radii share one.
    int T = LADO_MIN_GLOW;
    while (T < radio) T *= 2;
    const eng::TexturePtr tex = pila(fracciones, T);
    if (!tex) return;
    // The whole stack's light in one picture; past full opacity it is laid more than once.
    const double total = alfa * static_cast<double>(fracciones.size());
    // Eight discs at 0.3 total 2.4, so the picture is laid 3 times at 0.8, which keeps the alpha
    // of each draw within 1.
    const int veces = static_cast<int>(std::ceil(total));
    const float r = f(radio);
    for (int k = 0; k < veces; ++k)
        c.texture_rect(tex, {centro - Vec2{r, r}, {2 * r, 2 * r}}, color.with_alpha(f(total / veces)));
}

// std::map does not move its elements, so a returned reference stays valid when other sizes are
// added later.
const std::vector<double>& fracciones_parejas(int n) {
    static std::map<int, std::vector<double>> hechas;
    std::vector<double>& v = hechas[n];
    if (v.empty())
        for (int k = 0; k < n; ++k) v.push_back(1.0 - k / static_cast<double>(n));
    return v;
}

void avisar_una_vez(const std::string& clave, const std::string& mensaje) {
    static std::set<std::string> dichos;
    if (dichos.insert(clave).second) eng::warn(mensaje);
}

}  // namespace cine
