// The game's pixel font and the font service: coverage, exact 2x/3x scaling, metrics, the
// font's own layout, failures, and a build of the font that matches its glyph source.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/text/font.h"
#include "engine/util/log.h"
#include "engine/util/utf8.h"

namespace {

using eng::Font;
using eng::FontCache;
using eng::FontPtr;
using eng::GlyphBitmap;
using eng::GlyphMetrics;
using eng::Image;

const std::string SOURCE_ROOT = std::string(EVA_TEST_DIR) + "/..";
const std::string PIXEL_TTF = SOURCE_ROOT + "/assets/fonts/pixel.ttf";
const std::string BUILD_SCRIPT = SOURCE_ROOT + "/tools/fuente/construir.py";
// One fixed interpreter serves both the fontTools check and the build, so a passing check speaks
// for the Python that will run the script.
const std::string DEBIAN_PYTHON = "/usr/bin/python3";

// Both are positive distances from the baseline. The font reports its descent as a negative
// number, so the tests compare against -DESCENT.
constexpr int ASCENT = 10, DESCENT = 2;  // at size 11

std::u32string ascii_printable() {
    std::u32string s;
    // Both ends are included, from the space to the tilde, which makes 95 characters.
    for (char32_t c = 0x20; c <= 0x7E; ++c) s += c;
    return s;
}

std::string hex(char32_t c) { return eng::strf("U+%04X", static_cast<unsigned>(c)); }

// The check is an EXPECT because an ASSERT cannot be used in a function that returns a value. The
// result may therefore be null, and callers assert it before using the font.
FontPtr pixel(int size) {
    FontPtr f = Font::open(PIXEL_TTF, size);
    EXPECT_TRUE(f) << "cannot open " << PIXEL_TTF;
    return f;
}

// True when `big` is `small` with every pixel made a k x k block (alpha compared).
testing::AssertionResult is_scaled_copy(const Image& big, const Image& small, int k) {
    // The sizes are compared first so that x / k and y / k below stay inside the small image.
    if (big.width() != small.width() * k || big.height() != small.height() * k)
        return testing::AssertionFailure() << big.width() << "x" << big.height() << " is not " << k
                                           << " x " << small.width() << "x" << small.height();
    // Integer division maps each block back to its source pixel: with k = 3, columns 3, 4 and 5 of
    // the big image are all compared with column 1 of the small one.
    for (int y = 0; y < big.height(); ++y)
        for (int x = 0; x < big.width(); ++x)
            if (big.get_pixel(x, y).a8() != small.get_pixel(x / k, y / k).a8())
                return testing::AssertionFailure() << "pixel " << x << "," << y << " differs";
    return testing::AssertionSuccess();
}

// The ink box of a glyph bitmap, relative to the pen and the baseline (y down).
eng::IRect ink_box(const GlyphBitmap& g) {
    eng::IRect r = g.image.used_rect(0.3f);
    // The ink is found in image coordinates and then moved by the bitmap's own offset. A capital 7
    // rows tall standing on the baseline gives y = -7 and h = 7.
    return {g.x + r.x, g.y + r.y, r.w, r.h};
}

bool fonttools_available() {
    // Without an executable interpreter there is no point in starting a shell. Past this, the exit
    // status of a bare import decides, and the build tests skip themselves on false.
    if (access(DEBIAN_PYTHON.c_str(), X_OK) != 0) return false;
    std::string cmd = DEBIAN_PYTHON + " -c 'import fontTools' >/dev/null 2>&1";
    return std::system(cmd.c_str()) == 0;
}

std::string read_bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    // Stream buffer iterators keep every byte, whitespace included. A file that cannot be opened
    // reads as an empty string, which is why callers check the size or emptiness of what they get.
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

void write_bytes(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of this statement, so the bytes are on file before a
    // font or the script opens it. Old contents are replaced, which lets a loop reuse one file
    // name.
    std::ofstream(path, std::ios::binary) << bytes;
}

// A scratch folder removed with the test.
struct TempDir {
    // Empty when the folder could not be created; tests assert on it before building any file name
    // from it.
    std::string path;
    TempDir() {
        std::string tmpl = testing::TempDir() + "eva_text_XXXXXX";
        // mkdtemp replaces the X's in place, so it needs a writable string, and afterwards tmpl
        // holds the real name.
        path = mkdtemp(tmpl.data()) ? tmpl : "";
    }
    ~TempDir() {
        // Runs also when an ASSERT leaves the test early. The object owns the folder, so it is
        // passed by reference: a destroyed copy would take the folder with it.
        if (!path.empty()) std::system(("rm -rf '" + path + "'").c_str());
    }
    std::string file(const std::string& name) const { return path + "/" + name; }
};

// Builds a TTF from a glyph source with the project's script; "" on failure.
std::string build_font(const TempDir& dir, const std::string& source, const std::string& name) {
    std::string out = dir.file(name);
    std::string cmd = DEBIAN_PYTHON + " '" + BUILD_SCRIPT + "' --salida '" + out + "'";
    // With no source given the option is left out and the script falls back on its own glyph file,
    // which is what the comparison with the committed font needs.
    if (!source.empty()) cmd += " --glifos '" + source + "'";
    // Only standard output is dropped, so the script's error text still reaches the test log.
    cmd += " >/dev/null";
    return std::system(cmd.c_str()) == 0 ? out : "";
}

// For tests that provoke warnings on purpose. Quiet warnings must still be counted, since these
// tests read warning_count(). The flag outlives a test, so TearDown puts it back even after a
// failed ASSERT.
class QuietWarnings : public testing::Test {
protected:
    void SetUp() override { eng::set_warnings_quiet(true); }
    void TearDown() override { eng::set_warnings_quiet(false); }
};

// ---- coverage and design rules of the pixel font ----

struct CoverageGroup {
    const char* name;
    std::u32string chars;
};

TEST(PixelFont, CoversEveryCharacterTheGameWrites) {
    const std::vector<CoverageGroup> groups = {
        {"ASCII printable", ascii_printable()},
        {"Spanish letters", U"áéíóúüñÁÉÍÓÚÜÑ"},
        {"Spanish and typographic punctuation", U"¿¡«»“”‘’—–…·ºª"},
    };
    FontPtr f = pixel(11);
    ASSERT_TRUE(f);
    for (const auto& g : groups) {
        for (char32_t c : g.chars) {
            SCOPED_TRACE(std::string(g.name) + " " + hex(c) + " " + eng::utf8::encode(c));
            ASSERT_TRUE(f->has_glyph(c));
            auto m = f->glyph_metrics(c);
            ASSERT_TRUE(m);
            // The space has no ink to box; its advance is checked in GlyphMetricsAtSize11.
            if (c == U' ') continue;
            // Drawn inside the line, and the font's own advance is the ink width plus the one
            // pixel gap, so its own layout spaces glyphs as the ink-based layout does.
            EXPECT_LE(m->maxy, ASCENT);
            EXPECT_GE(m->miny, -DESCENT);
            EXPECT_EQ(m->minx, 0);
            EXPECT_EQ(m->advance, m->maxx + 1);
            GlyphBitmap b = f->glyph(c);
            ASSERT_FALSE(b.image.empty());
            eng::IRect ink = ink_box(b);
            // Metrics count y upwards and the ink box downwards, so the top is -maxy. For 'g',
            // with maxy 5 and miny -2, the box is {0, -5, 5, 7}.
            EXPECT_EQ(ink, (eng::IRect{m->minx, -m->maxy, m->maxx - m->minx, m->maxy - m->miny}))
                << "bitmap placed off its metrics";
        }
    }
}

TEST(PixelFont, LacksWhatItDoesNotDraw) {
    FontPtr f = pixel(11);
    ASSERT_TRUE(f);
    // The three queries must agree on an absent character: no glyph, no metrics and an empty
    // bitmap, with no substitute box drawn. The last one lies beyond U+FFFF, so it also tests a
    // code point wider than 16 bits.
    for (char32_t c : {U'\n', U'\t', U'\u00A0', U'€', U'中', U'\U0001F600'}) {
        SCOPED_TRACE(hex(c));
        EXPECT_FALSE(f->has_glyph(c));
        EXPECT_FALSE(f->glyph_metrics(c));
        EXPECT_TRUE(f->glyph(c).image.empty());
    }
}

struct Extent {
    const char* name;
    std::u32string chars;
    int top, bottom;  // maxy and miny of each glyph
};

TEST(PixelFont, CapitalsXHeightDescendersAndAccentsOnTheGrid) {
    // A bottom of 0 means the glyph stands on the baseline. The extremes use the whole line:
    // accented capitals reach ASCENT and descenders reach -DESCENT.
    const std::vector<Extent> table = {
        {"capitals", U"ABCDEFGHIJKLMNOPQRSTUVWXYZ", 7, 0},
        {"digits", U"0123456789", 7, 0},
        {"x-height", U"acemnorsuvwxz", 5, 0},
        {"ascenders", U"bdfhiklt", 7, 0},
        {"descenders", U"gpqy", 5, -2},
        {"j", U"j", 7, -2},
        {"accented capitals", U"ÁÉÍÓÚÑ", 10, 0},
        {"dieresis capital", U"Ü", 9, 0},
        {"accented small letters", U"áéíóúñ", 8, 0},
        {"dieresis small letter", U"ü", 7, 0},
        {"inverted marks", U"¿¡", 5, -2},
    };
    FontPtr f = pixel(11);
    ASSERT_TRUE(f);
    for (const auto& row : table) {
        for (char32_t c : row.chars) {
            SCOPED_TRACE(std::string(row.name) + " " + eng::utf8::encode(c));
            auto m = f->glyph_metrics(c);
            ASSERT_TRUE(m);
            EXPECT_EQ(m->maxy, row.top);
            EXPECT_EQ(m->miny, row.bottom);
        }
    }
}

TEST(PixelFont, DigitsShareOneInkWidth) {
    FontPtr f = pixel(11);
    ASSERT_TRUE(f);
    // Width is measured on the drawn pixels. With the one-pixel gap each digit then advances the
    // pen by 6, so a changing number of fixed length keeps its width.
    int zero = ink_box(f->glyph(U'0')).w;
    EXPECT_EQ(zero, 5);
    for (char32_t c = U'1'; c <= U'9'; ++c) EXPECT_EQ(ink_box(f->glyph(c)).w, zero) << char(c);
}

TEST(PixelFont, GlyphMetricsAtSize11) {
    struct Case {
        char32_t c;
        GlyphMetrics m;  // minx, maxx, miny, maxy, advance
    };
    // Maxima are exclusive: 'A' from 0 to 5 covers columns 0 to 4 and advances 6. The comma, from
    // -2 to 1, has one row above the baseline and two below it.
    const std::vector<Case> table = {
        {U'A', {0, 5, 0, 7, 6}},  {U'i', {0, 1, 0, 7, 2}},  {U'I', {0, 3, 0, 7, 4}},
        {U'g', {0, 5, -2, 5, 6}}, {U'.', {0, 1, 0, 1, 2}},  {U',', {0, 2, -2, 1, 3}},
        {U'—', {0, 9, 3, 4, 10}}, {U'Ñ', {0, 5, 0, 10, 6}}, {U'·', {0, 1, 3, 4, 2}},
    };
    FontPtr f = pixel(11);
    ASSERT_TRUE(f);
    for (const auto& t : table) {
        auto m = f->glyph_metrics(t.c);
        ASSERT_TRUE(m) << eng::utf8::encode(t.c);
        EXPECT_EQ(*m, t.m) << eng::utf8::encode(t.c);
    }
    // The space has no ink and steps the pen by the 4-pixel space plus the gap.
    auto space = f->glyph_metrics(U' ');
    ASSERT_TRUE(space);
    EXPECT_EQ(space->advance, 5);
    // The bitmap itself may have a size; what matters is that nothing in it counts as ink.
    EXPECT_TRUE(f->glyph(U' ').image.used_rect(0.3f).empty());
}

// ---- exact scaling ----

TEST(PixelFont, LineMetricsScaleExactly) {
    for (int k : {1, 2, 3}) {
        SCOPED_TRACE(k);
        FontPtr f = pixel(11 * k);
        ASSERT_TRUE(f);
        EXPECT_EQ(f->size(), 11 * k);
        EXPECT_EQ(f->ascent(), ASCENT * k);
        EXPECT_EQ(f->descent(), -DESCENT * k);
        EXPECT_EQ(f->height(), (ASCENT + DESCENT) * k);
        // One more than the height of 12, which leaves an empty row between lines. At k = 3 the
        // figures are 30, -6, 36 and 39.
        EXPECT_EQ(f->line_skip(), 13 * k);
    }
}

TEST(PixelFont, Sizes22And33AreExactDoublesAndTriples) {
    FontPtr f11 = pixel(11);
    ASSERT_TRUE(f11);
    for (int k : {2, 3}) {
        FontPtr fk = pixel(11 * k);
        ASSERT_TRUE(fk);
        for (char32_t c : U"Ag0áÑ¿…»W,") {
            // Iterating over a string literal also visits its terminating zero, which is not part
            // of the sample.
            if (c == 0) continue;
            SCOPED_TRACE(std::to_string(k) + "x " + eng::utf8::encode(c));
            auto m1 = f11->glyph_metrics(c), mk = fk->glyph_metrics(c);
            ASSERT_TRUE(m1 && mk);
            // The advance must multiply too, not just the ink, or text would drift from the scaled
            // grid as a line grows.
            EXPECT_EQ(*mk, (GlyphMetrics{m1->minx * k, m1->maxx * k, m1->miny * k, m1->maxy * k,
                                         m1->advance * k}));
            GlyphBitmap b1 = f11->glyph(c), bk = fk->glyph(c);
            EXPECT_EQ(bk.x, b1.x * k);
            EXPECT_EQ(bk.y, b1.y * k);
            EXPECT_TRUE(is_scaled_copy(bk.image, b1.image, k));
        }
        // A whole line adds what single glyphs cannot show: any rounding of the pen position at
        // the larger size would shift the glyphs after it.
        const std::string line = "¿Qué pasó, Ñandú? «Sí» — 10:45";
        EXPECT_TRUE(is_scaled_copy(fk->render_text(line), f11->render_text(line), k));
    }
}

// ---- the font's own layout ----

TEST(PixelFont, OwnLayoutUsesTheFontsAdvances) {
    FontPtr f = pixel(11);
    ASSERT_TRUE(f);
    // H 6 + o 6 + l 3 + a 6, one space of 5, then "12" at 6 each.
    EXPECT_EQ(f->text_size("Hola 12"), (eng::TextSize{21 + 5 + 12, 12}));
    Image img = f->render_text("Hola 12");
    // The width is the sum of the advances, so it includes the gap after the last glyph; the ink
    // itself ends one pixel earlier, at 37.
    ASSERT_EQ(img.width(), 38);
    ASSERT_EQ(img.height(), 12);
    // The image's top is the line's top: the capital H starts 3 rows down, at the pen.
    EXPECT_EQ(img.used_rect(0.3f), (eng::IRect{0, ASCENT - 7, 37, 7}));
    // Each glyph stands where the pen reached, identical to the glyph drawn alone.
    Image l = f->glyph(U'l').image;
    // H and o advance the pen to 12, and 'l' has two columns of ink before its gap. Rows are
    // compared one to one, so the glyph's bitmap has to start at the top of the line.
    for (int y = 0; y < l.height(); ++y)
        for (int x = 0; x < 2; ++x) EXPECT_EQ(img.get_pixel(12 + x, y).a8(), l.get_pixel(x, y).a8());

    EXPECT_EQ(f->text_size("").w, 0);
    EXPECT_TRUE(f->render_text("").empty());
}

// ---- failures ----

TEST_F(QuietWarnings, MissingOrCorruptFontGivesNullAndOneWarning) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string good = read_bytes(PIXEL_TTF);
    // Proves the font was really read and is longer than 200 bytes, so the truncated copy below is
    // truly cut short.
    ASSERT_GT(good.size(), 2000u);
    write_bytes(dir.file("empty.ttf"), "");
    write_bytes(dir.file("garbage.ttf"), std::string(4096, '\x5a'));
    write_bytes(dir.file("truncated.ttf"), good.substr(0, 200));
    struct Case {
        std::string what, path;
        int size;
    };
    // The first five fail through the file at a valid size; the last three use the good file, so
    // only the size can be the reason.
    const std::vector<Case> cases = {
        {"missing", dir.file("nothing.ttf"), 11},
        {"a folder", dir.path, 11},
        {"empty", dir.file("empty.ttf"), 11},
        {"garbage", dir.file("garbage.ttf"), 11},
        {"truncated", dir.file("truncated.ttf"), 11},
        {"size 0", PIXEL_TTF, 0},
        {"negative size", PIXEL_TTF, -11},
        {"huge size", PIXEL_TTF, Font::MAX_SIZE + 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The counter runs on across cases and tests, so only its change is checked.
        int before = eng::warning_count();
        EXPECT_FALSE(Font::open(c.path, c.size));
        EXPECT_EQ(eng::warning_count(), before + 1);
        std::string why;
        EXPECT_FALSE(Font::open(c.path, c.size, &why));
        EXPECT_FALSE(why.empty());
        EXPECT_EQ(eng::warning_count(), before + 1) << "with an error string it must not warn";
    }
}

TEST(FontService, DamagedFontEitherFailsOrAnswersSafely) {
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    const std::string good = read_bytes(PIXEL_TTF);
    std::vector<std::string> damaged;
    // Cuts the font at every sixteenth of its length, from 1/16 to 15/16.
    for (size_t i = 1; i < 16; ++i) damaged.push_back(good.substr(0, good.size() * i / 16));
    // Each copy has a single byte inverted, at evenly spaced places: in a 3200-byte file, bytes 0,
    // 200 and so on up to 3000. The file must have at least 16 bytes, or the step would be 0.
    for (size_t i = 0; i < good.size(); i += good.size() / 16) {
        damaged.push_back(good);
        damaged.back()[i] = static_cast<char>(~damaged.back()[i]);
    }
    for (size_t n = 0; n < damaged.size(); ++n) {
        SCOPED_TRACE(n);
        write_bytes(dir.file("damaged.ttf"), damaged[n]);
        std::string why;
        FontPtr f = Font::open(dir.file("damaged.ttf"), 22, &why);
        // Refusing the file is a valid outcome. If it opens, the calls below only have to return;
        // their results are not checked, because damage may change them.
        if (!f) continue;
        // The literal's terminating zero is left in here, so character 0 is asked for as well.
        for (char32_t c : U"Aá¿…中 ") {
            f->glyph_metrics(c);
            f->glyph(c);
        }
        f->text_size("Hola ¿qué?");
        f->render_text("Hola ¿qué?");
    }
}

TEST_F(QuietWarnings, CacheSharesFontsAndRemembersMisses) {
    FontCache cache;
    FontPtr a = cache.get(PIXEL_TTF, 22);
    ASSERT_TRUE(a);
    // Compares pointers: the second request must return the same font object, not an equal one.
    EXPECT_EQ(cache.get(PIXEL_TTF, 22), a);
    FontPtr b = cache.get(PIXEL_TTF, 11);
    ASSERT_TRUE(b);
    EXPECT_NE(a, b);

    int before = eng::warning_count();
    const std::string missing = testing::TempDir() + "eva_text_no_such_font.ttf";
    // Three sizes of one missing file, two of them asked twice. The warning belongs to the path,
    // so a new size does not repeat it.
    for (int size : {11, 22, 33, 11, 22})
        EXPECT_FALSE(cache.get(missing, size));
    EXPECT_EQ(eng::warning_count(), before + 1) << "one warning for the missing file";
    // Misses take entries as well: the real font at 22 and 11, plus the missing one at 11, 22 and
    // 33.
    EXPECT_EQ(cache.size(), 5u);

    cache.clear();
    EXPECT_EQ(cache.size(), 0u);
    EXPECT_FALSE(cache.get(missing, 11));
    EXPECT_EQ(eng::warning_count(), before + 2) << "a cleared cache tries again";
}

TEST(FontService, FontsOutliveTheSharedCacheShutdown) {
    FontPtr held = FontCache::shared().get(PIXEL_TTF, 11);
    ASSERT_TRUE(held);
    // This drops the cache's reference while the test still holds its own, so the font must keep
    // working.
    eng::shutdown_fonts();
    EXPECT_EQ(FontCache::shared().size(), 0u);
    // SDL_ttf stays up for the font still held, and starts again for new ones.
    EXPECT_FALSE(held->glyph(U'A').image.empty());
    // The last font goes before a new one is requested, so the next get has to work with none left
    // alive.
    held.reset();
    FontPtr again = FontCache::shared().get(PIXEL_TTF, 33);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->ascent(), 30);
    // Leaves the shared cache empty for whichever test runs next in this process.
    eng::shutdown_fonts();
}

// ---- the build ----

TEST(PixelFontBuild, CommittedFontMatchesAFreshBuildOfItsSource) {
    if (!fonttools_available()) GTEST_SKIP() << "no fontTools in " << DEBIAN_PYTHON;
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    std::string fresh = build_font(dir, "", "pixel.ttf");
    ASSERT_FALSE(fresh.empty()) << "the build script failed";
    std::string built = read_bytes(fresh), committed = read_bytes(PIXEL_TTF);
    ASSERT_FALSE(built.empty());
    // Compared inside EXPECT_TRUE so that a failure prints the advice and not two binary strings.
    // Byte equality also requires the script to give identical output for identical source.
    EXPECT_TRUE(built == committed)
        << "assets/fonts/pixel.ttf is stale: run /usr/bin/python3 tools/fuente/construir.py";
}

TEST(PixelFontBuild, GlyphLeftOfThePenIsPlacedFromItsMetrics) {
    if (!fonttools_available()) GTEST_SKIP() << "no fontTools in " << DEBIAN_PYTHON;
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // A glyph whose bitmap starts two pixels left of the pen, and a plain one.
    write_bytes(dir.file("glifos.txt"),
                "char U+0020 advance=5\n-\n\n"
                "char j left=-2 advance=2\n..#\n..#\n---\n#.#\n.#.\n\n"
                "char o\n###\n#.#\n###\n---\n");
    std::string ttf = build_font(dir, dir.file("glifos.txt"), "test.ttf");
    ASSERT_FALSE(ttf.empty());
    for (int k : {1, 2}) {
        SCOPED_TRACE(k);
        FontPtr f = Font::open(ttf, 11 * k);
        ASSERT_TRUE(f);
        auto m = f->glyph_metrics(U'j');
        ASSERT_TRUE(m);
        // Three columns starting at -2 end at 1, and the row of dashes marks the baseline, with
        // two rows above it and two below. At k = 2 this becomes {-4, 2, -4, 4, 4}.
        EXPECT_EQ(*m, (GlyphMetrics{-2 * k, 1 * k, -2 * k, 2 * k, 2 * k}));
        EXPECT_EQ(ink_box(f->glyph(U'j')), (eng::IRect{-2 * k, -2 * k, 3 * k, 4 * k}));
        EXPECT_EQ(ink_box(f->glyph(U'o')), (eng::IRect{0, -3 * k, 3 * k, 3 * k}));
    }
}

TEST(PixelFontBuild, BadSourceIsRejected) {
    if (!fonttools_available()) GTEST_SKIP() << "no fontTools in " << DEBIAN_PYTHON;
    TempDir dir;
    ASSERT_FALSE(dir.path.empty());
    // Each source breaks one rule. The height cases pass the limit by a single row: 11 rows above
    // the baseline against ASCENT 10, and 3 below it against DESCENT 2.
    const std::vector<std::pair<const char*, const char*>> cases = {
        {"uneven rows", "char a\n##\n#\n-\n"},
        {"no baseline", "char a\n##\n"},
        {"too tall", "char a\n#\n#\n#\n#\n#\n#\n#\n#\n#\n#\n#\n-\n"},
        {"too deep", "char a\n#\n-\n#\n#\n#\n"},
        {"twice", "char a\n#\n-\n\nchar a\n#\n-\n"},
        {"stray mark", "char a\n#x\n-\n"},
    };
    for (const auto& [what, src] : cases) {
        SCOPED_TRACE(what);
        write_bytes(dir.file("bad.txt"), src);
        // Runs the script directly, not through build_font, to silence the error output expected
        // here and to look for the output file afterwards.
        std::string cmd = DEBIAN_PYTHON + " '" + BUILD_SCRIPT + "' --glifos '" + dir.file("bad.txt") +
                          "' --salida '" + dir.file("bad.ttf") + "' >/dev/null 2>&1";
        EXPECT_NE(std::system(cmd.c_str()), 0);
        // A failing exit status is not enough: no output may be left behind. All cases share this
        // name, so a file written by one would fail the later ones too.
        EXPECT_NE(access(dir.file("bad.ttf").c_str(), F_OK), 0) << "no font written";
    }
}

}  // namespace
