// Ui's frames, ornaments, slider, gradients and pictures, and the golden images of the
// panels (text at 11, 22 and 33, and the controls panel for the desktop and for touch).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/render/texture.h"
#include "game/ui/lienzo_prueba.h"
#include "ui/panel_controles.h"
#include "ui/ui.h"
#include "comun/golden.h"

namespace {

// Each test here begins with this, because dibujar draws through the shared offscreen renderer.
#define NECESITA_RENDERER() \
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer")
// Kept apart from the renderer check so that the tests that draw no text do not depend on the
// font.
#define NECESITA_FUENTE() \
    EVA_SALTAR_GOLDEN_SI(!Ui::fuente(), "the pixel font is not in the resource tree")

// Colour bytes equal within one step (SDL rounds blends its own way).
::testing::AssertionResult color_es(eng::Color real, eng::Color esperado) {
    // The bytes are promoted to int before the subtraction, so 0 - 1 is -1 and not 255. Alpha is
    // not compared.
    auto cerca = [](uint8_t a, uint8_t b) { return std::abs(a - b) <= 1; };
    if (cerca(real.r8(), esperado.r8()) && cerca(real.g8(), esperado.g8()) && cerca(real.b8(), esperado.b8()))
        return ::testing::AssertionSuccess();
    // Without the casts to int the stream would print the bytes as characters.
    return ::testing::AssertionFailure() << "got " << int(real.r8()) << "," << int(real.g8()) << "," << int(real.b8())
                                         << " wanted " << int(esperado.r8()) << "," << int(esperado.g8()) << ","
                                         << int(esperado.b8());
}

// The colour `arriba` blended over an opaque `abajo`.
eng::Color sobre(eng::Color arriba, eng::Color abajo) {
    // The alpha of the upper colour is used only as the weight: black at 0.82 over white leaves
    // 0.18 of the white, about 46 of 255. The result is opaque, so it can serve as the lower
    // colour of another blend.
    return abajo.lerp(arriba.with_alpha(1), arriba.a).with_alpha(1);
}

// Three unequal channels, none of them black, so a pixel the drawing left alone stands apart from
// a black border and swapped channels would show.
const eng::Color FONDO_PRUEBA{0.2f, 0.3f, 0.25f};

}  // namespace

TEST(UiDibujo, SliderFillsNearestTenth) {
    NECESITA_RENDERER();
    struct Caso {
        double valor;
        bool activo;
        int llenas;
    };
    // Tenths round half up and are held to 0..10: 0.05 fills one cell, 0.55 fills six, 1.4 fills
    // ten and -0.3 none.
    const Caso casos[] = {{0.0, true, 0}, {0.04, true, 0}, {0.05, true, 1}, {0.55, false, 6},
                          {1.0, true, 10}, {1.4, false, 10}, {-0.3, true, 0}};
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.valor);
        eng::Rect2 r;
        eng::Image img = ui_prueba::dibujar(130, 24, [&](eng::Canvas& k) { r = Ui::deslizador(k, {5.4f, 4.6f}, c.valor, c.activo); });
        // The corner {5.4, 4.6} rounds to {5, 5}. Ten cells of 10 pixels with 2 between them make
        // 10 * 12 - 2 = 118, so no gap follows the last cell.
        EXPECT_EQ(r, (eng::Rect2{5, 5, 118, 14}));
        for (int i = 0; i < 10; ++i) {
            const int x = 5 + 12 * i;
            const bool llena = i < c.llenas;
            EXPECT_TRUE(color_es(img.get_pixel(x, 5), Ui::NEGRO)) << "cell " << i;
            // Being active changes only the upper colour of the filled cells; empty cells look the
            // same either way.
            EXPECT_TRUE(color_es(img.get_pixel(x + 4, 8), llena ? (c.activo ? Ui::ORO_CLARO : Ui::ORO) : Ui::HUECO))
                << "cell " << i;
            // The lower part of a filled cell is dark gold whether the slider is active or not.
            EXPECT_TRUE(color_es(img.get_pixel(x + 4, 5 + 11), llena ? Ui::ORO_OSCURO : Ui::HUECO)) << "cell " << i;
            // For the last cell this is x = 123, the first column outside the returned rectangle,
            // so the check also shows that nothing is drawn past it.
            EXPECT_TRUE(color_es(img.get_pixel(x + 10, 10), eng::BLACK)) << "a 2-pixel gap between cells";
        }
    }
}

TEST(UiDibujo, PanelBevelIsPixelExact) {
    NECESITA_RENDERER();
    // Position and size are rounded separately: 20.4 becomes 20 wide. Rounding the right edge
    // instead (2.4 + 20.4 = 22.8, so 23) would add a column, which the point {22, 12} would catch.
    eng::Image img = ui_prueba::dibujar(30, 20, [](eng::Canvas& k) { Ui::marco(k, {2.4f, 2.5f, 20.4f, 10.2f}); }, FONDO_PRUEBA);
    // Rounded to x 2..21, y 3..12 (halves away from zero).
    const eng::Color relleno = sobre(Ui::FONDO, FONDO_PRUEBA);
    struct Punto {
        int x, y;
        eng::Color color;
    };
    // The points go from outside in: untouched background, black border, then the gold ring at x
    // 3..20, y 4..11. Its four corners are light, its top and left sides plain gold, its bottom
    // and right sides dark. The row under the top side is half black laid over the fill, so that
    // expected colour blends twice, fill first.
    const Punto puntos[] = {
        {1, 3, FONDO_PRUEBA},     {2, 2, FONDO_PRUEBA},       {2, 3, Ui::NEGRO},       {21, 12, Ui::NEGRO},
        {22, 12, FONDO_PRUEBA},   {3, 4, Ui::ORO_CLARO},      {20, 4, Ui::ORO_CLARO},  {3, 11, Ui::ORO_CLARO},
        {20, 11, Ui::ORO_CLARO},  {10, 4, Ui::ORO},           {3, 8, Ui::ORO},         {10, 11, Ui::ORO_OSCURO},
        {20, 8, Ui::ORO_OSCURO},  {10, 5, sobre({0, 0, 0, 0.5f}, relleno)},               {10, 8, relleno},
    };
    for (const Punto& p : puntos) EXPECT_TRUE(color_es(img.get_pixel(p.x, p.y), p.color)) << p.x << "," << p.y;
}

TEST(UiDibujo, GradientVignetteAndVeil) {
    NECESITA_RENDERER();
    eng::Image g = ui_prueba::dibujar(10, 10, [](eng::Canvas& k) {
        Ui::degradado(k, {0, 0, 10, 10}, {eng::BLACK, eng::WHITE}, 2);
    });
    // Each of the two bands takes the colour at its own middle, a quarter and three quarters of
    // the way, so neither pure black nor pure white appears.
    EXPECT_TRUE(color_es(g.get_pixel(5, 0), {0.25f, 0.25f, 0.25f}));
    EXPECT_TRUE(color_es(g.get_pixel(5, 9), {0.75f, 0.75f, 0.75f}));

    eng::Image v = ui_prueba::dibujar(640, 360, [](eng::Canvas& k) { Ui::vineta(k, {640, 360}); }, eng::WHITE);
    // Each probe sits halfway along the other axis, out of reach of the other edges, so only one
    // side's shading is measured.
    EXPECT_LT(v.get_pixel(95, 180).r, 1.0f) << "the defaults reach 96 pixels in";
    EXPECT_EQ(v.get_pixel(96, 180).r8(), 255);
    EXPECT_LT(v.get_pixel(320, 95).r, 1.0f);
    EXPECT_EQ(v.get_pixel(320, 96).r8(), 255);
    EXPECT_LT(v.get_pixel(0, 0).r, v.get_pixel(50, 50).r) << "darkest at the border";

    // The fade runs over rows 0 to 19 and the solid part over rows 20 to 29. The first row has
    // 1/11 of the full alpha and the last faded row 10/11, so the full 0.82 is first reached in
    // the solid part. On white that gives about 236, 65 and 46. Row 30 is past the end and stays
    // white.
    eng::Image velo = ui_prueba::dibujar(20, 40, [](eng::Canvas& k) { Ui::velo(k, 20, 0, 20, 30, 0.82); }, eng::WHITE);
    EXPECT_TRUE(color_es(velo.get_pixel(5, 0), sobre({0, 0, 0, 0.82f / 11}, eng::WHITE)));
    EXPECT_TRUE(color_es(velo.get_pixel(5, 19), sobre({0, 0, 0, 0.82f * 10 / 11}, eng::WHITE)));
    EXPECT_TRUE(color_es(velo.get_pixel(5, 25), sobre({0, 0, 0, 0.82f}, eng::WHITE)));
    EXPECT_EQ(velo.get_pixel(5, 30).r8(), 255);
}

TEST(UiDibujo, PictureFramer) {
    NECESITA_RENDERER();
    eng::Image foto(40, 20);
    // Red follows the column and green the row, so a shifted or flipped picture gives different
    // values. The largest, 39 * 6 = 234 and 19 * 12 = 228, still fit in a byte.
    for (int y = 0; y < 20; ++y)
        for (int x = 0; x < 40; ++x) foto.set_pixel(x, y, eng::Color::bytes(x * 6, y * 12, 200));
    eng::TexturePtr tex = eng::Texture::from_image(foto);
    // A null texture would send the checks below down the path tested at the end, so the test
    // stops here.
    ASSERT_TRUE(tex);

    eng::Rect2 r;
    eng::Image justa = ui_prueba::dibujar(40, 20, [&](eng::Canvas& k) { r = Ui::ilustracion(k, tex, 40, 20); });
    EXPECT_EQ(r, (eng::Rect2{0, 0, 40, 20}));
    // Samples the first and last rows at columns 0, 13, 26 and 39, which takes in all four
    // corners. Nothing is blended there, so the values must match exactly.
    for (int y = 0; y < 20; y += 19)
        for (int x = 0; x < 40; x += 13) EXPECT_EQ(justa.get_rgba(x, y), foto.get_rgba(x, y)) << "no fade on the picture";

    eng::Image ancha = ui_prueba::dibujar(100, 40, [&](eng::Canvas& k) { r = Ui::ilustracion(k, tex, 100, 40); });
    // The picture keeps its own size, though twice as large would fit, and is centred: (100 - 40)
    // / 2 = 30 and (40 - 20) / 2 = 10.
    EXPECT_EQ(r, (eng::Rect2{30, 10, 40, 20}));
    EXPECT_EQ(ancha.get_rgba(30, 10), foto.get_rgba(0, 0));
    EXPECT_EQ(ancha.get_rgba(69, 29), foto.get_rgba(39, 19));
    // Beside the picture its mirror image, under the lightest step of the fade.
    const eng::Color luz = sobre(Ui::NEGRO.with_alpha(0.3f + 0.7f / 12), foto.get_pixel(0, 5));
    // Column 29 touches the picture's left edge, so it mirrors column 0, and screen row 15 is
    // picture row 5. The tint there is 0.3 + 0.7 / 12, about 0.36.
    EXPECT_TRUE(color_es(ancha.get_pixel(29, 15), luz));
    EXPECT_TRUE(color_es(ancha.get_pixel(70, 15), sobre(Ui::NEGRO.with_alpha(0.3f + 0.7f / 12), foto.get_pixel(39, 5))));
    EXPECT_TRUE(color_es(ancha.get_pixel(0, 15), Ui::NEGRO)) << "as dark as the tint's alpha at the edge";
    EXPECT_TRUE(ui_prueba::como_golden(ancha, "ilustracion"));

    // With no texture nothing is drawn and the frame keeps its opaque black. Until this call r
    // still holds the wide picture's rectangle, so the next check proves that an empty one was
    // returned.
    EXPECT_EQ(ui_prueba::dibujar(10, 10, [&](eng::Canvas& k) { r = Ui::ilustracion(k, nullptr, 10, 10); }).get_rgba(5, 5),
              0x000000ffu);
    EXPECT_EQ(r, eng::Rect2{});
}

TEST(UiDibujo, OrnamentsGolden) {
    NECESITA_RENDERER();
    // The order is part of the golden: the gradient lies under everything, and the veil and the
    // vignette come last and darken what they cover.
    eng::Image img = ui_prueba::dibujar(320, 180, [](eng::Canvas& k) {
        Ui::degradado(k, {0, 0, 320, 180}, {{0.1f, 0.12f, 0.2f}, {0.3f, 0.15f, 0.1f}, {0.05f, 0.05f, 0.05f}});
        Ui::marco(k, {8, 8, 96, 56});
        Ui::marco_adornado(k, {112, 8, 96, 56});
        Ui::hueco(k, {216, 8, 96, 56});
        // The diamonds are drawn with 0, 3 and 6, so the golden also fixes what zero draws.
        Ui::rombo(k, {24, 84}, 0, Ui::ORO_CLARO);
        Ui::rombo(k, {40, 84}, 3, Ui::ORO);
        Ui::rombo(k, {60, 84}, 6, Ui::SANGRE);
        Ui::filete(k, {180, 84}, 110);
        Ui::indicador(k, {300, 80});
        Ui::deslizador(k, {8, 104}, 0.35, false);
        Ui::deslizador(k, {160, 104}, 0.8, true);
        Ui::velo(k, 320, 124, 150, 170, 0.82);
        Ui::vineta(k, {320, 180}, 0.5, 2, 12);
    });
    EXPECT_TRUE(ui_prueba::como_golden(img, "adornos"));
}

TEST(UiDibujo, PanelWithTextAtEachSizeGolden) {
    NECESITA_RENDERER();
    NECESITA_FUENTE();
    // The strings mix accents, opening marks, angle quotes and an ellipsis, so a glyph that
    // changes or goes missing alters the golden. Left, right and centred alignment each appear.
    eng::Image img = ui_prueba::dibujar(400, 200, [](eng::Canvas& k) {
        Ui::marco_adornado(k, {4, 4, 392, 192});
        Ui::texto_espaciado(k, {200, 14}, "JORNADA " + Ui::romano(4), Ui::ORO_CLARO, Ui::TAM, 3);
        Ui::filete(k, {200, 30}, 80);
        Ui::texto(k, {20, 40}, "¿Quién anda ahí? «El Silbón», señor…", Ui::TINTA, 11);
        Ui::texto(k, {20, 56}, "Ñandú, sí: 1089", Ui::ORO, 22);
        Ui::texto(k, {20, 86}, "Sayona", Ui::SANGRE_CLARA, 33);
        Ui::texto(k, {380, 86}, "¡Ay!", Ui::TINTA_TENUE, 33, Ui::DER);
        // partir breaks the sentence at a width of 300, which, centred on 200, stays within the
        // frame's 392.
        Ui::parrafo(k, {200, 130}, Ui::partir("Tras el jalón del látigo tienes un brinco en el aire.", 300), Ui::TINTA,
                    11, Ui::CENTRO);
        Ui::indicador(k, {370, 176});
    });
    EXPECT_TRUE(ui_prueba::como_golden(img, "panel_textos"));
}

TEST(UiDibujo, ControlsPanelGoldens) {
    NECESITA_RENDERER();
    NECESITA_FUENTE();
    struct Caso {
        bool movil;
        const char* golden;
        eng::Rect2 rect;
        double alto_tabla;
    };
    // In both rows the panel is 78 taller than its table (293 - 215 and 286 - 208) and centred on
    // the screen: (360 - 293) / 2 = 33.5 rounds to 34, and (360 - 286) / 2 = 37. A change in the
    // table's height moves both the size and the top.
    const Caso casos[] = {
        {false, "panel_controles_escritorio", {40, 34, 560, 293}, 215},
        {true, "panel_controles_tactil", {40, 37, 560, 286}, 208},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.golden);
        EXPECT_EQ(Ui::alto_controles(c.movil), c.alto_tabla);
        eng::Rect2 r;
        eng::Image img = ui_prueba::dibujar(640, 360, [&](eng::Canvas& k) { r = Ui::panel_controles(k, 640, 360, c.movil); },
                                            FONDO_PRUEBA);
        EXPECT_EQ(r, c.rect);
        // The golden holds only the panel, cut out by the rectangle the drawing returned, so r
        // must be filled by dibujar first. The expected rectangles are whole numbers, so the casts
        // lose nothing.
        eng::IRect recorte{static_cast<int>(r.pos.x), static_cast<int>(r.pos.y), static_cast<int>(r.size.x),
                           static_cast<int>(r.size.y)};
        EXPECT_TRUE(ui_prueba::como_golden(img.sub_image(recorte), c.golden));
    }
    // A narrow screen keeps 12 pixels each side.
    eng::Rect2 r;
    // The usual 560 does not fit in 400, so the width falls to 400 - 2 * 12 = 376 while top and
    // height stay as on the wide screen. Only the rectangle matters here; the image is dropped.
    ui_prueba::dibujar(400, 360, [&](eng::Canvas& k) { r = Ui::panel_controles(k, 400, 360, false); });
    EXPECT_EQ(r, (eng::Rect2{12, 34, 376, 293}));
}
