#include "ui/anim.h"

#include <algorithm>
#include <cmath>

#include "engine/math/mathf.h"
#include "nucleo/g.h"

namespace {

// Placeholder figure proportions.
constexpr float OJO_ANCHO = 0.2f, OJO_ALTO = 0.12f, OJO_ARRIBA = 0.15f, OJO_MIN = 3.0f, OJO_MARGEN = 2.0f;
constexpr float BORDE_OSCURO = 0.45f, OJO_CLARO = 0.6f;

}  // namespace

Anim::Anim() : eng::Node2D("Anim") { _cargar_tira(""); }

void Anim::configurar(TablaAnim anims, bool pies, eng::Color color_falta, eng::Vec2 tam_falta) {
    tabla_ = std::move(anims);
    pies_ = pies;
    color_falta_ = color_falta;
    tam_falta_ = tam_falta;
    actual_.clear();
    congelada_ = false;
    terminada_ = false;
    if (tabla_.empty()) {
        lista_.clear();
        _cargar_tira("");
        return;
    }
    reproducir(tabla_.front().first, true);
}

void Anim::reproducir(const std::string& nombre, bool reiniciar) {
    auto fila = std::find_if(tabla_.begin(), tabla_.end(), [&](const auto& f) { return f.first == nombre; });
    if (fila == tabla_.end()) return;
    if (nombre == actual_ && !reiniciar && !congelada_) return;
    const FilaAnim& f = fila->second;
    actual_ = nombre;
    posicion_ = 0;
    acumulado_ = 0.0;
    congelada_ = false;
    terminada_ = false;
    fps_ = std::max(0.0, f.fps);
    bucle_ = f.bucle;
    _cargar_tira(f.tira);
    lista_ = f.frames;
    if (lista_.empty())
        for (int k = 0; k < n_; ++k) lista_.push_back(k);
    _mostrar(lista_.front());
}

void Anim::fijar_cuadro(int i) {
    congelada_ = true;
    const int indice = std::max(i, 0);
    posicion_ = indice;
    _mostrar(indice < static_cast<int>(lista_.size()) ? lista_[indice] : indice);
}

void Anim::mirar(double dir) { espejo_ = dir < 0; }

eng::Vec2 Anim::tam_cuadro() const { return {static_cast<float>(fw_), static_cast<float>(fh_)}; }

void Anim::_cargar_tira(const std::string& nombre) {
    Tira t;  // an empty name: no art, one frame
    if (!nombre.empty()) t = G.tira(nombre);
    tex_ = t.tex;
    falta_ = tex_ == nullptr;
    n_ = std::max(1, t.n);
    if (falta_) {
        fw_ = std::max(1, static_cast<int>(tam_falta_.x));
        fh_ = std::max(1, static_cast<int>(tam_falta_.y));
    } else {
        const int w = tex_->width(), h = tex_->height();
        fw_ = std::max(1, t.fw);
        fh_ = std::max(1, t.fh);
        // A description that does not fit its image must never show pixels from outside it:
        // a frame larger than the image makes the whole image one frame, and frames past the
        // right edge are dropped.
        if (fw_ > w || fh_ > h) {
            fw_ = w;
            fh_ = h;
            n_ = 1;
        }
        n_ = std::clamp(n_, 1, std::max(1, w / fw_));
    }
    desplazamiento_ = {-std::floor(fw_ / 2.0f), pies_ ? -static_cast<float>(fh_) : -std::floor(fh_ / 2.0f)};
    cuadro_ = 0;
    region_ = {0, 0, static_cast<float>(fw_), static_cast<float>(fh_)};
    queue_redraw();
}

void Anim::_mostrar(int k) {
    if (falta_) return;
    cuadro_ = std::clamp(k, 0, n_ - 1);
    region_ = {static_cast<float>(cuadro_ * fw_), 0, static_cast<float>(fw_), static_cast<float>(fh_)};
}

void Anim::_process(double dt) {
    if (congelada_ || terminada_ || actual_.empty() || lista_.empty() || fps_ <= 0.0) return;
    acumulado_ += dt * fps_;
    // Summed frame times fall a hair short of whole entries (ten 1/60 s frames at 6 fps add
    // up to 0.99999...); count those as reached, or an entry would stay one frame too long.
    if (acumulado_ < 1.0 - eng::TIME_EPS) return;
    const int pasos = static_cast<int>(std::floor(acumulado_ + eng::TIME_EPS));
    acumulado_ = std::max(0.0, acumulado_ - pasos);
    posicion_ += pasos;
    const int largo = static_cast<int>(lista_.size());
    if (posicion_ >= largo) {
        if (bucle_) {
            posicion_ %= largo;
        } else {
            posicion_ = largo - 1;
            acumulado_ = 0.0;
            terminada_ = true;
        }
    }
    _mostrar(lista_[std::clamp(posicion_, 0, largo - 1)]);
}

void Anim::_draw(eng::Canvas& c) {
    const float w = static_cast<float>(fw_);
    // Only whole rows are left out, so the cut falls on the pixel grid of the art.
    const float h = static_cast<float>(fh_) - std::min(std::floor(oculto_abajo_), static_cast<float>(fh_));
    if (h <= 0) return;
    const float d = std::clamp(material.destello, 0.0f, 1.0f);
    const eng::Color capa{material.tinte.r, material.tinte.g, material.tinte.b, d};
    if (falta_) {
        if (h < static_cast<float>(fh_)) c.rect({desplazamiento_, {w, h}}, color_falta_);
        else _figura_suplente(c);
        if (d > 0) c.rect({desplazamiento_, {w, h}}, capa);
        return;
    }
    eng::Rect2 destino = espejo_ ? eng::Rect2{desplazamiento_.x + w, desplazamiento_.y, -w, h}
                                 : eng::Rect2{desplazamiento_, {w, h}};
    const eng::Rect2 fuente{region_.pos, {region_.size.x, h}};
    c.texture_region(tex_, destino, fuente);
    // The flash: the same picture as a flat silhouette of the tint on top, at the strength as
    // opacity. For pixel art (every pixel opaque or clear) this is exactly the colour mix.
    if (d > 0) {
        const bool plano = c.flat();
        c.set_flat(true);
        c.texture_region(tex_, destino, fuente, capa);
        c.set_flat(plano);
    }
}

void Anim::_figura_suplente(eng::Canvas& c) const {
    const float x = desplazamiento_.x, y = desplazamiento_.y;
    const float w = static_cast<float>(fw_), h = static_cast<float>(fh_);
    c.rect({x, y, w, h}, color_falta_);
    const eng::Color borde = color_falta_.darkened(BORDE_OSCURO);
    c.rect({x, y, w, 1}, borde);
    c.rect({x, y + h - 1, w, 1}, borde);
    c.rect({x, y + 1, 1, h - 2}, borde);
    c.rect({x + w - 1, y + 1, 1, h - 2}, borde);
    const float ojo_w = std::max(OJO_MIN, OJO_ANCHO * w), ojo_h = std::max(OJO_MIN, OJO_ALTO * h);
    const float ojo_x = espejo_ ? x + OJO_MARGEN : x + w - ojo_w - OJO_MARGEN;
    c.rect({ojo_x, y + OJO_ARRIBA * h, ojo_w, ojo_h}, color_falta_.lightened(OJO_CLARO));
}
