#include "nivel/fondo_dibujo.h"

#include <algorithm>

namespace fondo {

namespace {
// The part of a colour factor above 1, alpha kept; transparent when nothing passes 1.
eng::Color exceso(eng::Color luz) {
    return {std::max(0.0f, luz.r - 1.0f), std::max(0.0f, luz.g - 1.0f), std::max(0.0f, luz.b - 1.0f), luz.a};
}
bool queda(eng::Color e) { return e.r > 0.0f || e.g > 0.0f || e.b > 0.0f; }
eng::Color menos_uno(eng::Color e) {
    return {std::max(0.0f, e.r - 1.0f), std::max(0.0f, e.g - 1.0f), std::max(0.0f, e.b - 1.0f), e.a};
}
}  // namespace

void textura_con_luz(eng::Canvas& c, const eng::TexturePtr& t, eng::Vec2 pos, eng::Color luz) {
    if (!t || luz.a <= 0.0f) return;
    c.texture(t, pos, luz.clamped());
    eng::Color e = exceso(luz);
    if (!queda(e)) return;
    const eng::BlendMode antes = c.blend();
    c.set_blend(eng::BlendMode::Add);
    for (int k = 0; k < 4 && queda(e); ++k, e = menos_uno(e)) c.texture(t, pos, e.clamped());
    c.set_blend(antes);
}

void rect_con_luz(eng::Canvas& c, eng::Rect2 r, eng::Color color, eng::Color luz) {
    const eng::Color col = color * luz;
    if (col.a <= 0.0f) return;
    c.rect(r, col.clamped());
    eng::Color e = exceso(col);
    if (!queda(e)) return;
    const eng::BlendMode antes = c.blend();
    c.set_blend(eng::BlendMode::Add);
    for (int k = 0; k < 4 && queda(e); ++k, e = menos_uno(e)) c.rect(r, e.clamped());
    c.set_blend(antes);
}

}  // namespace fondo

using namespace fondo;

void Fondo::Imagen::_draw(eng::Canvas& c) {
    constexpr float ALTO_CIELO = 1200, ALTO_SUELO = 900;
    if (cielo.a > 0) rect_con_luz(c, {0, -ALTO_CIELO, tam.x, ALTO_CIELO}, cielo, luz);
    textura_con_luz(c, tex, {0, 0}, luz);
    if (suelo.a > 0) rect_con_luz(c, {0, tam.y, tam.x, ALTO_SUELO}, suelo, luz);
}

Fondo::Niebla::Niebla(const Fondo& f, bool delante) : eng::Node2D("niebla"), f_(f), delante_(delante) {
    // The front band is drawn after the light pass, with the ambient tint applied here.
    unshaded = delante;
}

void Fondo::Niebla::_draw(eng::Canvas& c) {
    const float k = static_cast<float>(brillo);
    eng::Color luz{color.r * k, color.g * k, color.b * k, color.a};
    if (delante_) luz = luz * f_._ambiente().with_alpha(1.0f);
    textura_con_luz(c, tex, {0, 0}, luz);
}

Fondo::Brillo::Brillo(const Fondo& f) : eng::Node2D("brillo"), f_(f) {
    unshaded = true;
    z_index = Z_BRILLO;
    z_as_relative = false;
}

void Fondo::Brillo::_draw(eng::Canvas& c) {
    const eng::Color a = f_._ambiente();
    if (a.r <= 1.0f && a.g <= 1.0f && a.b <= 1.0f) return;
    // Multiply with a transparent source adds the destination times the colour: the world
    // below ends up times (1 + colour), each channel taken up to twice its light.
    const eng::Color resto{std::clamp(a.r - 1.0f, 0.0f, 1.0f), std::clamp(a.g - 1.0f, 0.0f, 1.0f),
                           std::clamp(a.b - 1.0f, 0.0f, 1.0f), 0.0f};
    const eng::BlendMode antes = c.blend();
    c.set_blend(eng::BlendMode::Multiply);
    const eng::Vec2 v = f_.vista();
    c.rect({-v.x, -v.y, 3 * v.x, 3 * v.y}, resto);
    c.set_blend(antes);
}
