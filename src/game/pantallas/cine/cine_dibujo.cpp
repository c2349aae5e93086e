// The cutscene player's four passes: its own canvas (black, painter, the entry's pictures or
// the fallback gradient, the own-canvas layers), the flat silhouettes, the additive glows with
// the eyes' glow and the lightning, and the front with the eyes' cores, the white and the black.
#include <algorithm>
#include <cmath>

#include "pantallas/cine/cine.h"
#include "ui/ui.h"

using eng::Color;
using eng::Json;
using eng::Rect2;
using eng::Vec2;

namespace {

constexpr float RESPALDO_ALTO = 0.38f;   // the fallback gradient: ambient at 38 % at the top,
constexpr float RESPALDO_MEDIO = 0.2f;   // 20 % in the middle,
const Color RESPALDO_PIE{0.03f, 0.02f, 0.04f};  // and this at the foot
const Color RELAMPAGO{0.45f, 0.5f, 0.72f};
constexpr float RELAMPAGO_ALFA = 0.8f;
constexpr int DISCOS_OJO = 5;
constexpr float OJO_ALFA = 0.12f;
constexpr float NUCLEO_BLANCO = 0.45f;  // an eye's core is its colour this far toward white
constexpr float NUCLEO_ALFA = 1.2f;

using cine::f;

Color por(Color a, Color tinte, float alfa) { return {a.r * tinte.r, a.g * tinte.g, a.b * tinte.b, alfa}; }

}  // namespace

void Cine::_imagen(eng::Canvas& c, const Json& p, const eng::TexturePtr& img, Rect2 cam, Color tn,
                   double alfa) const {
    const cine::Vista& v = vista_;
    const float a = f(std::clamp(alfa, 0.0, 1.0));
    if (!img) {
        if (cine::texto(p, "img").empty() && p.contains("fondo")) return;
        Ui::degradado(c, {0, 0, f(v.vw), f(v.vh)},
                      {por(ambiente * RESPALDO_ALTO, tn, a), por(ambiente * RESPALDO_MEDIO, tn, a),
                       RESPALDO_PIE.with_alpha(a)},
                      BANDAS_RESPALDO);
        return;
    }
    if (cam.size.x <= 0 || cam.size.y <= 0) cam = {0, 0, 640, 360};
    double esc = std::max(v.vw / cam.size.x, v.vh / cam.size.y);
    if (!(_sacude == Vec2{})) esc *= 1.0 + CRECE_TEMBLOR / std::min(v.vw, v.vh);
    const Vec2 esquina = v.centro - (cam.pos + cam.size * 0.5f) * f(esc) + _sacude;
    // Only the picture's pixels that reach the screen are drawn, each where the whole picture
    // stretched over 640 x 360 image units would put it.
    const double kx = img->width() / cine::ANCHO_IMAGEN, ky = img->height() / cine::ALTO_IMAGEN;
    const double px0 = std::max(0.0, std::floor((0 - esquina.x) / esc * kx));
    const double py0 = std::max(0.0, std::floor((0 - esquina.y) / esc * ky));
    const double px1 = std::min<double>(img->width(), std::ceil((v.vw - esquina.x) / esc * kx));
    const double py1 = std::min<double>(img->height(), std::ceil((v.vh - esquina.y) / esc * ky));
    if (px1 <= px0 || py1 <= py0) return;
    const Rect2 dst{f(esquina.x + px0 / kx * esc), f(esquina.y + py0 / ky * esc), f((px1 - px0) / kx * esc),
                    f((py1 - py0) / ky * esc)};
    c.texture_region(img, dst, {f(px0), f(py0), f(px1 - px0), f(py1 - py0)}, tn.with_alpha(a));
}

void Cine::_draw(eng::Canvas& c) {
    const cine::Vista& v = vista_;
    const double ed = entra_dur_;
    // The black under the picture shows nowhere when an opaque picture fills the whole view.
    const bool entrando = (entra_ == cine::Entrada::Fundido && t < ed) || _tapado();
    const bool cubre = !entrando && !plano.fondo_cb && _sacude == Vec2{} && imagen_ && imagen_->opaque() && v.tinte.a >= 1.0f &&
                       _cam.pos.x >= 0 && _cam.pos.y >= 0 && _cam.pos.x + _cam.size.x <= cine::ANCHO_IMAGEN &&
                       _cam.pos.y + _cam.size.y <= cine::ALTO_IMAGEN;
    if (!cubre) c.rect({0, 0, f(v.vw), f(v.vh)}, Ui::NEGRO);
    if (plano.fondo_cb) plano.fondo_cb(c, v.vw, v.vh);
    if (entra_ == cine::Entrada::Fundido && t < ed) {
        if (anterior_.hay) _imagen(c, anterior_.plano.d, anterior_.imagen, anterior_.cam, anterior_.tinte, 1.0);
        _imagen(c, plano.d, imagen_, _cam, v.tinte, v.aparece);
    } else if (_tapado()) {
        // The first half of a dip through black shows only the shot before, going dark.
        _imagen(c, anterior_.plano.d, anterior_.imagen, anterior_.cam, anterior_.tinte, 1.0);
        return;
    } else {
        _imagen(c, plano.d, imagen_, _cam, v.tinte, 1.0);
    }
    for (auto& capa : capas_) capa->propia(c, v);
}

// While a dip through black still shows the shot before, none of the new shot's layers show on
// any canvas: its silhouettes and glows would stand over the old picture.
void Cine::_dibujar_siluetas(eng::Canvas& c) {
    if (_tapado()) return;
    for (auto& capa : capas_) capa->silueta(c, vista_);
}

void Cine::_dibujar_suma(eng::Canvas& c) {
    const cine::Vista& v = vista_;
    if (!_tapado()) {
        for (auto& capa : capas_) capa->suma(c, v);
        for (const cine::Ojo& o : _ojos)
            cine::discos(c, o.p, o.r, cine::fracciones_parejas(DISCOS_OJO), o.c, OJO_ALFA * o.fuerza);
    }
    if (_flash > 0) c.rect({0, 0, f(v.vw), f(v.vh)}, RELAMPAGO.with_alpha(f(RELAMPAGO_ALFA * _flash)));
}

void Cine::_dibujar_frente(eng::Canvas& c) {
    const cine::Vista& v = vista_;
    if (!_tapado()) {
        for (auto& capa : capas_) capa->frente(c, v);
        for (const cine::Ojo& o : _ojos) {
            if (o.nucleo <= 0) continue;
            const float s = f(o.nucleo);
            const Vec2 esquina{std::round(o.p.x - s / 2), std::round(o.p.y - s / 2)};
            c.rect({esquina, {s, s}},
                   o.c.lerp(eng::WHITE, NUCLEO_BLANCO).with_alpha(f(std::clamp(NUCLEO_ALFA * o.fuerza, 0.0, 1.0))));
        }
    }
    if (_blanco > 0) c.rect({0, 0, f(v.vw), f(v.vh)}, eng::WHITE.with_alpha(f(std::min(1.0, _blanco))));
    if (_negro > 0) c.rect({0, 0, f(v.vw), f(v.vh)}, eng::BLACK.with_alpha(f(std::min(1.0, _negro))));
}
