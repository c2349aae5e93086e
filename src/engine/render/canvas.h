// Immediate-mode drawing: every call is transformed by the current item transform,
// multiplied by the current modulate colour and blended with the current blend mode.
#pragma once

#include <array>
#include <optional>
#include <span>
#include <vector>

#include "engine/math/color.h"
#include "engine/math/vec2.h"
#include "engine/render/run_image.h"
#include "engine/render/texture.h"

struct SDL_Renderer;
struct SDL_Vertex;
struct SDL_Surface;

namespace eng {

enum class BlendMode { Normal, Add, Multiply };

struct Vertex {
    Vec2 pos;
    Color color = WHITE;
    Vec2 uv;  // texture coordinates in 0..1
};

// Ear-clipping triangulation of a simple polygon (either winding, concave allowed).
// Returns index triples; empty when the polygon cannot be triangulated (fewer than three
// points, zero area, or self-intersecting so that no ear can be found).
std::vector<int> triangulate_polygon(std::span<const Vec2> pts);

class Canvas {
public:
    explicit Canvas(SDL_Renderer* r = nullptr) : r_(r) {}
    void set_renderer(SDL_Renderer* r) { r_ = r; }
    // For drawing around the canvas: the frame's waiting clear is laid first.
    SDL_Renderer* sdl() const {
        settle_frame();
        return r_;
    }

    // ---- state, set by the tree's draw walk before each item draws ----
    void set_transform(const Transform2D& t) { xf_ = t; }
    const Transform2D& transform() const { return xf_; }
    // Extra local transform inside one item's drawing (like a "draw set transform").
    void set_local_transform(const Transform2D& t) { local_ = t; }
    void reset_local_transform() { local_ = Transform2D{}; }
    void set_modulate(Color c) { mod_ = c; }
    Color modulate() const { return mod_; }
    void set_blend(BlendMode b) { blend_ = b; }
    BlendMode blend() const { return blend_; }
    // Textures drawn as flat shapes of the draw colour (a white-mask silhouette).
    void set_flat(bool f) { flat_ = f; }
    bool flat() const { return flat_; }
    // Clip rectangle in target pixels; nullopt draws everywhere.
    void set_clip(std::optional<Rect2> target_rect);
    // The clip rectangle last set (nullopt: none), so that a drawing may narrow it and put it back.
    const std::optional<Rect2>& clip() const { return clip_; }
    // Frames are drawn straight onto a plain surface, whose top-left w x h pixels are the
    // frame: the renderer hands it over so that translucent fills (fade veils, full-screen
    // tints) run as one vector pass over its rows instead of the software renderer's
    // per-pixel blend, with the same result to the bit. Null: every fill goes through SDL.
    void set_direct_surface(SDL_Surface* s, int w, int h);
    bool direct() const { return direct_ != nullptr; }
    // A new frame on the direct surface, cleared to `argb`. The clear is not done at once: each
    // row is filled when something is first drawn on it, just before (while the row is in the
    // cache), and not at all under opaque drawing that covers it, such as the tile map or a
    // sky. settle_frame() fills whatever still waits; the frame is never read before that.
    void begin_direct_frame(uint32_t argb);
    // Every row part still waiting for the clear gets it; done before the frame is read (the
    // light multiply, a capture, the end of the frame) and before SDL draws on it.
    void settle_frame() const;

    // ---- primitives, in local coordinates ----
    void rect(Rect2 r, Color c, bool filled = true, float width = 1.0f);
    void line(Vec2 a, Vec2 b, Color c, float width = 1.0f);
    void polyline(std::span<const Vec2> pts, Color c, float width = 1.0f, bool closed = false);
    // segments 0 picks a count from the radius.
    void circle(Vec2 center, float radius, Color c, bool filled = true, float width = 1.0f, int segments = 0);
    // Angles in radians, y down (so positive angles turn clockwise on screen).
    void arc(Vec2 center, float radius, float from, float to, int segments, Color c, float width = 1.0f);
    // Filled polygon, concave allowed; returns false (drawing nothing) when it cannot be triangulated.
    bool polygon(std::span<const Vec2> pts, Color c);
    bool polygon(std::span<const Vec2> pts, std::span<const Color> colors);
    // Raw triangles, optionally textured (uv per vertex).
    void triangles(std::span<const Vertex> verts, const TexturePtr& tex = nullptr);

    // ---- textures ----
    void texture(const TexturePtr& t, Vec2 pos, Color c = WHITE);
    // Negative width or height mirrors the picture inside the rectangle.
    void texture_rect(const TexturePtr& t, Rect2 dst, Color c = WHITE);
    void texture_region(const TexturePtr& t, Rect2 dst, Rect2 src, Color c = WHITE);
    // On a direct surface only: a CPU picture drawn at `pos` exactly as a texture of it would
    // be (normal blend, no tint), with no texture made. False, drawing nothing, when this
    // canvas is not direct or the drawing state asks for more than a plain placement (a blend
    // mode, a tint, a flat silhouette, or a transform other than a whole-pixel move): the
    // caller then draws a texture.
    bool image(const Image& img, Vec2 pos);
    // The same picture added onto the frame, as a texture of it drawn with the additive blend
    // would be (no tint); false, drawing nothing, under the same conditions as image().
    bool image_added(const Image& img, Vec2 pos);
    // On a direct surface only: a picture laid out in runs drawn at `pos` exactly as image()
    // draws the same picture (or, with `add`, as image_added() adds it): its clear runs are
    // left out, its opaque ones copied and only the mixed ones blended. Under a transform that
    // doubles (a camera zoomed in twice) it draws as a texture of the picture stretched to
    // twice its size would. False, drawing nothing, under the same conditions as image(), but
    // for that doubling.
    bool image_runs(const RunImage& img, Vec2 pos, bool add = false);

private:
    bool can_draw() const;
    Transform2D full_transform() const;
    int auto_segments(float radius) const;
    // The part of a colour above 1, drawn as an additive white-mask pass; transparent if none.
    Color excess(Color col) const;
    void fill_local_rect(Rect2 r, Color c);
    void fill_local_quad(const Vec2 (&q)[4], Color c);
    void stroke(std::span<const Vec2> pts, Color c, float width, bool closed);
    void textured(const TexturePtr& t, Rect2 dst, Rect2 src, Color c);
    void blit(Texture* tex, Rect2 dst, Rect2 src, Color c, int sdl_blend_mode);
    void issue(const std::vector<Vertex>& verts, const std::vector<int>& idx, Texture* tex, Color tint,
               int sdl_blend_mode);

    SDL_Renderer* r_ = nullptr;
    Transform2D xf_;
    Transform2D local_;
    Color mod_ = WHITE;
    BlendMode blend_ = BlendMode::Normal;
    bool flat_ = false;
    std::optional<Rect2> clip_;
    bool clip_out_ = false;  // the clip rectangle is empty: nothing shows
    bool clip_on_ = false;   // the last clip rectangle given to SDL, when there is one
    int clip_x0_ = 0, clip_y0_ = 0, clip_x1_ = 0, clip_y1_ = 0;
    SDL_Surface* direct_ = nullptr;
    int direct_w_ = 0, direct_h_ = 0;
    // The lazy clear: row by row, how many pixels from the left are the frame's own (drawn or
    // cleared); the rest of the row still waits for `clear_argb_`. Only while clear_pending_.
    mutable std::vector<int> ready_;
    mutable bool clear_pending_ = false;
    uint32_t clear_argb_ = 0;
    uint32_t* direct_row(int y) const;
    // Row y of the direct surface, made ready for a draw over [x0, x1): the clear is laid where
    // the draw would read it; `covers` says the draw replaces every pixel of [x0, x1), so that
    // none is needed under it.
    uint32_t* row_for_draw(int y, int x0, int x1, bool covers);
    // The pixels a direct draw reads: a CPU picture's RGBA bytes or a software texture's own
    // ARGB words, `pitch` bytes a row.
    struct DirectSource {
        const uint8_t* px;
        size_t pitch;
        int w, h;
        bool argb;
        bool opaque;  // every pixel opaque
        static DirectSource of(const Image& img);
        static DirectSource of(const Texture& t);
    };
    // The w x h pixels of img from (sx, sy), placed on the local rectangle dst (whose corners
    // the software renderer rounds to a w x h rectangle; a negative width is the place of a
    // mirrored copy) on the direct surface; false when the transform is more than a move, the
    // rounded rectangle is not w x h, or the region falls outside the picture.
    // tint: 8-bit colour and alpha factors (red, green, blue, alpha), or null for none.
    // add: laid on by the additive blend instead.
    bool image_region(const DirectSource& img, int sx, int sy, int w, int h, Rect2 dst, const uint8_t* tint = nullptr,
                      bool add = false);
    // The pixels of img from (sx, sy) laid on the frame's [x0, x1) x [y0, y1), already cut to
    // the frame and the clip, by the blend of a 1:1 blit (or, `scaled_blend`, by that of the
    // software renderer's scaling blitter, which premultiplies as a tinted blit does).
    void lay(const DirectSource& img, int sx, int sy, int x0, int y0, int x1, int y1, const uint8_t* tint, bool add,
             bool scaled_blend = false);
    // A texture blit whose rounded destination (x, y, w, h) needs no flip, straight onto the
    // direct surface, the picture stretched or shrunk to the nearest pixel exactly as the
    // software renderer does it; false when that renderer's result is not matched here (left
    // to it). `k`: the colour and alpha factors; `mode`: the texture's SDL blend mode.
    bool scaled_direct(const Texture& t, int sx, int sy, int sw, int sh, int x, int y, int w, int h,
                       const uint8_t (&k)[4], int mode);
    // Output pixels [ox, ox + vw) x [oy, oy + vh) of the software renderer's smooth stretch of
    // the sw x sh pixels of img from (sx, sy) over w x h, to the bit, into stretched_ (its
    // bilinear scaler: seven-bit weights, rows mixed first and kept unrounded).
    void stretch_linear(const DirectSource& img, int sx, int sy, int sw, int sh, int w, int h, int ox, int oy, int vw,
                        int vh, std::vector<uint32_t>& out);
    // The smooth stretches of the last two pictures drawn so, each kept with its texture and
    // placement: a picture held still (the old shot under a crossfade, a camera at rest) is not
    // stretched again frame after frame.
    struct SmoothStretch {
        uint64_t texture = 0;
        std::array<int, 10> place{};
        std::vector<uint32_t> px;
    };
    SmoothStretch smooth_[2];
    int smooth_last_ = 0;
    // A normal or additive texture draw straight onto the direct surface when it is a 1:1 placement
    // (or a mirror the software renderer would draw from the mirrored copy); false otherwise.
    bool textured_direct(const Texture& t, Rect2 dst, Rect2 src, Color col);
    // An opaque fill of target pixels [x0, x1) x [y0, y1) on the direct surface.
    void fill_direct(int x0, int y0, int x1, int y1, uint32_t argb);
    // The rectangle [x0, x1) x [y0, y1) cut to the frame and the clip; false when nothing is left.
    bool clip_direct(int& x0, int& y0, int& x1, int& y1) const;
    // Whether the clip leaves out part of target pixels [x, x + w) x [y, y + h).
    bool clip_cuts(int x, int y, int w, int h) const;
    // A translucent normal-blend fill of target pixels [x0, x1) x [y0, y1) on the direct surface.
    void blend_fill_direct(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // An additive fill of target pixels [x0, x1) x [y0, y1) on the direct surface.
    void added_fill_direct(int x0, int y0, int x1, int y1, uint8_t r, uint8_t g, uint8_t b, uint8_t a);
    // Untextured triangles of one colour (indexed, blended or added) straight onto the direct
    // surface as the software renderer draws them: pairs that make an axis-aligned rectangle as
    // its rectangle fill, the others one by one; false when that is not matched here.
    bool geometry_direct(const SDL_Vertex* v, int nv, const int* idx, int ni, int sdl_blend_mode);
    // One triangle (corners x, y in target pixels) of `argb` on the direct surface.
    void fill_triangle_direct(const float (&xy)[6], uint32_t argb, bool add);
    // image_runs() under a doubling transform, placed from the rounded corners p and q.
    bool runs_doubled(const RunImage& img, Vec2 p, Vec2 q, bool add);
    // Scratch buffers reused between calls.
    std::vector<uint32_t> stretched_;
    std::vector<int> columns_;
    std::vector<uint32_t> weights_;
    std::vector<uint16_t> mixed_, pairs_;
    std::vector<Vertex> verts_, quad_;
    std::vector<int> idx_;
    std::vector<Vec2> pts_;
};

}  // namespace eng
