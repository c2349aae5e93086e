// The looks, drawn headless at a fixed clock and compared with reviewed goldens: one of every
// projectile look, and the hazard's warning and its five looks at full strength.
#include <gtest/gtest.h>

#include <string>

#include "actores/objetos/config.h"
#include "actores/objetos/peligro.h"
#include "actores/objetos/tiro.h"
#include "comun/golden.h"
#include "game/ui/lienzo_prueba.h"

namespace {

const std::string DIR = std::string(EVA_TEST_DIR) + "/game/actores/objetos/golden";
constexpr eng::Color FONDO{0.1f, 0.09f, 0.12f};

struct TiroVisto : Tiro {
    using Tiro::_draw;
    using Tiro::_ready;
};
struct PeligroVisto : Peligro {
    using Peligro::_draw;
    using Peligro::_ready;
};

TEST(Aspecto, CadaTiroConSuDibujo) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no renderer";
    const char* dibujos[] = {"fuego", "brasa", "hueso", "cuchillo", "daga",   "agua",   "cruz",   "hacha",  "calavera",
                             "lagrima", "copla", "rueda", "maraca", "veneno", "onda", "piedra", "piedra_bendita", "zapato"};
    constexpr int COLS = 6, CELDA = 40;
    eng::Image img = ui_prueba::dibujar(COLS * CELDA, 3 * CELDA, [&](eng::Canvas& c) {
        int i = 0;
        for (const char* d : dibujos) {
            TiroVisto t;
            // Knives to the left show mirrored; the others fly right and up a little.
            const bool izquierda = std::string(d) == "cuchillo";
            t.c = {{"dibujo", d}, {"vel", {izquierda ? -120 : 120, -30}}};
            t._ready();
            t._reloj = 0.1;  // frame 1
            t._giro = 0.9;   // a spinning picture one eighth turned (the "_b" picture)
            c.set_transform(eng::Transform2D::translation({float(i % COLS * CELDA + CELDA / 2),
                                                           float(i / COLS * CELDA + CELDA / 2)}));
            t._draw(c);
            ++i;
        }
    }, FONDO);
    EXPECT_TRUE(golden::comparar(img, DIR, "tiros", 8, 0));
}

TEST(Aspecto, AvisoYCincoLooksDePeligro) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no renderer";
    struct Caso {
        const char* dibujo;
        double t;  // clock: 0.25 is in the warning of 0.5; 0.8 is 0.3 s into the activity
    };
    const Caso casos[] = {{"pilar_fuego", 0.25}, {"pilar_fuego", 0.8}, {"manos_agua", 0.8},
                          {"humo", 0.8},        {"raices", 0.8},      {"sombra", 0.8}};
    constexpr int CELDA = 72;
    eng::Image img = ui_prueba::dibujar(6 * CELDA, CELDA, [&](eng::Canvas& c) {
        int i = 0;
        for (const Caso& k : casos) {
            PeligroVisto p;
            p.c = {{"dibujo", k.dibujo}, {"rect", conf::de(eng::Rect2{-22, -56, 44, 56})}, {"dura", 1.0}};
            p._ready();
            p._semilla = 37.5;  // a fixed pattern instead of the random seed
            p._t = k.t;
            c.set_transform(eng::Transform2D::translation({float(i * CELDA + CELDA / 2), float(CELDA - 6)}));
            p._draw(c);
            ++i;
        }
    }, FONDO);
    EXPECT_TRUE(golden::comparar(img, DIR, "peligros", 8, 0));
}

}  // namespace
