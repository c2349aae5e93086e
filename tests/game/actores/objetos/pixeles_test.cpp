// The pixel-art makers: sizes and anchors worked out by hand, tones, the letter rows' rules and
// the run-long cache's keys.
#include <gtest/gtest.h>

#include <cmath>

#include "actores/objetos/arte.h"
#include "actores/objetos/tiro.h"
#include "game/ui/lienzo_prueba.h"

namespace {

const eng::Color ROJO{0.8f, 0.2f, 0.1f};

uint32_t bytes(eng::Color c) { return uint32_t(c.r8()) << 24 | uint32_t(c.g8()) << 16 | uint32_t(c.b8()) << 8 | c.a8(); }

TEST(Pixeles, TamanosYAnclasDeLasFormas) {
    struct Caso {
        const char* nombre;
        eng::Image img;
        eng::Vec2 ancla;
        int w, h;
        eng::Vec2 quiere;
    };
    eng::Vec2 a1, a2, a3;
    eng::Image b1 = Tiro::imagen_bola(5.0, 9.0, 1.8, 0, ROJO, &a1);
    eng::Image b2 = Tiro::imagen_bola(8.5, 13.0, 2.4, 3, ROJO, &a2);
    eng::Image l1 = Tiro::imagen_media_luna(14.0, 4.5, 1, ROJO, &a3);
    const Caso casos[] = {
        {"bola 5", b1, a1, 21, 16, {15, 8}},
        {"bola 8.5", b2, a2, 32, 24, {22, 12}},
        {"media luna", l1, a3, 15, 28, {11, 14}},
    };
    for (const Caso& k : casos) {
        EXPECT_EQ(k.img.width(), k.w) << k.nombre;
        EXPECT_EQ(k.img.height(), k.h) << k.nombre;
        EXPECT_EQ(k.ancla, k.quiere) << k.nombre;
    }
    // The crescent's circle is centred on the canvas's left edge: its outer rim (radius 14)
    // reaches the column 13 on the middle row and nothing lies beyond 14 px from x 0.
    EXPECT_GT(l1.get_pixel(13, 14).a, 0);
    for (int y = 0; y < l1.height(); ++y)
        for (int x = 0; x < l1.width(); ++x)
            if (l1.get_pixel(x, y).a > 0) {
                EXPECT_LE(std::hypot(x + 0.5, y + 0.5 - 14), 14.0 + 1e-9);
            }
}

TEST(Pixeles, BolaSinColaNoPintaDetrasDeSuCentro) {
    eng::Vec2 a;
    eng::Image img = Tiro::imagen_bola(5.0, 0.0, 1.8, 0, ROJO, &a);
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < static_cast<int>(a.x) - 1; ++x) EXPECT_EQ(img.get_pixel(x, y).a, 0) << x << "," << y;
    // The front half is there, its centre in the highlight tone.
    EXPECT_EQ(img.get_rgba(int(a.x), int(a.y)), bytes(Tiro::rampa(ROJO)[3]));
}

TEST(Pixeles, RampaDelBlanco) {
    const std::array<eng::Color, 4> t = Tiro::rampa(eng::WHITE);
    float h, s, v;
    t[0].to_hsv(h, s, v);
    EXPECT_NEAR(v, 0.55f, 1e-6);
    EXPECT_EQ(t[1], eng::WHITE);
    EXPECT_EQ(t[3], eng::WHITE);
    // Alpha is kept in every tone.
    for (const eng::Color& c : Tiro::rampa(ROJO.with_alpha(0.5f))) EXPECT_FLOAT_EQ(c.a, 0.5f);
}

TEST(Pixeles, FilasCuadradasYLetrasDesconocidas) {
    struct Caso {
        int w, h, lado, ox, oy;
    };
    for (const Caso& k : {Caso{9, 11, 12, 1, 0}, Caso{14, 7, 14, 0, 3}}) {
        std::vector<std::string> filas(size_t(k.h), std::string(size_t(k.w), 'k'));
        std::vector<std::string_view> vistas(filas.begin(), filas.end());
        eng::Image img = Tiro::imagen_pixeles(vistas, eng::WHITE, true);
        EXPECT_EQ(img.width(), k.lado);
        EXPECT_EQ(img.height(), k.lado);
        EXPECT_EQ(img.used_rect(), (eng::IRect{k.ox, k.oy, k.w, k.h})) << k.w << "x" << k.h;
    }
    // A letter outside the palette, a digit other than 1..4 and a space show magenta; digits
    // are tones of the tint, "." is clear, a short row leaves the rest clear.
    eng::Image img = Tiro::imagen_pixeles({"Z5 .", "14", "k"}, ROJO, false);
    const eng::Color magenta{1, 0, 1};
    EXPECT_EQ(img.width(), 4);
    EXPECT_EQ(img.get_pixel(0, 0), magenta);
    EXPECT_EQ(img.get_pixel(1, 0), magenta);
    EXPECT_EQ(img.get_pixel(2, 0), magenta);
    EXPECT_EQ(img.get_pixel(3, 0).a, 0);
    EXPECT_EQ(img.get_pixel(2, 1).a, 0);
    EXPECT_EQ(img.get_pixel(0, 1).r8(), Tiro::rampa(ROJO)[0].r8());
    EXPECT_EQ(img.get_pixel(1, 1).r8(), Tiro::rampa(ROJO)[3].r8());
    EXPECT_EQ(img.get_pixel(0, 2), eng::Color::hex("140c1c"));
}

TEST(Pixeles, ElArteTieneSusTamanos) {
    struct Caso {
        const char* nombre;
        int w, h;
    };
    const Caso casos[] = {{"piedra", 6, 6},    {"piedra_bendita", 6, 6}, {"cuchillo", 16, 7}, {"daga", 16, 7},
                          {"hueso_a", 14, 7},  {"hueso_b", 11, 11},      {"hacha_a", 16, 10}, {"hacha_b", 14, 14},
                          {"cruz_a", 11, 13},  {"cruz_b", 13, 13},       {"agua_a", 9, 11},   {"maraca_a", 15, 9},
                          {"maraca_b", 13, 11}, {"calavera", 13, 12},    {"copla", 12, 13}};
    for (const Caso& k : casos) {
        const auto& filas = ARTE(k.nombre);
        ASSERT_EQ(static_cast<int>(filas.size()), k.h) << k.nombre;
        for (std::string_view f : filas) {
            EXPECT_EQ(static_cast<int>(f.size()), k.w) << k.nombre;
            for (char ch : f) EXPECT_TRUE(ch == '.' || (ch >= '1' && ch <= '4') || Tiro::color_paleta(ch)) << k.nombre;
        }
    }
    EXPECT_TRUE(ARTE("zapato").empty());
    EXPECT_EQ(BOLSA.size(), 16u);
    for (std::string_view f : BOLSA) EXPECT_EQ(f.size(), 17u);
    EXPECT_EQ(MANO.size(), 8u);
    for (std::string_view f : MANO) {
        EXPECT_EQ(f.size(), 9u);
        for (char ch : f) EXPECT_TRUE(ch == '.' || ch == '2' || ch == '3');
    }
}

TEST(Pixeles, RuedaDePlusYAspa) {
    eng::Image par = Tiro::imagen_rueda(2), impar = Tiro::imagen_rueda(1);
    EXPECT_EQ(par.width(), 22);
    // Even frames: a plus of spokes (straight right of the hub); odd: a saltire.
    EXPECT_EQ(par.get_pixel(15, 11), eng::Color::hex("a8713a"));
    EXPECT_EQ(impar.get_pixel(15, 11).a, 0);
    EXPECT_EQ(impar.get_pixel(14, 14), eng::Color::hex("a8713a"));
    EXPECT_EQ(par.get_pixel(11, 11), eng::Color::hex("9aa6b6"));  // the axle
    EXPECT_EQ(par.get_pixel(0, 0).a, 0);
}

TEST(Pixeles, LaCacheSeFijaEnClaveColorYCuadrado) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no renderer";
    eng::TexturePtr a = Tiro::pixeles("prueba_cache", {"kk", "kk"});
    eng::TexturePtr b = Tiro::pixeles("prueba_cache", {"kkkk"});  // other rows, same key: the first one
    EXPECT_EQ(a, b);
    EXPECT_EQ(b->width(), 2);
    EXPECT_NE(Tiro::pixeles("prueba_cache", {"kk"}, ROJO), a);
    EXPECT_NE(Tiro::pixeles("prueba_cache", {"kk", "kk"}, eng::WHITE, true), a);
    EXPECT_EQ(Tiro::rueda(2), Tiro::rueda(4));
    EXPECT_NE(Tiro::rueda(2), Tiro::rueda(3));
    // Inputs that agree to one decimal share a ball.
    EXPECT_EQ(Tiro::bola(5.0, 9.0, 1.8, 1, ROJO).tex, Tiro::bola(5.04, 9.0, 1.8, 1, ROJO).tex);
    EXPECT_EQ(&Tiro::material_brillo(), &Tiro::material_brillo());
    EXPECT_TRUE(Tiro::material_brillo().sin_luz);
}

}  // namespace
