#include "engine/render/renderer.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

#include "engine/render/light_map.h"
#include "engine/util/log.h"

namespace eng {

namespace {

constexpr Uint32 TARGET_FORMAT = SDL_PIXELFORMAT_ARGB8888;
// The drawing surface's pixels: frames wider or taller fall back to a frame texture (slower
// light pass, capture and showing). Untouched pages of it cost no memory.
constexpr int OFFSCREEN_W = 2561, OFFSCREEN_H = 1440;

// The row pitch, in pixels, of a frame w pixels wide on the surface. Rows follow one another, so that
// passes over the whole frame stream through memory instead of starting afresh on a new page
// at every row (a third faster). An odd pitch keeps rows off multiples of 16 bytes: SDL copies
// aligned rows with non-temporal stores, which makes every small tile copy and the sprites
// blended over it miss the cache (three times slower).
int offscreen_pitch(int w) { return w | 1; }

int whole(float v) { return std::max(1, static_cast<int>(std::lround(v))); }
int light_dim(int v) { return (v + Renderer::LIGHT_MAP_DIVISOR - 1) / Renderer::LIGHT_MAP_DIVISOR; }

// Four pixels at a time through the compiler's vector types (SSE2 on x86-64): these loops touch
// every pixel of the frame, and the plain scalar loops cost several times more.
typedef uint32_t u32x4 __attribute__((vector_size(16)));

inline u32x4 load4(const uint32_t* p) {
    u32x4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
inline void store4(void* p, u32x4 v) { std::memcpy(p, &v, sizeof v); }

// One row of ARGB8888 words to RGBA bytes: in memory (little-endian) RGBA is the word
// A<<24 | B<<16 | G<<8 | R.
template <class V>
V argb_to_rgba(V p) {
    return (p & 0xff00ff00u) | ((p >> 16) & 0xffu) | ((p & 0xffu) << 16);
}

#if defined(__x86_64__) || defined(__i386__)
// Eight pixels at a time by one byte shuffle where the processor has AVX2; the pixels left
// over go the plain way. Returns how many were done.
__attribute__((target("avx2"))) int argb_row_to_rgba_avx2(const uint32_t* src, uint8_t* dst, int n) {
    const __m256i order = _mm256_setr_epi8(2, 1, 0, 3, 6, 5, 4, 7, 10, 9, 8, 11, 14, 13, 12, 15, 2, 1, 0, 3, 6, 5, 4,
                                           7, 10, 9, 8, 11, 14, 13, 12, 15);
    int x = 0;
    for (; x + 8 <= n; x += 8) {
        const __m256i p = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + 4 * static_cast<size_t>(x)), _mm256_shuffle_epi8(p, order));
    }
    return x;
}
#endif

void argb_row_to_rgba(const uint32_t* src, uint8_t* dst, int n) {
    int x = 0;
#if defined(__x86_64__) || defined(__i386__)
    static const bool avx2 = __builtin_cpu_supports("avx2");
    if (avx2) x = argb_row_to_rgba_avx2(src, dst, n);
#endif
    for (; x + 4 <= n; x += 4) store4(dst + 4 * static_cast<size_t>(x), argb_to_rgba(load4(src + x)));
    for (; x < n; ++x) {
        uint32_t q = argb_to_rgba(src[x]);
        std::memcpy(dst + 4 * static_cast<size_t>(x), &q, 4);
    }
}

}  // namespace

Renderer::~Renderer() { shutdown(); }

bool Renderer::init(SDL_Window* window_or_null, Vec2 logical_size) {
    shutdown();
    window_ = window_or_null;
    w_ = whole(logical_size.x);
    h_ = whole(logical_size.y);
    // Zeroed pages come from the system as they are first touched.
    offscreen_px_ = static_cast<uint32_t*>(SDL_calloc(static_cast<size_t>(OFFSCREEN_W) * OFFSCREEN_H, 4));
    if (offscreen_px_)
        offscreen_ =
            SDL_CreateRGBSurfaceWithFormatFrom(offscreen_px_, OFFSCREEN_W, OFFSCREEN_H, 32, OFFSCREEN_W * 4, TARGET_FORMAT);
    if (offscreen_) {
        shape_offscreen();
        r_ = SDL_CreateSoftwareRenderer(offscreen_);
    }
    if (r_ && window_) {
        screen_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_ACCELERATED);
        if (!screen_) screen_ = SDL_CreateRenderer(window_, -1, SDL_RENDERER_SOFTWARE);
        if (!screen_) {
            SDL_DestroyRenderer(r_);
            r_ = nullptr;
        }
    }
    if (!r_) {
        warnf("cannot start a renderer: %s", SDL_GetError());
        shutdown();
        return false;
    }
    SDL_RendererInfo info;
    software_ = SDL_GetRendererInfo(r_, &info) == 0 && (info.flags & SDL_RENDERER_SOFTWARE);
    if (!make_targets()) {
        shutdown();
        return false;
    }
    set_current_sdl_renderer(r_);
    canvas_.set_renderer(r_);
    select_frame();
    return true;
}

void Renderer::shutdown() {
    if (r_ && current_sdl_renderer() == r_) {
        // The cached textures die with this renderer.
        TextureCache::global().clear();
        set_current_sdl_renderer(nullptr);
    }
    free_targets();
    canvas_.set_direct_surface(nullptr, 0, 0);  // while the surface is still there
    if (r_) SDL_DestroyRenderer(r_);
    r_ = nullptr;
    if (screen_) SDL_DestroyRenderer(screen_);
    screen_ = nullptr;
    if (offscreen_) SDL_FreeSurface(offscreen_);
    offscreen_ = nullptr;
    SDL_free(offscreen_px_);  // the surface only borrowed it
    offscreen_px_ = nullptr;
    canvas_.set_renderer(nullptr);
    window_ = nullptr;
}

bool Renderer::make_targets() {
    if (!offscreen_ || w_ > offscreen_->w || h_ > offscreen_->h) {
        frame_ = SDL_CreateTexture(r_, TARGET_FORMAT, SDL_TEXTUREACCESS_TARGET, w_, h_);
        if (!frame_) {
            warnf("cannot create the %dx%d frame target: %s", w_, h_, SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(frame_, SDL_BLENDMODE_NONE);
        SDL_SetTextureScaleMode(frame_, SDL_ScaleModeNearest);
    }
    light_ = SDL_CreateTexture(r_, TARGET_FORMAT, SDL_TEXTUREACCESS_TARGET, light_dim(w_), light_dim(h_));
    if (!light_) {
        warnf("cannot create the light map: %s", SDL_GetError());
        return false;
    }
    SDL_SetTextureBlendMode(light_, SDL_BLENDMODE_MOD);
    SDL_SetTextureScaleMode(light_, SDL_ScaleModeNearest);
    if (screen_) {
        shown_ = SDL_CreateTexture(screen_, TARGET_FORMAT, SDL_TEXTUREACCESS_STREAMING, w_, h_);
        if (!shown_) {
            warnf("cannot create the %dx%d window picture: %s", w_, h_, SDL_GetError());
            return false;
        }
        SDL_SetTextureBlendMode(shown_, SDL_BLENDMODE_NONE);
    }
    return true;
}

void Renderer::free_targets() {
    if (r_) SDL_SetRenderTarget(r_, nullptr);
    if (frame_) SDL_DestroyTexture(frame_);
    if (light_) SDL_DestroyTexture(light_);
    if (shown_) SDL_DestroyTexture(shown_);
    frame_ = light_ = shown_ = nullptr;
}

void Renderer::select_frame() {
    SDL_SetRenderTarget(r_, frame_);
    if (direct()) {
        SDL_Rect vp{0, 0, w_, h_};
        SDL_RenderSetViewport(r_, &vp);
    }
    canvas_.set_direct_surface(direct() ? offscreen_ : nullptr, w_, h_);
}

void Renderer::set_logical_size(Vec2 size) {
    int w = whole(size.x), h = whole(size.y);
    if (w == w_ && h == h_) return;
    if (r_) {
        // What was drawn goes onto the surface in its old shape, the canvas lets it go.
        SDL_RenderFlush(r_);
        canvas_.set_direct_surface(nullptr, 0, 0);
    }
    w_ = w;
    h_ = h;
    if (!r_) return;
    free_targets();
    shape_offscreen();
    if (make_targets()) select_frame();
}

void Renderer::shape_offscreen() {
    if (!offscreen_) return;
    // The software renderer reads its surface's size and pitch afresh for every drawing command
    // and sets its clip each time it runs its queue (flushed before this), so the surface can
    // take another shape over the same pixels between frames.
    const bool fits = w_ <= OFFSCREEN_W && h_ <= OFFSCREEN_H;
    offscreen_->w = fits ? w_ : OFFSCREEN_W;
    offscreen_->h = fits ? h_ : OFFSCREEN_H;
    offscreen_->pitch = (fits ? offscreen_pitch(w_) : OFFSCREEN_W) * 4;
    SDL_SetClipRect(offscreen_, nullptr);
}

void Renderer::begin_frame(Color clear) {
    if (!r_) return;
    select_frame();
    SDL_RenderSetClipRect(r_, nullptr);
    if (direct()) {
        // The canvas lays the clear row by row as the frame is drawn, and none of it under
        // opaque drawing (a whole pass over the frame saved, and the cache kept for the rest).
        SDL_RenderFlush(r_);
        canvas_.begin_direct_frame((uint32_t{clear.a8()} << 24) | (uint32_t{clear.r8()} << 16) |
                                   (uint32_t{clear.g8()} << 8) | uint32_t{clear.b8()});
    } else {
        SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
        SDL_SetRenderDrawColor(r_, clear.r8(), clear.g8(), clear.b8(), clear.a8());
        // A fill of the logical area rather than a clear: the offscreen surface is larger.
        SDL_Rect all{0, 0, w_, h_};
        SDL_RenderFillRect(r_, &all);
    }
    canvas_.set_clip(std::nullopt);
    canvas_.set_transform(Transform2D{});
    canvas_.reset_local_transform();
    canvas_.set_modulate(WHITE);
    canvas_.set_blend(BlendMode::Normal);
    canvas_.set_flat(false);
}

void Renderer::end_frame() {
    if (!r_) return;
    SDL_RenderSetClipRect(r_, nullptr);
    // Finish the queued drawing and the clear; offscreen there is nothing more to do.
    SDL_RenderFlush(r_);
    canvas_.settle_frame();
    if (screen_) show_frame();
}

void Renderer::show_frame() {
    if (direct()) {
        SDL_UpdateTexture(shown_, nullptr, offscreen_px_, offscreen_->pitch);
    } else {
        // A frame too big for the surface is read back from its texture.
        std::vector<uint32_t> px(static_cast<size_t>(w_) * static_cast<size_t>(h_));
        if (SDL_RenderReadPixels(r_, nullptr, TARGET_FORMAT, px.data(), w_ * 4) == 0)
            SDL_UpdateTexture(shown_, nullptr, px.data(), w_ * 4);
    }
    SDL_SetRenderDrawColor(screen_, 0, 0, 0, 255);
    SDL_RenderClear(screen_);
    int ww = 0, wh = 0;
    SDL_GetRendererOutputSize(screen_, &ww, &wh);
    Rect2 d = present_rect({static_cast<float>(ww), static_cast<float>(wh)}, logical_size());
    SDL_Rect dst{static_cast<int>(d.pos.x), static_cast<int>(d.pos.y), static_cast<int>(d.size.x),
                 static_cast<int>(d.size.y)};
    // Whole factors stay sharp; a picture shrunk below its size is smoothed, since dropping
    // whole rows and columns of pixels would tear thin lines and text apart.
    SDL_SetTextureScaleMode(shown_, d.size.x < w_ ? SDL_ScaleModeLinear : SDL_ScaleModeNearest);
    SDL_RenderCopy(screen_, shown_, nullptr, &dst);
    SDL_RenderPresent(screen_);
}

void Renderer::light_pass(Color ambient, const std::vector<LightInstance>& lights) {
    if (!r_) return;
    // With a white ambient the clamped map is 1 everywhere, whatever lights add: nothing changes.
    if (ambient.r >= 1.0f && ambient.g >= 1.0f && ambient.b >= 1.0f) return;

    light_map_on_cpu_ = direct() && !sdl_light_map && draw_light_map(ambient, lights);
    if (light_map_on_cpu_) {
        multiply_by_light_map();
        return;
    }
    // SDL draws this map: what the CPU map held is no longer known.
    lit_rows_.clear();
    SDL_SetRenderTarget(r_, light_);
    SDL_SetRenderDrawBlendMode(r_, SDL_BLENDMODE_NONE);
    Color a = ambient.clamped();
    SDL_SetRenderDrawColor(r_, a.r8(), a.g8(), a.b8(), 255);
    SDL_RenderClear(r_);
    for (const LightInstance& li : lights) {
        if (draws_nothing(li)) continue;
        SDL_Texture* t = li.texture->sdl();
        const LightDraw d = light_draw(li);
        SDL_FRect dst{d.x, d.y, d.w, d.h};
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_ADD);
        SDL_SetTextureColorMod(t, d.r, d.g, d.b);
        SDL_SetTextureAlphaMod(t, d.a);
        for (int p = 0; p < d.passes; ++p) SDL_RenderCopyF(r_, t, nullptr, &dst);
        SDL_SetTextureBlendMode(t, SDL_BLENDMODE_BLEND);
    }
    if (direct()) {
        const int lw = light_dim(w_), lh = light_dim(h_);
        light_px_.resize(static_cast<size_t>(lw) * static_cast<size_t>(lh));
        SDL_RenderReadPixels(r_, nullptr, TARGET_FORMAT, light_px_.data(), lw * 4);  // also runs the queue
        multiply_by_light_map();
        return;
    }
    select_frame();
    SDL_Rect dst{0, 0, light_dim(w_) * LIGHT_MAP_DIVISOR, light_dim(h_) * LIGHT_MAP_DIVISOR};
    SDL_RenderCopy(r_, light_, nullptr, &dst);
}

bool Renderer::draws_nothing(const LightInstance& li) {
    return !li.texture || !li.texture->sdl() || li.energy <= 0.0f || li.scale == 0.0f;
}

Renderer::LightDraw Renderer::light_draw(const LightInstance& li) {
    const float k = 1.0f / static_cast<float>(LIGHT_MAP_DIVISOR);
    Vec2 size = li.texture->size() * (std::fabs(li.scale) * k);
    Vec2 pos = li.position * k - size * 0.5f;
    Color c = li.color * li.energy;
    // 8-bit colour modulation stops at 1: a brighter light is laid on in several passes.
    float peak = std::max({c.r, c.g, c.b});
    int passes = std::clamp(static_cast<int>(std::ceil(peak)), 1, 8);
    Color each = (c * (1.0f / static_cast<float>(passes))).clamped();
    return {pos.x, pos.y, size.x, size.y, each.r8(), each.g8(), each.b8(), Color::to8(li.color.a), passes};
}

// The light map of a frame on the surface, drawn on the CPU into light_px_ exactly as the software
// renderer would draw it into its target texture, with no texture draws and no read-back. False,
// with nothing drawn, when a light's picture cannot be read that way (no rows on the CPU, or a
// smoothed texture, which SDL stretches differently): SDL then draws the map.
// Most of the map is the ambient colour: only the texels last frame's lights reached are set
// back to it, while the ambient stays the same, and the spans of each row that this frame's
// lights reach are kept for the multiply.
bool Renderer::draw_light_map(Color ambient, const std::vector<LightInstance>& lights) {
    for (const LightInstance& li : lights) {
        if (draws_nothing(li)) continue;
        if (!li.texture->argb() || li.texture->filter() != Filter::Nearest) return false;
    }
    const int lw = light_dim(w_), lh = light_dim(h_);
    Color a = ambient.clamped();
    const uint32_t amb = ambient_texel(a.r8(), a.g8(), a.b8());
    const size_t texels = static_cast<size_t>(lw) * static_cast<size_t>(lh);
    if (light_px_.size() != texels || lit_rows_.size() != static_cast<size_t>(lh) || lit_ambient_ != amb) {
        light_px_.resize(texels);
        clear_light_map({light_px_.data(), lw, lh}, a.r8(), a.g8(), a.b8());
        lit_rows_.assign(static_cast<size_t>(lh), LitSpan{});
        lit_ambient_ = amb;
    } else {
        for (int y = 0; y < lh; ++y) {
            LitSpan& s = lit_rows_[static_cast<size_t>(y)];
            uint32_t* row = light_px_.data() + static_cast<size_t>(y) * static_cast<size_t>(lw);
            if (s.x0 < s.x1) fill_texels(row + s.x0, s.x1 - s.x0, amb);
            s = LitSpan{};
        }
    }
    const LightMapView map{light_px_.data(), lw, lh};
    for (const LightInstance& li : lights) {
        if (draws_nothing(li)) continue;
        const LightDraw d = light_draw(li);
        const Texture& t = *li.texture;
        const ArgbView tex{t.argb(), t.width(), t.height(), t.argb_stride(), t.opaque()};
        const LightRect got = add_light(map, tex, d.x, d.y, d.w, d.h, d.r, d.g, d.b, d.a, d.passes);
        for (int y = got.y0; y < got.y1 && got.x0 < got.x1; ++y) {
            LitSpan& s = lit_rows_[static_cast<size_t>(y)];
            if (s.x0 >= s.x1) {
                s = {got.x0, got.x1};
            } else {
                s.x0 = std::min(s.x0, got.x0);
                s.x1 = std::max(s.x1, got.x1);
            }
        }
    }
    return true;
}

// The software renderer's MOD blit is slow; on the offscreen surface the multiply is a plain
// loop over its pixels (each light-map texel covers a LIGHT_MAP_DIVISOR square). Where the CPU
// map's row is the ambient colour, the pixels are multiplied by that one texel.
void Renderer::multiply_by_light_map() {
    static_assert(LIGHT_MAP_DIVISOR == 2, "the row multiply pairs pixels per light texel");
    const int lw = light_dim(w_);
    const bool spans = light_map_on_cpu_ && lit_rows_.size() == static_cast<size_t>(light_dim(h_));
    select_frame();
    SDL_RenderFlush(r_);  // the world drawn so far must be on the surface before it is read
    canvas_.settle_frame();
    SDL_LockSurface(offscreen_);
    for (int y = 0; y < h_; ++y) {
        auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(offscreen_->pixels) +
                                                static_cast<size_t>(offscreen_->pitch) * static_cast<size_t>(y));
        const uint32_t* lrow = light_px_.data() + static_cast<size_t>(y / LIGHT_MAP_DIVISOR) * static_cast<size_t>(lw);
        if (!spans) {
            modulate_row(row, lrow, w_);
            continue;
        }
        const LitSpan s = lit_rows_[static_cast<size_t>(y / LIGHT_MAP_DIVISOR)];
        if (s.x0 >= s.x1) {
            modulate_row_by(row, lit_ambient_, w_);
            continue;
        }
        const int p0 = s.x0 * LIGHT_MAP_DIVISOR, p1 = std::min(w_, s.x1 * LIGHT_MAP_DIVISOR);
        modulate_row_by(row, lit_ambient_, p0);
        modulate_row(row + p0, lrow + s.x0, p1 - p0);
        modulate_row_by(row + p1, lit_ambient_, w_ - p1);
    }
    SDL_UnlockSurface(offscreen_);
}

LightPass Renderer::light_pass_callback() {
    return [this](Color ambient, const std::vector<LightInstance>& lights) { light_pass(ambient, lights); };
}

Image Renderer::capture() const {
    if (!r_) return {};
    Image img = Image::for_overwrite(w_, h_);  // every pixel is written below
    if (direct()) {
        SDL_RenderFlush(r_);
        canvas_.settle_frame();
        SDL_LockSurface(offscreen_);
        uint8_t* out = img.data();
        for (int y = 0; y < h_; ++y) {
            const auto* row = reinterpret_cast<const uint32_t*>(static_cast<const uint8_t*>(offscreen_->pixels) +
                                                                static_cast<size_t>(offscreen_->pitch) * static_cast<size_t>(y));
            argb_row_to_rgba(row, out + static_cast<size_t>(y) * static_cast<size_t>(w_) * 4, w_);
        }
        SDL_UnlockSurface(offscreen_);
        return img;
    }
    SDL_Texture* prev = SDL_GetRenderTarget(r_);
    SDL_SetRenderTarget(r_, frame_);
    if (SDL_RenderReadPixels(r_, nullptr, SDL_PIXELFORMAT_RGBA32, img.data(), w_ * 4) != 0) {
        warnf("cannot read the frame back: %s", SDL_GetError());
        img = Image();
    }
    SDL_SetRenderTarget(r_, prev);
    return img;
}

bool Renderer::save_screenshot(const std::string& path, std::string* err) const {
    Image img = capture();
    if (img.empty()) {
        if (err) *err = "no frame to capture";
        return false;
    }
    return img.save_png(path, err, Image::Png::Fast);
}

int Renderer::scale_factor(Vec2 window, Vec2 logical) {
    if (logical.x <= 0 || logical.y <= 0) return 1;
    int k = static_cast<int>(std::min(std::floor(window.x / logical.x), std::floor(window.y / logical.y)));
    return std::max(1, k);
}

Rect2 Renderer::present_rect(Vec2 window, Vec2 logical) {
    Vec2 size = logical * static_cast<float>(scale_factor(window, logical));
    if (logical.x > 0 && logical.y > 0 && (window.x < logical.x || window.y < logical.y)) {
        // A window smaller than the picture shows all of it, scaled down with its shape kept:
        // cropping would hide the edges of the screen, where the status panel lives.
        const float k = std::min(window.x / logical.x, window.y / logical.y);
        size = {std::round(logical.x * k), std::round(logical.y * k)};
    }
    return {Vec2{std::floor((window.x - size.x) * 0.5f), std::floor((window.y - size.y) * 0.5f)}, size};
}

}  // namespace eng
