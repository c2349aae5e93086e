// The ambush barrier and ceiling (their bounds, rise, sinking and freeing) and where the screen
// flash goes.
#include <gtest/gtest.h>

#include <vector>

#include "engine/core/canvas_layer.h"
#include "game/fx/escena_fx.h"
#include "nivel/nivel_vecinos.h"

using fx_prueba::Escena;

namespace {

TEST(FxEmboscada, TheBarriersHeightIsHeldAndItStandsOnTheFlooredPoint) {
    Escena e;
    struct Caso {
        double pedido, alto;
    };
    // A requested height is held between 24 and 200: 300 comes back as 200, 10 as 24, and 170
    // passes unchanged.
    for (Caso c : {Caso{300, 200}, Caso{10, 24}, Caso{170, 170}}) {
        Barrera* b = e.fx->barrera({100.7f, 191.2f}, c.pedido);
        EXPECT_EQ(b->alto, c.alto) << c.pedido;
        EXPECT_EQ(b->position, (eng::Vec2{100, 191}));
        EXPECT_EQ(b->parent(), e.capa);
        EXPECT_TRUE(b->unshaded);
    }
    // Each one raised a burst of six dust puffs.
    EXPECT_EQ(e.cuantas(Efectos::P_POLVO), 18);
}

TEST(FxEmboscada, TheBarrierShootsUpInAQuarterSecondAndSinksFromWhereItIs) {
    Escena e;
    Barrera* b = e.fx->barrera({100, 192}, 170);
    // The barrier destroys itself once sunk, so the raw pointer would dangle. The handle lets the
    // test ask afterwards whether the node still exists.
    eng::Handle<Barrera> h(b);
    EXPECT_EQ(b->subida(), 0);
    e.pasos(6);  // 0.1 s: k = 0.4, rise 1 - 0.6^2
    EXPECT_NEAR(b->subida(), 0.64, 1e-6);
    b->hundir();
    b->hundir();  // a second call changes nothing
    EXPECT_NEAR(b->subida(), 0.64, 1e-6);  // sinking starts from where it stood
    // Its own clock runs on: at 0.3 s and 0.2 s of sinking, k = 1 x 0.5, rise 1 - 0.5^2.
    e.pasos(12);
    EXPECT_NEAR(b->subida(), 0.75, 1e-6);
    // Sinking takes 0.4 s. These steps make 23 frames of it, about 0.383 s, so the barrier still
    // stands; two more make 25, about 0.417 s, and it must be gone, not merely queued.
    e.pasos(11);
    ASSERT_TRUE(h.get());
    e.pasos(2);
    EXPECT_FALSE(h.get_even_if_queued());

    // A barrier nobody sinks stays at full height: 0.5 s is twice its rise time.
    Barrera* firme = e.fx->barrera({100, 192}, 170);
    e.segundos(0.5);
    EXPECT_EQ(firme->subida(), 1);
}

TEST(FxEmboscada, WithoutALayerBarrierAndCeilingComeBackUnattachedAndHundirFreesThem) {
    Escena e;
    e.fx->mundo.reset();
    Barrera* b = e.fx->barrera({100, 192}, 170);
    Techo* t = e.fx->techo({0, 40}, 100);
    EXPECT_EQ(b->parent(), nullptr);
    EXPECT_EQ(t->parent(), nullptr);
    EXPECT_TRUE(e.fx->particulas().empty());  // no dust
    // With no parent to own them, both nodes are held by the service and counted as loose.
    EXPECT_EQ(e.fx->sueltos(), 2u);
    b->hundir();
    t->hundir();
    // Read both pointers before the next step, because that step makes the service let go of the
    // queued nodes.
    EXPECT_TRUE(b->is_queued_for_deletion());
    EXPECT_FALSE(b->hundiendo());  // freed without sinking
    e.pasos(1);
    EXPECT_EQ(e.fx->sueltos(), 0u);
}

TEST(FxEmboscada, CeilingSpikesEveryTwelvePixelsAndItsLinearTimings) {
    Escena e;
    struct Caso {
        double pedido;
        std::vector<int> puas;
    };
    const Caso casos[] = {
        {20, {8, 20}},
        {128, {8, 20, 32, 44, 56, 68, 80, 92, 104, 116}},
        {64, {8, 20, 32, 44, 56}},
    };
    for (const Caso& c : casos) {
        Techo* t = e.fx->techo({10.5f, 40.9f}, c.pedido);
        // Spikes start at 8 and step by 12 while inside the width. A request of 20 is widened to
        // 32, giving 8 and 20; the next, 32, would fall on the edge and is left out.
        EXPECT_EQ(t->ancho, std::max(32.0, c.pedido));
        EXPECT_EQ(t->puas(), c.puas) << c.pedido;
        EXPECT_EQ(t->position, (eng::Vec2{10, 40}));
    }
    Techo* t = e.fx->techo({0, 40}, 128);
    eng::Handle<Techo> h(t);
    e.pasos(6);
    // The same 0.1 s gave the barrier 0.64; here the progress is the plain ratio 0.1 / 0.25.
    EXPECT_NEAR(t->salida(), 0.4, 1e-6);
    e.pasos(12);
    EXPECT_EQ(t->salida(), 1);
    t->hundir();
    e.pasos(12);
    EXPECT_NEAR(t->salida(), 0.5, 1e-6);
    // That makes 25 frames of sinking, just past the 0.4 s it takes.
    e.pasos(13);
    EXPECT_FALSE(h.get_even_if_queued());
}

// Stands in for the level's overlay: a node that can hang in the tree and also answers the flash
// interface. It records each flash, and ofrece switches whether it claims to draw one.
struct HudFalso : eng::CanvasLayer, HudNivel {
    bool ofrece = true;
    std::vector<std::pair<eng::Color, double>> destellos;
    bool tiene_destello() const override { return ofrece; }
    void destello(eng::Color c, double d) override { destellos.emplace_back(c, d); }
};

TEST(FxEmboscada, TheFlashGoesToTheOverlayWhenItOffersOne) {
    Escena e;
    auto* hud = e.nivel->add_child(std::make_unique<HudFalso>());
    hud->set_name("hud");
    e.fx->destello({1, 1, 1, 0.5f}, 0.15);
    ASSERT_EQ(hud->destellos.size(), 1u);
    EXPECT_EQ(hud->destellos[0].first, (eng::Color{1, 1, 1, 0.5f}));
    EXPECT_EQ(hud->destellos[0].second, 0.15);
    // Transparent here means the flash was not drawn twice, once by each side.
    EXPECT_EQ(e.fx->destello_propio(), eng::TRANSPARENT);

    // An overlay that draws no flash leaves it to the service's own layer.
    hud->ofrece = false;
    e.fx->destello({1, 1, 1, 0.5f}, 0.1);
    EXPECT_EQ(hud->destellos.size(), 1u);
    EXPECT_GT(e.fx->destello_propio().a, 0);
}

TEST(FxEmboscada, TheFallbackFlashFadesLinearlyOnALayerOfItsOwn) {
    Escena e;
    e.fx->destello({1, 1, 1, 0.5f}, 0.1);
    // The service's own flash starts at 0.85 of the requested alpha: 0.5 x 0.85 = 0.425. Three
    // frames are half of 0.1 s, hence 0.2125 below.
    EXPECT_FLOAT_EQ(e.fx->destello_propio().a, 0.425f);
    auto* capa = e.fx->find_child_as<eng::CanvasLayer>("capa_destello");
    ASSERT_NE(capa, nullptr);
    EXPECT_EQ(capa->layer, 90);
    e.pasos(3);
    EXPECT_NEAR(e.fx->destello_propio().a, 0.2125f, 1e-4);
    e.pasos(3);
    EXPECT_EQ(e.fx->destello_propio(), eng::TRANSPARENT);
    // A call during a flash restarts it.
    e.fx->destello({1, 0, 0, 1}, 0.2);
    e.pasos(6);
    e.fx->destello({0, 0, 1, 1}, 0.2);
    EXPECT_EQ(e.fx->destello_propio(), (eng::Color{0, 0, 1, 0.85f}));
}

TEST(FxEmboscada, WithoutALayerTheFlashIsDropped) {
    Escena e;
    auto* hud = e.nivel->add_child(std::make_unique<HudFalso>());
    hud->set_name("hud");
    // Even an overlay that offers a flash gets none once the lent layer is gone, and no fallback
    // layer is built either.
    e.fx->mundo.reset();
    e.fx->destello();
    EXPECT_TRUE(hud->destellos.empty());
    EXPECT_EQ(e.fx->destello_propio(), eng::TRANSPARENT);
    EXPECT_EQ(e.fx->find_child("capa_destello"), nullptr);
}

}  // namespace
