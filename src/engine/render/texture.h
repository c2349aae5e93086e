// GPU-side textures (SDL textures on the game's renderer) with their CPU copy kept when asked.
#pragma once

#include <memory>
#include <string>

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
    // Loads a PNG into a texture; null (with a warning) when missing or corrupt.
    static TexturePtr load(const std::string& path, bool quiet_missing = false);

    int width() const { return w_; }
    int height() const { return h_; }
    Vec2 size() const { return {static_cast<float>(w_), static_cast<float>(h_)}; }
    SDL_Texture* sdl() const { return tex_; }
    // The CPU pixels, when kept (or when created from an image).
    const Image* image() const { return img_ ? img_.get() : nullptr; }
    // A white silhouette of this texture with the same alpha, made once on first use.
    const TexturePtr& white_mask() const;
    void set_filter(Filter f);
    Filter filter() const { return filter_; }

private:
    Texture() = default;
    SDL_Texture* tex_ = nullptr;
    int w_ = 0, h_ = 0;
    Filter filter_ = Filter::Nearest;
    std::unique_ptr<Image> img_;
    mutable TexturePtr mask_;
};

// The renderer every texture is created on (set by the Renderer at start).
SDL_Renderer* current_sdl_renderer();
void set_current_sdl_renderer(SDL_Renderer* r);

}  // namespace eng
