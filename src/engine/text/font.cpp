#include "engine/text/font.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>

#include "engine/util/files.h"
#include "engine/util/log.h"

namespace eng {

namespace {

constexpr SDL_Color INK{255, 255, 255, 255};

// SDL_ttf stays initialised while anything holds the handle this returns.
struct TtfLibrary {
    TtfLibrary() = default;
    TtfLibrary(const TtfLibrary&) = delete;
    TtfLibrary& operator=(const TtfLibrary&) = delete;
    ~TtfLibrary() { TTF_Quit(); }
};

std::shared_ptr<void> acquire_library(std::string* error) {
    static std::weak_ptr<TtfLibrary> current;
    if (auto lib = current.lock()) return lib;
    if (TTF_Init() != 0) {
        *error = std::string("cannot start SDL_ttf: ") + TTF_GetError();
        return nullptr;
    }
    auto lib = std::make_shared<TtfLibrary>();
    current = lib;
    return lib;
}

// A rendered surface as a white image keeping each pixel's coverage as alpha. Solid rendering
// gives an 8-bit surface whose colour key is the background.
Image to_image(SDL_Surface* s) {
    if (!s || s->w <= 0 || s->h <= 0) return {};
    SDL_Surface* rgba = SDL_ConvertSurfaceFormat(s, SDL_PIXELFORMAT_RGBA32, 0);
    if (!rgba) return {};
    Image img(rgba->w, rgba->h);
    SDL_LockSurface(rgba);
    uint8_t* dst = img.data();
    for (int y = 0; y < rgba->h; ++y) {
        const uint8_t* row = static_cast<const uint8_t*>(rgba->pixels) + static_cast<size_t>(rgba->pitch) * y;
        for (int x = 0; x < rgba->w; ++x, dst += 4) {
            dst[0] = dst[1] = dst[2] = 255;
            dst[3] = row[x * 4 + 3];
        }
    }
    SDL_UnlockSurface(rgba);
    SDL_FreeSurface(rgba);
    return img;
}

}  // namespace

FontPtr Font::open(const std::string& path, int size, std::string* error) {
    std::string why;
    FontPtr font;
    if (size < 1 || size > MAX_SIZE) {
        why = strf("bad font size %d for %s", size, path.c_str());
    } else if (files::ReadResult r = files::read_regular(path, files::MAX_FONT); r.status == files::ReadStatus::Missing) {
        why = "font not found: " + path;
    } else if (r.status != files::ReadStatus::Ok) {
        why = path + ": " + files::describe(r, files::MAX_FONT);
    } else if (auto lib = acquire_library(&why)) {
        font.reset(new Font());
        font->data_ = std::move(r.text);
        SDL_RWops* rw = SDL_RWFromConstMem(font->data_.data(), static_cast<int>(font->data_.size()));
        TTF_Font* f = rw ? TTF_OpenFontRW(rw, 1, size) : nullptr;
        if (!f) {
            why = strf("cannot open font %s at size %d: %s", path.c_str(), size, TTF_GetError());
            font.reset();
        } else {
            font->library_ = std::move(lib);
            font->font_ = f;
            font->path_ = path;
            font->size_ = size;
            // Pixel-exact glyphs: no hinting; solid rendering has no antialiasing and SDL_ttf
            // places glyphs on whole pixels.
            TTF_SetFontHinting(f, TTF_HINTING_NONE);
        }
    }
    if (!font) {
        if (error) *error = why;
        else warn(why);
    }
    return font;
}

Font::~Font() {
    if (font_) TTF_CloseFont(font_);
}

int Font::ascent() const { return TTF_FontAscent(font_); }
int Font::descent() const { return TTF_FontDescent(font_); }
int Font::height() const { return TTF_FontHeight(font_); }
int Font::line_skip() const { return TTF_FontLineSkip(font_); }

bool Font::has_glyph(char32_t c) const { return TTF_GlyphIsProvided32(font_, c) != 0; }

std::optional<GlyphMetrics> Font::glyph_metrics(char32_t c) const {
    if (!has_glyph(c)) return std::nullopt;
    GlyphMetrics m;
    if (TTF_GlyphMetrics32(font_, c, &m.minx, &m.maxx, &m.miny, &m.maxy, &m.advance) != 0)
        return std::nullopt;
    return m;
}

GlyphBitmap Font::glyph(char32_t c) const {
    GlyphBitmap out;
    auto m = glyph_metrics(c);
    if (!m) return out;
    SDL_Surface* s = TTF_RenderGlyph32_Solid(font_, c, INK);
    out.image = to_image(s);
    if (s) SDL_FreeSurface(s);
    // SDL_ttf lays the glyph out as a one-character line: the surface starts at the pen, or
    // at the glyph's left edge when that reaches left of the pen, and at the top of the line,
    // or at the glyph's top when it rises above the ascent.
    out.x = std::min(0, m->minx);
    out.y = -std::max(ascent(), m->maxy);
    return out;
}

TextSize Font::text_size(std::string_view utf8) const {
    TextSize sz;
    std::string text(utf8);
    if (TTF_SizeUTF8(font_, text.c_str(), &sz.w, &sz.h) != 0) return {};
    return sz;
}

Image Font::render_text(std::string_view utf8) const {
    std::string text(utf8);
    if (text.empty() || text[0] == '\0') return {};
    SDL_Surface* s = TTF_RenderUTF8_Solid(font_, text.c_str(), INK);
    Image img = to_image(s);
    if (s) SDL_FreeSurface(s);
    return img;
}

FontCache& FontCache::shared() {
    static FontCache cache;
    return cache;
}

FontPtr FontCache::get(const std::string& path, int size) {
    auto key = std::make_pair(path, size);
    if (auto it = fonts_.find(key); it != fonts_.end()) return it->second;
    std::string why;
    FontPtr font = Font::open(path, size, &why);
    if (!font && warned_.insert(path).second) warn(why);
    fonts_.emplace(std::move(key), font);
    return font;
}

void FontCache::clear() {
    fonts_.clear();
    warned_.clear();
}

void shutdown_fonts() { FontCache::shared().clear(); }

}  // namespace eng
