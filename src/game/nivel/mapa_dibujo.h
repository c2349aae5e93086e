// Drawing nodes of the tile map. Each chunk of 10 x 10 cells paints its picture once on the CPU
// (tiles blitted from the atlas, or flat colours with details) and turns it into one texture;
// afterwards it only repaints when the map asks (a cracked or broken block nearby). Liquid
// chunks are separate front nodes drawn over the actors, with one picture per ripple phase.
#pragma once

#include <array>

#include "engine/core/node2d.h"
#include "engine/render/image.h"
#include "engine/render/texture.h"

class Mapa;

class TrozoMapa : public eng::Node2D {
public:
    // celdas: the chunk's cells (column, row, width, height); frente: the liquid front node.
    TrozoMapa(eng::IRect celdas, bool frente);

    const eng::IRect& celdas() const { return celdas_; }
    bool frente() const { return frente_; }
    // The picture of one phase (back chunks have only phase 0), painted now when pending.
    const eng::Image& imagen(int fase = 0);
    // Where the picture lies, in world pixels.
    eng::IRect area() const { return area_; }
    bool pendiente(int fase = 0) const { return pendiente_[fase & 1]; }
    int pintadas() const { return pintadas_; }
    void repintar();

    void _draw(eng::Canvas& c) override;

private:
    Mapa* mapa() const;

    eng::IRect celdas_;
    bool frente_;
    eng::IRect area_;
    std::array<eng::Image, 2> imagen_;
    std::array<eng::TexturePtr, 2> tex_;
    std::array<bool, 2> pendiente_{true, true};
    int pintadas_ = 0;
};

// The dark band over a dark room's top edge, behind the chunks.
class BandaOscura : public eng::Node2D {
public:
    explicit BandaOscura(eng::Rect2 r);
    void _draw(eng::Canvas& c) override;

private:
    eng::Rect2 rect_;
};
