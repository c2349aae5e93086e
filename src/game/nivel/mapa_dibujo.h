// Drawing nodes of the tile map. Each chunk of 10 x 10 cells paints its picture on the CPU
// (tiles blitted from the atlas, or flat colours with details) the first time it comes near the
// view, turns it into one texture and lets the CPU copy go (where the frame is a plain surface,
// as the renderer's own is, it keeps the picture instead and draws it straight on); afterwards it
// only repaints when the map asks (a cracked or broken block nearby) or when its texture was let go under the map's
// budget. Liquid chunks are separate front nodes drawn over the actors, with one picture per
// ripple phase. Chunks hang from blocks of 4 x 4 chunks, so the drawer skips whole blocks out
// of view and a frame costs what is on screen, not the size of the room.
#pragma once

#include <array>
#include <utility>
#include <vector>

#include "engine/core/node2d.h"
#include "engine/render/image.h"
#include "engine/render/run_image.h"
#include "engine/render/texture.h"

class Mapa;

class TrozoMapa : public eng::Node2D {
public:
    // celdas: the chunk's cells (column, row, width, height); frente: the liquid front node.
    TrozoMapa(eng::IRect celdas, bool frente);

    const eng::IRect& celdas() const { return celdas_; }
    bool frente() const { return frente_; }
    // The picture of one phase (back chunks have only phase 0), painted now when pending or
    // when its CPU copy was let go after the upload.
    const eng::Image& imagen(int fase = 0);
    // Where the picture lies, in world pixels (known once painted).
    eng::IRect area() const { return area_; }
    // The content changed since the last painting (or it was never painted).
    bool pendiente(int fase = 0) const { return pendiente_[fase & 1]; }
    int pintadas() const { return pintadas_; }
    // Textures held now (0 to 2) and the frame the chunk was last drawn in.
    int texturas() const { return (tex_[0] ? 1 : 0) + (tex_[1] ? 1 : 0); }
    uint64_t ultimo_cuadro() const { return ultimo_; }
    void repintar();
    // Lets the textures (and a headless chunk's picture) go; the next drawing paints again.
    void soltar_texturas();

    void _draw(eng::Canvas& c) override;
    // Everything the chunk may paint: its cells with the margins and the glow above an exit.
    std::optional<eng::Rect2> cull_rect() const override;

private:
    Mapa* mapa() const;

    eng::IRect celdas_;
    bool frente_;
    eng::IRect area_;
    std::array<eng::Image, 2> imagen_;
    // Per phase, on a plain frame: the picture laid out in runs for drawing straight onto the frame
    // (made on its first drawing after each painting).
    std::array<eng::RunImage, 2> corridas_;
    std::array<eng::TexturePtr, 2> tex_;
    std::array<bool, 2> pendiente_{true, true};
    int pintadas_ = 0;
    uint64_t ultimo_ = 0;
    bool en_presupuesto_ = false;  // listed among the map's chunks with textures
    friend class Mapa;
};

// A block of chunks: no drawing of its own, only the extent of its chunks for culling.
class BloqueTrozos : public eng::Node2D {
public:
    explicit BloqueTrozos(eng::Rect2 extension);
    std::optional<eng::Rect2> cull_rect() const override { return extension_; }

private:
    eng::Rect2 extension_;
};

// The dark band over a dark room's top edge, behind the chunks.
class BandaOscura : public eng::Node2D {
public:
    explicit BandaOscura(eng::Rect2 r);
    void _draw(eng::Canvas& c) override;

private:
    eng::Rect2 rect_;
};
