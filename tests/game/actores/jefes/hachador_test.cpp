// The axeman's geometry (thrown axes, log columns) and the pixel cut that takes the axe out of
// his idle frame, on tiny synthetic frames and on the committed strip.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "actores/jefes/hachador.h"
#include "engine/render/image.h"
#include "game/actores/jefes/escena_jefes.h"

namespace {

const std::string ASSETS = std::string(EVA_TEST_DIR) + "/../assets/";

eng::Color rgb(int r, int g, int b, float a = 1.0f) { return {r / 255.0f, g / 255.0f, b / 255.0f, a}; }

TEST(HachadorGeometria, LasHachasCaenAntesDelHeroeSobreElYDetras) {
    struct Caso {
        double dx;
        double corta, encima, lejos;
    } casos[] = {
        {100, 55, 110, 180},   // the short axes keep their floors of 40, 110 and 180 px
        {300, 165, 300, 435},
        {-300, 165, 300, 435}, // a hero on his left: the same distances
        {20, 40, 110, 180},
    };
    for (const Caso& c : casos) {
        const auto d = Hachador::distancias_hachas(c.dx);
        EXPECT_DOUBLE_EQ(d[0], c.corta) << c.dx;
        EXPECT_DOUBLE_EQ(d[1], c.encima) << c.dx;
        EXPECT_DOUBLE_EQ(d[2], c.lejos) << c.dx;
    }
}

// Thrown from 26 px ahead and 70 px above his feet, each axe comes down to the hero's centre
// height (24 px above the feet) exactly at its distance from his x, after 0.85, 0.97 and 1.09 s.
TEST(HachadorGeometria, CadaHachaLlegaALaAlturaDelHeroeASuDistancia) {
    const double tiempos[] = {0.85, 0.97, 1.09};
    for (int dir : {1, -1})
        for (int i = 0; i < 3; ++i) {
            const double d = 200 + 50 * i;
            const eng::Vec2 v = Hachador::vel_hacha(d, i, dir);
            const double t = tiempos[i];
            const double x = 26.0 * dir + v.x * t;
            const double y = -70.0 + v.y * t + 0.5 * 520 * t * t;
            EXPECT_NEAR(x, d * dir, 1e-3) << i << " " << dir;
            EXPECT_NEAR(y, -24.0, 1e-3) << i << " " << dir;
        }
    // The axe on a hero 110 px away: 84 px of flight in 0.97 s.
    EXPECT_NEAR(Hachador::vel_hacha(110, 1, 1).x, 84 / 0.97, 1e-3);
}

// Arena from x 32 to 800: the columns stay between 62 and 770; the second and third are 96 px
// from the first, or 48 px on the other side of it when they would not fit.
TEST(HachadorGeometria, ColumnasDeTroncosDesdeLaPrimera) {
    struct Caso {
        const char* que;
        double heroe;
        double a, b, c;
    } casos[] = {
        {"en medio", 400, 400, 304, 496},
        {"contra la pared izquierda", 40, 62, 110, 158},   // 30, 78 and 126 px from the wall
        {"contra la derecha", 795, 770, 674, 722},
        {"a 100 px de la izquierda", 132, 132, 180, 228},
        {"a 100 px de la derecha", 700, 700, 604, 652},
    };
    for (const Caso& k : casos) {
        const auto c = Hachador::columnas_troncos(k.heroe, 32, 800);
        EXPECT_DOUBLE_EQ(c[0], k.a) << k.que;
        EXPECT_DOUBLE_EQ(c[1], k.b) << k.que;
        EXPECT_DOUBLE_EQ(c[2], k.c) << k.que;
    }
    // An arena too narrow for a second column keeps every column inside it (30 to 70).
    const auto c = Hachador::columnas_troncos(100, 0, 100);
    EXPECT_DOUBLE_EQ(c[0], 70);
    for (double x : c) {
        EXPECT_GE(x, 30) << "arena de 100 px";
        EXPECT_LE(x, 70) << "arena de 100 px";
    }
}

// A 20 x 20 frame: the axe head's box is x 0-8, y 0-6 (fractions 0.43 and 0.31), its blood
// reaches x 10, and the handle runs from (7.2, 2.7) to (12.5, 11.9).
class CorteHacha : public ::testing::Test {
protected:
    static constexpr int W = 20;
    const eng::Color acero = rgb(150, 150, 162), paja = rgb(236, 210, 142), rojo = rgb(224, 60, 40),
                     madera_oscura = rgb(107, 68, 35), madera_clara = rgb(168, 113, 58), contorno = rgb(20, 12, 28),
                     camisa = rgb(164, 86, 58);

    // A strip of two frames; the painted one is frame `k`.
    eng::Image tira(int k) {
        eng::Image img(2 * W, W);
        const int x0 = k * W;
        img.set_pixel(x0 + 2, 2, acero);          // the head: goes
        img.set_pixel(x0 + 3, 3, paja);           // the hat in the head's box: stays
        img.set_pixel(x0 + 9, 3, rojo);           // blood just right of the head's box: goes
        img.set_pixel(x0 + 9, 4, acero);          // steel there is not the head: stays
        img.set_pixel(x0 + 11, 3, rojo);          // blood beyond x 10: stays
        img.set_pixel(x0 + 10, 7, madera_oscura); // on the handle: goes
        img.set_pixel(x0 + 11, 9, madera_clara);  // light wood on the handle: stays
        img.set_pixel(x0 + 12, 10, contorno);     // the dark outline is not wood: stays
        img.set_pixel(x0 + 2, 15, madera_oscura); // dark wood far from the handle: stays
        img.set_pixel(x0 + 15, 15, camisa);
        img.set_pixel(x0 + 1, 1, rgb(150, 150, 162, 0.02f));  // almost clear: left as it is
        return img;
    }
};

TEST_F(CorteHacha, QuitaCabezaSangreYMango) {
    for (int k : {0, 1}) {
        const auto r = Hachador::sin_hacha(tira(k), {k * W, 0, W, W});
        ASSERT_TRUE(r) << k;
        ASSERT_EQ(r->width(), W);
        ASSERT_EQ(r->height(), W);
        struct Punto {
            int x, y;
            bool queda;
        } puntos[] = {{2, 2, false}, {3, 3, true},  {9, 3, false},  {9, 4, true},  {11, 3, true},
                      {10, 7, false}, {11, 9, true}, {12, 10, true}, {2, 15, true}, {15, 15, true}};
        for (const Punto& p : puntos)
            EXPECT_EQ(r->get_pixel(p.x, p.y).a > 0.5f, p.queda) << "cuadro " << k << " (" << p.x << ", " << p.y << ")";
        EXPECT_NEAR(r->get_pixel(1, 1).a, 0.02f, 0.01f);
    }
}

TEST_F(CorteHacha, SinCuadroFueraDeLaImagenOVacio) {
    const eng::Image img = tira(0);
    struct Caso {
        const char* que;
        eng::IRect region;
    } casos[] = {
        {"mas alla del borde derecho", {2 * W, 0, W, W}},
        {"a medias fuera", {W + 5, 0, W, W}},
        {"mas alto que la imagen", {0, 0, W, W + 1}},
        {"x negativa", {-1, 0, W, W}},
        {"sin area", {0, 0, 0, W}},
        {"un cuadro sin dibujo", {W, 0, W, W}},
    };
    for (const Caso& c : casos) EXPECT_FALSE(Hachador::sin_hacha(img, c.region)) << c.que;
    EXPECT_FALSE(Hachador::sin_hacha(eng::Image(), {0, 0, W, W})) << "sin imagen";
}

// On the committed strip the cut takes the whole axe and nothing of the man: no steel or handle
// is left in the axe's places, and the rest of the frame is untouched.
TEST(CorteHachaTira, ElCuadroQuietoQuedaSinHacha) {
    const eng::Image img = eng::Image::load_png(ASSETS + "sprites/jefe_hachador.png", true);
    ASSERT_FALSE(img.empty());
    const int fw = 128, fh = 104;
    const auto r = Hachador::sin_hacha(img, {0, 0, fw, fh});
    ASSERT_TRUE(r);
    int quitados = 0, acero = 0;
    for (int y = 0; y < fh; ++y)
        for (int x = 0; x < fw; ++x) {
            const eng::Color a = img.get_pixel(x, y), b = r->get_pixel(x, y);
            if (a.a > 0 && b.a == 0) ++quitados;
            float h, s, v;
            b.to_hsv(h, s, v);
            // The blade is bluish grey (palette s, S, l): none of it may stay.
            if (b.a > 0 && s < 0.2f && v > 0.35f && b.b > b.r && y < fh / 2) ++acero;
            // Below the handle's lower end nothing changes: legs, belt, hands.
            if (y > int(0.62 * fh)) {
                EXPECT_EQ(a.a, b.a) << x << "," << y;
            }
        }
    EXPECT_EQ(acero, 0);
    EXPECT_GT(quitados, 150);  // the blade and the visible handle
    EXPECT_LT(quitados, 400);  // and not much more
}

// The strip keeps the frame contract, with his eyes where the glimpses and silhouettes light them.
TEST(TiraDelHachador, CumpleElContratoDeCuadros) {
    jefes_prueba::tira_cumple("jefe_hachador", 6, {{60, 30}, {66, 30}});
}

}  // namespace
