// The hero's weapons as they are drawn: a real scene stepped at 1/60 s and drawn headless
// through the engine's own canvas drawer (a camera framing the hero, mostly at twice the size), then
// compared with reviewed goldens. Mid-pull on the rope, mid-lash with its crack, the upward
// lash recoiling, charging the slingshot with its orb and aim dots, and a thrown cross in
// flight.
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "actores/objetos/objetos.h"
#include "comun/golden.h"
#include "engine/core/camera2d.h"
#include "engine/core/canvas_drawer.h"
#include "game/actores/jugador/escena_jugador.h"
#include "game/ui/lienzo_prueba.h"

using namespace jug_prueba;

namespace {

const std::string DIR = std::string(EVA_TEST_DIR) + "/game/actores/jugador/golden";
constexpr int ANCHO = 400, ALTO = 240;
constexpr eng::Color FONDO{0.16f, 0.13f, 0.2f};

// The scene's frame, the camera on `centro`, the world at `zoom` times its size.
eng::Image foto(Escena& e, eng::Vec2 centro, float zoom = 2) {
    auto* cam = e.arbol->root()->add_child(std::make_unique<eng::Camera2D>());
    cam->position = centro;
    cam->zoom = {zoom, zoom};
    cam->make_current();
    eng::Image img = ui_prueba::dibujar(ANCHO, ALTO, [&](eng::Canvas& c) {
        eng::CanvasDrawer d;
        d.draw(*e.arbol, c, {float(ANCHO), float(ALTO)}, nullptr);
    }, FONDO);
    cam->queue_free();
    e.paso();
    return img;
}

void argolla(Escena& e, eng::Vec2 centro_celda) {
    Objetos fabrica;
    std::unique_ptr<eng::Node> a = fabrica.crear("argolla", nullptr, centro_celda + eng::Vec2{0, 16}, {});
    e.nivel->add_child(std::move(a));
}

}  // namespace

TEST(JugadorArmasDibujo, MidPullOnTheRope) {
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    argolla(e, {400, 80});
    e.paso();
    e.tocar("latigo");
    ASSERT_EQ(e.j->modo, Modo::jalon);
    e.paso(4);  // 0.083 s: the rope has reached the ring and he swings toward it
    EXPECT_NE(e.j->jalon_giro(), 0.0);
    EXPECT_TRUE(golden::comparar(foto(e, {350, 136}), DIR, "jugador_jalon", 8, 0));
}

TEST(JugadorArmasDibujo, MidLashWithItsCrack) {
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    Escena e("llano", eng::Vec2{260, 192});
    ASSERT_TRUE(e.asentar());
    e.tocar("latigo");
    e.paso(6);  // 0.117 s: unrolled, the crack at the tip
    EXPECT_TRUE(golden::comparar(foto(e, {320, 140}), DIR, "jugador_latigo", 8, 0));
}

TEST(JugadorArmasDibujo, UpwardLashRecoiling) {
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    Escena e("llano");
    ASSERT_TRUE(e.asentar());
    e.j->dir = -1;
    e.pulsar("arriba");
    e.tocar("latigo");
    e.soltar("arriba");
    e.paso(15);  // 0.267 s: falling back, bowed forward and up
    EXPECT_TRUE(golden::comparar(foto(e, {280, 136}), DIR, "jugador_latigo_arriba", 8, 0));
}

TEST(JugadorArmasDibujo, ChargingTheSlingshotWithOrbAndAimDots) {
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    Escena e("llano", eng::Vec2{200, 192});
    ASSERT_TRUE(e.asentar());
    e.j->china_apuntar({});
    e.j->china_apuntar({1, -1});
    e.paso(31);  // full: the dots turn blue, a faint disc at the end
    ASSERT_EQ(e.j->puntos_apunte().size(), static_cast<size_t>(Jugador::APUNTE_PUNTOS));
    EXPECT_TRUE(golden::comparar(foto(e, {300, 96}, 1), DIR, "jugador_china_carga", 8, 0));
}

TEST(JugadorArmasDibujo, AThrownCrossInFlight) {
    EVA_SALTAR_GOLDEN_SI(!ui_prueba::renderer_listo(), "no offscreen renderer");
    Escena e("llano", eng::Vec2{220, 192});
    ASSERT_TRUE(e.asentar());
    G.superadas = 4;  // "cruz"
    G.sub = "cruz";
    e.tocar("sub");
    e.paso(12);
    ASSERT_EQ(e.tiros_vivos(), 1);
    EXPECT_TRUE(golden::comparar(foto(e, {290, 140}), DIR, "jugador_cruz", 8, 0));
}
