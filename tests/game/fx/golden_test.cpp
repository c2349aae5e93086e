// One frame of each compound effect at a fixed seed, drawn headless through the service's three
// layers over a strip of ground, compared with its reviewed golden.
#include <gtest/gtest.h>

#include <functional>

#include "game/fx/escena_fx.h"
#include "game/ui/lienzo_prueba.h"

using fx_prueba::Escena;

namespace {

constexpr int W = 96, H = 72;
// The frame shows the world from (52, 132): the effect at (100, 180) lands in its middle and
// the ledge's ground (y = 192) is its row 60.
constexpr eng::Vec2 ESQUINA{52, 132};
constexpr eng::Vec2 PUNTO{100, 180};
constexpr eng::Color CIELO{0.1f, 0.09f, 0.12f};
constexpr eng::Color TIERRA{0.22f, 0.17f, 0.13f};

eng::Image cuadro(Efectos& fx) {
    return ui_prueba::dibujar(W, H, [&](eng::Canvas& c) {
        c.rect({0, fx_prueba::CORNISA - ESQUINA.y, W, H}, TIERRA);
        c.set_transform(eng::Transform2D::translation(-ESQUINA));
        fx._dibujar_sombra(c);
        c.set_blend(eng::BlendMode::Add);
        fx._dibujar_suma(c);
        c.set_blend(eng::BlendMode::Normal);
        fx._dibujar_brillo(c);
    }, CIELO);
}

TEST(FxGolden, OneFrameOfEachCompoundEffect) {
    if (!ui_prueba::renderer_listo()) GTEST_SKIP() << "no renderer";
    struct Caso {
        const char* nombre;
        int cuadros;  // frames stepped before the picture
        std::function<void(Efectos&)> hacer;
    };
    const Caso casos[] = {
        {"fx_golpe", 2, [](Efectos& f) { f.golpe(PUNTO, 1, false); }},
        {"fx_golpe_fuerte", 2, [](Efectos& f) { f.golpe(PUNTO, -1, true); }},
        {"fx_sangre", 20, [](Efectos& f) { f.sangre(PUNTO, 1, 14); }},
        {"fx_astillas", 12, [](Efectos& f) { f.astillas(PUNTO, 0, 10); }},
        {"fx_chispas", 6, [](Efectos& f) { f.chispas(PUNTO, {1.0f, 0.55f, 0.15f}, 12); }},
        {"fx_chispas_piedra", 10, [](Efectos& f) { f.chispas(PUNTO, {0.62f, 0.6f, 0.56f}, 12, 150); }},
        {"fx_polvo", 8, [](Efectos& f) { f.polvo({100, 191}, 8); }},
        {"fx_humo", 18, [](Efectos& f) { f.humo(PUNTO, 6); }},
        {"fx_luz_anima", 15, [](Efectos& f) { f.luz_anima(PUNTO, 12); }},
        {"fx_anima", 30, [](Efectos& f) { f.anima({100, 190}); }},
        {"fx_explosion", 7, [](Efectos& f) { f.explosion(PUNTO, 24); }},
    };
    for (const Caso& c : casos) {
        Escena e(2024);
        c.hacer(*e.fx);
        e.pasos(c.cuadros);
        EXPECT_TRUE(ui_prueba::como_golden(cuadro(*e.fx), c.nombre)) << c.nombre;
    }
}

}  // namespace
