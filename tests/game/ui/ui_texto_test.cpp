// Ui's text on the project's pixel font: cleaning, fallbacks, widths, wrapping and layout.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/util/files.h"
#include "engine/util/utf8.h"
#include "game/ui/lienzo_prueba.h"
#include "ui/ui.h"
#include "comun/golden.h"

namespace {

// Two tests here run without this: the one that hands Ui::limpiar its own glyph test and the one
// on Roman numerals. The rest compare real glyphs or widths.
bool hay_fuente() { return Ui::fuente() != nullptr; }

// Stands first in a test, before the tables are built, since they already measure glyphs in their
// expected values.
#define NECESITA_FUENTE() \
    EVA_SALTAR_GOLDEN_SI(!hay_fuente(), "the pixel font is not in the resource tree")

const eng::Color GRIS{0.5f, 0.5f, 0.5f};

// Columns [primera, ultima] that hold anything but the background; {-1, -1} when none.
std::pair<int, int> columnas_con_tinta(const eng::Image& img, uint32_t fondo = 0x000000ffu) {
    // Columns are visited from left to right, so the first hit fixes primera and each later one
    // moves ultima. The break leaves only the inner loop: one inked pixel is enough for a column,
    // and blank columns between letters do not end the search.
    int primera = -1, ultima = -1;
    for (int x = 0; x < img.width(); ++x)
        for (int y = 0; y < img.height(); ++y)
            if (img.get_rgba(x, y) != fondo) {
                if (primera < 0) primera = x;
                ultima = x;
                break;
            }
    return {primera, ultima};
}

// Exact comparison of the packed values, alpha included. The sizes are compared first, which keeps
// the loops from reading outside b.
bool iguales(const eng::Image& a, const eng::Image& b) {
    if (a.width() != b.width() || a.height() != b.height()) return false;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x)
            if (a.get_rgba(x, y) != b.get_rgba(x, y)) return false;
    return true;
}

}  // namespace

// A glyph can exist and still be an empty picture, so the ink rectangle is checked as well; the
// space is the one character here that may be blank. The last check cleans the whole set at once:
// as the font has every character in it, limpio must replace nothing.
TEST(UiTexto, EverySpanishLetterAndSignTheGameUsesComesFromTheFont) {
    NECESITA_FUENTE();
    const std::u32string propios =
        U" !\"#$%&'()*+,-./0123456789:;<=>?@ABCDEFGHIJKLMNOPQRSTUVWXYZ[\\]^_`abcdefghijklmnopqrstuvwxyz{|}~"
        U"áéíóúüñÁÉÍÓÚÜÑ¿¡«»“”‘’–—…·ºª";
    for (char32_t c : propios) {
        SCOPED_TRACE(eng::utf8::encode(c));
        EXPECT_TRUE(Ui::tiene_glifo(c));
        if (c != U' ') {
            EXPECT_FALSE(Ui::fuente()->glyph(c).image.used_rect().empty()) << "a glyph without ink";
        }
    }
    const std::string texto = eng::utf8::encode(propios);
    EXPECT_EQ(Ui::limpio(texto), texto);
}

// What was measured, wrapped or cleaned while the resource tree had no font is not kept once
// the tree with the font is back: the answers follow the font in use.
TEST(UiTexto, AnswersGivenWithoutTheFontDoNotOutliveIt) {
    NECESITA_FUENTE();
    // The resource root is shared by the whole process, so it is saved here and put back below.
    // Between the two changes only EXPECT is used: a failed ASSERT would leave the test with the
    // fontless root still set and upset the tests that run after it.
    const std::string raiz = eng::files::resource_root();
    const double con = Ui::ancho("Hola, ñandú", Ui::CUERPO);
    const std::vector<std::string> partido = Ui::partir("uno dos tres cuatro", 40, Ui::TAM);
    // The baselines must be worth comparing. A width of zero, or a text that stayed on one line,
    // could come out the same with and without the font.
    ASSERT_GT(con, 0);
    ASSERT_GT(partido.size(), 1u);
    eng::files::set_resource_root(std::string(EVA_TEST_DIR) + "/fixtures/jugador");  // no font there
    EXPECT_FALSE(Ui::tiene_glifo(U'a'));
    EXPECT_NE(Ui::ancho("Hola, ñandú", Ui::CUERPO), con);
    EXPECT_NE(Ui::limpio("ñandú"), "ñandú");
    // The result is not looked at. The call puts the same question while there is no font, so that
    // an answer wrongly kept from it would show in the last comparison of this test.
    Ui::partir("uno dos tres cuatro", 40, Ui::TAM);
    eng::files::set_resource_root(raiz);
    EXPECT_TRUE(Ui::tiene_glifo(U'a'));
    EXPECT_EQ(Ui::ancho("Hola, ñandú", Ui::CUERPO), con);
    EXPECT_EQ(Ui::limpio("ñandú"), "ñandú");
    EXPECT_EQ(Ui::partir("uno dos tres cuatro", 40, Ui::TAM), partido);
}

TEST(UiTexto, CleaningTable) {
    NECESITA_FUENTE();
    struct Caso {
        const char* entrada;
        const char* limpio;
    };
    // A tab becomes four spaces, a newline stays, and other control characters turn into "?".
    // Characters may also vanish: in the fourth row the three signs and arrows go and only the two
    // spaces between them remain. The literal with \x01 is split because "c" is a hexadecimal
    // digit and would otherwise be read as part of the escape; the same holds for the "d" after
    // \x7f.
    const Caso casos[] = {
        {"¿Salir? ¡Sí, señor!", "¿Salir? ¡Sí, señor!"},
        {"Àlvaro Ïñigo Çé", "Alvaro Iñigo Cé"},
        {"© ® × • ° ← →", "(c) (r) x * o < >"},
        {"™ ↑↓ §", "  "},
        {"a\tb", "a    b"},
        {"a\u00A0b", "a b"},
        {"dos\nlíneas", "dos\nlíneas"},
        {"a\rb\x01" "c\x7f" "d\u0085e", "a?b?c?d?e"},
        {"中文", "??"},
        {"", ""},
    };
    for (const Caso& c : casos) EXPECT_EQ(Ui::limpio(c.entrada), c.limpio) << c.entrada;
}

// Ui::limpiar takes the glyph test and the substitution table as arguments, so small made-up fonts
// stand in for the real one and this test needs no resources.
TEST(UiTexto, FallbacksWithAFontThatLacksLetters) {
    // A font with the plain letters, "?" and the space only.
    auto basica = [](char32_t c) { return (c >= U'a' && c <= U'z') || (c >= U'A' && c <= U'Z') || c == U'?' || c == U' '; };
    // It lacks "?" too, which makes the last resort itself unavailable: the character then
    // disappears instead of being marked.
    auto sin_pregunta = [](char32_t c) { return c >= U'a' && c <= U'z'; };
    // Built to test the depth limit of three lookups. "5" goes to 6, 7 and y, which the font has.
    // "1" goes to 2, 3 and 4, and 4 would need a fourth lookup. "8" and "9" point at each other: 8
    // gives "9x", its 9 gives "8", that gives "9x" again, and the last 9 becomes "?", so the two x
    // that were left behind make "?xx".
    const Ui::TablaSustitutos cadena{{U'1', U"2"}, {U'2', U"3"}, {U'3', U"4"}, {U'4', U"z"}, {U'5', U"6"},
                                     {U'6', U"7"}, {U'7', U"y"}, {U'8', U"9x"}, {U'9', U"8"}};
    struct Caso {
        const char* nombre;
        std::u32string entrada;
        std::function<bool(char32_t)> tiene;
        const Ui::TablaSustitutos* tabla;
        std::u32string esperado;
    };
    const Caso casos[] = {
        {"an acute e becomes a plain e", U"café", basica, &Ui::SUSTITUTOS(), U"cafe"},
        {"an inverted question mark is dropped", U"¿Salir?", basica, &Ui::SUSTITUTOS(), U"Salir?"},
        {"an unlisted character becomes ?", U"a中b", basica, &Ui::SUSTITUTOS(), U"a?b"},
        {"or disappears without ?", U"a中b", sin_pregunta, &Ui::SUSTITUTOS(), U"ab"},
        {"a listed character whose replacement is missing falls back again", U"«a»", sin_pregunta,
         &Ui::SUSTITUTOS(), U"a"},
        {"three lookups reach a replacement", U"5", basica, &cadena, U"y"},
        {"a fourth is not made: ?", U"1", basica, &cadena, U"?"},
        {"a cycle stops at the fourth level", U"8", basica, &cadena, U"?xx"},
        {"a text the font has is its own cleaned form", U"Hola mundo", basica, &Ui::SUSTITUTOS(), U"Hola mundo"},
    };
    for (const Caso& c : casos) EXPECT_EQ(Ui::limpiar(c.entrada, c.tiene, *c.tabla), c.esperado) << c.nombre;
}

TEST(UiTexto, WidthsTable) {
    NECESITA_FUENTE();
    // Every digit takes the width of the zero, so a changing number does not make the text around
    // it move. That is why "10" and "11" both expect 2 * cero + 1.
    const double cero = Ui::medida(U'0').ancho;
    struct Caso {
        const char* texto;
        int tam;
        double ancho;
    };
    const double a = Ui::medida(U'a').ancho, l = Ui::medida(U'l').ancho;
    // A width is the sum of the glyph widths plus one pixel between neighbours, all multiplied by
    // tam / 11. Two spaces at 11 are 4 + 1 + 4 = 9. There is no gap after the last glyph, and a
    // newline adds neither width nor gap, so "a\nl" measures the same as "al". The row with "À"
    // shows that the text is cleaned before it is measured.
    const Caso casos[] = {
        {"", 11, 0},
        {"\n", 11, 0},
        {" ", 11, 4},
        {" ", 22, 8},
        {"  ", 11, 9},
        {"a", 11, a},
        {"al", 11, a + 1 + l},
        {"al", 22, 2 * (a + 1 + l)},
        {"al", 33, 3 * (a + 1 + l)},
        {"a\nl", 11, a + 1 + l},
        {"10", 11, 2 * cero + 1},
        {"11", 11, 2 * cero + 1},
        {"Àl", 11, Ui::medida(U'A').ancho + 1 + l},
    };
    for (const Caso& c : casos) EXPECT_DOUBLE_EQ(Ui::ancho(c.texto, c.tam), c.ancho) << "'" << c.texto << "' at " << c.tam;
    for (char32_t d = U'0'; d <= U'9'; ++d) EXPECT_EQ(Ui::medida(d).ancho, cero) << "digits are as wide as 0";
    // The extra spacing goes between characters and is not scaled with the size: "a l" at 22 has
    // two gaps, so it adds 2 * 2, while the glyphs and their own gaps are doubled.
    EXPECT_DOUBLE_EQ(Ui::ancho_espaciado("al", 11, 3), a + 1 + l + 3);
    EXPECT_DOUBLE_EQ(Ui::ancho_espaciado("a l", 22, 2), 2 * (a + 1 + 4 + 1 + l) + 2 * 2);
    // The line step grows in the same proportion as the glyphs: 13 for each 11 of size.
    EXPECT_EQ(Ui::paso(11), 13);
    EXPECT_EQ(Ui::paso(22), 26);
    EXPECT_EQ(Ui::paso(33), 39);
}

TEST(UiTexto, WrappingTable) {
    NECESITA_FUENTE();
    const double uno = Ui::ancho("uno");
    struct Caso {
        const char* nombre;
        const char* texto;
        double ancho;
        std::vector<std::string> lineas;
    };
    // Limits are taken from Ui::ancho rather than written as numbers, so the rows hold for any
    // glyph widths. The limit is inclusive: a line of exactly that width still fits. A word wider
    // than the limit overflows its line, as cutting it is not allowed, and an empty line between
    // two newlines is kept.
    const Caso casos[] = {
        {"an empty text is one empty line", "", 100, {""}},
        {"greedy", "uno dos tres", Ui::ancho("uno dos"), {"uno dos", "tres"}},
        {"a line exactly as wide fits", "uno dos", Ui::ancho("uno dos"), {"uno dos"}},
        {"repeated spaces count as one", "uno  dos", Ui::ancho("uno dos"), {"uno dos"}},
        {"leading and trailing spaces vanish", "  uno dos  ", 1000, {"uno dos"}},
        {"a long word stands alone, uncut", "a desmesuradamente b", uno, {"a", "desmesuradamente", "b"}},
        {"two newlines give an empty line between", "uno\n\ndos", 1000, {"uno", "", "dos"}},
        {"each piece wraps alone", "uno dos\ntres", uno, {"uno", "dos", "tres"}},
        {"the text is cleaned first", "«Sí» señor", 1000, {"«Sí» señor"}},
        {"missing glyphs are replaced before measuring", "© uno", uno, {"(c)", "uno"}},
    };
    for (const Caso& c : casos) EXPECT_EQ(Ui::partir(c.texto, c.ancho), c.lineas) << c.nombre;
    EXPECT_EQ(Ui::partir("uno dos tres", Ui::ancho("uno dos tres") / 2, 22).size(), 3u)
        << "measured at the size asked";
}

TEST(UiTexto, RomanNumerals) {
    // Numerals are used from 1 to 10 only. The cases sit on both edges of that range: zero,
    // negative numbers and 11 upwards come out in plain digits.
    const std::pair<int, const char*> casos[] = {{0, "0"}, {1, "I"}, {4, "IV"}, {9, "IX"}, {10, "X"}, {11, "11"},
                                                 {12, "12"}, {-1, "-1"}};
    for (auto [n, r] : casos) EXPECT_EQ(Ui::romano(n), r) << n;
}

TEST(UiTexto, InkStartsAtThePenAndShadowsFollowTheSize) {
    NECESITA_FUENTE();
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    struct Caso {
        const char* texto;
        int tam;
        Ui::Alineacion alin;
        bool sombra;
        // Both ends are inclusive, hence the "- 1" after each width in the table.
        int primera, ultima;  // inked columns drawn at x = 60
    };
    const int w11 = static_cast<int>(Ui::ancho("Hola!")), w22 = static_cast<int>(Ui::ancho("Hola!", 22));
    // A shadow widens the ink to the right by tam / 11 columns: 2 at size 22 and 3 at size 33.
    // Aligned right, the text ends at column 59, just before the pen. In the last row a space of 4
    // and a gap of 1 come before the letter, so its ink starts at 60 + 4 + 1 = 65.
    const Caso casos[] = {
        {"Hola!", 11, Ui::IZQ, false, 60, 60 + w11 - 1},
        {"Hola!", 22, Ui::IZQ, false, 60, 60 + w22 - 1},
        {"Hola!", 22, Ui::IZQ, true, 60, 60 + w22 - 1 + 2},
        {"Hola!", 33, Ui::IZQ, true, 60, 60 + static_cast<int>(Ui::ancho("Hola!", 33)) - 1 + 3},
        {"Hola!", 11, Ui::DER, false, 60 - w11, 59},
        {"Hola!", 22, Ui::CENTRO, false, 60 - w22 / 2, 60 - w22 / 2 + w22 - 1},
        {"jl", 11, Ui::IZQ, false, 60, 60 + static_cast<int>(Ui::ancho("jl")) - 1},
        {" l", 11, Ui::IZQ, false, 65, 65 + Ui::medida(U'l').ancho - 1},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(std::string(c.texto) + " at " + std::to_string(c.tam));
        // On grey, so that the black shadow shows.
        eng::Image img = ui_prueba::dibujar(160, 60, [&](eng::Canvas& k) {
            Ui::texto(k, {60, 10}, c.texto, Ui::TINTA, c.tam, c.alin, c.sombra);
        }, GRIS);
        // The background is read back from the corner, which no text here reaches, so the grey
        // does not have to be written as a packed number.
        auto [primera, ultima] = columnas_con_tinta(img, img.get_rgba(0, 0));
        EXPECT_EQ(primera, c.primera);
        EXPECT_EQ(ultima, c.ultima);
    }
    eng::Image nada = ui_prueba::dibujar(60, 30, [](eng::Canvas& k) {
        Ui::texto(k, {5, 5}, "invisible", Ui::TINTA.with_alpha(0), Ui::CUERPO);
    }, GRIS);
    EXPECT_EQ(columnas_con_tinta(nada, nada.get_rgba(0, 0)).first, -1) << "alpha 0 draws nothing, shadow included";
}

TEST(UiTexto, SizesTwentyTwoAndThirtyThreeAreExactCopiesOfEleven) {
    NECESITA_FUENTE();
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    const char* t = "¿Ñandú? «Sí», 1089 gjpqy";
    eng::Image once = ui_prueba::dibujar(150, 16, [&](eng::Canvas& k) {
        Ui::texto(k, {1, 1}, t, eng::WHITE, 11, Ui::IZQ, false);
    });
    // Without this, two blank pictures would count as equal and the comparisons below would prove
    // nothing.
    ASSERT_NE(columnas_con_tinta(once).second, -1);
    for (int f : {2, 3}) {
        eng::Image grande = ui_prueba::dibujar(150 * f, 16 * f, [&](eng::Canvas& k) {
            // The pen is scaled together with the canvas: (1, 1) at size 11 becomes (f, f). A pen
            // left at (1, 1) would shift the large text against the enlarged picture.
            Ui::texto(k, {static_cast<float>(f), static_cast<float>(f)}, t, eng::WHITE, 11 * f, Ui::IZQ, false);
        });
        EXPECT_TRUE(iguales(once.scaled_nearest(f), grande)) << "size " << 11 * f;
    }
}

TEST(UiTexto, PenOfEachCharacterFollowsTheWidthOfThoseBefore) {
    NECESITA_FUENTE();
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    // The story screens place the characters of a cleaned text one by one at
    // x + ancho(first j characters) + SEPARACION * k; that must match the whole line.
    const std::string t = Ui::limpio("¿Qué tal, Evaristeo? 10 «llanos»…");
    // Positions are counted in characters, not bytes: s[j] and the slice of the first j characters
    // must speak of the same place, though "é" or "«" takes two bytes in t.
    const std::u32string s = eng::utf8::decode(t);
    for (int tam : {11, 22, 33}) {
        SCOPED_TRACE(tam);
        const float x = 7, y = 3;
        const int w = static_cast<int>(Ui::ancho(t, tam)) + 20;
        eng::Image entera = ui_prueba::dibujar(w, 4 * tam, [&](eng::Canvas& k) {
            Ui::texto(k, {x, y}, t, Ui::TINTA, tam, Ui::IZQ, false);
        });
        eng::Image suelta = ui_prueba::dibujar(w, 4 * tam, [&](eng::Canvas& k) {
            for (size_t j = 0; j < s.size(); ++j) {
                double pluma = x;
                // The width of the first j characters holds only the gaps between them, so the gap
                // before character j is added here, scaled to the size. The first character has
                // nothing before it and starts at x.
                if (j > 0) pluma += Ui::ancho(eng::utf8::slice(t, 0, j), tam) + Ui::SEPARACION * tam / 11.0;
                Ui::texto(k, {static_cast<float>(pluma), y}, eng::utf8::encode(s[j]), Ui::TINTA, tam, Ui::IZQ, false);
            }
        });
        EXPECT_TRUE(iguales(entera, suelta));
    }
}
