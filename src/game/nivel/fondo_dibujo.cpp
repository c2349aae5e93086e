#include "nivel/fondo_dibujo.h"

#include <algorithm>
#include <cmath>

#include "engine/platform/display.h"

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

// ------------------------------------------------------------------ Lamina

namespace {
constexpr size_t VERSIONES = 24;
// Lights are kept per 1/64 step: a flash or a breathing sky comes back to the same few.
constexpr float PASO_LUZ = 64.0f;
// Rows of one strip of a picture.
constexpr int TIRA = 16;

int byte(float v) { return std::clamp(static_cast<int>(std::lround(v * 255.0f)), 0, 255); }
}  // namespace

Lamina::Lamina(eng::Image img) : img_(std::move(img)) {
    if (img_.empty()) return;
    const int w = img_.width(), h = img_.height();
    // Rows with anything in them, rows of clear and opaque pixels only, and the first row from
    // which every row is opaque.
    int opaca = h;
    std::vector<bool> algo(static_cast<size_t>(h)), binaria(static_cast<size_t>(h));
    for (int y = 0; y < h; ++y) {
        bool hay = false, todo = true, bin = true;
        for (int x = 0; x < w; ++x) {
            const uint32_t a = img_.get_rgba(x, y) & 0xff;
            hay = hay || a != 0;
            todo = todo && a == 0xff;
            bin = bin && (a == 0 || a == 0xff);
        }
        algo[static_cast<size_t>(y)] = hay;
        binaria[static_cast<size_t>(y)] = bin;
        if (!todo) opaca = h;
        else if (opaca == h) opaca = y;
    }
    opaca_ = opaca;
    // Strips of at most TIRA rows, the opaque rows apart from the others; clear rows are left
    // out (a strip never spans a clear row, so it never holds one).
    for (int y = 0; y < h;) {
        if (!algo[static_cast<size_t>(y)]) {
            ++y;
            continue;
        }
        const int tope = std::min(y < opaca ? opaca : h, y + TIRA);
        int fin = y;
        bool bin = true;
        for (; fin < tope && algo[static_cast<size_t>(fin)]; ++fin) bin = bin && binaria[static_cast<size_t>(fin)];
        bandas_.push_back({y, fin, bin});
        y = fin;
    }
}

Lamina::Version& Lamina::version(eng::Color luz) {
    const eng::Color base = luz.clamped();
    const eng::Color extra{std::clamp(luz.r - 1.0f, 0.0f, 2.0f), std::clamp(luz.g - 1.0f, 0.0f, 2.0f),
                           std::clamp(luz.b - 1.0f, 0.0f, 2.0f), base.a};
    const uint64_t clave = static_cast<uint64_t>(byte(base.r)) | static_cast<uint64_t>(byte(base.g)) << 8 |
                           static_cast<uint64_t>(byte(base.b)) << 16 | static_cast<uint64_t>(byte(base.a)) << 24 |
                           static_cast<uint64_t>(byte(extra.r / 2)) << 32 | static_cast<uint64_t>(byte(extra.g / 2)) << 40 |
                           static_cast<uint64_t>(byte(extra.b / 2)) << 48;
    ++reloj_;
    for (Version& v : versiones_)
        if (v.clave == clave) {
            v.uso = reloj_;
            return v;
        }
    // Made anew; the least recently used one makes room.
    if (versiones_.size() >= VERSIONES)
        versiones_.erase(std::min_element(versiones_.begin(), versiones_.end(),
                                          [](const Version& a, const Version& b) { return a.uso < b.uso; }));
    Version v;
    v.clave = clave;
    v.uso = reloj_;
    const bool hay_extra = extra.r > 0 || extra.g > 0 || extra.b > 0;
    // Every pixel byte goes through the same product, so a table per channel gives it at once.
    uint8_t lb[4][256], le[3][256];
    const float fb[4] = {base.r, base.g, base.b, base.a}, fe[3] = {extra.r, extra.g, extra.b};
    for (int k = 0; k < 4; ++k)
        for (int i = 0; i < 256; ++i) {
            const float f = static_cast<float>(i);
            lb[k][i] = static_cast<uint8_t>(std::lround(f * fb[k]));
            if (k < 3) le[k][i] = static_cast<uint8_t>(std::min(255L, std::lround(f * fe[k])));
        }
    const int w = img_.width();
    for (const Banda& b : bandas_) {
        Pieza pz;
        // Clear pixels stay clear and opaque ones replace the frame: the addition over an
        // opaque pixel is its own sum, capped at 255.
        const bool junta = hay_extra && b.binaria && lb[3][255] == 255;
        pz.con_extra = hay_extra && !junta;
        // Straight into the frame's order (ARGB words), the light baked in.
        const size_t n = static_cast<size_t>(w) * static_cast<size_t>(b.y1 - b.y0);
        std::vector<uint32_t> base(n), extra(pz.con_extra ? n : 0);
        const uint8_t* p = img_.data() + static_cast<size_t>(b.y0) * static_cast<size_t>(w) * 4;
        for (size_t i = 0; i < n; ++i, p += 4) {
            const uint8_t r = p[0], g = p[1], bl = p[2];
            uint32_t cr = lb[0][r], cg = lb[1][g], cb = lb[2][bl];
            const uint32_t ca = lb[3][p[3]];
            if (junta) {
                cr = std::min(255u, cr + le[0][r]);
                cg = std::min(255u, cg + le[1][g]);
                cb = std::min(255u, cb + le[2][bl]);
            } else if (pz.con_extra) {
                extra[i] = ca << 24 | uint32_t{le[0][r]} << 16 | uint32_t{le[1][g]} << 8 | le[2][bl];
            }
            base[i] = ca << 24 | cr << 16 | cg << 8 | cb;
        }
        pz.base = eng::RunImage(w, b.y1 - b.y0, std::move(base));
        if (pz.con_extra) pz.extra = eng::RunImage(w, b.y1 - b.y0, std::move(extra));
        v.piezas.push_back(std::move(pz));
    }
    versiones_.push_back(std::move(v));
    return versiones_.back();
}

void Lamina::dibujar(eng::Canvas& c, eng::Vec2 pos, eng::Color luz, float oculto_desde, float oculto_hasta) {
    if (bandas_.empty() || luz.a <= 0.0f) return;
    const eng::Color q{std::round(luz.r * PASO_LUZ) / PASO_LUZ, std::round(luz.g * PASO_LUZ) / PASO_LUZ,
                       std::round(luz.b * PASO_LUZ) / PASO_LUZ, luz.a};
    Version& v = version(q);
    const eng::BlendMode antes = c.blend();
    for (size_t i = 0; i < bandas_.size(); ++i) {
        if (bandas_[i].y0 >= oculto_desde && bandas_[i].y1 <= oculto_hasta) continue;
        Pieza& pz = v.piezas[i];
        const eng::Vec2 p = pos + eng::Vec2{0, static_cast<float>(bandas_[i].y0)};
        // Straight onto the frame when the canvas takes the pixels so.
        if (c.image_runs(pz.base, p)) {
            if (pz.con_extra) c.image_runs(pz.extra, p, true);
            continue;
        }
        if (!pz.tex_base || !pz.tex_base->sdl()) {
            // Made once, and again only when the renderer they belonged to is gone.
            pz.tex_base = eng::Texture::from_image(pz.base.to_image(), false);
            if (pz.con_extra) pz.tex_extra = eng::Texture::from_image(pz.extra.to_image(), false);
        }
        c.texture(pz.tex_base, p);
        if (pz.tex_extra) {
            c.set_blend(eng::BlendMode::Add);
            c.texture(pz.tex_extra, p);
            c.set_blend(antes);
        }
    }
}

}  // namespace fondo

using namespace fondo;

namespace {

// Runs `dibujo` once for each band of screen rows that the map, drawn later, leaves showing,
// clipped to that band, so the rows its solid ground paints over are never drawn; once,
// untouched, when it covers nothing. The clip of the item is kept and put back.
template <class F>
void fuera_del_mapa(eng::Canvas& c, const Fondo& f, const eng::Node2D& item, F&& dibujo) {
    thread_local std::vector<std::pair<int, int>> tapadas;
    f._tapado_por_mapa(item, tapadas);
    if (tapadas.empty()) {
        dibujo();
        return;
    }
    const std::optional<eng::Rect2> antes = c.clip();
    const eng::Vec2 v = eng::Display::get().logical_size();
    int desde = 0;
    auto banda = [&](int y0, int y1) {
        if (y1 <= y0) return;
        eng::Rect2 r{0, static_cast<float>(y0), v.x, static_cast<float>(y1 - y0)};
        if (antes) {
            if (!r.intersects(*antes)) return;
            r = r.intersection(*antes);
        }
        c.set_clip(r);
        dibujo();
    };
    for (const auto& [a, b] : tapadas) {
        banda(desde, a);
        desde = b;
    }
    banda(desde, static_cast<int>(v.y));
    c.set_clip(antes);
}

}  // namespace

void Fondo::Imagen::_draw(eng::Canvas& c) {
    float desde = Lamina::NADA, hasta = Lamina::NADA;
    if (lejos_) fondo_._tapado_por_medio(*this, desde, hasta);
    auto dibujo = [&] {
        if (cielo.a > 0) rect_con_luz(c, {0, -ALTO_CIELO, tam.x, ALTO_CIELO}, cielo, luz);
        if (lamina) lamina->dibujar(c, {0, 0}, luz, desde, hasta);
        if (suelo.a > 0) {
            // The ground fill down to where the middle layer's cover starts, when it covers the rest.
            const float fin =
                hasta >= tam.y + ALTO_SUELO ? std::clamp(desde, tam.y, tam.y + ALTO_SUELO) : tam.y + ALTO_SUELO;
            if (fin > tam.y) rect_con_luz(c, {0, tam.y, tam.x, fin - tam.y}, suelo, luz);
        }
    };
    fuera_del_mapa(c, fondo_, *this, dibujo);
}

Fondo::Niebla::Niebla(const Fondo& f, bool delante) : eng::Node2D("niebla"), f_(f), delante_(delante) {
    // The front band is drawn after the light pass, with the ambient tint applied here.
    unshaded = delante;
}

void Fondo::Niebla::_draw(eng::Canvas& c) {
    const float k = static_cast<float>(brillo);
    eng::Color luz{color.r * k, color.g * k, color.b * k, color.a};
    if (delante_) luz = luz * f_._ambiente().with_alpha(1.0f);
    if (!lamina) return;
    // The back band lies behind the map; the front one over everything.
    if (delante_) lamina->dibujar(c, {0, 0}, luz);
    else fuera_del_mapa(c, f_, *this, [&] { lamina->dibujar(c, {0, 0}, luz); });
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
