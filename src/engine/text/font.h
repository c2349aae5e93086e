// TrueType fonts on SDL2_ttf, rasterised without antialiasing or hinting so that a pixel font
// comes out pixel-exact: single glyphs with their metrics and bitmaps (for text laid out glyph
// by glyph) and the font's own layout of a whole string (advances and baseline).
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>

#include "engine/render/image.h"

struct _TTF_Font;

namespace eng {

// A glyph's box and advance in pixels, as the font reports them at its size: x from the pen,
// y up from the baseline (maxy is the top of the box, miny its bottom).
struct GlyphMetrics {
    int minx = 0, maxx = 0, miny = 0, maxy = 0, advance = 0;
    constexpr bool operator==(const GlyphMetrics&) const = default;
};

// A glyph drawn in white on transparent. Its top-left pixel goes at (pen x + x, baseline + y),
// so y is negative: the image starts at the top of the line.
struct GlyphBitmap {
    Image image;
    int x = 0;
    int y = 0;
};

struct TextSize {
    int w = 0, h = 0;
    constexpr bool operator==(const TextSize&) const = default;
};

class Font;
using FontPtr = std::shared_ptr<Font>;

class Font {
public:
    static constexpr int MAX_SIZE = 1024;

    // Opens a TTF at a pixel size (1..MAX_SIZE). A missing or unreadable file (one that is not a
    // regular file, or larger than files::MAX_FONT), or a bad size, gives null: with `error`
    // given the reason goes there, otherwise to a warning on stderr.
    static FontPtr open(const std::string& path, int size, std::string* error = nullptr);
    ~Font();
    Font(const Font&) = delete;
    Font& operator=(const Font&) = delete;

    const std::string& path() const { return path_; }
    int size() const { return size_; }
    // Pixels from the baseline up to the top of the line.
    int ascent() const;
    // Pixels from the baseline to the bottom of the line, negative (below the baseline).
    int descent() const;
    // ascent - descent: the height of a rendered line.
    int height() const;
    // The font's recommended distance between baselines.
    int line_skip() const;

    bool has_glyph(char32_t c) const;
    // Nothing for a character the font lacks.
    std::optional<GlyphMetrics> glyph_metrics(char32_t c) const;
    // An empty image for a character the font lacks or one with nothing to draw (a space).
    GlyphBitmap glyph(char32_t c) const;

    // The font's own layout of a UTF-8 string on one line: advances from the font, missing
    // characters drawn as the font's box. The image is white on transparent, as tall as the
    // line (its top is the line's top), and its x = 0 is the starting pen position unless the
    // first glyph reaches left of the pen.
    TextSize text_size(std::string_view utf8) const;
    Image render_text(std::string_view utf8) const;

    _TTF_Font* sdl() const { return font_; }

private:
    Font() = default;
    std::shared_ptr<void> library_;  // keeps SDL_ttf initialised while any font is open
    std::string data_;               // the file's bytes: SDL_ttf reads them for as long as the font lives
    _TTF_Font* font_ = nullptr;
    std::string path_;
    int size_ = 0;
};

// Fonts shared by path and size for the whole run. A font that failed to open is remembered
// as a miss, so it is tried (and warned about) once: one warning per path.
class FontCache {
public:
    static FontCache& shared();

    FontPtr get(const std::string& path, int size);
    // Forgets every font and every miss.
    void clear();
    size_t size() const { return fonts_.size(); }

private:
    std::map<std::pair<std::string, int>, FontPtr> fonts_;
    std::set<std::string> warned_;
};

// Closes the shared fonts; SDL_ttf shuts down once the last open font is gone.
void shutdown_fonts();

}  // namespace eng
