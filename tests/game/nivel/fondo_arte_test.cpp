// The background's own pictures: values worked out by hand from the rules, and the same picture
// for the same seed every time.
#include <gtest/gtest.h>

#include <set>

#include "nivel/fondo.h"
#include "nivel/fondo_arte.h"

using namespace fondo_arte;

namespace {

void cerca(eng::Color a, eng::Color b, const char* que) {
    EXPECT_NEAR(a.r, b.r, 0.002) << que;
    EXPECT_NEAR(a.g, b.g, 0.002) << que;
    EXPECT_NEAR(a.b, b.b, 0.002) << que;
}

}  // namespace

TEST(FondoCielo, ColoresDeUnAmbienteGris) {
    // Grey 0.5: hue 0, saturation 0, value 0.5. Top: s 0.15, v 0.15; horizon: s 0.1, v 0.36;
    // ground: s 0.1, v 0.06 (red is the hue-0 channel, the other two v (1 - s)).
    eng::Color arriba, horizonte, suelo;
    colores_cielo({0.5f, 0.5f, 0.5f}, arriba, horizonte, suelo);
    cerca(arriba, {0.15f, 0.1275f, 0.1275f}, "arriba");
    cerca(horizonte, {0.36f, 0.324f, 0.324f}, "horizonte");
    cerca(suelo, {0.06f, 0.054f, 0.054f}, "suelo");
}

TEST(FondoCielo, BandasDelDegradadoTramado) {
    struct Caso {
        int x, y, banda;
    };
    // Row 125: k = 0.5^1.6 x 11 = 3.63; the fraction 0.63 beats the threshold of Bayer 4 (0.28)
    // at column 1 but not that of Bayer 12 (0.78) at column 0. Row 249: k = 10.93.
    const Caso casos[] = {{0, 0, 0}, {3, 0, 0}, {0, 125, 3}, {1, 125, 4}, {0, 249, 11}, {2, 300, 11}};
    for (const Caso& c : casos) EXPECT_EQ(banda_cielo(c.x, c.y), c.banda) << c.x << "," << c.y;
}

TEST(FondoCielo, MismoTemaMismoCieloYEstrellasPropias) {
    const eng::Color amb{0.82f, 0.7f, 0.74f};
    const Cielo a = degradado("j04", amb), b = degradado("j04", amb), c = degradado("j08", amb);
    ASSERT_EQ(a.img.width(), 1280);
    ASSERT_EQ(a.img.height(), 360);
    EXPECT_EQ(std::vector<uint8_t>(a.img.data(), a.img.data() + 1280 * 360 * 4),
              std::vector<uint8_t>(b.img.data(), b.img.data() + 1280 * 360 * 4));
    // The horizon line and the ground below it.
    EXPECT_EQ(a.img.get_rgba(7, 251), a.img.get_rgba(900, 251));
    cerca(a.img.get_pixel(7, 251), a.horizonte.lerp(a.suelo, 0.6f), "linea");
    cerca(a.img.get_pixel(640, 359), a.suelo, "suelo");
    // Stars: pixels of the star rows that differ from their dithered gradient, a fixed set
    // per theme (some may overlap, so at most 90).
    auto estrellas = [](const Cielo& s) {
        std::set<std::pair<int, int>> e;
        for (int y = 0; y <= 150; ++y)
            for (int x = 0; x < 1280; ++x) {
                const eng::Color g = s.arriba.lerp(s.horizonte, std::min(1.0f, banda_cielo(x, y) / 11.0f));
                if (s.img.get_rgba(x, y) != eng::Image(1, 1, g).get_rgba(0, 0)) e.insert({x, y});
            }
        return e;
    };
    const auto ea = estrellas(a), ec = estrellas(c);
    EXPECT_GE(ea.size(), 80u);
    EXPECT_LE(ea.size(), 90u);
    EXPECT_NE(ea, ec);
}

TEST(FondoTrama, FilasDelFundido) {
    const eng::Image t = trama();
    ASSERT_EQ(t.width(), 4);
    ASSERT_EQ(t.height(), 32);
    auto opaco = [&](int x, int y) { return (t.get_rgba(x, y) & 0xff) == 0xff; };
    for (int x = 0; x < 4; ++x) {
        EXPECT_TRUE(opaco(x, 0)) << x;
        EXPECT_FALSE(opaco(x, 31)) << x;
    }
    // Row 16: 1 - 16.5 / 32 = 0.48 against Bayer row 0 (0, 8, 2, 10): opaque at 0 and 2.
    EXPECT_TRUE(opaco(0, 16));
    EXPECT_FALSE(opaco(1, 16));
    EXPECT_TRUE(opaco(2, 16));
    EXPECT_FALSE(opaco(3, 16));
    EXPECT_EQ(t.get_rgba(0, 0), 0xffffffffu);
}

TEST(FondoNiebla, AlfaPorPasos) {
    struct Caso {
        int byte, fila, alfa;
    };
    // Row 72 (the band's middle): envelope 0.9993 x 3.6 / 255 = 0.014108.
    // 130: a = 0.169, ceil(0.85) = 1 -> 51; 140: a = 0.310, ceil(1.55) = 2 -> 102;
    // 255: a = 1.93 -> 10 steps, clamped to 255. At or below 118 nothing.
    const Caso casos[] = {{118, 72, 0}, {100, 72, 0}, {130, 72, 51}, {140, 72, 102}, {255, 72, 255}, {200, 0, 51}};
    for (const Caso& c : casos) EXPECT_EQ(alfa_niebla(c.byte, c.fila), c.alfa) << c.byte << " fila " << c.fila;
}

TEST(FondoNiebla, TexturaBlancaDeSeisPasosPorSemilla) {
    const eng::Image a = textura_niebla(11), b = textura_niebla(11), c = textura_niebla(29);
    ASSERT_EQ(a.width(), 512);
    ASSERT_EQ(a.height(), 144);
    bool iguales = true, distintas = false, hay = false;
    for (int y = 0; y < 144; ++y)
        for (int x = 0; x < 512; ++x) {
            const uint32_t p = a.get_rgba(x, y);
            iguales = iguales && p == b.get_rgba(x, y);
            distintas = distintas || p != c.get_rgba(x, y);
            const uint32_t alfa = p & 0xff;
            ASSERT_EQ(alfa % 51, 0u) << x << "," << y;
            if (alfa) {
                hay = true;
                ASSERT_EQ(p >> 8, 0xffffffu);
            }
        }
    EXPECT_TRUE(iguales);
    EXPECT_TRUE(distintas);
    EXPECT_TRUE(hay);
}

TEST(FondoBordes, MediasDeArribaYAbajo) {
    // 64 wide: samples at x = 1, 3, ..., 63. Left half red, right half blue on top; the bottom
    // row grey. A missing image gives the defaults.
    eng::Image img(64, 10, eng::Color(0.5f, 0.5f, 0.5f));
    img.fill_rect({0, 0, 32, 1}, eng::Color(1, 0, 0));
    img.fill_rect({32, 0, 32, 1}, eng::Color(0, 0, 1));
    const Bordes b = bordes(img, eng::WHITE);
    cerca(b.arriba, {0.5f, 0.0f, 0.5f}, "arriba");
    cerca(b.abajo, {0.5f, 0.5f, 0.5f}, "abajo");
    const Bordes d = bordes(eng::Image{}, {0.2f, 0.3f, 0.4f});
    cerca(d.arriba, {0.2f, 0.3f, 0.4f}, "defecto arriba");
    cerca(d.abajo, {0.05f, 0.04f, 0.07f}, "defecto abajo");
}

TEST(FondoFrente, EstilosPorTema) {
    const std::pair<const char*, const char*> casos[] = {{"j01", "pasto"},   {"j02", "juncos"},    {"j03", "helechos"},
                                                         {"j04", ""},        {"j05", "juncos"},    {"j06", "pasto"},
                                                         {"j07", "cruces"},  {"j08", ""},          {"j09", "rastrojo"},
                                                         {"j10", "espinas"}, {"j10b", ""}};
    for (const auto& [tema, estilo] : casos) EXPECT_EQ(estilo_frente(tema), estilo) << tema;
    EXPECT_TRUE(siluetas("j04", fondo::SILUETA).empty());
}

TEST(FondoFrente, SiluetasDeterministasYSinCostura) {
    for (const char* tema : {"j01", "j02", "j03", "j07", "j09", "j10"}) {
        const eng::Image a = siluetas(tema, fondo::SILUETA), b = siluetas(tema, fondo::SILUETA);
        ASSERT_EQ(a.width(), 1024) << tema;
        int lleno = 0;
        for (int y = 0; y < a.height(); ++y)
            for (int x = 0; x < a.width(); ++x) {
                ASSERT_EQ(a.get_rgba(x, y), b.get_rgba(x, y)) << tema;
                if (a.get_rgba(x, y) & 0xff) ++lleno;
            }
        EXPECT_GT(lleno, 200) << tema;
        // Nothing stands above the picture's top row: every shape fits.
        for (int x = 0; x < a.width(); ++x) EXPECT_EQ(a.get_rgba(x, 0) & 0xff, 0u) << tema << " x " << x;
    }
}

TEST(FondoFrente, UnaFiguraQueCruzaElPeriodoSigueAlOtroLado) {
    // A blade from x = 1020 to 1030 at the foot, its tip at 1025, 10 high: the part past 1024
    // lands at columns 0 to 5 of the same rows, so the repeated picture shows it whole.
    eng::Image img(FRENTE_PERIODO, FRENTE_H);
    triangulo_envuelto(img, {1020, 1}, {1030, 1}, {1025, -10}, fondo::SILUETA);
    const int fila = FRENTE_SUELO - 1;  // y = -1, near the foot: the blade is wide there
    EXPECT_EQ(img.get_rgba(1022, fila) & 0xff, 0xffu);
    EXPECT_EQ(img.get_rgba(2, fila) & 0xff, 0xffu);
    EXPECT_EQ(img.get_rgba(12, fila) & 0xff, 0u);
    EXPECT_EQ(img.get_rgba(1010, fila) & 0xff, 0u);
}

TEST(FondoMotas, CuentasPorVistaYOscuridad) {
    struct Caso {
        const char* tipo;
        float w, h;
        bool oscuro;
        int n;
    };
    const Caso casos[] = {
        {"luciernagas", 640, 360, false, 32}, {"luciernagas", 960, 360, false, 48}, {"lluvia", 640, 360, false, 90},
        {"lluvia", 1280, 720, false, 171},    {"lluvia", 640, 360, true, 54},       {"lluvia", 1280, 720, true, 102},
        {"animas", 640, 360, true, 5},        {"ceniza", 320, 180, false, 50},      {"", 640, 360, false, 0},
        {"nieve", 640, 360, false, 0},
    };
    for (const Caso& c : casos) EXPECT_EQ(fondo::cuenta_motas(c.tipo, {c.w, c.h}, c.oscuro), c.n) << c.tipo << " " << c.w;
}

TEST(FondoMotas, TipoDeSalaOscura) {
    const std::pair<const char*, const char*> oscura[] = {{"luciernagas", "polvo"}, {"hojas", "polvo"},
                                                          {"ceniza", "polvo"},      {"lluvia", "polvo"},
                                                          {"niebla", "niebla"},     {"animas", "animas"},
                                                          {"brasas", "brasas"}};
    for (const auto& [de, a] : oscura) {
        EXPECT_EQ(fondo::tipo_de_sala(de, true), a) << de;
        EXPECT_EQ(fondo::tipo_de_sala(de, false), de) << de;
    }
}

TEST(FondoLuz, ReposoNocheYOscuro) {
    // The moonless night divides NOCHE by the ambient (each channel at least 0.05), so that
    // the level's tint times this light is exactly NOCHE.
    const eng::Color amb{0.4f, 0.8f, 0.02f};
    const eng::Color n = fondo::luz_reposo(amb, true, true);
    EXPECT_NEAR(n.r, 0.9, 1e-5);
    EXPECT_NEAR(n.g, 0.5, 1e-5);
    EXPECT_NEAR(n.b, 12.4, 1e-4);
    EXPECT_EQ(fondo::luz_reposo(amb, true, false), fondo::ATENUADO);
    EXPECT_EQ(fondo::luz_reposo(amb, false, false), eng::WHITE);
}
