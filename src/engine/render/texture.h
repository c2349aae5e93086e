// GPU-side textures (SDL textures on the game's renderer) with their CPU copy kept when asked.
#pragma once

#include <memory>
#include <string>
#include <unordered_map>

#include "engine/render/image.h"

struct SDL_Texture;
struct SDL_Renderer;

namespace eng {

enum class Filter { Nearest, Linear };

class Texture;
using TexturePtr = std::shared_ptr<Texture>;

class Texture {
public:
    ~Texture();
    Texture(const Texture&) = delete;
    Texture& operator=(const Texture&) = delete;

    // Null when there is no renderer or the image is empty.
    static TexturePtr from_image(const Image& img, bool keep_image = true);
    // The same, keeping `img` itself (not a copy) as the CPU pixels.
    static TexturePtr from_image(Image&& img);
    // Loads a PNG into a texture; null (with a warning) when missing or corrupt.
    static TexturePtr load(const std::string& path, bool quiet_missing = false);

    int width() const { return w_; }
    int height() const { return h_; }
    Vec2 size() const { return {static_cast<float>(w_), static_cast<float>(h_)}; }
    // Null once the renderer it was made on has shut down.
    SDL_Texture* sdl() const;
    // The CPU pixels, when kept (or when created from an image).
    const Image* image() const { return img_ ? img_.get() : nullptr; }
    // On the software renderer a texture is a plain surface of ARGB words: its rows, `stride`
    // words apart, for drawing it straight onto a headless frame with no copy kept. Null on
    // other renderers and once the renderer is gone.
    const uint32_t* argb() const { return sdl() ? argb_ : nullptr; }
    int argb_stride() const { return argb_stride_; }
    // A white silhouette of this texture with the same alpha, made once on first use from the
    // CPU copy; null for a texture that keeps none.
    const TexturePtr& white_mask() const;
    // The picture mirrored left to right, made once on first use from the CPU copy (null
    // without one). The software renderer draws it faster than a flipped copy.
    const TexturePtr& mirrored_x() const;
    // Every pixel fully opaque: drawn without blending when nothing else asks for it.
    bool opaque() const { return opaque_; }
    // A number no other texture of the run has: the pixels are written once, when it is made, so
    // what is worked out from them can be kept under this number.
    uint64_t id() const { return id_; }
    void set_filter(Filter f);
    Filter filter() const { return filter_; }

private:
    Texture() = default;
    static uint64_t next_id();
    // The texture of `img`, keeping no CPU copy.
    static TexturePtr make(const Image& img);
    SDL_Texture* tex_ = nullptr;
    uint64_t generation_ = 0;  // the renderer it was made on; stale once that renderer is gone
    int w_ = 0, h_ = 0;
    Filter filter_ = Filter::Nearest;
    std::unique_ptr<Image> img_;
    const uint32_t* argb_ = nullptr;
    int argb_stride_ = 0;
    bool opaque_ = false;
    uint64_t id_ = next_id();
    mutable TexturePtr mask_;
    mutable TexturePtr mirror_;
};

// The renderer every texture is created on (set by the Renderer at start).
SDL_Renderer* current_sdl_renderer();
void set_current_sdl_renderer(SDL_Renderer* r);

// Textures by file path. A miss is remembered too, so a missing file warns once and is not
// looked for again until clear().
class TextureCache {
public:
    // The shared cache the game loads its pictures through.
    static TextureCache& global();

    // Null when the file is missing or corrupt (or there is no renderer).
    TexturePtr get(const std::string& path);
    bool contains(const std::string& path) const { return map_.count(path) != 0; }
    size_t size() const { return map_.size(); }
    void clear() { map_.clear(); }

private:
    std::unordered_map<std::string, TexturePtr> map_;
};

}  // namespace eng
