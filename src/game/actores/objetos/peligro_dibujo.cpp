// The hazard's five looks, from the end of its warning until it is freed: flame pillars with
// embers, shadow flames with eyes, water arms ending in hands, drifting smoke, thorny roots.
// Every placement that looks random comes from the hazard's stable numbers, so a look holds
// still where it should and moves only with the clock.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "actores/objetos/arte.h"
#include "actores/objetos/peligro.h"
#include "actores/objetos/tiro.h"
#include "engine/math/mathf.h"
#include "engine/render/canvas.h"
#include "engine/util/log.h"

namespace {

// Fractions of a column's height for the four flame layers, outermost first. They are painted in
// this order, so each shorter inner layer covers the foot of the one before it.
constexpr std::array<double, 4> ALTO_CAPA{1.0, 0.76, 0.52, 0.28};
constexpr std::array<double, 4> ANCHO_CAPA{1.0, 0.8, 0.56, 0.3};
// Puff radii picked by i % 4. The smoke walks even puffs first and odd ones second, so the back
// layer gets 7 and 11 and the front one 9 and 8.
constexpr std::array<int, 4> RADIO_NUBE{7, 9, 11, 8};

// Built on floor, so negative input also lands in 0..1: -0.25 gives 0.75. The foam needs that,
// since its x can be negative.
double fract(double v) { return v - std::floor(v); }
// Rounds down where a plain cast would round towards zero. A cast would send both -0.5 and 0.5 to
// column 0 and make shapes jump around the middle.
int suelo(double v) { return static_cast<int>(std::floor(v)); }
int redondo(double v) { return static_cast<int>(eng::round_half_away(v)); }
eng::Rect2 caja(int x, int y, int w, int h) { return {float(x), float(y), float(w), float(h)}; }

}  // namespace

// Looks are drawn upwards from y = 0, so heights appear as negative y. A name that matches none of
// the four tests gets the flame pillar.
void Peligro::_dibujar_look(eng::Canvas& c, int w, int h, int x0) const {
    if (_dibujo == "manos_agua") {
        _manos(c, w, h, x0);
    } else if (_dibujo == "humo") {
        _humo(c, w, h);
    } else if (_dibujo == "raices") {
        _raices(c, w, h, x0);
    } else if (_dibujo == "sombra") {
        // Same flame shape with its own ramp: a translucent rim from the base tone, then three
        // nearly black layers. The eyes come second because the flames would cover them.
        _llamas(c, w, h, x0,
                {_tonos[1].with_alpha(0.95f), eng::Color{0.09f, 0.04f, 0.15f}, eng::Color{0.04f, 0.02f, 0.08f},
                 eng::Color{0.02f, 0.01f, 0.04f}});
        _ojos(c, w, h);
    } else {
        _llamas(c, w, h, x0, _tonos);
        _pavesas(c, w, h);
    }
}

void Peligro::_llamas(eng::Canvas& c, int w, int h, int x0, const std::array<eng::Color, 4>& col) const {
    // The clock is cut into 14 steps a second, so the outline jumps from pose to pose instead of
    // sliding.
    const double f = std::floor(_t * 14);
    const double mitad = std::max(w / 2.0, 1.0);
    const double s = fuerza();
    for (int x = x0; x < w / 2.0; x += 2) {
        // Measured from the middle of the 2 px column, hence x + 1. `mitad` is at least 1, so a
        // tiny width cannot divide by zero.
        const double u = std::abs(x + 1) / mitad;
        // Ranges from 0.52 to 1.0, so the flicker can shorten a column but cannot push it above h
        // * s.
        const double vaiven = 0.76 + 0.24 * std::sin(0.61 * x + 1.7 * f + _semilla) * std::sin(0.23 * x - 0.9 * f);
        const double alto = h * s * (1 - 0.42 * u * u) * vaiven;
        for (int i = 0; i < 4; ++i) {
            if (u > ANCHO_CAPA[size_t(i)]) continue;
            // Inner layers also drop faster towards the edges. With h = 60, full strength, u = 0
            // and no flicker loss, the layers are 60, 45, 31 and 16 px tall.
            const int a = suelo(alto * ALTO_CAPA[size_t(i)] * (1 - 0.5 * u * i / 3.0));
            if (a >= 1) c.rect(caja(x, -a, 2, a), col[size_t(i)]);
        }
    }
}

void Peligro::_pavesas(eng::Canvas& c, int w, int h) const {
    const double s = fuerza();
    for (int i = 0; i < 4; ++i) {
        const double sube = fract(_t * (0.9 + 0.25 * i) + _azar(i));
        // The last 15% of each climb is hidden, which covers the jump from the top back to the
        // start. Embers therefore travel from 0.5 to about 1.05 of the flame's height.
        if (sube > 0.85) continue;
        const double x = (_azar(i + 9) - 0.5) * w * 0.7 + 2 * std::sin(6 * _t + i);
        const double y = -h * s * (0.5 + 0.65 * sube);
        c.rect(caja(suelo(x), suelo(y), 1, 1), _tonos[i % 2 == 0 ? 3 : 2]);
    }
}

void Peligro::_ojos(eng::Canvas& c, int w, int h) const {
    // The eyes' height ignores the growth of the flames, so they wait until the body is tall
    // enough to hold them and vanish early in the fade.
    if (fuerza() < 0.7) return;
    const int pares = std::max(1, w / 22);
    for (int i = 0; i < pares; ++i) {
        // The cycle is 1.6 units at 1.3 units a second: about 1.23 s, with the eyes shut for 0.14
        // s. The stable number offsets each pair.
        if (eng::fposmod(_t * 1.3 + 3 * _azar(i), 1.6) < 0.18) continue;  // a blink
        const int x = suelo((_azar(i + 3) - 0.5) * w * 0.4);
        const int y = suelo(-h * (0.22 + 0.3 * _azar(i + 6)));
        c.rect(caja(x - 3, y, 2, 1), _tonos[3]);
        c.rect(caja(x + 2, y, 2, 1), _tonos[3]);
    }
}

void Peligro::_manos(eng::Canvas& c, int w, int h, int x0) const {
    const double s = fuerza();
    const int brazos = std::max(1, redondo(w / 18.0));
    const eng::TexturePtr mano = Tiro::pixeles("mano_agua", MANO, _color);
    for (int i = 0; i < brazos; ++i) {
        const double bx = x0 + (i + 0.5) * w / brazos;
        // Keeps 8 px free at the top for the hand, so arm and hand together stay within h once h
        // is 10 or more.
        const double alto = std::max(h - 8.0, 2.0) * s * (0.82 + 0.18 * _azar(i));
        int col = suelo(bx);
        for (double y = 0; y < alto; y += 2) {
            // The sway is scaled by y / alto: the foot stays fixed and the top swings up to 2 px.
            // `col` keeps the last slice's column, which is where the hand is put.
            const double ox = 2 * std::sin(0.16 * y + 7 * _t + 1.3 * i) * y / std::max(alto, 1.0);
            col = suelo(bx + ox);
            const int yy = -static_cast<int>(y) - 2;
            c.rect(caja(col - 2, yy, 5, 2), _tonos[1]);
            c.rect(caja(col - 2, yy, 1, 2), _tonos[0]);
            c.rect(caja(col, yy, 1, 2), _tonos[2]);
        }
        if (mano) c.texture(mano, {float(col - 4), float(-suelo(alto) - 8)}, eng::Color(1, 1, 1, float(desvanecer())));
    }
    // Foam along the base changes ten times a second; about 60% of the spots show at any step.
    const double fase = 0.61 * std::floor(10 * _t);
    for (int x = x0; x < w / 2.0; x += 3)
        if (fract(0.37 * x + fase) < 0.6) c.rect(caja(x, -2 - suelo(3 * _azar(x)), 2, 2), _tonos[3]);
}

void Peligro::_humo(eng::Canvas& c, int w, int h) const {
    const double s = fuerza();
    // One puff per 150 square px, between 6 and 40: a 60 x 40 area gives 16.
    const int bocanadas = std::clamp(w * h / 150, 6, 40);
    for (int capa = 0; capa < 2; ++capa)
        for (int i = capa; i < bocanadas; i += 2) {
            const double r = RADIO_NUBE[size_t(i % 4)];
            const double sube = fract(0.22 * _t + _azar(i + 5));
            const double x = (_azar(i) - 0.5) * std::max(w - 1.4 * r, 2.0) + 3 * std::sin(1.5 * _t + i);
            const double y = -0.6 * r - sube * std::max(h - 1.5 * r, 2.0);
            // A puff is 55% of its size at both ends of its rise and full size halfway, which
            // softens the wrap. Rounding to whole pixels also keeps the number of cached clouds
            // small.
            const int rho = redondo(r * (0.55 + 0.45 * std::sin(eng::PI * sube)) * s);
            if (rho < 2) continue;
            const eng::Color cuerpo = capa == 0 ? _tonos[0].with_alpha(0.82f) : _tonos[1].with_alpha(0.9f);
            if (eng::TexturePtr t = nube(rho, cuerpo, _tonos[2])) c.texture(t, {float(suelo(x - rho)), float(suelo(y - rho))});
        }
}

void Peligro::_raices(eng::Canvas& c, int w, int h, int x0) const {
    const double s = fuerza();
    const int n = std::max(2, redondo(w / 11.0));
    for (int i = 0; i < n; ++i) {
        const double bx = x0 + (i + 0.5) * w / n;
        const double alto = h * s * (0.6 + 0.4 * _azar(i));
        for (int y = 0; y < alto; y += 2) {
            const double q = y / std::max(alto, 1.0);
            const int ancho = std::max(1, redondo(7 * (1 - q)));
            // The first term is a fixed bend that differs per root; the second moves with the
            // clock by at most 1 px. Both grow with q, so the foot stays planted.
            const double ox = 3 * q * std::sin(0.14 * y + 2.1 * i) + q * std::sin(5 * _t + i);
            const int rx = suelo(bx + ox - ancho / 2.0);
            c.rect(caja(rx, -y - 2, ancho, 2), _tonos[1]);
            if (ancho >= 4) c.rect(caja(rx, -y - 2, 1, 2), _tonos[2]);
            if (ancho >= 3) c.rect(caja(rx + ancho - 2, -y - 2, 2, 2), _tonos[0]);
            // A thorn every 6 px, at y = 2, 8, 14, switching sides each time. Adding i makes
            // neighbouring roots start on opposite sides.
            if (y % 6 == 2) {
                const int x = (y / 6 + i) % 2 == 0 ? rx + ancho : rx - 2;
                c.rect(caja(x, -y - 3, 2, 1), _tonos[1]);
            }
        }
    }
}

// ------------------------------------------------------------------ smoke clouds

eng::Image Peligro::imagen_nube(double radio, eng::Color cuerpo, eng::Color luz) {
    // Even side with a spare pixel all round: radius 7 gives 16, centred on 8.
    const int lado = suelo(2 * radio) + 2;
    const double centro = lado / 2.0;
    eng::Image img(lado, lado);
    for (int y = 0; y < lado; ++y)
        for (int x = 0; x < lado; ++x) {
            const double dx = x + 0.5 - centro, dy = y + 0.5 - centro;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > radio) continue;
            // Lights a rim at the upper left. With radius 10, the pixel at (-5.5, -5.5) gives
            // -13.2, below -7.5, and is lit; its mirror at (5.5, -5.5) gives -2.2 and keeps the
            // body colour.
            img.set_pixel(x, y, (d > 0.62 * radio && dx + 1.4 * dy < -0.75 * radio) ? luz : cuerpo);
        }
    return img;
}

eng::TexturePtr Peligro::nube(double radio, eng::Color cuerpo, eng::Color luz) {
    static std::unordered_map<std::string, eng::TexturePtr> cache;
    auto hex = [](eng::Color k) { return eng::strf("%02x%02x%02x%02x", k.r8(), k.g8(), k.b8(), k.a8()); };
    const int r = suelo(radio);
    const std::string clave = std::to_string(r) + "|" + hex(cuerpo) + "|" + hex(luz);
    auto it = cache.find(clave);
    // An entry whose texture has lost its SDL handle is not returned; the cloud is made again and
    // replaces it.
    if (it != cache.end() && it->second && it->second->sdl()) return it->second;
    eng::TexturePtr t = eng::Texture::from_image(imagen_nube(r, cuerpo, luz));
    if (t) cache[clave] = t;
    return t;
}
