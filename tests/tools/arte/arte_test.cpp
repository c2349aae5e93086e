// The pixel-art source format: the shared palette, the strip header, the frames' rows, and what
// the builder paints from them.
#include <gtest/gtest.h>

#include <string>

#include "arte.h"
#include "engine/util/files.h"

namespace {

// Covers an opaque colour, a comment line and a colour with alpha. Only k, w and x are letters in
// the sources below; that is why "z" serves as an unknown one.
const char* PALETA_MINIMA = "# three colours\nk 140c1c contorno\nw ffffff brillo\nx 3c8ce080 agua\n";

arte::Paleta paleta() {
    std::string err;
    auto p = arte::leer_paleta(PALETA_MINIMA, &err);
    EXPECT_TRUE(p) << err;
    return *p;
}

std::string cabecera(const std::string& extra = "") {
    return "ancho 3\nalto 2\ncuadros 2\nancla pies\n" + extra;
}

}  // namespace

TEST(ArtePaleta, ElArchivoDelJuegoGuardaLasLetrasDeLosHacedoresDePixeles) {
    // The game's pixel makers draw with these 22 letters; the shared palette must give each the
    // same colour, or a picture would change when it moves from code to a strip.
    const auto texto = eng::files::read_text(std::string(EVA_TEST_DIR) + "/../tools/arte/paleta.txt");
    ASSERT_TRUE(texto);
    std::string err;
    const auto p = arte::leer_paleta(*texto, &err);
    ASSERT_TRUE(p) << err;
    const std::pair<char, const char*> fijas[] = {
        {'k', "140c1c"}, {'w', "ffffff"}, {'l', "d8dee6"}, {'s', "9aa6b6"}, {'S', "5c6678"}, {'e', "efe6c8"},
        {'E', "b8a880"}, {'n', "a8713a"}, {'N', "6b4423"}, {'y', "ffe066"}, {'o', "ff9a2e"}, {'r', "e03c28"},
        {'R', "8c1c1c"}, {'b', "9ad8ff"}, {'B', "3c8ce0"}, {'D', "1e4a9a"}, {'v', "9be05a"}, {'V', "3c9a3c"},
        {'p', "b070e0"}, {'P', "5a2d8c"}, {'t', "e8d27a"}, {'T', "a88c3c"},
    };
    // Checks one way only: the palette file may hold further letters, but these may not be missing
    // or change. Case matters, as "s" and "S" are two colours.
    for (const auto& [letra, hex] : fijas) {
        ASSERT_TRUE(p->colores.count(letra)) << letra;
        EXPECT_EQ(p->colores.at(letra), eng::Color::hex(hex)) << letra;
    }
}

TEST(ArtePaleta, RechazaLineasMalas) {
    // Each text breaks one rule, and the expected message starts with the line at fault, counted
    // from 1. The search is for a part of the message, so its ending may be reworded. Seven digits
    // fail as five do: only six or eight are accepted.
    const std::pair<const char*, const char*> casos[] = {
        {"kk 140c1c x\n", "1: 'kk' no es una letra"},
        {"1 140c1c x\n", "1: '1' no es una letra"},
        {"k 140c1 x\n", "1: color '140c1'"},
        {"k 140c1c x\nk ffffff y\n", "2: la letra 'k' ya tiene color"},
        {"k 140c1c1 x\n", "1: color '140c1c1'"},
        {"# nada\n", "la paleta no tiene colores"},
    };
    for (const auto& [texto, motivo] : casos) {
        std::string err;
        EXPECT_FALSE(arte::leer_paleta(texto, &err)) << texto;
        EXPECT_NE(err.find(motivo), std::string::npos) << texto << " -> " << err;
    }
}

TEST(ArteRampa, LosCuatroTonosDeUnTinte) {
    // Worked by hand from the HSV rules for pure red (h 0, s 1, v 1): tone 1 is hue -0.035
    // (0.965 turns), full saturation, value 0.55; tone 3 hue 0.04, saturation 0.6, value 1;
    // tone 4 hue 0.06, saturation 0.18, value 1.
    const auto t = arte::rampa(eng::Color{1, 0, 0});
    // The tolerance takes up float rounding in the HSV conversion. Tone 2 is compared exactly
    // instead, because rampa hands the base back without converting it.
    auto cerca = [](eng::Color a, eng::Color b) {
        return std::abs(a.r - b.r) < 2e-3f && std::abs(a.g - b.g) < 2e-3f && std::abs(a.b - b.b) < 2e-3f;
    };
    EXPECT_TRUE(cerca(t[0], {0.55f, 0, 0.1155f}));
    EXPECT_EQ(t[1], (eng::Color{1, 0, 0}));
    EXPECT_TRUE(cerca(t[2], {1, 0.544f, 0.4f}));
    EXPECT_TRUE(cerca(t[3], {1, 0.8848f, 0.82f}));
}

TEST(ArteFuente, LeeCabeceraYCuadrosYLosPinta) {
    std::string err;
    // Frame 0 has a short second row and a tone digit. Frame 1 has an empty row on top. The digit
    // in ".2" counts as ink, so the figure reaches the ground as feet anchoring demands.
    const std::string texto = "# a comment\n" + cabecera("tinte ff0000\n") +
                              "--- 0\nkwx\n.2\n"
                              "--- 1\n...\nwkk\n";
    const auto f = arte::leer_fuente(texto, paleta(), &err);
    ASSERT_TRUE(f) << err;
    EXPECT_EQ(f->ancho, 3);
    EXPECT_EQ(f->alto, 2);
    EXPECT_EQ(f->cuadros, 2);
    const eng::Image img = arte::pintar(*f, paleta());
    // Two frames of 3 x 2 side by side: without `columnas` they all share one row.
    ASSERT_EQ(img.width(), 6);
    ASSERT_EQ(img.height(), 2);
    EXPECT_EQ(img.get_rgba(0, 0), 0x140c1cffu);
    EXPECT_EQ(img.get_rgba(1, 0), 0xffffffffu);
    EXPECT_EQ(img.get_rgba(2, 0), 0x3c8ce080u);  // a see-through palette colour keeps its alpha
    EXPECT_EQ(img.get_rgba(0, 1), 0x00000000u);
    EXPECT_EQ(img.get_rgba(1, 1), 0xff0000ffu);  // tone 2 is the tint itself
    EXPECT_EQ(img.get_rgba(2, 1), 0x00000000u);  // a short row leaves the rest clear
    EXPECT_EQ(img.get_rgba(3, 1), 0xffffffffu);  // frame 1 starts at x = 3
    EXPECT_EQ(arte::descripcion(*f), "{\"fw\":3,\"fh\":2,\"n\":2}\n");
}

TEST(ArteFuente, UnAtlasPoneSusCuadrosEnFilas) {
    std::string err;
    // Three frames of one pixel at two per row need a second row, so the picture is 2 x 2 and its
    // last cell stays clear.
    const std::string texto = "ancho 1\nalto 1\ncuadros 3\ncolumnas 2\nancla centro\n--- 0\nk\n--- 1\nw\n--- 2\nk\n";
    const auto f = arte::leer_fuente(texto, paleta(), &err);
    ASSERT_TRUE(f) << err;
    const eng::Image img = arte::pintar(*f, paleta());
    ASSERT_EQ(img.width(), 2);
    ASSERT_EQ(img.height(), 2);
    EXPECT_EQ(img.get_rgba(1, 0), 0xffffffffu);
    EXPECT_EQ(img.get_rgba(0, 1), 0x140c1cffu);
    EXPECT_EQ(img.get_rgba(1, 1), 0x00000000u);
}

TEST(ArteFuente, CadaFaltaDiceSuLineaYSuMotivo) {
    const std::pair<std::string, const char*> casos[] = {
        {"ancho 3\nalto 2\ncuadros 1\n--- 0\nkkk\nkkk\n", "4: la cabecera necesita"},
        {"ancho 0\n", "1: ancho necesita un entero"},
        {"ancho 9999\n", "1: ancho necesita un entero"},
        {"ancho tres\n", "1: ancho necesita un entero"},
        {"ancho 3 4\n", "1: sobra '4'"},
        {"color k\n", "1: clave de cabecera desconocida 'color'"},
        {"ancla arriba\n", "1: ancla es 'pies' o 'centro'"},
        {"tinte rojo\n", "1: tinte necesita seis cifras"},
        {cabecera() + "--- 1\n", "5: se esperaba el cuadro 0"},
        {cabecera() + "--- 0\nkkkk\n", "6: fila de 4 letras; el ancho es 3"},
        {cabecera() + "--- 0\nkzk\n", "6: 'z' no es una letra de la paleta"},
        {cabecera() + "--- 0\nk5k\n", "6: '5' no es una letra de la paleta"},
        {cabecera() + "--- 0\nkkk\n--- 1\nkkk\nkkk\n", "5: el cuadro 0 tiene 1 filas y el alto es 2"},
        {cabecera() + "--- 0\nkkk\nkkk\nkkk\n", "8: el cuadro 0 pasa del alto 2"},
        {cabecera() + "--- 0\nkkk\nkkk\n", "hay 1 cuadros y la cabecera dice 2"},
        {cabecera() + "--- 0\nkkk\nkkk\n--- 1\nkkk\nkkk\n--- 2\n", "11: hay más cuadros que los 2"},
        {cabecera() + "--- 0\nkkk\n...\n--- 1\nkkk\nkkk\n", "la figura no pisa el suelo"},
    };
    for (const auto& [texto, motivo] : casos) {
        // Fresh for each case, so a message left by the one before cannot satisfy the search.
        std::string err;
        EXPECT_FALSE(arte::leer_fuente(texto, paleta(), &err)) << texto;
        EXPECT_NE(err.find(motivo), std::string::npos) << texto << " -> " << err;
    }
}
