// The pixel-art makers every actor shares: letter rows, the tone ramp, glowing balls, crescents
// and the cart's wheel. Each picture is made once per key, pixel by pixel, and kept for the run
// in one cache whose keys start with the maker's own prefix, so makers never collide.
#include <algorithm>
#include <cmath>
#include <string>
#include <unordered_map>

#include "actores/objetos/arte.h"
#include "actores/objetos/tiro.h"
#include "engine/math/mathf.h"
#include "engine/util/log.h"

namespace {

constexpr double ARCO_LUNA = 1.15;  // rad to either side of the crescent's front
// Marks a letter that the palette does not know, so a typo in a picture's rows stands out on
// screen.
constexpr eng::Color MAGENTA{1, 0, 1};

// A static inside a function is built on first use, so a maker called during static initialisation
// still finds a constructed map.
std::unordered_map<std::string, Forma>& cache() {
    static std::unordered_map<std::string, Forma> c;
    return c;
}

// Alpha is part of the key, so two colours that differ just in opacity get separate pictures.
std::string hex(eng::Color c) {
    return eng::strf("%02x%02x%02x%02x", c.r8(), c.g8(), c.b8(), c.a8());
}

// A cached shape whose texture still lives on the present renderer, or null.
const Forma* en_cache(const std::string& clave) {
    auto it = cache().find(clave);
    if (it == cache().end() || !it->second.tex || !it->second.tex->sdl()) return nullptr;
    return &it->second;
}

// Stores what a maker made; a picture that could not become a texture (no renderer yet) is
// not kept, so it is made again once there is one.
const Forma& guardar(const std::string& clave, const eng::Image& img, eng::Vec2 ancla) {
    // Shared by all failed calls and overwritten by the next one, so callers must copy what they
    // need from the returned reference at once. The anchor is filled in even without a texture.
    static Forma vacia;
    eng::TexturePtr t = eng::Texture::from_image(img);
    if (!t) {
        vacia = Forma{nullptr, ancla};
        return vacia;
    }
    // Overwrites an entry whose texture died. References to elements of an unordered_map survive
    // later insertions, so returning one is sound.
    Forma& f = cache()[clave];
    f = Forma{std::move(t), ancla};
    return f;
}

int redondo(double v) { return static_cast<int>(eng::round_half_away(v)); }

}  // namespace

std::optional<eng::Color> Tiro::color_paleta(char letra) {
    for (const LetraPaleta& p : PALETA)
        if (p.letra == letra) return p.color;
    return std::nullopt;
}

// Four tones from dark to almost white, with the base untouched at index 1 and its alpha kept in
// all four. A base value of 0.6 gives 0.33, 0.6, 0.79 and 1.0. The hue shifts along the ramp too,
// so shadows are not just a darker base.
std::array<eng::Color, 4> Tiro::rampa(eng::Color base) {
    float h, s, v;
    base.to_hsv(h, s, v);
    return {
        eng::Color::from_hsv(h - 0.035f, std::min(1.15f * s, 1.0f), 0.55f * v, base.a),
        base,
        eng::Color::from_hsv(h + 0.04f, 0.6f * s, std::min(1.15f * v + 0.1f, 1.0f), base.a),
        eng::Color::from_hsv(h + 0.06f, 0.18f * s, 1.0f, base.a),
    };
}

// Turns a brightness into a tone number 1..4; callers subtract 1 to index the ramp. The limits are
// strict: exactly 0.6 is still tone 3.
int Tiro::_tono(double v) {
    if (v > 0.6) return 4;
    if (v > 0.36) return 3;
    if (v > 0.14) return 2;
    return 1;
}

const Material& Tiro::material_brillo() {
    static const Material m{true};
    return m;
}

// ------------------------------------------------------------------ letter rows

eng::Image Tiro::imagen_pixeles(const std::vector<std::string_view>& filas, eng::Color color, bool cuadrada) {
    // Rows may differ in length. The longest sets the width, and shorter ones leave their right
    // end unpainted.
    int w = 0;
    for (std::string_view f : filas) w = std::max(w, static_cast<int>(f.size()));
    const int h = static_cast<int>(filas.size());
    int ox = 0, oy = 0, cw = w, ch = h;
    if (cuadrada) {
        // The square side is rounded up to even and the picture centred in it, with any odd pixel
        // left over at the right or bottom. Rows 7 wide and 5 high give side 8, ox 0 and oy 1.
        int lado = std::max(w, h);
        if (lado % 2) ++lado;
        ox = (lado - w) / 2;
        oy = (lado - h) / 2;
        cw = ch = lado;
    }
    // An empty picture still becomes a 1 x 1 image, so no image of size zero is requested.
    eng::Image img(std::max(cw, 1), std::max(ch, 1));
    const std::array<eng::Color, 4> tonos = rampa(color);
    for (int y = 0; y < h; ++y) {
        const std::string_view f = filas[static_cast<size_t>(y)];
        for (int x = 0; x < static_cast<int>(f.size()); ++x) {
            const char k = f[static_cast<size_t>(x)];
            if (k == '.') continue;
            eng::Color c = MAGENTA;
            // Digits take the ramp of the given colour, so they change with it; letters have fixed
            // palette colours.
            if (k >= '1' && k <= '4') c = tonos[static_cast<size_t>(k - '1')];
            else if (auto p = color_paleta(k)) c = *p;
            img.set_pixel(ox + x, oy + y, c);
        }
    }
    return img;
}

eng::TexturePtr Tiro::pixeles(const std::string& clave, const std::vector<std::string_view>& filas, eng::Color color,
                              bool cuadrada) {
    // The rows themselves are not in the key. Two different pictures under the same `clave` and
    // colour would share whichever was made first, so each needs its own name.
    const std::string k = "px|" + clave + "|" + hex(color) + (cuadrada ? "|c" : "|n");
    if (const Forma* f = en_cache(k)) return f->tex;
    return guardar(k, imagen_pixeles(filas, color, cuadrada), {}).tex;
}

// ------------------------------------------------------------------ glowing ball

eng::Image Tiro::imagen_bola(double radio, double cola, double onda_cola, int cuadro, eng::Color color,
                             eng::Vec2* ancla) {
    // Leaves room for the tail's wave above and below. The height is made even so that h / 2 is
    // exact and the ball is symmetric about it.
    int h = static_cast<int>(std::ceil(2 * (radio + onda_cola))) + 2;
    if (h % 2) ++h;
    const int w = static_cast<int>(std::ceil(2 * radio + cola)) + 2;
    // The ball sits at the right end and its tail trails left. Radius 5, tail 10 and wave 1 give a
    // 22 x 14 image centred at (16, 7), with one empty column in front.
    const double cx = w - redondo(radio) - 1;
    const double cy = h / 2;
    const double fase = 1.7 * cuadro;
    const std::array<eng::Color, 4> tonos = rampa(color);
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            double luz = 0;
            if (dx >= 0) {
                luz = 1 - std::sqrt(dx * dx + dy * dy) / radio;
            } else if (cola > 0) {
                // Runs from 0 at the ball to 1 at the tail's tip. At 0 the tail formula equals the
                // ball's own falloff, so no seam shows between them.
                const double q = -dx / cola;
                if (q < 1) {
                    // Multiplying by q pins the wave at the ball and lets the tip swing most; each
                    // frame shifts it by 1.7 rad.
                    const double medio = std::sin(5 * q + fase) * onda_cola * q;
                    // The half-width shrinks from the radius towards 0; the floor of 0.001 keeps
                    // the next division finite.
                    const double media = std::max(radio * std::pow(1 - q, 0.75), 0.001);
                    luz = (1 - std::abs(dy - medio) / media) * (1 - 0.55 * q);
                }
            }
            if (luz > 0) img.set_pixel(x, y, tonos[static_cast<size_t>(_tono(luz) - 1)]);
        }
    if (ancla) *ancla = {static_cast<float>(cx), static_cast<float>(cy)};
    return img;
}

Forma Tiro::bola(double radio, double cola, double onda_cola, int cuadro, eng::Color color) {
    // Sizes enter the key with one decimal, so radii 4.02 and 4.04 share the picture made for
    // whichever came first.
    const std::string k = eng::strf("bola|%.1f|%.1f|%.1f|%d|", radio, cola, onda_cola, cuadro) + hex(color);
    if (const Forma* f = en_cache(k)) return *f;
    eng::Vec2 ancla;
    eng::Image img = imagen_bola(radio, cola, onda_cola, cuadro, color, &ancla);
    return guardar(k, img, ancla);
}

// ------------------------------------------------------------------ crescent

eng::Image Tiro::imagen_media_luna(double radio, double grosor, int cuadro, eng::Color color, eng::Vec2* ancla) {
    int h = static_cast<int>(std::ceil(2 * radio * std::sin(ARCO_LUNA))) + 2;
    if (h % 2) ++h;
    const int w = static_cast<int>(std::ceil(radio * (1 - std::cos(ARCO_LUNA)) + grosor)) + 2;
    // The circle's centre may lie outside the image, because just its front arc is drawn. Radius
    // 20 and thickness 5 give a 19 x 40 image with cx = -2.
    const double cx = w - 1 - radio, cy = h / 2;
    const std::array<eng::Color, 4> tonos = rampa(color);
    eng::Image img(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const double dx = x + 0.5 - cx, dy = y + 0.5 - cy;
            const double a = std::abs(std::atan2(dy, dx));
            if (a > ARCO_LUNA) continue;
            // Full thickness at the front, thinning to nothing at the horns. Odd frames add 0.7 px
            // everywhere, so two alternating frames make the blade pulse.
            const double grueso = grosor * (1 - (a / ARCO_LUNA) * (a / ARCO_LUNA)) + (cuadro % 2 ? 0.7 : 0.0);
            const double d = std::sqrt(dx * dx + dy * dy);
            // The thickness test comes first because `hondo` divides by it.
            if (grueso <= 0 || d < radio - grueso || d > radio) continue;
            // 0 at the inner edge and 1 at the outer one, so the brightest tone lies on the
            // cutting side. The ramp's darkest tone is not used.
            const double hondo = (d - (radio - grueso)) / grueso;
            img.set_pixel(x, y, tonos[hondo > 0.62 ? 3 : hondo > 0.3 ? 2 : 1]);
        }
    // The anchor lies inside the blade at its front, not at the circle's centre: 14, 20 in the 19
    // x 40 example.
    if (ancla) *ancla = {static_cast<float>(w - 2 - redondo(grosor / 2)), static_cast<float>(h / 2)};
    return img;
}

Forma Tiro::media_luna(double radio, double grosor, int cuadro, eng::Color color) {
    const std::string k = eng::strf("luna|%.1f|%.1f|%d|", radio, grosor, cuadro) + hex(color);
    if (const Forma* f = en_cache(k)) return *f;
    eng::Vec2 ancla;
    eng::Image img = imagen_media_luna(radio, grosor, cuadro, color, &ancla);
    return guardar(k, img, ancla);
}

// ------------------------------------------------------------------ wheel

eng::Image Tiro::imagen_rueda(int cuadro) {
    constexpr int LADO = 22;
    // posmod keeps negative frames valid: -1 counts as odd, just like 1.
    const bool par = eng::posmod(cuadro, 2) == 0;
    eng::Image img(LADO, LADO);
    // Dereferences the palette lookup unchecked, so each letter used below must exist in PALETA.
    auto pon = [&](int x, int y, char k) { img.set_pixel(x, y, *color_paleta(k)); };
    for (int y = 0; y < LADO; ++y)
        for (int x = 0; x < LADO; ++x) {
            const double dx = x + 0.5 - LADO / 2.0, dy = y + 0.5 - LADO / 2.0;
            const double d = std::sqrt(dx * dx + dy * dy);
            if (d > 10.6) continue;
            // Rings are tested from the rim inwards, each relying on the earlier tests having
            // failed, so their order matters. What is left between hub and rim gets spokes:
            // upright on even frames, diagonal on odd ones. The diagonal limit is 1.42 because |dx
            // - dy| is √2 times the distance to the diagonal, which keeps both sets equally wide.
            // Gaps between spokes stay unpainted.
            if (d > 9.6) pon(x, y, 'k');
            else if (d > 8.6) pon(x, y, 'S');
            else if (d > 7.0) pon(x, y, 'n');
            else if (d > 6.2) pon(x, y, 'N');
            else if (d < 1.6) pon(x, y, 's');
            else if (d < 2.7) pon(x, y, 'k');
            else if (par ? std::min(std::abs(dx), std::abs(dy)) < 1.0
                         : std::min(std::abs(dx - dy), std::abs(dx + dy)) < 1.42)
                pon(x, y, 'n');
        }
    return img;
}

eng::TexturePtr Tiro::rueda(int cuadro) {
    const std::string k = eng::posmod(cuadro, 2) == 0 ? "rueda|0" : "rueda|1";
    if (const Forma* f = en_cache(k)) return f->tex;
    return guardar(k, imagen_rueda(cuadro), {}).tex;
}
