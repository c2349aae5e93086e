#include "engine/render/image.h"

#include <SDL.h>
#include <SDL_image.h>
#include <png.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string_view>

#include "engine/util/files.h"
#include "engine/util/log.h"

namespace eng {

namespace {

constexpr size_t BPP = 4;

// Far above any picture of the game (the largest atlas is a few hundred pixels): a larger PNG
// is broken or hostile, and decoding it would take gigabytes for a file of a few megabytes.
constexpr int64_t MAX_SIDE = 8192;
constexpr int64_t MAX_PIXELS = 16 * 1024 * 1024;

// The size a PNG's header claims, read before anything is decoded; false when the bytes do
// not begin with a PNG signature and header.
bool png_header_size(std::string_view bytes, int64_t* w, int64_t* h) {
    static const unsigned char SIGNATURE[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24) return false;
    const auto* b = reinterpret_cast<const unsigned char*>(bytes.data());
    if (std::memcmp(b, SIGNATURE, 8) != 0 || std::memcmp(b + 12, "IHDR", 4) != 0) return false;
    auto be32 = [](const unsigned char* p) {
        return static_cast<int64_t>(p[0]) << 24 | static_cast<int64_t>(p[1]) << 16 | static_cast<int64_t>(p[2]) << 8 | p[3];
    };
    *w = be32(b + 16);
    *h = be32(b + 20);
    return true;
}

void put(uint8_t* p, Color c) {
    p[0] = c.r8();
    p[1] = c.g8();
    p[2] = c.b8();
    p[3] = c.a8();
}

// The intersection of r with the w x h image, as a rectangle inside it.
IRect clip_to(IRect r, int w, int h) {
    int x0 = std::max(r.x, 0), y0 = std::max(r.y, 0);
    int x1 = std::min(r.x + r.w, w), y1 = std::min(r.y + r.h, h);
    if (x1 <= x0 || y1 <= y0) return {};
    return {x0, y0, x1 - x0, y1 - y0};
}

}  // namespace

Image::Image(int w, int h, Color fill_colour) {
    if (w <= 0 || h <= 0) return;
    w_ = w;
    h_ = h;
    px_.assign(static_cast<size_t>(w) * static_cast<size_t>(h) * BPP, 0);  // zero: transparent
    if (!(fill_colour == TRANSPARENT)) fill(fill_colour);
}

Image Image::for_overwrite(int w, int h) {
    Image img;
    if (w <= 0 || h <= 0) return img;
    img.w_ = w;
    img.h_ = h;
    img.px_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * BPP);
    return img;
}

Image Image::from_rgba(int w, int h, const uint8_t* data, size_t size) {
    Image img;
    if (w <= 0 || h <= 0 || !data) return img;
    size_t need = static_cast<size_t>(w) * static_cast<size_t>(h) * BPP;
    if (size < need) return img;
    img.w_ = w;
    img.h_ = h;
    img.px_.assign(data, data + need);
    return img;
}

Image Image::load_png(const std::string& path, bool quiet_missing) {
    // Read whole, without blocking and only from a regular file under the cap, then decoded from
    // memory: a FIFO in place of a picture cannot hold the game, nor a huge file fill its memory.
    const files::ReadResult file = files::read_regular(path, files::MAX_PICTURE);
    if (file.status == files::ReadStatus::Missing) {
        if (!quiet_missing) warn("image not found: " + path);
        return {};
    }
    if (file.status != files::ReadStatus::Ok) {
        warn(path + ": " + files::describe(file, files::MAX_PICTURE));
        return {};
    }
    if (int64_t w = 0, h = 0; png_header_size(file.text, &w, &h) && (w > MAX_SIDE || h > MAX_SIDE || w * h > MAX_PIXELS)) {
        warn(strf("image too large: %s is %lld x %lld pixels (at most %lld a side and %lld in all); not loaded",
                  path.c_str(), static_cast<long long>(w), static_cast<long long>(h), static_cast<long long>(MAX_SIDE),
                  static_cast<long long>(MAX_PIXELS)));
        return {};
    }
    // Only the PNG decoder: a file of another kind under a .png name is not a picture of ours,
    // and would escape the size check above.
    SDL_RWops* rw = SDL_RWFromConstMem(file.text.data(), static_cast<int>(file.text.size()));
    SDL_Surface* loaded = rw ? IMG_LoadPNG_RW(rw) : nullptr;
    if (rw) SDL_RWclose(rw);
    if (!loaded) {
        warn("cannot read image " + path + ": " + IMG_GetError());
        return {};
    }
    // Most of our pictures decode as RGBA already; anything else is converted first.
    SDL_Surface* rgba = loaded;
    if (loaded->format->format != SDL_PIXELFORMAT_RGBA32) {
        rgba = SDL_ConvertSurfaceFormat(loaded, SDL_PIXELFORMAT_RGBA32, 0);
        SDL_FreeSurface(loaded);
        if (!rgba) {
            warn("cannot convert image " + path + ": " + SDL_GetError());
            return {};
        }
    }
    Image img;
    if (rgba->w > 0 && rgba->h > 0) {
        img = for_overwrite(rgba->w, rgba->h);
        SDL_LockSurface(rgba);
        const size_t row = static_cast<size_t>(img.w_) * BPP;
        for (int y = 0; y < img.h_; ++y)
            std::memcpy(img.px_.data() + row * static_cast<size_t>(y),
                        static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * static_cast<size_t>(y),
                        row);
        SDL_UnlockSurface(rgba);
    }
    SDL_FreeSurface(rgba);
    return img;
}

namespace {

// Writes `px` (RGBA8 rows) to `path` quickly; empty on success, else why not.
std::string write_png_fast(const std::string& path, const uint8_t* px, int w, int h) {
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return "cannot open " + path + " for writing";
    png_image pi{};
    pi.version = PNG_IMAGE_VERSION;
    pi.width = static_cast<png_uint_32>(w);
    pi.height = static_cast<png_uint_32>(h);
    pi.format = PNG_FORMAT_RGBA;
    pi.flags = PNG_IMAGE_FLAG_FAST;
    std::string why;
    if (!png_image_write_to_stdio(&pi, f, 0, px, 0, nullptr)) why = pi.message[0] ? pi.message : "cannot write PNG";
    png_image_free(&pi);
    // A full disk shows up when the buffered rest is written out, at the latest on closing.
    if (std::fflush(f) != 0 && why.empty()) why = "cannot write " + path;
    if (std::fclose(f) != 0 && why.empty()) why = "cannot write " + path;
    return why;
}

}  // namespace

bool Image::save_png(const std::string& path, std::string* err, Png how) const {
    auto fail = [&](const std::string& why) {
        if (err) *err = why;
        return false;
    };
    if (empty()) return fail("empty image");
    std::string dir = files::dirname(path);
    if (!dir.empty() && !files::mkdirs(dir)) return fail("cannot create folder " + dir);
    // Written beside the target and renamed over it, so a failed write never leaves half a file.
    std::string tmp = path + ".tmp";
    std::string why;
    if (how == Png::Fast) {
        why = write_png_fast(tmp, px_.data(), w_, h_);
    } else {
        SDL_Surface* s = SDL_CreateRGBSurfaceWithFormatFrom(const_cast<uint8_t*>(px_.data()), w_, h_, 32,
                                                            w_ * static_cast<int>(BPP), SDL_PIXELFORMAT_RGBA32);
        if (!s) return fail(SDL_GetError());
        if (IMG_SavePNG(s, tmp.c_str()) != 0) why = IMG_GetError();
        SDL_FreeSurface(s);
    }
    if (!why.empty()) {
        std::remove(tmp.c_str());
        return fail(why);
    }
    if (std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        return fail("cannot rename " + tmp + " to " + path);
    }
    return true;
}

Color Image::get_pixel(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return TRANSPARENT;
    const uint8_t* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * BPP];
    return Color::bytes(p[0], p[1], p[2], p[3]);
}

void Image::set_pixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return;
    put(&px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * BPP], c);
}

uint32_t Image::get_rgba(int x, int y) const {
    if (x < 0 || y < 0 || x >= w_ || y >= h_) return 0;
    const uint8_t* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * BPP];
    return (uint32_t{p[0]} << 24) | (uint32_t{p[1]} << 16) | (uint32_t{p[2]} << 8) | uint32_t{p[3]};
}

void Image::fill(Color c) { fill_rect({0, 0, w_, h_}, c); }

void Image::fill_rect(IRect r, Color c) {
    r = clip_to(r, w_, h_);
    if (r.empty()) return;
    uint8_t v[4];
    put(v, c);
    for (int y = r.y; y < r.y + r.h; ++y) {
        uint8_t* p = &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(r.x)) * BPP];
        for (int x = 0; x < r.w; ++x, p += BPP) std::memcpy(p, v, BPP);
    }
}

void Image::blit(const Image& src, IRect src_rect, int dx, int dy, bool blend) {
    // Clip the source rectangle to the source, then the destination to this image, moving the
    // other side along with each cut.
    IRect s = clip_to(src_rect, src.w_, src.h_);
    if (s.empty()) return;
    dx += s.x - src_rect.x;
    dy += s.y - src_rect.y;
    IRect d = clip_to({dx, dy, s.w, s.h}, w_, h_);
    if (d.empty()) return;
    s.x += d.x - dx;
    s.y += d.y - dy;
    if (&src == this) {
        Image copy = src.sub_image({s.x, s.y, d.w, d.h});
        blit(copy, {0, 0, d.w, d.h}, d.x, d.y, blend);
        return;
    }
    for (int y = 0; y < d.h; ++y) {
        const uint8_t* sp = &src.px_[(static_cast<size_t>(s.y + y) * static_cast<size_t>(src.w_) + static_cast<size_t>(s.x)) * BPP];
        uint8_t* dp = &px_[(static_cast<size_t>(d.y + y) * static_cast<size_t>(w_) + static_cast<size_t>(d.x)) * BPP];
        if (!blend) {
            std::memcpy(dp, sp, static_cast<size_t>(d.w) * BPP);
            continue;
        }
        for (int x = 0; x < d.w; ++x, sp += BPP, dp += BPP) {
            // Straight-alpha "over".
            float sa = sp[3] / 255.0f, da = dp[3] / 255.0f;
            float oa = sa + da * (1.0f - sa);
            if (oa <= 0.0f) {
                std::memset(dp, 0, BPP);
                continue;
            }
            for (int k = 0; k < 3; ++k) {
                float v = (sp[k] * sa + dp[k] * da * (1.0f - sa)) / oa;
                dp[k] = static_cast<uint8_t>(std::clamp(v + 0.5f, 0.0f, 255.0f));
            }
            dp[3] = static_cast<uint8_t>(std::clamp(oa * 255.0f + 0.5f, 0.0f, 255.0f));
        }
    }
}

Image Image::sub_image(IRect r) const {
    Image out(r.w, r.h);
    if (!out.empty()) out.blit(*this, r, 0, 0);
    return out;
}

IRect Image::used_rect(float alpha_min) const {
    int x0 = w_, y0 = h_, x1 = -1, y1 = -1;
    for (int y = 0; y < h_; ++y) {
        const uint8_t* p = &px_[static_cast<size_t>(y) * static_cast<size_t>(w_) * BPP];
        for (int x = 0; x < w_; ++x, p += BPP) {
            if (p[3] / 255.0f <= alpha_min) continue;
            x0 = std::min(x0, x);
            x1 = std::max(x1, x);
            y0 = std::min(y0, y);
            y1 = std::max(y1, y);
        }
    }
    if (x1 < 0) return {};
    return {x0, y0, x1 - x0 + 1, y1 - y0 + 1};
}

float Image::luminance() const {
    double sum = 0.0, weight = 0.0;
    for (size_t i = 0; i < px_.size(); i += BPP) {
        double a = px_[i + 3] / 255.0;
        sum += a * (0.2126 * px_[i] + 0.7152 * px_[i + 1] + 0.0722 * px_[i + 2]) / 255.0;
        weight += a;
    }
    return weight > 0.0 ? static_cast<float>(sum / weight) : 0.0f;
}

Image Image::white_mask() const {
    Image out = *this;
    for (size_t i = 0; i < out.px_.size(); i += BPP) out.px_[i] = out.px_[i + 1] = out.px_[i + 2] = 255;
    return out;
}

Image Image::scaled_nearest(int factor) const {
    if (factor <= 0 || empty()) return {};
    Image out(w_ * factor, h_ * factor);
    for (int y = 0; y < out.h_; ++y) {
        const uint8_t* srow = &px_[static_cast<size_t>(y / factor) * static_cast<size_t>(w_) * BPP];
        uint8_t* d = &out.px_[static_cast<size_t>(y) * static_cast<size_t>(out.w_) * BPP];
        for (int x = 0; x < out.w_; ++x, d += BPP) std::memcpy(d, srow + static_cast<size_t>(x / factor) * BPP, BPP);
    }
    return out;
}

Image Image::flipped_x() const {
    Image out = *this;
    for (int y = 0; y < h_; ++y)
        for (int x = 0; x < w_; ++x)
            std::memcpy(&out.px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(x)) * BPP],
                        &px_[(static_cast<size_t>(y) * static_cast<size_t>(w_) + static_cast<size_t>(w_ - 1 - x)) * BPP], BPP);
    return out;
}

}  // namespace eng
