// The drawing nodes of the room background, one per kind of layer content.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/render/canvas.h"
#include "engine/render/texture.h"
#include "nivel/fondo.h"
#include "nivel/fondo_arte.h"

namespace fondo {

// Draws a texture (or a rectangle) with a colour factor that may pass 1: the part up to 1 as
// usual, the rest as additive passes of the same picture, since 8-bit colour modulation stops
// at 255. Alpha is the opacity.
void textura_con_luz(eng::Canvas& c, const eng::TexturePtr& t, eng::Vec2 pos, eng::Color luz);
void rect_con_luz(eng::Canvas& c, eng::Rect2 r, eng::Color color, eng::Color luz);

// A picture laid out to draw fast on the software renderer, where colour modulation is the
// slowest path: the clear rows above its content are left out, the rows opaque across the
// whole width form a band of their own, and each light the picture is drawn with is baked into
// its pixels once, the part of the light above 1 into an additive copy (folded into the picture
// itself where every pixel is either clear or opaque, which adds up to the same). On a plain
// frame (the renderer's own) the baked pixels go straight onto it, laid out once in the frame's
// order and in runs (see eng::RunImage); where the canvas cannot take them so (a scaled layer,
// another renderer) they also become textures. The last few lights are kept, so a flash or a breathing sky reuses
// them.
class Lamina {
public:
    explicit Lamina(eng::Image img);
    int ancho() const { return img_.width(); }
    int alto() const { return img_.height(); }
    // The first row from which every row is opaque (the height when none is).
    int primera_opaca() const { return opaca_; }
    // `luz`: a colour factor per channel (above 1 brightens), its alpha the opacity. The rows
    // from `oculto_desde` to `oculto_hasta` (the picture's own, from `pos`) are known to be
    // covered by what is drawn later: the strips wholly inside are left out.
    void dibujar(eng::Canvas& c, eng::Vec2 pos, eng::Color luz, float oculto_desde = NADA, float oculto_hasta = NADA);
    static constexpr float NADA = 1e30f;

private:
    // A strip of rows drawn in one go; the picture is cut into strips so that hidden rows can
    // be left out.
    struct Banda {
        int y0, y1;
        bool binaria;  // every pixel clear or opaque
    };
    // One band in one light: its pixels, and textures of them once a draw has needed them.
    struct Pieza {
        eng::RunImage base, extra;
        eng::TexturePtr tex_base, tex_extra;
        bool con_extra = false;
    };
    struct Version {
        uint64_t clave = 0;
        uint64_t uso = 0;
        std::vector<Pieza> piezas;
    };
    Version& version(eng::Color luz);

    eng::Image img_;
    std::vector<Banda> bandas_;
    int opaca_ = 0;
    std::vector<Version> versiones_;
    uint64_t reloj_ = 0;
};

}  // namespace fondo

// The far or middle image of a layer, with its sky fill above and its ground fill below (the
// dithered fade into the sky is baked into the picture). `luz` is the layer's light.
class Fondo::Imagen : public eng::Node2D {
public:
    // `lejos`: a far image, whose rows the middle layer covers are left out. Every image leaves
    // out the rows the room's map covers.
    Imagen(const Fondo& fondo, bool lejos) : eng::Node2D("imagen"), fondo_(fondo), lejos_(lejos) {}
    std::shared_ptr<fondo::Lamina> lamina;
    eng::Vec2 tam;
    eng::Color cielo = eng::TRANSPARENT;
    eng::Color suelo = eng::TRANSPARENT;
    eng::Color luz = eng::WHITE;

    // Cached by the image's path: its edge colours, and the picture with the fade baked in.
    static fondo_arte::Bordes bordes_de(const std::string& ruta, const eng::TexturePtr& tex, eng::Color amb);
    static std::shared_ptr<fondo::Lamina> con_fundido(const std::string& ruta, const eng::TexturePtr& tex,
                                                      eng::Color cielo);

    void _draw(eng::Canvas& c) override;
    // The picture with its fills: the copies of the layer outside the view are skipped.
    std::optional<eng::Rect2> cull_rect() const override { return eng::Rect2{0, -ALTO_CIELO, tam.x, tam.y + ALTO_CIELO + ALTO_SUELO}; }
    static constexpr float ALTO_CIELO = 1200, ALTO_SUELO = 900;

private:
    const Fondo& fondo_;
    bool lejos_;
};

// One fog texture tinted with the fog colour at the band's alpha; `brillo` brightens it.
class Fondo::Niebla : public eng::Node2D {
public:
    Niebla(const Fondo& f, bool delante);
    std::shared_ptr<fondo::Lamina> lamina;
    eng::Color color = eng::WHITE;
    double brillo = 1.0;
    void _draw(eng::Canvas& c) override;
    std::optional<eng::Rect2> cull_rect() const override {
        return eng::Rect2{0, 0, static_cast<float>(fondo_arte::NIEBLA_W), static_cast<float>(fondo_arte::NIEBLA_H)};
    }

private:
    const Fondo& f_;
    bool delante_;
};

// One of the two mote canvases (screen-fixed).
class Fondo::Motas : public eng::Node2D {
public:
    Motas(const Fondo& f, bool frente);
    void _draw(eng::Canvas& c) override;

private:
    const Fondo& f_;
    bool frente_;
};

// The foreground silhouettes: one period drawn once into a picture, repeated by the layer.
class Fondo::Siluetas : public eng::Node2D {
public:
    explicit Siluetas(const Fondo& f) : eng::Node2D("siluetas"), f_(f) { unshaded = true; }
    std::shared_ptr<fondo::Lamina> lamina;
    void _draw(eng::Canvas& c) override;
    std::optional<eng::Rect2> cull_rect() const override {
        return eng::Rect2{0, -static_cast<float>(fondo_arte::FRENTE_SUELO), static_cast<float>(fondo_arte::FRENTE_PERIODO),
                          static_cast<float>(fondo_arte::FRENTE_H)};
    }

private:
    const Fondo& f_;
};

// The overlay over the far image: horizon glow, birds, apparitions (screen coordinates).
class Fondo::Sobre : public eng::Node2D {
public:
    explicit Sobre(Fondo& f) : eng::Node2D("sobre"), f_(f) {}
    void _draw(eng::Canvas& c) override { f_._dibujar_sobre(c); }

private:
    Fondo& f_;
};

// The room's brightening above 1: when the level's ambient tint passes 1 (a near strike), the
// light pass can only go up to 1, so this pass multiplies the world drawn so far by the rest.
class Fondo::Brillo : public eng::Node2D {
public:
    explicit Brillo(const Fondo& f);
    void _draw(eng::Canvas& c) override;

private:
    const Fondo& f_;
};
