// Lights and flames: the budget of eight true lights and its order, fades, flicker, the
// explosion's light, and flames that stop off screen.
#include <gtest/gtest.h>

#include <vector>

#include "engine/platform/display.h"
#include "game/fx/escena_fx.h"

using fx_prueba::Escena;

namespace {

// The view is 640 x 360 with no camera: its centre is (320, 180).
struct FxLuces : ::testing::Test {
    Escena e;
    std::vector<eng::Node2D*> portadores;
    std::vector<Luz*> luces;

    void SetUp() override { eng::Display::get().set_logical_size({640, 360}); }

    Luz* poner(eng::Vec2 donde, double radio = 80) {
        auto* n = e.arbol->root()->add_child(std::make_unique<eng::Node2D>("portador"));
        n->position = donde;
        portadores.push_back(n);
        Luz* l = e.fx->luz(n, radio);
        luces.push_back(l);
        return l;
    }
    // Runs to just past the next sharing (every fourth frame of the service).
    void repartir() {
        const uint64_t hasta = (e.fx->cuadro() / 4 + 1) * 4;
        while (e.fx->cuadro() < hasta) e.pasos(1);
    }
    int encendidas() const {
        int n = 0;
        for (Luz* l : luces) n += l->real();
        return n;
    }
};

TEST_F(FxLuces, NineInViewTheEightNearestTheCentreWinAndTheNinthKeepsItsHaloOnly) {
    // Made farthest first, so that the eight made first are on.
    for (int i = 8; i >= 0; --i) poner({320.0f + 20.0f * i, 180});
    // luces[k] stands 20 x (8 - k) px from the centre.
    for (int k = 0; k < 8; ++k) EXPECT_TRUE(luces[k]->real()) << k;
    EXPECT_FALSE(luces[8]->real());
    EXPECT_FALSE(luces[8]->luz_real()->enabled);
    EXPECT_GT(luces[8]->halo()->color.a, 0);  // the halo shows anyway
    EXPECT_EQ(e.fx->reales(), 8);

    repartir();
    EXPECT_FALSE(luces[0]->real());  // the farthest, 160 px out
    for (int k = 1; k < 9; ++k) EXPECT_TRUE(luces[k]->real()) << k;
    EXPECT_EQ(e.fx->reales(), 8);

    // The one off comes nearer than the farthest one on (140 px), but by less than 28 px: no swap.
    portadores[0]->position.x = 320 + 120;
    repartir();
    EXPECT_FALSE(luces[0]->real());
    EXPECT_TRUE(luces[1]->real());
    // By more than 28 px it takes the place.
    portadores[0]->position.x = 320 + 100;
    repartir();
    EXPECT_TRUE(luces[0]->real());
    EXPECT_FALSE(luces[1]->real());
    EXPECT_EQ(encendidas(), 8);
}

TEST_F(FxLuces, ALightJustOffScreenStaysACandidateWhileItsReachTouchesTheView) {
    Luz* cerca = poner({640 + 70, 180});   // reach 80: the grown view takes it in
    Luz* lejos = poner({640 + 100, 180});  // out of reach
    EXPECT_TRUE(cerca->real());
    EXPECT_TRUE(lejos->real());  // both start on: fewer than eight were on
    repartir();
    EXPECT_TRUE(cerca->real());
    EXPECT_FALSE(lejos->real());
    EXPECT_EQ(e.fx->reales(), 1);
}

TEST_F(FxLuces, HiddenLightsKeepTheirStateAndNeverPushTheCountPastEight) {
    for (int i = 0; i < 8; ++i) poner({320.0f + 10.0f * i, 180});
    portadores[0]->visible = false;  // on, and now hidden
    poner({320, 200});               // a ninth, made off
    repartir();
    EXPECT_TRUE(luces[0]->real());   // kept its state while hidden
    EXPECT_EQ(encendidas(), 8);
    portadores[0]->visible = true;
    EXPECT_EQ(encendidas(), 8);      // showing again does not make it nine
    repartir();
    EXPECT_EQ(encendidas(), 8);
}

TEST_F(FxLuces, ALightThatLeavesTheTreeLeavesTheBudget) {
    poner({320, 180});
    poner({330, 180});
    EXPECT_EQ(e.fx->luces().size(), 2u);
    EXPECT_EQ(e.fx->reales(), 2);
    portadores[0]->queue_free();
    e.pasos(1);
    EXPECT_EQ(e.fx->luces().size(), 1u);
    EXPECT_EQ(e.fx->reales(), 1);
}

TEST_F(FxLuces, ALightWithALifeFadesByTheSquareAndFreesItself) {
    Luz* l = poner({320, 180});
    l->vida = 0.2;
    l->parpadeo = 0;
    e.pasos(6);  // 0.1 s: k = 0.5, brightness 1/4
    EXPECT_NEAR(l->luz_real()->energy, 0.9 * 0.25, 0.01);
    EXPECT_NEAR(l->halo()->color.a, 0.3 * 0.9 * 0.25, 0.01);
    e.pasos(7);
    EXPECT_EQ(portadores[0]->child_count(), 0);
    EXPECT_TRUE(e.fx->luces().empty());
}

TEST_F(FxLuces, ASteadyLightChangesOnlyWhenItIsUpdated) {
    Luz* l = poner({320, 180}, 60);
    l->parpadeo = 0;
    const float energia = l->luz_real()->energy;
    EXPECT_FLOAT_EQ(energia, 0.9f);
    EXPECT_DOUBLE_EQ(l->alcance(), 60);
    l->energia = 0.3;
    l->radio = 30;
    e.pasos(30);
    EXPECT_FLOAT_EQ(l->luz_real()->energy, energia);
    EXPECT_DOUBLE_EQ(l->alcance(), 60);
    l->actualizar();
    EXPECT_FLOAT_EQ(l->luz_real()->energy, 0.3f);
    EXPECT_DOUBLE_EQ(l->alcance(), 30);
    // A reach too big for a glow picture of its own stretches the shared one: the same reach.
    l->radio = 400;
    l->actualizar();
    EXPECT_DOUBLE_EQ(l->alcance(), 400);
}

TEST_F(FxLuces, AFlickeringLightsHaloFollowsANewRadiusAtOnceItsReachOnlyOnUpdate) {
    Luz* l = poner({320, 180}, 80);
    double menor = 10, mayor = 0;
    for (int i = 0; i < 60; ++i) {
        e.pasos(1);
        menor = std::min(menor, l->brillo());
        mayor = std::max(mayor, l->brillo());
    }
    // +-6 % at 9 Hz plus +-3 % at 23 Hz.
    EXPECT_GT(mayor, 1.03);
    EXPECT_LT(menor, 0.97);
    EXPECT_LE(mayor, 1.09);
    EXPECT_GE(menor, 0.91);
    l->radio = 46;
    e.pasos(1);
    EXPECT_NEAR(l->halo()->lado, 2 * 46 * 0.46, 2 * 46 * 0.46 * 0.01);
    EXPECT_DOUBLE_EQ(l->alcance(), 80);
}

TEST_F(FxLuces, AnExplosionsLightIsBigBriefAndWinsItsPlaceAtOnce) {
    for (int i = 0; i < 8; ++i) poner({320.0f + 4.0f * i, 180});
    e.fx->explosion({600, 180}, 200);  // treated as radius 160
    ASSERT_GE(e.capa->child_count(), 1);
    Luz* l = nullptr;
    for (const auto& h : e.capa->children())
        if (auto* x = dynamic_cast<Luz*>(h.get())) l = x;
    ASSERT_NE(l, nullptr);
    EXPECT_EQ(l->radio, 512);
    EXPECT_EQ(l->prioridad, 200);
    EXPECT_EQ(l->vida, 0.2);
    EXPECT_EQ(l->position, (eng::Vec2{600, 180}));
    EXPECT_TRUE(l->real());  // shared out at once: 280 - 256 - 200 beats every light at the centre
    EXPECT_EQ(e.fx->reales(), 8);
    int ordinarias = 0;
    for (Luz* x : luces) ordinarias += x->real();
    EXPECT_EQ(ordinarias, 7);

    Escena chica;
    chica.fx->explosion({100, 100}, 10);
    for (const auto& h : chica.capa->children()) EXPECT_EQ(dynamic_cast<Luz*>(h.get()), nullptr);
}

TEST_F(FxLuces, LightsAndFlamesAttachWithoutALentLayer) {
    e.fx->mundo.reset();
    Luz* l = poner({100, 100});
    EXPECT_EQ(l->parent(), portadores[0]);
    Llama* f = e.fx->llama(portadores[0], {0, -4}, 0.75);
    EXPECT_EQ(f->parent(), portadores[0]);
    EXPECT_EQ(f->position, (eng::Vec2{0, -4}));
    // Without a parent they wait with the service until someone takes them.
    Luz* suelta = e.fx->luz(nullptr);
    EXPECT_EQ(suelta->parent(), nullptr);
    EXPECT_EQ(e.fx->sueltos(), 1u);
    std::unique_ptr<eng::Node> propia = e.fx->tomar(suelta);
    ASSERT_EQ(propia.get(), suelta);
    portadores[0]->add_child(std::move(propia));
    EXPECT_EQ(e.fx->luces().size(), 2u);  // it joins the budget on entering the tree
}

TEST_F(FxLuces, AFlameIsNeverSmallerThanAFifthAndAtLeastThreeRowsTall) {
    auto* n = e.arbol->root()->add_child(std::make_unique<eng::Node2D>("vela"));
    n->position = {100, 100};
    Llama* f = e.fx->llama(n, {}, 0.1);
    EXPECT_EQ(f->escala, 0.2);
    EXPECT_TRUE(f->unshaded);
    e.pasos(1);
    EXPECT_GE(f->filas(), 3);
    Llama* g = e.fx->llama(n, {}, 1.0);
    for (int i = 0; i < 30; ++i) {
        e.pasos(1);
        EXPECT_GE(g->filas(), 9);  // 12 x (0.88 - 0.12) rounded
        EXPECT_LE(g->filas(), 12);
    }
}

TEST_F(FxLuces, AFlameOffScreenFreezesItsEmbersUntilItComesBack) {
    auto* n = e.arbol->root()->add_child(std::make_unique<eng::Node2D>("vela"));
    n->position = {2000, 100};
    Llama* f = e.fx->llama(n);
    e.segundos(5);
    EXPECT_TRUE(f->pavesas().empty());
    n->position = {100, 100};
    e.segundos(5);
    EXPECT_FALSE(f->pavesas().empty());
    const auto antes = f->pavesas();
    n->position = {2000, 100};
    e.segundos(1);
    ASSERT_EQ(f->pavesas().size(), antes.size());
    for (size_t i = 0; i < antes.size(); ++i) EXPECT_EQ(f->pavesas()[i].y, antes[i].y);
}

}  // namespace
