#include "engine/render/texture.h"

#include <SDL.h>

#include <atomic>
#include <vector>

#include "engine/util/log.h"

namespace eng {

namespace {

SDL_Renderer* g_renderer = nullptr;
// Bumped whenever the current renderer changes: a texture from an older generation belongs to a
// renderer that may be destroyed already (taking its SDL textures with it).
uint64_t g_generation = 1;

// The pixel format of every texture and target: the software renderer blits it without
// converting, and accelerated renderers take it natively.
constexpr Uint32 TEXTURE_FORMAT = SDL_PIXELFORMAT_ARGB8888;

bool g_software = false;  // the current renderer is SDL's software one

}  // namespace

SDL_Renderer* current_sdl_renderer() { return g_renderer; }

void set_current_sdl_renderer(SDL_Renderer* r) {
    if (r == g_renderer) return;
    g_renderer = r;
    ++g_generation;
    SDL_RendererInfo info;
    g_software = r && SDL_GetRendererInfo(r, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
}

uint64_t Texture::next_id() {
    static std::atomic<uint64_t> n{0};
    return ++n;
}

Texture::~Texture() {
    if (tex_ && generation_ == g_generation && g_renderer) SDL_DestroyTexture(tex_);
}

SDL_Texture* Texture::sdl() const { return generation_ == g_generation && g_renderer ? tex_ : nullptr; }

TexturePtr Texture::make(const Image& img) {
    if (!g_renderer || img.empty()) return nullptr;
    // On the software renderer a streaming texture is the same surface as a static one, and
    // locking it hands out that surface's own rows: the pixels are converted straight into it.
    const bool software = g_software;
    SDL_Texture* t = SDL_CreateTexture(g_renderer, TEXTURE_FORMAT,
                                       software ? SDL_TEXTUREACCESS_STREAMING : SDL_TEXTUREACCESS_STATIC, img.width(),
                                       img.height());
    if (!t) {
        warnf("cannot create a %dx%d texture: %s", img.width(), img.height(), SDL_GetError());
        return nullptr;
    }
    const int pitch = img.width() * 4;
    void* px = nullptr;
    int pitch_bytes = 0;
    const bool locked = software && SDL_LockTexture(t, nullptr, &px, &pitch_bytes) == 0;
    if (locked) {
        SDL_ConvertPixels(img.width(), img.height(), SDL_PIXELFORMAT_RGBA32, img.data(), pitch, TEXTURE_FORMAT, px,
                          pitch_bytes);
        // The software renderer's unlock does nothing: the rows stay where they are for as long
        // as the texture lives.
        SDL_UnlockTexture(t);
    } else {
        std::vector<uint8_t> converted(static_cast<size_t>(pitch) * static_cast<size_t>(img.height()));
        SDL_ConvertPixels(img.width(), img.height(), SDL_PIXELFORMAT_RGBA32, img.data(), pitch, TEXTURE_FORMAT,
                          converted.data(), pitch);
        SDL_UpdateTexture(t, nullptr, converted.data(), pitch);
    }
    SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    SDL_SetTextureScaleMode(t, SDL_ScaleModeNearest);

    TexturePtr tex(new Texture());
    tex->tex_ = t;
    tex->generation_ = g_generation;
    tex->w_ = img.width();
    tex->h_ = img.height();
    if (locked) {
        tex->argb_ = static_cast<const uint32_t*>(px);
        tex->argb_stride_ = pitch_bytes / 4;
    }
    tex->opaque_ = true;
    const size_t bytes = static_cast<size_t>(pitch) * static_cast<size_t>(img.height());
    for (size_t i = 3; i < bytes; i += 4)
        if (img.data()[i] != 255) {
            tex->opaque_ = false;
            break;
        }
    return tex;
}

TexturePtr Texture::from_image(const Image& img, bool keep_image) {
    TexturePtr tex = make(img);
    if (tex && keep_image) tex->img_ = std::make_unique<Image>(img);
    return tex;
}

TexturePtr Texture::from_image(Image&& img) {
    TexturePtr tex = make(img);
    if (tex) tex->img_ = std::make_unique<Image>(std::move(img));
    return tex;
}

TexturePtr Texture::load(const std::string& path, bool quiet_missing) {
    Image img = Image::load_png(path, quiet_missing);
    if (img.empty()) return nullptr;
    return from_image(std::move(img));
}

const TexturePtr& Texture::white_mask() const {
    if (!mask_ && img_ && sdl()) {
        mask_ = from_image(img_->white_mask(), true);
        if (mask_) mask_->set_filter(filter_);
    }
    return mask_;
}

const TexturePtr& Texture::mirrored_x() const {
    if (!mirror_ && img_ && sdl()) {
        mirror_ = from_image(img_->flipped_x(), false);
        if (mirror_) mirror_->set_filter(filter_);
    }
    return mirror_;
}

void Texture::set_filter(Filter f) {
    filter_ = f;
    if (SDL_Texture* t = sdl()) SDL_SetTextureScaleMode(t, f == Filter::Nearest ? SDL_ScaleModeNearest : SDL_ScaleModeLinear);
    if (mask_) mask_->set_filter(f);
    if (mirror_) mirror_->set_filter(f);
}

TextureCache& TextureCache::global() {
    static TextureCache cache;
    return cache;
}

TexturePtr TextureCache::get(const std::string& path) {
    if (auto it = map_.find(path); it != map_.end()) return it->second;
    Image img = Image::load_png(path);
    if (img.empty()) {
        map_.emplace(path, nullptr);  // remembered: the warning above is given once
        return nullptr;
    }
    TexturePtr tex = Texture::from_image(std::move(img));
    // Without a renderer nothing is remembered, so the picture loads once there is one.
    if (tex) map_.emplace(path, tex);
    return tex;
}

}  // namespace eng
